// libFuzzer entry for the BDF reader. A font that reads must write C, and that C file must
// read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "font_formats.h"

namespace {

void Quiet(const char *) {}

}  // namespace

int FuzzBdfOne(const uint8_t *pData, size_t NumBytes) {
  FONT_SetErrorHook(Quiet);
  FONT_SetStatusHook(Quiet);
  std::unique_ptr<FONT_CONTEXT> font =
      FONT_ReadBDF(std::string(reinterpret_cast<const char *>(pData), NumBytes));
  if (!font) return 0;
  FONT_PrepareSave(font.get());
  int total = 0;
  FONT_GetRanges(font.get(), &total);
  if (total == 0) return 0;
  const FONT_WRITER_STAMPS stamps = {"Dec 12 2026, 10:46:00", "Dec 12 2026 at 10:46:00"};
  hostlib::TextOut out;
  if (FONT_WriteC(font.get(), "fuzz.c", {}, stamps, out) != 0) std::abort();
  if (!FONT_ReadC(out.String())) std::abort();  // our own output must read back
  return 0;
}

#ifndef FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t NumBytes) {
  return FuzzBdfOne(pData, NumBytes);
}
#endif
