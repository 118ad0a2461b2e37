// Small images shared by the writer tests. Each is built to exercise the writer: rows
// wider than the 254-column wrap, runs longer than a 254-pixel chunk, runs crossing row
// ends, literal stretches with runs of exactly three, equal colours with different T.
#pragma once

#include <cstdint>
#include <memory>

#include "cvt_bitmap.h"

using BitmapPtr = CvtBitmapPtr;

// Palette image of `numColors` entries with a colourful palette (T = 0).
inline BitmapPtr MakePaletteImage(int xSize, int ySize, int numColors) {
  BitmapPtr p(CvtBitmap_Create(xSize, ySize, numColors));
  for (int i = 0; i < numColors; ++i) {
    uint32_t r = uint32_t(i * 37 + 11) & 0xFF, g = uint32_t(i * 91 + 3) & 0xFF,
             b = uint32_t(255 - i * 13) & 0xFF;
    CvtBitmap_SetPalEntry(p.get(), i, r | g << 8 | b << 16);
  }
  for (int y = 0; y < ySize; ++y) {
    for (int x = 0; x < xSize; ++x) {
      int v;
      if (y == 1) {
        v = (x / 7) % numColors;  // runs of 7
      } else if (y == 2 && xSize > 10) {
        v = x < xSize - 5 ? 1 % numColors : (x % numColors);  // long run up to the end
      } else {
        v = (x * 5 + y * 3 + (x * x) % 7) % numColors;  // mostly literal
      }
      CvtBitmap_SetPixel(p.get(), x, y, uint32_t(v));
    }
  }
  return p;
}

// True-colour image with alpha.
inline BitmapPtr MakeTrueColorImage(int xSize, int ySize) {
  BitmapPtr p(CvtBitmap_Create(xSize, ySize, 0));
  p->HasAlpha = 1;
  for (int y = 0; y < ySize; ++y) {
    for (int x = 0; x < xSize; ++x) {
      uint32_t c;
      if (y == 0 && x >= 40) {
        c = 0x40806020;  // a run from here through the end of row 1 (long, crosses a row)
      } else if (y == 1) {
        c = x < 10 ? 0x40806020 : (x % 2 ? 0x00FFFFFF : 0xFFFFFFFF);  // same colour, other T
      } else if (y == 2) {
        c = (x % 6 < 3) ? 0x00102030u : uint32_t(x * 0x010305) & 0x00FFFFFF;  // runs of 3
      } else {
        c = uint32_t(x * 2654435761u + y * 40503u) & 0xFFFFFFFF;  // noise, T included
      }
      CvtBitmap_SetPixel(p.get(), x, y, c);
    }
  }
  return p;
}
