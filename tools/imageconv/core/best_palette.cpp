#include "best_palette.h"

#include <cstdio>
#include <vector>

#include "cvt_convert.h"
#include "cvt_options.h"
#include "hostlib/parallel.h"
#include "octree.h"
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

}  // namespace

CVT_PALETTE *CvtPalette_GetBest(void) { return &s_best; }

int CvtBitmap_ComputeBestPalette(CVT_BITMAP *pBitmap, int MaxColors, CVT_PALETTE *pPalette) {
  if (!pBitmap || !pPalette || MaxColors < 1 || MaxColors > 256) return 0;
  // A tree merges only while it holds more leaves than its limit, and it never holds more
  // leaves than the image has colours: with the limit MaxColors it grows exactly as with
  // min(count, MaxColors). So the count may run beside the filling, on another core.
  int n;
  CvtOctree tree(uint32_t(MaxColors), 8);
  if (!pBitmap->NumUsedColors && hostlib::MaxThreads() >= 2) {
    hostlib::RunParts(2, [&](unsigned part) {
      if (part == 0)
        FillTree(pBitmap, &tree);
      else
        n = CvtBitmap_CountColorsQuietly(pBitmap);
    });
    pBitmap->NumUsedColors = n;
    ShowStatus("Image calculation done");
  } else {
    n = CvtBitmap_CountColors(pBitmap);
    if (n >= 1) FillTree(pBitmap, &tree);
  }
  int k = n < MaxColors ? n : MaxColors;
  if (k < 1) return 0;
  std::vector<CVT_COLOR> colors;
  std::vector<uint32_t> counts;
  tree.GetPalette(&colors, &counts);
  // A merge may leave fewer leaves than asked for: only real leaves take part from here.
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

CVT_BITMAP *CvtBitmap_ConvertToBestPalette(CVT_BITMAP *pBitmap) {
  return CvtBitmap_ConvertToBestPaletteWith(pBitmap, CvtOptions_Get());
}

CVT_BITMAP *CvtBitmap_ConvertToBestPaletteWith(CVT_BITMAP *pBitmap, const CVT_OPTIONS *pOptions) {
  if (!pBitmap) {
    ShowError("Internal error : pBitmapOrg == NULL");
    return nullptr;
  }
  int k = CvtBitmap_ComputeBestPalette(pBitmap, 256, &s_best);
  if (!k) return nullptr;
  return CvtBitmap_MapToPaletteWith(pBitmap, &s_best, k, 1, pOptions);
}

CVT_BITMAP *CvtBitmap_ConvertToBestPaletteTrans(CVT_BITMAP *pBitmap) {
  return CvtBitmap_ConvertToBestPaletteTransOn(pBitmap, CvtOptions_Get()->BkColor);
}

CVT_BITMAP *CvtBitmap_ConvertToBestPaletteTransOn(CVT_BITMAP *pBitmap, CVT_COLOR BkColor) {
  if (!pBitmap) {
    ShowError("Internal error : pBitmapOrg == NULL");
    return nullptr;
  }
  // Without alpha there is nothing PreserveTrans could keep.
  if (!pBitmap->HasAlpha) return CvtBitmap_ConvertToBestPaletteWith(pBitmap, nullptr);
  int k = CvtBitmap_ComputeBestPalette(pBitmap, 255, &s_best);
  if (!k) return nullptr;
  // Transparent pixels get index 0 below whatever they map to: they skip the search.
  CVT_OPTIONS skipTransparent;
  skipTransparent.PreserveTrans = 1;
  CVT_BITMAP *p = CvtBitmap_MapToPaletteWith(pBitmap, &s_best, k + 1, 0, &skipTransparent);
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
  CvtBitmap_Delete(pBitmap);
  return p;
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
