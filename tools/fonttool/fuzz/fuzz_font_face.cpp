// libFuzzer entry for damaged font files on the road of "create": face load, character
// map, scaling and the drawing of a few characters. The first byte picks the type, the
// encoding and the cell height; the rest is the font file. A font that is created must
// draw its characters without a crash; a damaged one may only fail with a message.
#include <cstddef>
#include <cstdint>
#include <string>

#include "font_render.h"

namespace {

void Quiet(const char *) {}

}  // namespace

int FuzzFontFaceOne(const uint8_t *pData, size_t NumBytes) {
  if (NumBytes < 2) return 0;
  FONT_SetErrorHook(Quiet);
  FONT_SetStatusHook(Quiet);
  const uint8_t sel = pData[0];
  static const int kHeights[4] = {1, 8, 13, 24};
  FONT_LOGFONT lf{};
  lf.height = kHeights[(sel >> 5) & 3];
  lf.weight = (sel & 0x80) ? 700 : 400;
  lf.italic = sel & 0x80;
  const int type = sel % FONT_NUM_TYPES;
  const int encoding = (sel >> 3) % 3;
  const int method = (sel >> 2) & 1;
  const std::string data(reinterpret_cast<const char *>(pData + 1), NumBytes - 1);
  std::unique_ptr<FONT_CONTEXT> font = FONT_CreateFromMemory(data, 0, lf, type, encoding, method);
  if (!font) return 0;
  // Rendering everything a map may claim (65536 codes) is too slow here; the first codes
  // and the letters the writers measure are drawn, and the measurements taken.
  int drawn = 0;
  for (int code = 0; code < 16 * font->numBlocks && drawn < 24; ++code)
    if (font->chars[code].exists) {
      FONT_RenderChar(font.get(), uint16_t(code));
      ++drawn;
    }
  volatile int sink = FONT_GetBaseline(font.get()) + FONT_GetLowercaseHeight(font.get()) +
                      FONT_GetCapitalHeight(font.get());
  (void)sink;
  return 0;
}

#ifndef FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t NumBytes) {
  return FuzzFontFaceOne(pData, NumBytes);
}
#endif
