/*
 * Turns a CVT_BITMAP into the 0xRRGGBB pixels the view shows, then resizes them by zoom step.
 * Pixmold_ComposeView reads each pixel's colour word and swaps red and blue. For an image with
 * alpha it blends each channel through Pixmold_Composite over either the checkerboard or the
 * chosen background colour. Pixmold_ZoomView takes that composed image and returns it unchanged at
 * step 10. Above 10 it picks nearest source pixels; below 10 it rebuilds a true-colour bitmap for
 * CvtTransform_Scale and reads the result back.
 */
#include "view_render.h"

#include "image_transforms.h"

namespace {

// 0xBBGGRR colour word <-> 0xRRGGBB (the swap is its own inverse); T is dropped.
uint32_t SwapRB(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

}  // namespace

// x / 3 and y / 3 make 3-pixel squares and phase swaps light and dark; e.g. (4, 1) in phase 0
// gives 0 + 1 + 0 = 1, odd, so 0x808080.
uint32_t Pixmold_CheckerColor(int x, int y, int phase) {
  return ((phase + x / 3 + y / 3) & 1) ? 0x808080u : 0xCCCCCCu;
}

int Pixmold_Composite(int px, int bg, int t) {
  // The plain formula divides by 256 and so darkens opaque pixels (255 -> 254): the ends
  // are exact instead.
  if (t <= 0) return px;
  if (t >= 255) return bg;
  // Example with t = 128, bg 204, px 255: (26112 + 32385) / 256 = 228.
  return (t * bg + (255 - t) * px) / 256;
}

PIXMOLD_VIEW_IMAGE Pixmold_ComposeView(const CVT_BITMAP *p, int viewOption, int phase,
                                       uint32_t bkColor) {
  PIXMOLD_VIEW_IMAGE v;
  if (!p) return v;
  v.xSize = p->xSize;
  v.ySize = p->ySize;
  v.Pixels.resize(size_t(p->xSize) * size_t(p->ySize));
  const uint32_t bkRgb = SwapRB(bkColor);
  for (int y = 0; y < p->ySize; ++y) {
    for (int x = 0; x < p->xSize; ++x) {
      const CVT_COLOR c = CvtBitmap_GetColor(p, x, y);
      uint32_t rgb = SwapRB(c);
      if (p->HasAlpha) {
        // T is the top byte of the colour word: 0 keeps the pixel, 255 shows only the background.
        const int t = int(c >> 24);
        // Only viewOption 2 uses bkColor; every other option blends over the checkerboard.
        const uint32_t bg = viewOption == 2 ? bkRgb : Pixmold_CheckerColor(x, y, phase);
        uint32_t out = 0;
        // Shifts 0, 8 and 16 cover blue, green and red, so the top byte of the result stays 0.
        for (int shift = 0; shift <= 16; shift += 8) {
          out |=
              uint32_t(Pixmold_Composite(int((rgb >> shift) & 0xFF), int((bg >> shift) & 0xFF), t))
              << shift;
        }
        rgb = out;
      }
      v.Pixels[size_t(y) * size_t(p->xSize) + size_t(x)] = rgb;
    }
  }
  return v;
}

int Pixmold_ZoomedSide(int side, int zoom) {
  // Multiplying in long long keeps side * zoom from overflowing int; side 3 at zoom 2 gives 6 / 10
  // = 0, raised to 1.
  const long long s = (long long)side * zoom / 10;
  return s < 1 ? 1 : int(s);
}

namespace {

PIXMOLD_VIEW_IMAGE Shrink(const PIXMOLD_VIEW_IMAGE &src, int w, int h) {
  PIXMOLD_VIEW_IMAGE v;
  // The scaler works on CVT_BITMAP, so the view pixels are turned back into colour words; SwapRB
  // leaves T at 0.
  CvtBitmapPtr rgb(CvtBitmap_Create(src.xSize, src.ySize, 0));
  if (!rgb) return v;
  for (int y = 0; y < src.ySize; ++y) {
    for (int x = 0; x < src.xSize; ++x) {
      const uint32_t c = src.Pixels[size_t(y) * size_t(src.xSize) + size_t(x)];
      CvtBitmap_SetPixel(rgb.get(), x, y, SwapRB(c));
    }
  }
  CvtBitmapPtr small(CvtTransform_Scale(rgb.get(), w, h));
  // A failed scale yields the empty image.
  if (!small) return v;
  v.xSize = w;
  v.ySize = h;
  v.Pixels.resize(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      v.Pixels[size_t(y) * size_t(w) + size_t(x)] = SwapRB(CvtBitmap_GetColor(small.get(), x, y));
    }
  }
  return v;
}

}  // namespace

PIXMOLD_VIEW_IMAGE Pixmold_ZoomView(const PIXMOLD_VIEW_IMAGE &src, int zoom) {
  if (zoom == 10 || src.Pixels.empty()) return src;
  const int w = Pixmold_ZoomedSide(src.xSize, zoom), h = Pixmold_ZoomedSide(src.ySize, zoom);
  if (zoom < 10) return Shrink(src, w, h);
  PIXMOLD_VIEW_IMAGE v;
  v.xSize = w;
  v.ySize = h;
  v.Pixels.resize(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y) {
    // With zoom 20, rows 0 and 1 both read source row 0, so each source pixel becomes a 2 x 2
    // block.
    const int sy = y * 10 / zoom;
    for (int x = 0; x < w; ++x) {
      v.Pixels[size_t(y) * size_t(w) + size_t(x)] =
          src.Pixels[size_t(sy) * size_t(src.xSize) + size_t(x * 10 / zoom)];
    }
  }
  return v;
}
