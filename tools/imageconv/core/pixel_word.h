// The colour word of a stored 32-bit pixel (bytes blue, green, red, T) and back, for loops
// that walk rows directly.
#pragma once

#include "cvt_bitmap.h"

inline CVT_COLOR CvtPixel_Word(const uint8_t *p) {
  return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16 | uint32_t(p[3]) << 24;
}
inline void CvtPixel_PutWord(uint8_t *p, CVT_COLOR c) {
  p[0] = uint8_t(c >> 16);
  p[1] = uint8_t(c >> 8);
  p[2] = uint8_t(c);
  p[3] = uint8_t(c >> 24);
}
