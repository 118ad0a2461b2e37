// The colour octree: counts colours and merges the least deep, most recently created
// branches until at most a given number of leaves (palette colours) remain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cvt_bitmap.h"

struct CVT_OCTREE_NODE;

class CvtOctree {
 public:
  // MaxLeaves >= 1; Depth 1..8 (8 everywhere in the program).
  CvtOctree(uint32_t MaxLeaves, int Depth = 8);
  ~CvtOctree();
  CvtOctree(const CvtOctree &) = delete;
  CvtOctree &operator=(const CvtOctree &) = delete;

  // Adds one pixel; then, while there are more than MaxLeaves leaves, merges the head of
  // the deepest non-empty reducible list (the node created last on that level) with its
  // children.
  void AddColor(unsigned R, unsigned G, unsigned B);
  uint32_t GetNumLeaves() const { return NumLeaves_; }
  // Depth-first, children in index order (red bit * 4 + green bit * 2 + blue bit): the mean
  // colour of every leaf (T = 0) and, when pCounts is given, its pixel count.
  void GetPalette(std::vector<CVT_COLOR> *pColors, std::vector<uint32_t> *pCounts) const;

  // Which leaf holds a colour, for a tree that has stopped growing: numbers the leaves in
  // GetPalette's order and returns how many there are. LeafOf is valid until the next AddColor.
  uint32_t IndexLeaves();
  // The number of the leaf that holds (R, G, B), a colour added before IndexLeaves.
  uint32_t LeafOf(unsigned R, unsigned G, unsigned B) const {
    uint32_t cell = (R & 0xF8) << 7 | (G & 0xF8) << 2 | (B & 0xFF) >> 3;
    uint32_t leaf = CellLeaf_[cell];
    return leaf != kDeeper ? leaf : LeafBelowCell(cell, R, G, B);
  }
  // Replaces the count and sums of leaf i (IndexLeaves' numbering).
  void SetLeafTotals(uint32_t i, uint32_t Count, uint64_t SumR, uint64_t SumG, uint64_t SumB);

 private:
  CVT_OCTREE_NODE *NewNode(int Level);
  void FreeNode(CVT_OCTREE_NODE *p);
  void Reduce();

  CVT_OCTREE_NODE *pRoot_ = nullptr;
  uint32_t NumLeaves_ = 0;
  uint32_t MaxLeaves_;
  int Depth_;
  CVT_OCTREE_NODE *apReducible_[9] = {};
  // Consecutive pixels of one colour go straight to their leaf; any merge forgets it.
  CVT_COLOR LastColor_ = 0xFFFFFFFFu;
  CVT_OCTREE_NODE *pLastLeaf_ = nullptr;
  // Nodes come from blocks that live as long as the tree; freed nodes are reused.
  std::vector<CVT_OCTREE_NODE *> Blocks_;
  CVT_OCTREE_NODE *pFree_ = nullptr;
  size_t NumInBlock_ = 0;
  // IndexLeaves' results: the leaves in order, and for each 8 x 8 x 8 cell of the colour
  // cube the deepest node that holds all of it (a leaf, or a node of level 5).
  std::vector<CVT_OCTREE_NODE *> Leaves_;
  std::vector<const CVT_OCTREE_NODE *> CellNode_;
  // The leaf's number where one leaf holds the whole cell (most cells of a finished tree),
  // else kDeeper: then the walk goes on from CellNode_.
  static constexpr uint32_t kDeeper = 0xFFFFFFFFu;
  std::vector<uint32_t> CellLeaf_;
  uint32_t LeafBelowCell(uint32_t Cell, unsigned R, unsigned G, unsigned B) const;
};
