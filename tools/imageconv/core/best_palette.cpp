#include "best_palette.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "color_census.h"
#include "cvt_convert.h"
#include "cvt_options.h"
#include "hostlib/parallel.h"
#include "nearest_color.h"
#include "octree.h"
#include "pixel_word.h"
#include "report.h"

namespace {

CVT_PALETTE s_best;

// Feeds every pixel colour (T ignored) to a tree of at most MaxLeaves leaves.
void FillTree(const CVT_BITMAP *pBitmap, CvtOctree *pTree) {
  const int ySize = pBitmap->ySize, xSize = pBitmap->xSize;
  CVT_COLOR aColor[256] = {};
  for (int i = 0; i < pBitmap->NumColors; ++i) aColor[i] = CvtBitmap_GetPalEntry(pBitmap, i);
  for (int y = 0; y < ySize; ++y) {
    char ac[80];
    std::snprintf(ac, sizeof ac, "Calculating info of image, row %d/%d", y + 1, ySize);
    ShowStatus(ac);
    const uint8_t *s = CvtBitmap_GetRow(pBitmap, y);
    if (pBitmap->NumColors) {
      for (int x = 0; x < xSize; ++x) {
        CVT_COLOR c = aColor[s[x]];
        pTree->AddColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
      }
    } else {
      for (int x = 0; x < xSize; ++x, s += 4) pTree->AddColor(s[2], s[1], s[0]);
    }
  }
}

// Adds colours [i0, i1) of the list to the tree, in order.
void GrowTree(CvtOctree *pTree, const CVT_COLOR *pColors, size_t i0, size_t i1) {
  for (size_t i = i0; i < i1; ++i) {
    CVT_COLOR c = pColors[i];
    pTree->AddColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  }
}

// The distinct colours of a true-colour image (T ignored) in the order of their first
// pixels, each also added to the tree in that order (see TakeLeafTotals for why that is
// enough). Row bands on every core, each with its own set; band k contributes the colours
// that no earlier band holds, in its own order, which is the order of one pass.
CVT_COLOR_CENSUS DistinctColors(const CVT_BITMAP *pBitmap, CvtOctree *pTree) {
  const int ySize = pBitmap->ySize, xSize = pBitmap->xSize;
  const unsigned parts = unsigned(ySize) < hostlib::MaxThreads() ? 1 : hostlib::MaxThreads();
  const int64_t kMaxColors = int64_t(1) << 24;
  std::vector<std::unique_ptr<CvtCensusBuilder>> bands(parts);
  hostlib::RunParts(parts, [&](unsigned part) {
    const int y0 = int(int64_t(ySize) * part / parts),
              y1 = int(int64_t(ySize) * (part + 1) / parts);
    // Band 0's list takes the others' new colours afterwards: room for all of them.
    int64_t pixels = part == 0 ? int64_t(ySize) * xSize : int64_t(y1 - y0) * xSize;
    bands[part].reset(new CvtCensusBuilder(size_t(std::min(pixels, kMaxColors))));
    for (int y = y0; y < y1; ++y) {
      if (part == 0) {
        // Band 0 speaks for all: its progress stands for the whole image.
        char ac[80];
        int row = int(std::min<int64_t>(int64_t(y + 1) * parts, ySize));
        std::snprintf(ac, sizeof ac, "Calculating info of image, row %d/%d", row, ySize);
        ShowStatus(ac);
      }
      bands[part]->AddRow(CvtBitmap_GetRow(pBitmap, y), xSize);
    }
  });
  // Band 0's colours grow the tree on one core while another adds the later bands' new
  // colours to band 0's list, after its own; the tree then takes those.
  CvtCensusBuilder &all = *bands[0];
  const size_t first = all.Size();
  auto grow = [&](size_t i0, size_t i1) { GrowTree(pTree, all.Colors(), i0, i1); };
  auto merge = [&] {
    for (unsigned part = 1; part < parts; ++part) {
      const CVT_COLOR *p = bands[part]->Colors();
      for (size_t i = 0, n = bands[part]->Size(); i < n; ++i) all.Add(p[i]);
    }
  };
  if (parts > 1) {
    hostlib::RunParts(2, [&](unsigned part) {
      if (part == 0)
        grow(0, first);
      else
        merge();
    });
  } else {
    grow(0, first);
  }
  grow(first, all.Size());
  return all.Finish();
}

// The octree of a true-colour image without feeding it every pixel. A pixel whose colour
// came before never adds a node (its path ends in a leaf, and leaves are only ever merged
// upwards), so the tree's shape follows the colours' first pixels alone, and each final
// leaf holds exactly the pixels whose colours lie inside it. Growing the tree from the
// distinct colours in first-pixel order and then counting every pixel into the finished
// leaves gives the tree of one pixel at a time: same leaves, counts and sums.
//
// Here: every pixel's count and channel sums into the leaf that holds its colour, in row
// bands on every core; integer sums, so the order of adding does not matter.
void TakeLeafTotals(const CVT_BITMAP *pBitmap, CvtOctree *pTree) {
  struct Total {
    uint64_t Count, R, G, B;
  };
  const uint32_t numLeaves = pTree->IndexLeaves();
  const int ySize = pBitmap->ySize, xSize = pBitmap->xSize;
  const unsigned parts = unsigned(ySize) < hostlib::MaxThreads() ? 1 : hostlib::MaxThreads();
  std::vector<std::vector<Total>> totals(parts, std::vector<Total>(numLeaves, Total{0, 0, 0, 0}));
  hostlib::RunParts(parts, [&](unsigned part) {
    Total *t = totals[part].data();
    const int y0 = int(int64_t(ySize) * part / parts),
              y1 = int(int64_t(ySize) * (part + 1) / parts);
    for (int y = y0; y < y1; ++y) {
      const uint8_t *s = CvtBitmap_GetRow(pBitmap, y);
      for (int x = 0; x < xSize; ++x, s += 4) {
        Total &leaf = t[pTree->LeafOf(s[2], s[1], s[0])];
        leaf.Count++;
        leaf.R += s[2];
        leaf.G += s[1];
        leaf.B += s[0];
      }
    }
  });
  for (uint32_t i = 0; i < numLeaves; ++i) {
    Total sum{0, 0, 0, 0};
    for (const auto &part : totals) {
      sum.Count += part[i].Count;
      sum.R += part[i].R;
      sum.G += part[i].G;
      sum.B += part[i].B;
    }
    // The per-pixel tree keeps a 32-bit count: the same wrap for the same image.
    pTree->SetLeafTotals(i, uint32_t(sum.Count), sum.R, sum.G, sum.B);
  }
}

// Leaves of the tree, most frequent first (a stable sort: equal counts keep the tree's
// order). A merge may leave fewer leaves than asked for: only real leaves take part.
int SortedLeaves(const CvtOctree &tree, CVT_PALETTE *pPalette) {
  std::vector<CVT_COLOR> colors;
  std::vector<uint32_t> counts;
  tree.GetPalette(&colors, &counts);
  const int num = int(colors.size());
  // Neighbour swaps until nothing moves: a stable sort, largest count first.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < num; ++i) {
      if (counts[size_t(i)] < counts[size_t(i) + 1]) {
        std::swap(counts[size_t(i)], counts[size_t(i) + 1]);
        std::swap(colors[size_t(i)], colors[size_t(i) + 1]);
        swapped = true;
      }
    }
  }
  pPalette->NumEntries = num;
  for (int i = 0; i < num; ++i) pPalette->aColor[i] = colors[size_t(i)];
  return num;
}

// ComputeBestPalette that also hands back the distinct colours of a true-colour image
// (empty for a palette image), for the mapping that follows.
int ComputeBest(CVT_BITMAP *pBitmap, int MaxColors, CVT_PALETTE *pPalette,
                CVT_COLOR_CENSUS *pDistinct, CVT_COLOR_CENSUS *pCensus = nullptr) {
  *pDistinct = CVT_COLOR_CENSUS();
  if (!pBitmap || !pPalette || MaxColors < 1 || MaxColors > 256) return 0;
  CvtOctree tree(uint32_t(MaxColors), 8);
  int n;
  if (pBitmap->NumColors) {
    n = CvtBitmap_CountColors(pBitmap);
    if (n >= 1) FillTree(pBitmap, &tree);
  } else {
    if (pCensus && pCensus->NumColors &&
        pCensus->NumColors <= size_t(pBitmap->xSize) * size_t(pBitmap->ySize)) {
      // The decoder gathered them already.
      *pDistinct = std::move(*pCensus);
      GrowTree(&tree, pDistinct->pColors.get(), 0, pDistinct->NumColors);
    } else {
      *pDistinct = DistinctColors(pBitmap, &tree);
    }
    n = int(pDistinct->size());
    pBitmap->NumUsedColors = n;
    ShowStatus("Image calculation done");
    if (n >= 1) TakeLeafTotals(pBitmap, &tree);
  }
  if (n < 1) return 0;
  return SortedLeaves(tree, pPalette);
}

// The nearest entry for every distinct colour, worked out once on every core, then the
// pixels looked up in that table. Small images map directly.
CVT_BITMAP *MapBest(CVT_BITMAP *pBitmap, const CVT_PALETTE *pPalette, int NumEntries, int Consume,
                    CVT_COLOR_CENSUS &distinct, const CVT_OPTIONS *pOptions) {
  if (distinct.empty() || int64_t(pBitmap->xSize) * pBitmap->ySize < (int64_t(1) << 20))
    return CvtBitmap_MapToPaletteWith(pBitmap, pPalette, NumEntries, Consume, pOptions);
  // The cubes of 8 x 8 x 8 colours that hold a colour of the image, each given a block of
  // 512 answers: a few MiB instead of 16 for the whole colour space.
  const unsigned parts = hostlib::MaxThreads();
  const size_t kCells = size_t(1) << 15;
  // Each core also sorts its slice of the list (which is not needed in order any more) by
  // the core that will look its colours up: cube number modulo the number of cores.
  std::vector<std::vector<uint8_t>> used(parts, std::vector<uint8_t>(kCells, 0));
  std::vector<std::vector<size_t>> groupStart(parts, std::vector<size_t>(parts + 1, 0));
  hostlib::RunParts(parts, [&](unsigned part) {
    size_t i0 = distinct.size() * part / parts, i1 = distinct.size() * (part + 1) / parts;
    for (size_t i = i0; i < i1; ++i) used[part][CvtColorTable_Cell(distinct[i])] = 1;
    CVT_COLOR *next = distinct.pColors.get() + i0;
    for (unsigned g = 0; g < parts; ++g) {
      groupStart[part][g] = size_t(next - distinct.pColors.get());
      next = std::partition(next, distinct.pColors.get() + i1,
                            [&](CVT_COLOR c) { return CvtColorTable_Cell(c) % parts == g; });
    }
    groupStart[part][parts] = i1;
  });
  std::vector<uint32_t> cellStart(kCells, 0);
  uint32_t blocks = 0;
  for (size_t cell = 0; cell < kCells; ++cell) {
    bool any = false;
    for (const auto &u : used) any |= u[cell] != 0;
    if (any) cellStart[cell] = 512 * blocks++;
  }
  // Blocks start on cache-line boundaries, so that cores writing different cubes never share
  // a line.
  std::unique_ptr<uint8_t[]> storage(new uint8_t[size_t(blocks) * 512 + 64]);
  uint8_t *answers = storage.get() + (64 - reinterpret_cast<uintptr_t>(storage.get()) % 64) % 64;
  // Each core takes the colours of its own cubes, which are also the finder's cells: no
  // cell's candidates are worked out twice, and no two cores write into one cache line.
  hostlib::RunParts(parts, [&](unsigned part) {
    CvtNearestFinder finder(pPalette);
    for (unsigned slice = 0; slice < parts; ++slice) {
      for (size_t i = groupStart[slice][part]; i < groupStart[slice][part + 1]; ++i) {
        CVT_COLOR c = distinct[i];
        answers[cellStart[CvtColorTable_Cell(c)] + CvtColorTable_Inner(c)] =
            uint8_t(finder.Find(c));
      }
    }
  });
  const CVT_COLOR_TABLE table = {cellStart.data(), answers};
  return CvtBitmap_MapToPaletteByTable(pBitmap, pPalette, NumEntries, Consume, &table, pOptions);
}

}  // namespace

CVT_PALETTE *CvtPalette_GetBest(void) { return &s_best; }

int CvtBitmap_ComputeBestPalette(CVT_BITMAP *pBitmap, int MaxColors, CVT_PALETTE *pPalette) {
  CVT_COLOR_CENSUS distinct;
  return ComputeBest(pBitmap, MaxColors, pPalette, &distinct);
}

CVT_BITMAP *CvtBitmap_ConvertToBestPalette(CVT_BITMAP *pBitmap) {
  return CvtBitmap_ConvertToBestPaletteWith(pBitmap, CvtOptions_Get());
}

namespace {

// Best palette without and with a transparent entry; Consume: the source is freed on success.
CVT_BITMAP *BestPalette(CVT_BITMAP *pBitmap, const CVT_OPTIONS *pOptions, int Consume,
                        CVT_COLOR_CENSUS *pCensus = nullptr) {
  if (!pBitmap) {
    ShowError("Internal error : pBitmapOrg == NULL");
    return nullptr;
  }
  CVT_COLOR_CENSUS distinct;
  int k = ComputeBest(pBitmap, 256, &s_best, &distinct, pCensus);
  if (!k) return nullptr;
  return MapBest(pBitmap, &s_best, k, Consume, distinct, pOptions);
}

CVT_BITMAP *BestPaletteTrans(CVT_BITMAP *pBitmap, CVT_COLOR BkColor, int Consume,
                             CVT_COLOR_CENSUS *pCensus = nullptr) {
  if (!pBitmap) {
    ShowError("Internal error : pBitmapOrg == NULL");
    return nullptr;
  }
  // Without alpha there is nothing PreserveTrans could keep.
  if (!pBitmap->HasAlpha) return BestPalette(pBitmap, nullptr, Consume, pCensus);
  CVT_COLOR_CENSUS distinct;
  int k = ComputeBest(pBitmap, 255, &s_best, &distinct, pCensus);
  if (!k) return nullptr;
  // Transparent pixels get index 0 below whatever they map to: they skip the search.
  CVT_OPTIONS skipTransparent;
  skipTransparent.PreserveTrans = 1;
  CVT_BITMAP *p = MapBest(pBitmap, &s_best, k + 1, 0, distinct, &skipTransparent);
  if (!p) return nullptr;
  for (int i = k; i > 0; --i) CvtBitmap_SetPalEntry(p, i, CvtBitmap_GetPalEntry(p, i - 1));
  CvtBitmap_SetPalEntry(p, 0, BkColor & 0xFFFFFF);
  for (int y = 0; y < p->ySize; ++y) {
    uint8_t *d = CvtBitmap_GetRow(p, y);
    const uint8_t *s = CvtBitmap_GetRow(pBitmap, y);
    for (int x = 0; x < p->xSize; ++x) {
      bool transparent = pBitmap->NumColors ? (CvtBitmap_GetPalEntry(pBitmap, s[x]) >> 24) == 255
                                            : s[4 * x + 3] == 255;
      d[x] = transparent ? 0 : uint8_t(d[x] + 1);
    }
  }
  p->HasTrans = 1;
  if (Consume) CvtBitmap_Delete(pBitmap);
  return p;
}

}  // namespace

CVT_BITMAP *CvtBitmap_ConvertToBestPaletteWith(CVT_BITMAP *pBitmap, const CVT_OPTIONS *pOptions) {
  return BestPalette(pBitmap, pOptions, 1);
}

CVT_BITMAP *CvtBitmap_BestPaletteOf(CVT_BITMAP *pBitmap, const CVT_OPTIONS *pOptions,
                                    std::unique_ptr<CVT_COLOR_CENSUS> census) {
  return BestPalette(pBitmap, pOptions, 0, census.get());
}

CVT_BITMAP *CvtBitmap_ConvertToBestPaletteTransOn(CVT_BITMAP *pBitmap, CVT_COLOR BkColor) {
  return BestPaletteTrans(pBitmap, BkColor, 1);
}

CVT_BITMAP *CvtBitmap_BestPaletteTransOf(CVT_BITMAP *pBitmap, CVT_COLOR BkColor,
                                         std::unique_ptr<CVT_COLOR_CENSUS> census) {
  return BestPaletteTrans(pBitmap, BkColor, 0, census.get());
}

CVT_BITMAP *CvtBitmap_ConvertToBestPaletteTrans(CVT_BITMAP *pBitmap) {
  return CvtBitmap_ConvertToBestPaletteTransOn(pBitmap, CvtOptions_Get()->BkColor);
}

CVT_BITMAP *CvtBitmap_ReduceColors(CVT_BITMAP *pBitmap, int NumColors) {
  return CvtBitmap_ReduceColorsWith(pBitmap, NumColors, CvtOptions_Get());
}

CVT_BITMAP *CvtBitmap_ReduceColorsWith(CVT_BITMAP *pBitmap, int NumColors,
                                       const CVT_OPTIONS *pOptions) {
  if (!pBitmap) {
    ShowError("Internal error : pBitmapOrg == NULL");
    return nullptr;
  }
  if (NumColors < 1 || NumColors > 256) return nullptr;
  CvtOctree tree(uint32_t(NumColors), 8);
  FillTree(pBitmap, &tree);
  std::vector<CVT_COLOR> colors;
  tree.GetPalette(&colors, nullptr);
  if (colors.empty()) return nullptr;
  s_best.NumEntries = int(colors.size());
  for (size_t i = 0; i < colors.size(); ++i) s_best.aColor[i] = colors[i];
  // The result has exactly NumColors entries even when merges left fewer leaves; the
  // entries beyond them take no part in the matching and stay 0.
  return CvtBitmap_MapToPaletteWith(pBitmap, &s_best, NumColors, 1, pOptions);
}
