// libFuzzer entry for textmold's conversion core: any bytes must become a sequence of C
// string literals that a compiler reads back as the source text. The check below is a
// small decoder of its own, independent of the encoder: only printable ASCII inside the
// quotes, no trigraph, no hex escape that runs into a following hex digit, and the decoded
// bytes equal the input without its control bytes. The input is also fed in two pieces
// cut where its first byte says; the result must not change.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "textconv.h"

namespace {

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// Decodes `text` into the bytes it stands for; false when it is not a well-formed
// sequence of literals separated by nothing or by single line feeds.
bool Decode(const std::string &text, std::string *bytes) {
  size_t i = 0;
  const size_t n = text.size();
  bool first = true;
  while (i < n) {
    if (!first) {
      if (text[i] == '\n') ++i;
      if (i >= n) return false;
    }
    first = false;
    if (text[i++] != '"') return false;
    bool afterHex = false;
    for (;;) {
      if (i >= n) return false;
      const char c = text[i++];
      if (c == '"') break;
      if (c < 0x20 || c >= 0x7F) return false;
      if (afterHex && IsHex(c)) return false;
      afterHex = false;
      if (c == '?' && i + 1 < n && text[i] == '?' && std::string("=(/)'<!>-").find(text[i + 1]) != std::string::npos)
        return false;
      if (c != '\\') {
        bytes->push_back(c);
        continue;
      }
      if (i >= n) return false;
      const char e = text[i++];
      if (e == '"' || e == '\\' || e == '?') {
        bytes->push_back(e);
      } else if (e == 'x') {
        if (i + 2 > n || !IsHex(text[i]) || !IsHex(text[i + 1])) return false;
        bytes->push_back(char(HexValue(text[i]) * 16 + HexValue(text[i + 1])));
        i += 2;
        afterHex = true;
      } else {
        return false;
      }
    }
  }
  return !first;
}

}  // namespace

int FuzzTextconvOne(const uint8_t *pData, size_t NumBytes) {
  const std::string whole = TextConv_Encode(pData, NumBytes);
  std::string decoded;
  if (!Decode(whole, &decoded)) std::abort();
  std::string expected;
  for (size_t i = 0; i < NumBytes; ++i)
    if (pData[i] >= 0x20) expected.push_back(char(pData[i]));
  if (decoded != expected) std::abort();

  const size_t cut = NumBytes ? pData[0] % (NumBytes + 1) : 0;
  hostlib::TextOut out;
  TEXTCONV_ENCODER enc(out);
  enc.Begin();
  enc.Put(pData, cut);
  enc.Put(pData + cut, NumBytes - cut);
  enc.End();
  if (out.String() != whole) std::abort();

  // The same bytes as a command line and as a source file name.
  const std::string line(reinterpret_cast<const char *>(pData), NumBytes);
  std::string name;
  if (TextConv_ParseCommandLine(line.c_str(), &name) && name.empty()) std::abort();
  // A name with a file part gets a ".c" that counts as its extension.
  if (!line.empty() && line.back() != '/' && !TextConv_IsCSource(TextConv_GetOutputName(line)))
    std::abort();
  return 0;
}

#ifndef FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t NumBytes) {
  return FuzzTextconvOne(pData, NumBytes);
}
#endif
