// Helpers shared by the image core tests: small images, colour distances, random numbers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cvt_bitmap.h"
#include "report.h"
#include "support/message_capture.h"

namespace testutil {

using Messages = testsupport::Messages;

// A true-colour image from rows of colour words (top row first).
inline CVT_BITMAP *TrueColor(const std::vector<std::vector<CVT_COLOR>> &rows) {
  CVT_BITMAP *p = CvtBitmap_Create(int(rows[0].size()), int(rows.size()), 0);
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) CvtBitmap_SetPixel(p, int(x), int(y), rows[y][x]);
  return p;
}

// Deterministic pseudo-random numbers (xorshift), independent of the library.
struct Rng {
  uint32_t s;
  explicit Rng(uint32_t seed) : s(seed ? seed : 1) {}
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
};

inline int Dist2(CVT_COLOR a, CVT_COLOR b) {
  int d = 0;
  for (int ch = 0; ch < 3; ++ch) {
    int x = int((a >> (8 * ch)) & 0xFF) - int((b >> (8 * ch)) & 0xFF);
    d += x * x;
  }
  return d;
}

}  // namespace testutil
