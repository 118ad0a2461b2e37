// The check the font-reader fuzzers share: a font that was read writes C, and that C file
// reads back (an abort otherwise, which the fuzzer reports).
#pragma once

#include <cstdlib>

#include "font_formats.h"

inline void FuzzCheckCReadsBack(FONT_CONTEXT *font) {
  FONT_PrepareSave(font);
  int total = 0;
  FONT_GetRanges(font, &total);
  if (total == 0) return;
  const FONT_WRITER_STAMPS stamps = {"Dec 12 2026, 10:46:00", "Dec 12 2026 at 10:46:00"};
  hostlib::TextOut out;
  if (FONT_WriteC(font, "fuzz.c", {}, stamps, out) != 0) std::abort();
  if (!FONT_ReadC(out.String())) std::abort();
}
