// The catalogue of pixel formats: how a colour word becomes an index or packed pixel of a
// format, how it comes back, and how many indices the format has.
//
// A format whose GetIndexMask() + 1 <= 256 is a palette format; larger ones are direct
// colour formats whose images stay 32-bit with quantised colours.
#pragma once

#include <cstdint>

#include "cvt_bitmap.h"

struct COLOR_CONV {
  const char *sName;  // catalogue name: "BW", "Gray4", ..., "8666", "444_12", ..., "RGB"
  uint32_t (*pfColor2Index)(CVT_COLOR Color);  // T is ignored unless the format uses it
  CVT_COLOR (*pfIndex2Color)(uint32_t Index);  // result has T = 0
  uint32_t (*pfGetIndexMask)(void);            // largest index, or mask of the used bits
};

// The format of that exact name, or nullptr.
const COLOR_CONV *ColorConv_Find(const char *sName);
// All formats, in catalogue order; *pNumFormats receives their number.
const COLOR_CONV *const *ColorConv_GetAll(int *pNumFormats);

// The two 32-bit output formats of the writers (no index conversion of their own).
inline uint32_t ColorConv_To8888(CVT_COLOR Color) { return Color; }
inline uint32_t ColorConv_ToM8888I(CVT_COLOR Color) {
  return (255u - (Color >> 24)) << 24 | (Color & 0xFFu) << 16 | (Color & 0xFF00u) |
         ((Color >> 16) & 0xFFu);
}
