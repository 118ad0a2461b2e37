// libFuzzer entry for the C font reader. A font that reads must write C, SIF and (for the
// types that have it) XBF, and its own C output must read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_font_check.h"

namespace {

void Quiet(const char *) {}

}  // namespace

int FuzzCFontOne(const uint8_t *pData, size_t NumBytes) {
  FONT_SetErrorHook(Quiet);
  FONT_SetStatusHook(Quiet);
  std::unique_ptr<FONT_CONTEXT> font =
      FONT_ReadC(std::string(reinterpret_cast<const char *>(pData), NumBytes));
  if (!font) return 0;
  FONT_PrepareSave(font.get());
  {
    hostlib::TextOut out;
    FONT_WriteSIF(font.get(), {}, out);
  }
  if (font->type != FONT_TYPE_AA2 && font->type != FONT_TYPE_AA4) {
    hostlib::TextOut out;
    FONT_WriteXBF(font.get(), {}, out);
  }
  FuzzCheckCReadsBack(font.get());
  return 0;
}

#ifndef FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t NumBytes) {
  return FuzzCFontOne(pData, NumBytes);
}
#endif
