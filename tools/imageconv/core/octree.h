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
};
