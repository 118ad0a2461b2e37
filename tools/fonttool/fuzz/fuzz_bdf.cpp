// libFuzzer entry for the BDF reader. A font that reads must write C, and that C file must
// read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_font_check.h"

namespace {

void Quiet(const char *) {}

}  // namespace

int FuzzBdfOne(const uint8_t *pData, size_t NumBytes) {
  FONT_SetErrorHook(Quiet);
  FONT_SetStatusHook(Quiet);
  std::unique_ptr<FONT_CONTEXT> font =
      FONT_ReadBDF(std::string(reinterpret_cast<const char *>(pData), NumBytes));
  if (!font) return 0;
  FuzzCheckCReadsBack(font.get());
  return 0;
}

#ifndef FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t NumBytes) {
  return FuzzBdfOne(pData, NumBytes);
}
#endif
