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
  // Menu label, left and right part separated by a tab ("BW\t(1 BPP)"); nullptr for the
  // formats reached only as writer output formats.
  const char *sMenuLabel;
};

// The format of that exact name, or nullptr.
const COLOR_CONV *ColorConv_Find(const char *sName);
// All formats, in catalogue order (palette formats BW .. 8666, then the direct formats
// 444_12 .. RGB); *pNumFormats receives their number.
const COLOR_CONV *const *ColorConv_GetAll(int *pNumFormats);

// True when converting into the format yields a palette image (GetIndexMask() + 1 <= 256).
bool ColorConv_IsPaletteFormat(const COLOR_CONV *pConv);

// Channel quantisation of an 8-bit value to `Bits` (1..6) bits and expansion of such a value
// back to 8 bits, the rules every format above is built from. Bits outside 1..6 yield 0;
// Expand uses only the low `Bits` bits of Value.
unsigned ColorConv_Quantize(int Bits, unsigned x);
unsigned ColorConv_Expand(int Bits, unsigned Value);

// The two 32-bit output formats of the writers (no index conversion of their own).
inline uint32_t ColorConv_To8888(CVT_COLOR Color) { return Color; }
inline uint32_t ColorConv_ToM8888I(CVT_COLOR Color) {
  return (255u - (Color >> 24)) << 24 | (Color & 0xFFu) << 16 | (Color & 0xFF00u) |
         ((Color >> 16) & 0xFFu);
}
