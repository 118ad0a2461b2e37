#include "dither.h"

#include <vector>

#include "cvt_convert.h"
#include "report.h"

namespace {

inline uint8_t Clamp(int v) { return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Adds e * num / 16 (truncated towards zero) to each channel of a pixel and clears its T.
inline void Spread(uint8_t *p, const int e[3], int num) {
  p[0] = Clamp(p[0] + e[2] * num / 16);  // blue
  p[1] = Clamp(p[1] + e[1] * num / 16);
  p[2] = Clamp(p[2] + e[0] * num / 16);  // red
  p[3] = 0;
}

}  // namespace

CVT_BITMAP *CvtBitmap_Dither(CVT_BITMAP *pBitmap, const COLOR_CONV *pConv) {
  if (!pBitmap) {
    ShowError("Internal error : No source bitmap. (hBitmap == 0)");
    return nullptr;
  }
  if (!pConv) return nullptr;
  // Works on a copy so that a failure leaves the source alone.
  CvtBitmapPtr work =
      CvtBitmap_Consume(CvtBitmapPtr(CvtBitmap_Copy(pBitmap)), CvtBitmap_ToTrueColor);
  CVT_BITMAP *p = work.get();
  if (!p) return nullptr;
  const int xSize = p->xSize, ySize = p->ySize;
  // The quantised colour of the last colour seen; runs of one colour are common.
  CVT_COLOR last = ~0u, lastQ = 0;
  for (int y = ySize - 1; y >= 0; --y) {
    uint8_t *row = CvtBitmap_GetRow(p, y);
    uint8_t *above = y > 0 ? CvtBitmap_GetRow(p, y - 1) : nullptr;
    for (int x = 0; x < xSize; ++x) {
      uint8_t *px = row + 4 * x;
      CVT_COLOR v = uint32_t(px[2]) | uint32_t(px[1]) << 8 | uint32_t(px[0]) << 16;
      if (v != last) {
        last = v;
        lastQ = pConv->pfIndex2Color(pConv->pfColor2Index(v)) & 0xFFFFFF;
      }
      CVT_COLOR q = lastQ;
      px[0] = uint8_t(q >> 16);
      px[1] = uint8_t(q >> 8);
      px[2] = uint8_t(q);
      px[3] = 0;
      int e[3] = {int(v & 0xFF) - int(q & 0xFF), int((v >> 8) & 0xFF) - int((q >> 8) & 0xFF),
                  int((v >> 16) & 0xFF) - int((q >> 16) & 0xFF)};
      if (!e[0] && !e[1] && !e[2]) continue;
      if (x + 1 < xSize) Spread(px + 4, e, 7);
      if (above) {
        if (x > 0) Spread(above + 4 * (x - 1), e, 3);
        Spread(above + 4 * x, e, 5);
        if (x + 1 < xSize) Spread(above + 4 * (x + 1), e, 1);
      }
    }
  }
  // The true-colour copy has no alpha: no option changes the conversion.
  CvtBitmapPtr result = CvtBitmap_Consume(
      std::move(work), [pConv](CVT_BITMAP *t) { return CvtBitmap_ConvertWith(t, pConv, nullptr); });
  if (!result) return nullptr;
  CvtBitmap_Delete(pBitmap);
  return result.release();
}
