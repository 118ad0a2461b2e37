/*
 * Reduces an image's colours to at most MaxLeaves: AddColor walks each pixel down to a leaf, and
 * while there are too many leaves Reduce merges the newest reducible node of the deepest level
 * into one leaf. GetPalette reads each leaf's mean colour. For mapping, IndexLeaves numbers the
 * leaves in that same order and fills a 32 x 32 x 32 cell table, so LeafOf usually answers with
 * one lookup. Only LeafBelowCell walks further down. Nodes come from fixed blocks and a free list
 * owned by the tree.
 */
#include "octree.h"

#include <cstring>

struct CVT_OCTREE_NODE {
  uint8_t IsLeaf;
  uint32_t Count;
  uint32_t Index;             // of a leaf, set by IndexLeaves
  uint64_t SumR, SumG, SumB;  // 64 bits: a 16384 x 16384 image overflows 32
  CVT_OCTREE_NODE *apChild[8];
  CVT_OCTREE_NODE *pNext;  // reducible list of the node's level; free list when unused
};

namespace {
constexpr size_t kBlockSize = 4096;
constexpr int kCellLevel = 5;  // a node of this level holds one 8 x 8 x 8 cell

// One bit of each channel per level, starting at bit 7: R = 0x80, G = 0, B = 0xFF at level 0 gives
// 4 | 0 | 1 = 5.
inline int ChildIndex(unsigned R, unsigned G, unsigned B, int Level) {
  int shift = 7 - Level;
  return int(((R >> shift) & 1) << 2 | ((G >> shift) & 1) << 1 | ((B >> shift) & 1));
}
}  // namespace

// Out-of-range arguments are clamped: MaxLeaves 0 becomes 1, and Depth becomes 1..8.
CvtOctree::CvtOctree(uint32_t MaxLeaves, int Depth)
    : MaxLeaves_(MaxLeaves ? MaxLeaves : 1), Depth_(Depth < 1 ? 1 : (Depth > 8 ? 8 : Depth)) {}

CvtOctree::~CvtOctree() {
  for (CVT_OCTREE_NODE *p : Blocks_) delete[] p;
}

// A node at Depth_ starts as a leaf. Any shallower node goes to the head of its level's reducible
// list, so Reduce takes the node created last.
CVT_OCTREE_NODE *CvtOctree::NewNode(int Level) {
  CVT_OCTREE_NODE *p;
  if (pFree_) {
    p = pFree_;
    pFree_ = p->pNext;
  } else {
    if (Blocks_.empty() || NumInBlock_ == kBlockSize) {
      Blocks_.push_back(new CVT_OCTREE_NODE[kBlockSize]);
      NumInBlock_ = 0;
    }
    p = &Blocks_.back()[NumInBlock_++];
  }
  // Cleared because a node from the free list still holds its old counts and children.
  std::memset(p, 0, sizeof *p);
  if (Level == Depth_) {
    p->IsLeaf = 1;
    ++NumLeaves_;
  } else {
    p->pNext = apReducible_[Level];
    apReducible_[Level] = p;
  }
  return p;
}

void CvtOctree::FreeNode(CVT_OCTREE_NODE *p) {
  p->pNext = pFree_;
  pFree_ = p;
}

void CvtOctree::AddColor(unsigned R, unsigned G, unsigned B) {
  CVT_COLOR c = (R & 0xFF) | (G & 0xFF) << 8 | (B & 0xFF) << 16;
  CVT_OCTREE_NODE *p;
  // The cached leaf skips the walk for runs of one colour; Reduce clears it because the leaf may
  // have been freed.
  if (c == LastColor_ && pLastLeaf_) {
    p = pLastLeaf_;
  } else {
    CVT_OCTREE_NODE **pSlot = &pRoot_;
    for (int level = 0;; ++level) {
      if (!*pSlot) *pSlot = NewNode(level);
      p = *pSlot;
      if (p->IsLeaf) break;
      int shift = 7 - level;
      int i = ((R >> shift) & 1) << 2 | ((G >> shift) & 1) << 1 | ((B >> shift) & 1);
      pSlot = &p->apChild[i];
    }
    LastColor_ = c;
    pLastLeaf_ = p;
  }
  p->Count++;
  p->SumR += R & 0xFF;
  p->SumG += G & 0xFF;
  p->SumB += B & 0xFF;
  while (NumLeaves_ > MaxLeaves_) Reduce();
}

// All deeper levels have empty lists, and a node of a deeper level leaves its list only by
// becoming a leaf. So every child merged here is a leaf and can be freed alone. Three children
// remove three leaves and add one, giving a net drop of 2.
void CvtOctree::Reduce() {
  int level = Depth_ - 1;
  while (level > 0 && !apReducible_[level]) --level;
  CVT_OCTREE_NODE *p = apReducible_[level];
  if (!p) return;  // cannot happen while there is more than one leaf
  apReducible_[level] = p->pNext;
  p->pNext = nullptr;
  uint32_t merged = 0;
  uint64_t sumR = 0, sumG = 0, sumB = 0;
  for (CVT_OCTREE_NODE *&pChild : p->apChild) {
    if (!pChild) continue;
    p->Count += pChild->Count;
    sumR += pChild->SumR;
    sumG += pChild->SumG;
    sumB += pChild->SumB;
    FreeNode(pChild);
    pChild = nullptr;
    ++merged;
  }
  p->SumR = sumR;
  p->SumG = sumG;
  p->SumB = sumB;
  p->IsLeaf = 1;
  NumLeaves_ = NumLeaves_ + 1 - merged;
  pLastLeaf_ = nullptr;
}

void CvtOctree::GetPalette(std::vector<CVT_COLOR> *pColors, std::vector<uint32_t> *pCounts) const {
  pColors->clear();
  if (pCounts) pCounts->clear();
  if (!pRoot_) return;
  // Explicit stack: depth-first with children in index order.
  const CVT_OCTREE_NODE *stack[8 * 9 + 1];
  int n = 0;
  stack[n++] = pRoot_;
  while (n) {
    const CVT_OCTREE_NODE *p = stack[--n];
    if (p->IsLeaf) {
      // A count of 0 is divided as 1 so that no division by zero happens.
      uint32_t cnt = p->Count ? p->Count : 1;
      pColors->push_back(CVT_COLOR(p->SumR / cnt | (p->SumG / cnt) << 8 | (p->SumB / cnt) << 16));
      if (pCounts) pCounts->push_back(p->Count);
      continue;
    }
    for (int i = 7; i >= 0; --i)
      if (p->apChild[i]) stack[n++] = p->apChild[i];
  }
}

uint32_t CvtOctree::IndexLeaves() {
  Leaves_.clear();
  if (pRoot_) {
    CVT_OCTREE_NODE *stack[8 * 9 + 1];
    int n = 0;
    stack[n++] = pRoot_;
    while (n) {
      CVT_OCTREE_NODE *p = stack[--n];
      if (p->IsLeaf) {
        p->Index = uint32_t(Leaves_.size());
        Leaves_.push_back(p);
        continue;
      }
      for (int i = 7; i >= 0; --i)
        if (p->apChild[i]) stack[n++] = p->apChild[i];
    }
  }
  // 2^15 cells, one per 8 x 8 x 8 cube, indexed as in LeafOf: red's top 5 bits, then green's, then
  // blue's.
  CellNode_.assign(size_t(1) << (3 * kCellLevel), nullptr);
  CellLeaf_.assign(CellNode_.size(), kDeeper);
  for (unsigned cell = 0; cell < CellNode_.size(); ++cell) {
    unsigned R = (cell >> 10) << 3, G = ((cell >> 5) & 31) << 3, B = (cell & 31) << 3;
    const CVT_OCTREE_NODE *p = pRoot_;
    // At most kCellLevel steps. The walk stops early at a leaf, or at a missing child (nullptr, a
    // cell no colour reached).
    for (int level = 0; p && !p->IsLeaf && level < kCellLevel; ++level)
      p = p->apChild[ChildIndex(R, G, B, level)];
    CellNode_[cell] = p;
    CellLeaf_[cell] = p && p->IsLeaf ? p->Index : kDeeper;
  }
  return uint32_t(Leaves_.size());
}

uint32_t CvtOctree::LeafBelowCell(uint32_t Cell, unsigned R, unsigned G, unsigned B) const {
  R &= 0xFF;
  G &= 0xFF;
  B &= 0xFF;
  const CVT_OCTREE_NODE *p = CellNode_[Cell];
  // Continues from level 5 using the lower colour bits until a leaf is reached.
  for (int level = kCellLevel; p && !p->IsLeaf; ++level) p = p->apChild[ChildIndex(R, G, B, level)];
  return p ? p->Index : 0;  // no node: a colour that was never added
}

// Later GetPalette calls use these totals, for example counts recomputed by a caller after the
// tree stopped growing.
void CvtOctree::SetLeafTotals(uint32_t i, uint32_t Count, uint64_t SumR, uint64_t SumG,
                              uint64_t SumB) {
  CVT_OCTREE_NODE *p = Leaves_[i];
  p->Count = Count;
  p->SumR = SumR;
  p->SumG = SumG;
  p->SumB = SumB;
}
