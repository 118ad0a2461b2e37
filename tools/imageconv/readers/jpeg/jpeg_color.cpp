// Sample planes of one MCU row, chroma replication and YCbCr -> RGB into the record.
//
// The conversion is the JFIF one in 16-bit fixed point: the red and blue terms are
// rounded once per chroma value (tables), green is rounded after adding its two terms.
// This is the arithmetic of the common reference decoders, so results match them exactly.
#include <cstring>

#include "jpeg_private.h"

namespace {

constexpr int kScaleBits = 16;
constexpr int kHalf = 1 << (kScaleBits - 1);

constexpr int32_t Fix(double x) { return int32_t(x * (1 << kScaleBits) + 0.5); }

struct ClampTable {
  uint8_t a[1024];  // index value + 384
  ClampTable() {
    for (int i = 0; i < 1024; i++) {
      int v = i - 384;
      a[i] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
    }
  }
};
const ClampTable kClamp;

inline uint32_t Pack(int r, int g, int b) {  // memory order blue, green, red, T = 0
  return uint32_t(b) | (uint32_t(g) << 8) | (uint32_t(r) << 16);
}

inline void Store(uint8_t *p, uint32_t v) { std::memcpy(p, &v, 4); }

}  // namespace

void JPEG__InitColor(JPEG_DECODER *d) {
  for (int i = 0; i < 256; i++) {
    int x = i - 128;
    d->aCrR[i] = (Fix(1.40200) * x + kHalf) >> kScaleBits;
    d->aCbB[i] = (Fix(1.77200) * x + kHalf) >> kScaleBits;
    d->aCrG[i] = -Fix(0.71414) * x;
    d->aCbG[i] = -Fix(0.34414) * x + kHalf;
  }
}

static void _ConvertRowGrey(const uint8_t *pY, uint8_t *pOut, int Width) {
  for (int x = 0; x < Width; x++, pOut += 4) {
    int y = pY[x];
    Store(pOut, Pack(y, y, y));
  }
}

// One chroma row serves V luminance rows (pY0 and, for V = 2, pY1); one chroma sample
// serves H pixels of each.
template <int H, int V>
static void _ConvertRowsYCbCr(const JPEG_DECODER *d, const uint8_t *pY0, const uint8_t *pY1,
                              const uint8_t *pCb, const uint8_t *pCr, uint8_t *pOut0,
                              uint8_t *pOut1, int Width) {
  const uint8_t *clamp = kClamp.a + 384;
  const int *crR = d->aCrR, *cbB = d->aCbB, *crG = d->aCrG, *cbG = d->aCbG;
  int x = 0;
  for (int cx = 0; x < Width; cx++) {
    int cb = pCb[cx], cr = pCr[cx];
    int dr = crR[cr];
    int dg = (cbG[cb] + crG[cr]) >> kScaleBits;
    int db = cbB[cb];
    for (int i = 0; i < H && x < Width; i++, x++) {
      int y = pY0[x];
      Store(pOut0 + 4 * x, Pack(clamp[y + dr], clamp[y + dg], clamp[y + db]));
      if (V == 2) {
        y = pY1[x];
        Store(pOut1 + 4 * x, Pack(clamp[y + dr], clamp[y + dg], clamp[y + db]));
      }
    }
  }
}

void JPEG__OutputMcuRow(JPEG_DECODER *d, int McuRow) {
  for (int i = 0; i < d->NumComps; i++) {
    const JPEG_COMPONENT *c = &d->aComp[i];
    int stride = d->aPlaneStride[i];
    int blocksX = d->McusX * c->h;
    for (int by = 0; by < c->v; by++) {
      int row = McuRow * c->v + by;
      const int16_t *pBlock = c->pCoef + size_t(row % c->StoreH) * size_t(c->StoreW) * 64;
      uint8_t *pOut = d->apPlane[i] + size_t(by) * 8 * size_t(stride);
      for (int bx = 0; bx < blocksX; bx++, pBlock += 64, pOut += 8) {
        JPEG__Idct(pBlock, c->aQuant, pOut, stride);
      }
    }
  }
  int y0 = McuRow * 8 * d->vMax;
  int rows = d->ySize - y0;
  if (rows > 8 * d->vMax) rows = 8 * d->vMax;
  for (int r = 0; r < rows;) {
    uint8_t *pOut = CvtBitmap_GetRow(d->pBitmap, y0 + r);
    const uint8_t *pY = d->apPlane[0] + size_t(r) * size_t(d->aPlaneStride[0]);
    if (d->NumComps == 1) {
      _ConvertRowGrey(pY, pOut, d->xSize);
      r++;
      continue;
    }
    int cr = r / d->vMax;
    const uint8_t *pCb = d->apPlane[1] + size_t(cr) * size_t(d->aPlaneStride[1]);
    const uint8_t *pCr = d->apPlane[2] + size_t(cr) * size_t(d->aPlaneStride[2]);
    if (d->vMax == 2 && r + 1 < rows) {
      uint8_t *pOut1 = CvtBitmap_GetRow(d->pBitmap, y0 + r + 1);
      const uint8_t *pY1 = pY + d->aPlaneStride[0];
      if (d->hMax == 2) {
        _ConvertRowsYCbCr<2, 2>(d, pY, pY1, pCb, pCr, pOut, pOut1, d->xSize);
      } else {
        _ConvertRowsYCbCr<1, 2>(d, pY, pY1, pCb, pCr, pOut, pOut1, d->xSize);
      }
      r += 2;
    } else {
      if (d->hMax == 2) {
        _ConvertRowsYCbCr<2, 1>(d, pY, nullptr, pCb, pCr, pOut, nullptr, d->xSize);
      } else {
        _ConvertRowsYCbCr<1, 1>(d, pY, nullptr, pCb, pCr, pOut, nullptr, d->xSize);
      }
      r++;
    }
  }
}
