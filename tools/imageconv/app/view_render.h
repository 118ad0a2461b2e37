// What the window's client area shows of the image, computed without Qt so that tests
// can predict every pixel: transparency over the background, then the zoom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cvt_bitmap.h"

constexpr int PIXMOLD_ZOOM_MIN = 1;  // zoom steps: the factor is step / 10
constexpr int PIXMOLD_ZOOM_MAX = 40;
constexpr int PIXMOLD_ZOOM_START = 20;

struct PIXMOLD_VIEW_IMAGE {
  int xSize = 0;
  int ySize = 0;
  std::vector<uint32_t> Pixels;  // 0xRRGGBB, row by row from the top
};

// Checkerboard square colour at image pixel (x, y) in `phase` (0 or 1): 3 x 3 squares,
// 0xCCCCCC where phase + x / 3 + y / 3 is even, else 0x808080.
uint32_t Pixmold_CheckerColor(int x, int y, int phase);

// One channel of a pixel with transparency T over a background channel. T = 0 gives the
// pixel and T = 255 the background exactly; in between (T * bg + (255 - T) * px) / 256.
int Pixmold_Composite(int px, int bg, int t);

// The image as the view shows it at zoom 1.0: palette colours looked up; an image with
// alpha composited over the checkerboard (viewOption 0 and 1; `phase` is the blink phase
// of option 0) or over `bkColor` (0xBBGGRR colour word, viewOption 2).
PIXMOLD_VIEW_IMAGE Pixmold_ComposeView(const CVT_BITMAP *pBitmap, int viewOption, int phase,
                                       uint32_t bkColor);

// Side length of `side` at zoom step `zoom` (at least 1).
int Pixmold_ZoomedSide(int side, int zoom);

// The composed image at zoom step `zoom`: nearest neighbour when enlarging (pixel x of the
// result shows source pixel x * 10 / zoom), area averaging of the image core when
// shrinking, the image itself at 10.
PIXMOLD_VIEW_IMAGE Pixmold_ZoomView(const PIXMOLD_VIEW_IMAGE &composed, int zoom);
