// Nearest palette colour: squared distance (dR)^2 + (dG)^2 + (dB)^2, T ignored, ties to
// the lower index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "cvt_bitmap.h"

// The plain scan: entry 0 first, a later entry only when strictly nearer, stopping at an
// exact match. pPalette->NumEntries must be 1..256.
int FindNearestColor(CVT_COLOR Color, const CVT_PALETTE *pPalette);

// The same result as FindNearestColor for any colour, for images of millions of pixels:
// the colour cube is cut into cells, and each cell keeps (built on first use) only the
// entries that can be nearest for some colour inside it.
class CvtNearestFinder {
 public:
  // PerColourCache: also remember the answer for every colour met (18 MB), which pays for
  // images of a million pixels and more.
  explicit CvtNearestFinder(const CVT_PALETTE *pPalette, bool PerColourCache = false);
  int Find(CVT_COLOR Color) {
    if (Known_.empty()) return Search(Color);
    uint32_t c = Color & 0xFFFFFF;
    uint64_t bit = uint64_t(1) << (c & 63);
    if (Known_[c >> 6] & bit) return Lut_[c];
    Known_[c >> 6] |= bit;
    return Lut_[c] = uint8_t(Search(c));
  }

 private:
  static constexpr int kCellBits = 3;  // 8 x 8 x 8 colours per cell
  static constexpr int kCellsPerAxis = 256 >> kCellBits;
  // Cells are grouped in blocks of 2 x 2 x 2; a cell's list is taken from its block's.
  static constexpr int kBlocksPerAxis = kCellsPerAxis / 2;
  struct LISTS {
    std::vector<int32_t> Start;  // -1: not built; else offset into Pool
    std::vector<uint16_t> Count;
    std::vector<uint8_t> Pool;
    // Cells only: each entry's smallest distance to the cell, the lists in increasing order
    // of it (then of index), so a search stops at the first entry beyond its best distance.
    std::vector<int32_t> Min;
  };
  const uint8_t *Candidates(int Cell, int *pNum, const int32_t **ppMin);
  const uint8_t *BlockCandidates(int Block, int *pNum);
  void Build(LISTS *pLists, int Index, const int *lo, int Size, const uint8_t *pFrom, int NumFrom,
             bool Sorted);
  int Search(CVT_COLOR Color);

  int NumEntries_;
  int32_t aRgb_[256][3];
  uint8_t aAll_[256];  // 0, 1, ... NumEntries_ - 1
  LISTS Cells_, Blocks_;
  std::vector<uint64_t> Known_;  // one bit per colour whose answer is in Lut_
  // Entries are read only once their Known_ bit is set, so the table is left uninitialised:
  // its pages are touched only for the colours met.
  std::unique_ptr<uint8_t[]> Lut_;
};
