#include "nearest_color.h"

#include <algorithm>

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
    : NumEntries_(pPalette->NumEntries) {
  for (int i = 0; i < NumEntries_; ++i) {
    CVT_COLOR c = pPalette->aColor[i];
    aRgb_[i][0] = int32_t(c & 0xFF);
    aRgb_[i][1] = int32_t((c >> 8) & 0xFF);
    aRgb_[i][2] = int32_t((c >> 16) & 0xFF);
    aAll_[i] = uint8_t(i);
  }
  size_t cells = size_t(kCellsPerAxis) * kCellsPerAxis * kCellsPerAxis;
  Cells_.Start.assign(cells, -1);
  Cells_.Count.assign(cells, 0);
  Blocks_.Start.assign(cells / 8, -1);
  Blocks_.Count.assign(cells / 8, 0);
  if (PerColourCache) {
    Known_.assign(size_t(1) << 18, 0);
    Lut_.reset(new uint8_t[size_t(1) << 24]);
  }
}

// An entry can be nearest for some colour of a box only if its smallest distance to the box
// is within the smallest "largest distance" of any entry; kept in index order so that
// scanning them with the strict rule keeps ties on the lower index. The entries that pass
// for a box also pass for its enclosing block (smaller distances to the box, larger
// "largest distances" to the block), and the entry with the smallest "largest distance"
// passes too, so a cell's list worked out from its block's list is the same as from the
// whole palette, at a fraction of the work.
void CvtNearestFinder::Build(LISTS *pLists, int Index, const int *lo, int Size,
                             const uint8_t *pFrom, int NumFrom, bool Sorted) {
  int aMin[256];
  int limit = 0x7FFFFFFF;
  for (int k = 0; k < NumFrom; ++k) {
    const int32_t *e = aRgb_[pFrom[k]];
    int dmin = 0, dmax = 0;
    for (int ch = 0; ch < 3; ++ch) {
      int mn, mx;
      AxisDist(e[ch], lo[ch], lo[ch] + Size - 1, &mn, &mx);
      dmin += mn;
      dmax += mx;
    }
    aMin[k] = dmin;
    if (dmax < limit) limit = dmax;
  }
  pLists->Start[size_t(Index)] = int32_t(pLists->Pool.size());
  uint32_t aKey[256];  // smallest distance (below 2^18), then index
  int n = 0;
  for (int k = 0; k < NumFrom; ++k)
    if (aMin[k] <= limit) aKey[n++] = uint32_t(aMin[k]) << 8 | pFrom[k];
  if (Sorted) std::sort(aKey, aKey + n);
  for (int k = 0; k < n; ++k) {
    pLists->Pool.push_back(uint8_t(aKey[k]));
    if (Sorted) pLists->Min.push_back(int32_t(aKey[k] >> 8));
  }
  pLists->Count[size_t(Index)] = uint16_t(n);
}

const uint8_t *CvtNearestFinder::BlockCandidates(int Block, int *pNum) {
  if (Blocks_.Start[size_t(Block)] < 0) {
    const int size = 2 << kCellBits;
    int lo[3] = {(Block % kBlocksPerAxis) * size, (Block / kBlocksPerAxis % kBlocksPerAxis) * size,
                 (Block / (kBlocksPerAxis * kBlocksPerAxis)) * size};
    Build(&Blocks_, Block, lo, size, aAll_, NumEntries_, false);
  }
  *pNum = Blocks_.Count[size_t(Block)];
  return Blocks_.Pool.data() + Blocks_.Start[size_t(Block)];
}

const uint8_t *CvtNearestFinder::Candidates(int Cell, int *pNum, const int32_t **ppMin) {
  if (Cells_.Start[size_t(Cell)] < 0) {
    const int size = 1 << kCellBits;
    int x = Cell % kCellsPerAxis, y = Cell / kCellsPerAxis % kCellsPerAxis,
        z = Cell / (kCellsPerAxis * kCellsPerAxis);
    int lo[3] = {x * size, y * size, z * size};
    int numFrom;
    const uint8_t *pFrom =
        BlockCandidates(x / 2 + kBlocksPerAxis * (y / 2 + kBlocksPerAxis * (z / 2)), &numFrom);
    Build(&Cells_, Cell, lo, size, pFrom, numFrom, true);
  }
  *pNum = Cells_.Count[size_t(Cell)];
  *ppMin = Cells_.Min.data() + Cells_.Start[size_t(Cell)];
  return Cells_.Pool.data() + Cells_.Start[size_t(Cell)];
}

int CvtNearestFinder::Search(CVT_COLOR Color) {
  int r = int(Color & 0xFF), g = int((Color >> 8) & 0xFF), b = int((Color >> 16) & 0xFF);
  int cell =
      (r >> kCellBits) + kCellsPerAxis * ((g >> kCellBits) + kCellsPerAxis * (b >> kCellBits));
  int num;
  const int32_t *pMin;
  const uint8_t *p = Candidates(cell, &num, &pMin);
  // Nearest first, then lowest index; no entry after one that is farther from the whole
  // cell than the best distance so far can be as near.
  int best = 256;
  int bestDist = 0x7FFFFFFF;
  for (int k = 0; k < num && pMin[k] <= bestDist; ++k) {
    const int32_t *e = aRgb_[p[k]];
    int dr = r - e[0], dg = g - e[1], db = b - e[2];
    int d = dr * dr + dg * dg + db * db;
    if (d < bestDist || (d == bestDist && p[k] < best)) {
      bestDist = d;
      best = p[k];
    }
  }
  return best;
}
