// Sample planes of one MCU row, upsampling by replication and conversion to RGB (from
// YCbCr, RGB, CMYK or YCCK) into the record.
//
// The conversion is the JFIF one in 16-bit fixed point: the red and blue terms are
// rounded once per chroma value (tables), green is rounded after adding its two terms.
// This is the arithmetic of the common reference decoders, so results match them exactly.
#include <cstdlib>
#include <cstring>

#include "jpeg_private.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  #include <immintrin.h>
  #define JPEG_COLOR_AVX2 1
#endif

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

#ifdef JPEG_COLOR_AVX2
/*---- AVX2: eight chroma samples at a time, the same arithmetic as the tables ----*/

  #define AVX2_FN __attribute__((target("avx2")))

// Eight pixels from eight luma values and the per-pixel chroma terms.
AVX2_FN static inline __m256i _PackPixels(__m256i y, __m256i dr, __m256i dg, __m256i db) {
  const __m256i zero = _mm256_setzero_si256(), max = _mm256_set1_epi32(255);
  __m256i r = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(y, dr), zero), max);
  __m256i g = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(y, dg), zero), max);
  __m256i b = _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(y, db), zero), max);
  return _mm256_or_si256(b, _mm256_or_si256(_mm256_slli_epi32(g, 8), _mm256_slli_epi32(r, 16)));
}

AVX2_FN static inline __m256i _LoadU8x8(const uint8_t *p) {
  return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)));
}

// Converts the first pixels of V rows, 8 * H at a time, and returns how many were done;
// the caller finishes the row with the portable code.
template <int H, int V>
AVX2_FN static int _ConvertRowsAvx2(const uint8_t *pY0, const uint8_t *pY1, const uint8_t *pCb,
                                    const uint8_t *pCr, uint8_t *pOut0, uint8_t *pOut1, int Width) {
  const __m256i k128 = _mm256_set1_epi32(128), half = _mm256_set1_epi32(kHalf);
  const __m256i fixR = _mm256_set1_epi32(Fix(1.40200)), fixB = _mm256_set1_epi32(Fix(1.77200));
  const __m256i fixGr = _mm256_set1_epi32(-Fix(0.71414)), fixGb = _mm256_set1_epi32(-Fix(0.34414));
  const __m256i lo = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
  const __m256i hi = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
  int x = 0;
  for (int cx = 0; x + 8 * H <= Width; cx += 8, x += 8 * H) {
    __m256i cb = _mm256_sub_epi32(_LoadU8x8(pCb + cx), k128);
    __m256i cr = _mm256_sub_epi32(_LoadU8x8(pCr + cx), k128);
    __m256i dr =
        _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(cr, fixR), half), kScaleBits);
    __m256i db =
        _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(cb, fixB), half), kScaleBits);
    __m256i dg =
        _mm256_srai_epi32(_mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(cb, fixGb), half),
                                           _mm256_mullo_epi32(cr, fixGr)),
                          kScaleBits);
    for (int v = 0; v < V; v++) {
      const uint8_t *pY = v ? pY1 : pY0;
      uint8_t *pOut = (v ? pOut1 : pOut0) + 4 * x;
      if (H == 1) {
        __m256i px = _PackPixels(_LoadU8x8(pY + x), dr, dg, db);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(pOut), px);
      } else {
        __m256i p0 =
            _PackPixels(_LoadU8x8(pY + x), _mm256_permutevar8x32_epi32(dr, lo),
                        _mm256_permutevar8x32_epi32(dg, lo), _mm256_permutevar8x32_epi32(db, lo));
        __m256i p1 =
            _PackPixels(_LoadU8x8(pY + x + 8), _mm256_permutevar8x32_epi32(dr, hi),
                        _mm256_permutevar8x32_epi32(dg, hi), _mm256_permutevar8x32_epi32(db, hi));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(pOut), p0);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(pOut + 32), p1);
      }
    }
  }
  return x;
}

static bool _UseAvx2() {
  static const bool s_use = !std::getenv("PIXMOLD_NO_SIMD") && __builtin_cpu_supports("avx2");
  return s_use;
}
#endif

// Vector part first where available, the rest (and everything elsewhere) portable.
template <int H, int V>
static void _ConvertRows(const JPEG_DECODER *d, const uint8_t *pY0, const uint8_t *pY1,
                         const uint8_t *pCb, const uint8_t *pCr, uint8_t *pOut0, uint8_t *pOut1,
                         int Width) {
  int done = 0;
#ifdef JPEG_COLOR_AVX2
  if (_UseAvx2()) done = _ConvertRowsAvx2<H, V>(pY0, pY1, pCb, pCr, pOut0, pOut1, Width);
#endif
  _ConvertRowsYCbCr<H, V>(d, pY0 + done, V == 2 ? pY1 + done : nullptr, pCb + done / H,
                          pCr + done / H, pOut0 + 4 * done, V == 2 ? pOut1 + 4 * done : nullptr,
                          Width - done);
}

static void _IdctMcuRow(JPEG_DECODER *d, JPEG_WORKER *w, int McuRow) {
  for (int i = 0; i < d->NumComps; i++) {
    const JPEG_COMPONENT *c = &d->aComp[i];
    int stride = d->aPlaneStride[i];
    int blocksX = d->McusX * c->h;
    for (int by = 0; by < c->v; by++) {
      int row = McuRow * c->v + by;
      int16_t *pRow = c->pCoef + size_t(row % c->StoreH) * size_t(c->StoreW) * 64;
      const int16_t *pBlock = pRow;
      uint8_t *pOut = w->apPlane[i] + size_t(by) * 8 * size_t(stride);
      for (int bx = 0; bx < blocksX; bx++, pBlock += 64, pOut += 8) {
        if (d->Progressive) {
          // Progressive scans keep the coefficients in zig-zag order.
          int16_t natural[64];
          for (int k = 0; k < 64; k++) natural[JPEG__aNatural[k]] = pBlock[k];
          JPEG__Idct(natural, c->aQuant, pOut, stride);
        } else {
          JPEG__Idct(pBlock, c->aQuant, pOut, stride);
        }
      }
      // A ring slot is filled again by the next MCU row that maps to it; the entropy
      // decoder writes only the non-zero coefficients.
      if (d->Streamed) std::memset(pRow, 0, size_t(c->StoreW) * 64 * sizeof(int16_t));
    }
  }
}

// Row `r` of the MCU row for component i at full resolution: replicated samples (the
// reference decoder's upsampling without smoothing), or the plane row itself.
static const uint8_t *_WideRow(const JPEG_DECODER *d, JPEG_WORKER *w, int i, int r) {
  const JPEG_COMPONENT *c = &d->aComp[i];
  const uint8_t *pSrc = w->apPlane[i] + size_t(r / c->vExpand) * size_t(d->aPlaneStride[i]);
  if (c->hExpand == 1) return pSrc;
  uint8_t *pDst = w->apWide[i];
  int n = c->hExpand;
  for (int x = 0, sx = 0; x < d->xSize; sx++) {
    uint8_t v = pSrc[sx];
    for (int k = 0; k < n && x < d->xSize; k++) pDst[x++] = v;
  }
  return pDst;
}

// Inverted CMYK, as Adobe writes it, to RGB: the product of ink and black, rounded.
static inline uint8_t _CmykPart(int c, int k) { return uint8_t((2 * c * k + 255) / 510); }

static void _ConvertRowOther(const JPEG_DECODER *d, JPEG_WORKER *w, int r, uint8_t *pOut) {
  const uint8_t *p0 = _WideRow(d, w, 0, r);
  const uint8_t *p1 = _WideRow(d, w, 1, r);
  const uint8_t *p2 = _WideRow(d, w, 2, r);
  if (d->ColorSpace == JPEG_CS_YCC) {
    _ConvertRows<1, 1>(d, p0, nullptr, p1, p2, pOut, nullptr, d->xSize);
    return;
  }
  if (d->ColorSpace == JPEG_CS_RGB) {
    for (int x = 0; x < d->xSize; x++) Store(pOut + 4 * x, Pack(p0[x], p1[x], p2[x]));
    return;
  }
  const uint8_t *p3 = _WideRow(d, w, 3, r);
  const uint8_t *clamp = kClamp.a + 384;
  for (int x = 0; x < d->xSize; x++) {
    int c = p0[x], m = p1[x], y = p2[x], k = p3[x];
    if (d->ColorSpace == JPEG_CS_YCCK) {
      // YCC to CMY as for RGB, each result taken from full ink.
      int luma = c, cb = m, cr = y;
      c = 255 - clamp[luma + d->aCrR[cr]];
      m = 255 - clamp[luma + ((d->aCbG[cb] + d->aCrG[cr]) >> kScaleBits)];
      y = 255 - clamp[luma + d->aCbB[cb]];
    }
    Store(pOut + 4 * x, Pack(_CmykPart(c, k), _CmykPart(m, k), _CmykPart(y, k)));
  }
}

// Chroma of both colour components replicated 1 or 2 times each way from full-resolution
// luminance: the layouts of nearly every camera file, converted without a copy.
static bool _IsCommonLayout(const JPEG_DECODER *d) {
  const JPEG_COMPONENT *c = d->aComp;
  return d->ColorSpace == JPEG_CS_YCC && c[0].hExpand == 1 && c[0].vExpand == 1 &&
         c[1].hExpand == c[2].hExpand && c[1].vExpand == c[2].vExpand && c[1].hExpand <= 2 &&
         c[1].vExpand <= 2;
}

void JPEG__OutputMcuRow(JPEG_DECODER *d, JPEG_WORKER *w, int McuRow) {
  _IdctMcuRow(d, w, McuRow);
  int y0 = McuRow * 8 * d->vMax;
  int rows = d->ySize - y0;
  if (rows > 8 * d->vMax) rows = 8 * d->vMax;
  const bool common = d->NumComps == 3 && _IsCommonLayout(d);
  const int hc = d->aComp[1].hExpand, vc = d->aComp[1].vExpand;
  for (int r = 0; r < rows;) {
    uint8_t *pOut = CvtBitmap_GetRow(d->pBitmap, y0 + r);
    const uint8_t *pY = w->apPlane[0] + size_t(r) * size_t(d->aPlaneStride[0]);
    if (d->NumComps == 1) {
      _ConvertRowGrey(pY, pOut, d->xSize);
      r++;
      continue;
    }
    if (!common) {
      _ConvertRowOther(d, w, r, pOut);
      r++;
      continue;
    }
    int cr = r / vc;
    const uint8_t *pCb = w->apPlane[1] + size_t(cr) * size_t(d->aPlaneStride[1]);
    const uint8_t *pCr = w->apPlane[2] + size_t(cr) * size_t(d->aPlaneStride[2]);
    if (vc == 2 && r + 1 < rows) {
      uint8_t *pOut1 = CvtBitmap_GetRow(d->pBitmap, y0 + r + 1);
      const uint8_t *pY1 = pY + d->aPlaneStride[0];
      if (hc == 2) {
        _ConvertRows<2, 2>(d, pY, pY1, pCb, pCr, pOut, pOut1, d->xSize);
      } else {
        _ConvertRows<1, 2>(d, pY, pY1, pCb, pCr, pOut, pOut1, d->xSize);
      }
      r += 2;
    } else {
      if (hc == 2) {
        _ConvertRows<2, 1>(d, pY, nullptr, pCb, pCr, pOut, nullptr, d->xSize);
      } else {
        _ConvertRows<1, 1>(d, pY, nullptr, pCb, pCr, pOut, nullptr, d->xSize);
      }
      r++;
    }
  }
}
