// The saved inputs of the XBF and command-line fuzzers go through the fuzzers' own
// entries: none may crash, leak or break the checks there (the sanitizer build runs this
// too). Each test runs in a process of its own, so the entries' private folders and
// working directory stay apart.
#include "fuzz/fuzz_replay.h"

int FuzzXbfOne(const uint8_t *pData, size_t NumBytes);
int FuzzGlyphCmdlineOne(const uint8_t *pData, size_t NumBytes);
int FuzzFontFaceOne(const uint8_t *pData, size_t NumBytes);
int FuzzCFontOne(const uint8_t *pData, size_t NumBytes);
int FuzzBdfOne(const uint8_t *pData, size_t NumBytes);

namespace {

TEST(GlyphmoldFuzzReplay, XbfFiles) {
  fuzzreplay::Replay(std::string(REGRESSIONS_DIR) + "/xbf", FuzzXbfOne);
}
TEST(GlyphmoldFuzzReplay, CommandLines) {
  fuzzreplay::Replay(std::string(REGRESSIONS_DIR) + "/glyph_cmdline", FuzzGlyphCmdlineOne);
}

TEST(GlyphmoldFuzzReplay, DamagedFontFiles) {
  fuzzreplay::Replay(std::string(REGRESSIONS_DIR) + "/font_face", FuzzFontFaceOne);
}
TEST(GlyphmoldFuzzReplay, CFontFiles) {
  fuzzreplay::Replay(std::string(REGRESSIONS_DIR) + "/cfont", FuzzCFontOne);
}
TEST(GlyphmoldFuzzReplay, BdfFiles) {
  fuzzreplay::Replay(std::string(REGRESSIONS_DIR) + "/bdf", FuzzBdfOne);
}

}  // namespace
