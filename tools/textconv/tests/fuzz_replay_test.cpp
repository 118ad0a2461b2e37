// The conversion fuzzer's entry, which decodes the literals on its own and aborts on any
// difference, over its saved inputs and over texts that stress the encoder's state: held
// question marks, hex escapes before hex digits, line ends, and every cut of the stream.
#include <string>

#include "fuzz/fuzz_replay.h"

int FuzzTextconvOne(const uint8_t *pData, size_t NumBytes);

namespace {

void Check(const std::string &data) {
  FuzzTextconvOne(reinterpret_cast<const uint8_t *>(data.data()), data.size());
}

TEST(TextconvFuzzReplay, SavedInputs) {
  fuzzreplay::Replay(std::string(REGRESSIONS_DIR) + "/textconv", FuzzTextconvOne);
}

TEST(TextconvFuzzReplay, HardTexts) {
  const std::string texts[] = {
      std::string("?\?=?\?(?\?/?\?)?\?'?\?<?\?!?\?>?\?-?\?\?=?\?\?\?/"),
      std::string("\xc3\xa4"
                  "a\xc3\xa4"
                  "F\xff"
                  "0\x7f"
                  "9\xc3\xa4g"),
      std::string("a\r\n?\r?\r\n?\?\r=\"\\\t\0x", 17),
      std::string("?\x80?\x80?\?\x80?\?\?\xe2\x82\xac?"),
      std::string(""),
  };
  for (const std::string &t : texts) {
    SCOPED_TRACE(t);
    // The entry cuts the stream where the first byte says: a leading byte of every value
    // tries every cut.
    for (int first = 0; first < 256; ++first) Check(std::string(1, char(first)) + t);
  }
}

}  // namespace
