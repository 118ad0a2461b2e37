#include "nearest_color.h"

namespace {

inline int Dist(CVT_COLOR a, CVT_COLOR b) {
  int dr = int(a & 0xFF) - int(b & 0xFF);
  int dg = int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF);
  int db = int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF);
  return dr * dr + dg * dg + db * db;
}

// Squared distance from v to the interval [lo, hi] and to its farther end.
inline void AxisDist(int v, int lo, int hi, int *pMin, int *pMax) {
  int dmin = v < lo ? lo - v : (v > hi ? v - hi : 0);
  int a = v - lo, b = hi - v;
  if (a < 0) a = -a;
  if (b < 0) b = -b;
  int dmax = a > b ? a : b;
  *pMin = dmin * dmin;
  *pMax = dmax * dmax;
}

}  // namespace

int FindNearestColor(CVT_COLOR Color, const CVT_PALETTE *pPalette) {
  int best = 0;
  int bestDist = Dist(Color, pPalette->aColor[0]);
  for (int i = 1; i < pPalette->NumEntries && bestDist; ++i) {
    int d = Dist(Color, pPalette->aColor[i]);
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

CvtNearestFinder::CvtNearestFinder(const CVT_PALETTE *pPalette, bool PerColourCache)
    : NumEntries_(pPalette->NumEntries),
      CellStart_(size_t(kCellsPerAxis) * kCellsPerAxis * kCellsPerAxis, -1),
      CellCount_(CellStart_.size(), 0) {
  for (int i = 0; i < NumEntries_; ++i) {
    CVT_COLOR c = pPalette->aColor[i];
    aRgb_[i][0] = int32_t(c & 0xFF);
    aRgb_[i][1] = int32_t((c >> 8) & 0xFF);
    aRgb_[i][2] = int32_t((c >> 16) & 0xFF);
  }
  if (PerColourCache) {
    Known_.assign(size_t(1) << 18, 0);
    Lut_.reset(new uint8_t[size_t(1) << 24]);
  }
}

// An entry can be nearest for some colour of the cell only if its smallest distance to the
// cell is within the smallest "largest distance" of any entry; kept in index order so that
// scanning them with the strict rule keeps ties on the lower index.
const uint8_t *CvtNearestFinder::Candidates(int Cell, int *pNum) {
  if (CellStart_[size_t(Cell)] < 0) {
    const int size = 1 << kCellBits;
    int lo[3] = {(Cell % kCellsPerAxis) * size, (Cell / kCellsPerAxis % kCellsPerAxis) * size,
                 (Cell / (kCellsPerAxis * kCellsPerAxis)) * size};
    int aMin[256];
    int limit = 0x7FFFFFFF;
    for (int i = 0; i < NumEntries_; ++i) {
      int dmin = 0, dmax = 0;
      for (int ch = 0; ch < 3; ++ch) {
        int mn, mx;
        AxisDist(aRgb_[i][ch], lo[ch], lo[ch] + size - 1, &mn, &mx);
        dmin += mn;
        dmax += mx;
      }
      aMin[i] = dmin;
      if (dmax < limit) limit = dmax;
    }
    CellStart_[size_t(Cell)] = int32_t(Pool_.size());
    int n = 0;
    for (int i = 0; i < NumEntries_; ++i) {
      if (aMin[i] <= limit) {
        Pool_.push_back(uint8_t(i));
        ++n;
      }
    }
    CellCount_[size_t(Cell)] = uint16_t(n);
  }
  *pNum = CellCount_[size_t(Cell)];
  return Pool_.data() + CellStart_[size_t(Cell)];
}

int CvtNearestFinder::Search(CVT_COLOR Color) {
  int r = int(Color & 0xFF), g = int((Color >> 8) & 0xFF), b = int((Color >> 16) & 0xFF);
  int cell =
      (r >> kCellBits) + kCellsPerAxis * ((g >> kCellBits) + kCellsPerAxis * (b >> kCellBits));
  int num;
  const uint8_t *p = Candidates(cell, &num);
  int best = p[0];
  int bestDist = 0x7FFFFFFF;
  for (int k = 0; k < num; ++k) {
    const int32_t *e = aRgb_[p[k]];
    int dr = r - e[0], dg = g - e[1], db = b - e[2];
    int d = dr * dr + dg * dg + db * db;
    if (d < bestDist) {
      bestDist = d;
      best = p[k];
      if (!d) break;
    }
  }
  return best;
}
