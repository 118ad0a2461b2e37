// libFuzzer entry for the XBF reader. The first byte picks the reading options (type
// detection on or off, the preset and the answer of the type question); the rest is the
// file. A font that reads must also survive the three writers, and an XBF written from it
// must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "font_formats.h"

namespace {

int s_answer = -1;
int Answer(int) { return s_answer; }
void Quiet(const char *) {}

}  // namespace

int FuzzXbfOne(const uint8_t *pData, size_t NumBytes) {
  if (NumBytes < 1) return 0;
  FONT_SetErrorHook(Quiet);
  FONT_SetStatusHook(Quiet);
  static const int kAnswers[] = {-1, 0, 3, 4, 5, 6, 1, 2};
  const uint8_t sel = pData[0];
  FONT_XBF_READ_OPTIONS options;
  options.suppressDetect = sel & 1;
  options.presetType = kAnswers[(sel >> 1) & 7];
  s_answer = kAnswers[(sel >> 4) & 7];
  options.ask = (sel & 0x80) ? nullptr : Answer;
  const uint8_t *data = pData + 1;
  const size_t size = NumBytes - 1;

  volatile int sink = FONT_DetectXBFType(data, size);
  (void)sink;
  int asked = -1;
  std::unique_ptr<FONT_CONTEXT> font = FONT_ReadXBF(data, size, options, &asked);
  if (!font) return 0;
  FONT_PrepareSave(font.get());
  FONT_SAVE_SETTINGS settings;
  settings.magX = 1 + (sel & 1);
  const FONT_WRITER_STAMPS stamps = {"Dec 12 2026, 10:46:00", "Dec 12 2026 at 10:46:00"};
  {
    hostlib::TextOut out;
    FONT_WriteC(font.get(), "fuzz.c", settings, stamps, out);
  }
  {
    hostlib::TextOut out;
    FONT_WriteSIF(font.get(), settings, out);
  }
  hostlib::TextOut out;
  const bool xbfType = font->type != FONT_TYPE_AA2 && font->type != FONT_TYPE_AA4;
  if (xbfType && FONT_WriteXBF(font.get(), settings, out) == 0) {
    const std::string text = out.String();
    FONT_XBF_READ_OPTIONS again;
    again.suppressDetect = 1;
    again.ask = Answer;
    s_answer = font->type;
    std::unique_ptr<FONT_CONTEXT> back =
        FONT_ReadXBF(reinterpret_cast<const uint8_t *>(text.data()), text.size(), again);
    if (!back) std::abort();  // our own output must read back
  }
  return 0;
}

#ifndef FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t NumBytes) {
  return FuzzXbfOne(pData, NumBytes);
}
#endif
