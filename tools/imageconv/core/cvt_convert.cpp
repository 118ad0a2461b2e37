#include "cvt_convert.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "cvt_options.h"
#include "hostlib/parallel.h"
#include "nearest_color.h"
#include "report.h"

namespace {

CVT_OPTIONS s_options;
const CVT_OPTIONS kDefaults;

// Whether the options keep fully transparent pixels transparent (nullptr: the defaults).
bool PreserveTrans(const CVT_OPTIONS *pOptions) {
  return (pOptions ? pOptions : &kDefaults)->PreserveTrans != 0;
}

void RowStatus(const char *fmt, int y, int ySize) {
  char ac[80];
  std::snprintf(ac, sizeof ac, fmt, y + 1, ySize);
  ShowStatus(ac);
}

inline CVT_COLOR Word(const uint8_t *p) {  // bytes blue, green, red, T
  return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16 | uint32_t(p[3]) << 24;
}
inline void PutWord(uint8_t *p, CVT_COLOR c) {
  p[0] = uint8_t(c >> 16);
  p[1] = uint8_t(c >> 8);
  p[2] = uint8_t(c);
  p[3] = uint8_t(c >> 24);
}

}  // namespace

CVT_OPTIONS *CvtOptions_Get(void) { return &s_options; }

CVT_BITMAP *CvtBitmap_ToTrueColor(CVT_BITMAP *pBitmap) {
  if (!pBitmap) return nullptr;
  if (!pBitmap->NumColors && !pBitmap->HasAlpha) return pBitmap;
  CVT_BITMAP *p = CvtBitmap_Create(pBitmap->xSize, pBitmap->ySize, 0);
  if (!p) return nullptr;
  if (pBitmap->NumColors) {
    CVT_COLOR aColor[256] = {};
    for (int i = 0; i < pBitmap->NumColors; ++i) aColor[i] = CvtBitmap_GetPalEntry(pBitmap, i);
    for (int y = 0; y < p->ySize; ++y) {
      const uint8_t *s = CvtBitmap_GetRow(pBitmap, y);
      uint8_t *d = CvtBitmap_GetRow(p, y);
      for (int x = 0; x < p->xSize; ++x) PutWord(d + 4 * x, aColor[s[x]]);
    }
  } else {
    std::memcpy(p->pData, pBitmap->pData, size_t(p->BytesPerLine) * size_t(p->ySize));
  }
  CvtBitmap_Delete(pBitmap);
  return p;
}

CVT_BITMAP *CvtBitmap_Convert(CVT_BITMAP *pBitmap, const COLOR_CONV *pConv) {
  return CvtBitmap_ConvertWith(pBitmap, pConv, &s_options);
}

CVT_BITMAP *CvtBitmap_ConvertWith(CVT_BITMAP *pBitmap, const COLOR_CONV *pConv,
                                  const CVT_OPTIONS *pOptions) {
  if (!pBitmap) {
    ShowError("Internal error : No source bitmap. (hBitmap == 0)");
    return nullptr;
  }
  if (!pConv) return nullptr;
  uint32_t mask = pConv->pfGetIndexMask();
  int numColors = mask < 256 ? int(mask) + 1 : 0;
  CVT_BITMAP *p = CvtBitmap_Create(pBitmap->xSize, pBitmap->ySize, numColors);
  if (!p) return nullptr;
  const int xSize = p->xSize, ySize = p->ySize;
  if (pBitmap->NumColors) {
    // Each palette entry is translated once; the pixels only look up the table.
    uint32_t aValue[256];
    for (int i = 0; i < 256; ++i) {
      uint32_t v = pConv->pfColor2Index(CvtBitmap_GetPalEntry(pBitmap, i));
      aValue[i] = numColors ? v : pConv->pfIndex2Color(v);
    }
    for (int y = 0; y < ySize; ++y) {
      RowStatus("Converting image, line %d/%d", y, ySize);
      const uint8_t *s = CvtBitmap_GetRow(pBitmap, y);
      uint8_t *d = CvtBitmap_GetRow(p, y);
      if (numColors) {
        for (int x = 0; x < xSize; ++x) d[x] = uint8_t(aValue[s[x]]);
      } else {
        for (int x = 0; x < xSize; ++x) PutWord(d + 4 * x, aValue[s[x]]);
      }
    }
  } else {
    // T bytes of an image without alpha carry nothing (a 32-bit BMP without alpha reads as
    // T = 255 throughout): only an image with alpha has transparent pixels to preserve.
    const bool preserve = PreserveTrans(pOptions) && pBitmap->HasAlpha;
    bool anyTrans = false;
    for (int y = 0; y < ySize; ++y) {
      RowStatus("Converting image, line %d/%d", y, ySize);
      const uint8_t *s = CvtBitmap_GetRow(pBitmap, y);
      uint8_t *d = CvtBitmap_GetRow(p, y);
      // Neighbouring pixels often share a colour: convert each run once.
      CVT_COLOR last = 0;
      uint32_t value = 0;
      for (int x = 0; x < xSize; ++x, s += 4) {
        CVT_COLOR w = Word(s);
        if (x == 0 || w != last) {
          last = w;
          if (preserve && (w >> 24) == 255) {
            value = 0;
          } else {
            value = pConv->pfColor2Index(w);
          }
          if (!numColors) value = pConv->pfIndex2Color(value);
        }
        if (preserve && (w >> 24) == 255) anyTrans = true;
        if (numColors) {
          d[x] = uint8_t(value);
        } else {
          PutWord(d + 4 * x, value);
        }
      }
    }
    // Index 0 marks transparency only in a palette image.
    if (anyTrans && numColors) p->HasTrans = 1;
  }
  for (int i = 0; i < numColors; ++i)
    CvtBitmap_SetPalEntry(p, i, pConv->pfIndex2Color(uint32_t(i)));
  CvtBitmap_Delete(pBitmap);
  ShowStatus("Conversion done");
  return p;
}

namespace {

// The true-colour part of the mapping: Index(colour) gives a pixel's entry. Large images
// go in bands of rows on every core (a pixel's index depends on its colour alone, so the
// bands give the bytes of one pass); progress comes from the first band, on the calling
// thread. MakeIndex() makes one finder per band.
template <class MakeIndex>
void MapTrueColorRows(const CVT_BITMAP *pBitmap, CVT_BITMAP *p, const CVT_OPTIONS *pOptions,
                      MakeIndex makeIndex) {
  const int xSize = p->xSize, ySize = p->ySize;
  // T bytes of an image without alpha carry nothing (a 32-bit BMP without alpha reads as
  // T = 255 throughout): only an image with alpha has transparent pixels to preserve.
  const bool preserve = PreserveTrans(pOptions) && pBitmap->HasAlpha;
  const bool big = int64_t(xSize) * ySize >= (int64_t(1) << 20);
  const unsigned parts = big ? hostlib::MaxThreads() : 1;
  std::vector<uint8_t> anyTrans(parts, 0);
  hostlib::RunParts(parts, [&](unsigned part) {
    auto index = makeIndex(big);
    const int y0 = int(int64_t(ySize) * part / parts),
              y1 = int(int64_t(ySize) * (part + 1) / parts);
    for (int y = y0; y < y1; ++y) {
      if (part == 0) RowStatus("Converting image, line %d/%d", y, ySize);
      const uint8_t *s = CvtBitmap_GetRow(pBitmap, y);
      uint8_t *d = CvtBitmap_GetRow(p, y);
      CVT_COLOR last = ~0u;
      uint8_t entry = 0;
      for (int x = 0; x < xSize; ++x, s += 4) {
        CVT_COLOR w = Word(s);
        if (preserve && (w >> 24) == 255) {
          d[x] = 0;
          anyTrans[part] = 1;
          continue;
        }
        w &= 0xFFFFFF;
        if (w != last) {
          last = w;
          entry = uint8_t(index(w));
        }
        d[x] = entry;
      }
    }
  });
  for (uint8_t t : anyTrans) p->HasTrans |= t;
}

// Shared by both mappings: checks, the new image, and the palette-image and true-colour
// rows through MapTrue(source, result).
template <class MapTrue>
CVT_BITMAP *MapOnto(CVT_BITMAP *pBitmap, const CVT_PALETTE *pPalette, int NumEntries, int Consume,
                    MapTrue mapTrue) {
  if (!pBitmap) {
    ShowError("Internal error : pBitmapOrg == NULL");
    return nullptr;
  }
  if (!pPalette || pPalette->NumEntries < 1 || pPalette->NumEntries > 256) return nullptr;
  const int k = pPalette->NumEntries;
  if (NumEntries < k) NumEntries = k;
  if (NumEntries > 256) return nullptr;
  CVT_BITMAP *p = CvtBitmap_Create(pBitmap->xSize, pBitmap->ySize, NumEntries);
  if (!p) return nullptr;
  const int xSize = p->xSize, ySize = p->ySize;
  if (pBitmap->NumColors) {
    uint8_t aIndex[256];
    for (int i = 0; i < 256; ++i)
      aIndex[i] = uint8_t(FindNearestColor(CvtBitmap_GetPalEntry(pBitmap, i), pPalette));
    for (int y = 0; y < ySize; ++y) {
      RowStatus("Converting image, line %d/%d", y, ySize);
      const uint8_t *s = CvtBitmap_GetRow(pBitmap, y);
      uint8_t *d = CvtBitmap_GetRow(p, y);
      for (int x = 0; x < xSize; ++x) d[x] = aIndex[s[x]];
    }
  } else {
    mapTrue(pBitmap, p);
  }
  for (int i = 0; i < k; ++i) CvtBitmap_SetPalEntry(p, i, pPalette->aColor[i]);
  if (Consume) CvtBitmap_Delete(pBitmap);
  ShowStatus("Conversion done");
  return p;
}

}  // namespace

CVT_BITMAP *CvtBitmap_MapToPalette(CVT_BITMAP *pBitmap, const CVT_PALETTE *pPalette, int NumEntries,
                                   int Consume) {
  return CvtBitmap_MapToPaletteWith(pBitmap, pPalette, NumEntries, Consume, &s_options);
}

CVT_BITMAP *CvtBitmap_MapToPaletteWith(CVT_BITMAP *pBitmap, const CVT_PALETTE *pPalette,
                                       int NumEntries, int Consume, const CVT_OPTIONS *pOptions) {
  return MapOnto(pBitmap, pPalette, NumEntries, Consume, [&](const CVT_BITMAP *s, CVT_BITMAP *d) {
    MapTrueColorRows(s, d, pOptions, [&](bool big) {
      return [finder = std::make_shared<CvtNearestFinder>(pPalette, big)](CVT_COLOR c) {
        return finder->Find(c);
      };
    });
  });
}

CVT_BITMAP *CvtBitmap_MapToPaletteByTable(CVT_BITMAP *pBitmap, const CVT_PALETTE *pPalette,
                                          int NumEntries, int Consume,
                                          const CVT_COLOR_TABLE *pTable,
                                          const CVT_OPTIONS *pOptions) {
  return MapOnto(pBitmap, pPalette, NumEntries, Consume, [&](const CVT_BITMAP *s, CVT_BITMAP *d) {
    MapTrueColorRows(s, d, pOptions, [&](bool) {
      return [pTable](CVT_COLOR c) { return CvtColorTable_Get(pTable, c); };
    });
  });
}

namespace {

// Distinct colours (T ignored): the same count as an octree that never merges, with one
// bit per possible colour. Report: progress per row.
int CountColors(const CVT_BITMAP *pBitmap, bool Report) {
  std::vector<uint64_t> seen(size_t(1) << 18, 0);
  int count = 0;
  auto add = [&](CVT_COLOR c) {
    c &= 0xFFFFFF;
    uint64_t bit = uint64_t(1) << (c & 63);
    uint64_t &word = seen[c >> 6];
    if (!(word & bit)) {
      word |= bit;
      ++count;
    }
  };
  const int ySize = pBitmap->ySize, xSize = pBitmap->xSize;
  CVT_COLOR aColor[256] = {};
  for (int i = 0; i < pBitmap->NumColors; ++i) aColor[i] = CvtBitmap_GetPalEntry(pBitmap, i);
  for (int y = 0; y < ySize; ++y) {
    if (Report) RowStatus("Calculating info of image, row %d/%d", y, ySize);
    const uint8_t *s = CvtBitmap_GetRow(pBitmap, y);
    if (pBitmap->NumColors) {
      for (int x = 0; x < xSize; ++x) add(aColor[s[x]]);
    } else {
      CVT_COLOR last = ~0u;
      for (int x = 0; x < xSize; ++x, s += 4) {
        CVT_COLOR w = Word(s) & 0xFFFFFF;
        if (w != last) add(last = w);
      }
    }
  }
  return count;
}

}  // namespace

int CvtBitmap_CountColors(CVT_BITMAP *pBitmap) {
  if (!pBitmap) {
    ShowError("Internal error : pBitmapOrg == NULL");
    return 0;
  }
  if (!pBitmap->NumUsedColors) pBitmap->NumUsedColors = CountColors(pBitmap, true);
  ShowStatus("Image calculation done");
  return pBitmap->NumUsedColors;
}

int CvtBitmap_CountColorsQuietly(const CVT_BITMAP *pBitmap) {
  if (!pBitmap) return 0;
  return pBitmap->NumUsedColors ? pBitmap->NumUsedColors : CountColors(pBitmap, false);
}
