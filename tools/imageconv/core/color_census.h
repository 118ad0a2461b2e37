// The distinct colours of a true-colour record (T ignored) in the order of their first
// pixels: what the best palette grows its octree from. A decoder with a spare core may
// gather them while it writes the rows (see CvtDoc_TakeCensus).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "cvt_bitmap.h"
#include "pixel_word.h"

struct CVT_COLOR_CENSUS {
  std::unique_ptr<CVT_COLOR[]> pColors;  // NumColors of them (room for one more)
  size_t NumColors = 0;

  const CVT_COLOR *begin() const { return pColors.get(); }
  const CVT_COLOR *end() const { return pColors.get() + NumColors; }
  size_t size() const { return NumColors; }
  bool empty() const { return !NumColors; }
  CVT_COLOR operator[](size_t i) const { return pColors[i]; }
};

// Gathers the census of rows given in order, top to bottom.
class CvtCensusBuilder {
 public:
  // MaxColors: at most this many distinct colours can come (the pixels still to be added,
  // never more than 2^24). The list's untouched room costs no memory.
  explicit CvtCensusBuilder(size_t MaxColors)
      : Seen_(size_t(1) << 18, 0), pColors_(new CVT_COLOR[MaxColors + 1]) {}

  void AddRow(const uint8_t *pRow, int xSize) {
    CVT_COLOR *out = pColors_.get();
    size_t n = N_;
    CVT_COLOR last = ~0u;
    for (int x = 0; x < xSize; ++x, pRow += 4) {
      CVT_COLOR c = CvtPixel_Word(pRow) & 0xFFFFFF;
      if (c == last) continue;
      last = c;
      // Without a branch on "new": the colour is always written one past the list and
      // kept only when its bit was clear (the room has that one extra).
      uint64_t bit = uint64_t(1) << (c & 63);
      uint64_t word = Seen_[c >> 6];
      Seen_[c >> 6] = word | bit;
      out[n] = c;
      n += (word & bit) == 0;
    }
    N_ = n;
  }
  // Adds c unless it came before; the room must allow it.
  void Add(CVT_COLOR c) {
    uint64_t bit = uint64_t(1) << (c & 63);
    uint64_t &word = Seen_[c >> 6];
    if (!(word & bit)) {
      word |= bit;
      pColors_[N_++] = c;
    }
  }
  size_t Size() const { return N_; }
  const CVT_COLOR *Colors() const { return pColors_.get(); }
  CVT_COLOR_CENSUS Finish() {
    CVT_COLOR_CENSUS c;
    c.pColors = std::move(pColors_);
    c.NumColors = N_;
    std::vector<uint64_t>().swap(Seen_);
    return c;
  }

 private:
  std::vector<uint64_t> Seen_;  // one bit per colour
  std::unique_ptr<CVT_COLOR[]> pColors_;
  size_t N_ = 0;
};
