// The conversion engines all "Convert to" commands use, and colour counting.
//
// Ownership: a function that "consumes" its source frees it when it succeeds; when it
// fails (nullptr) the source is left untouched, so the caller's image stays valid.
#pragma once

#include "color_formats.h"
#include "cvt_bitmap.h"
#include "cvt_options.h"

// A 32-bit record of the same pixels: palette images take their entries (T included),
// true-colour images with alpha keep their words. The result has HasAlpha and HasTrans
// clear. A true-colour image without alpha is returned as it is. Consumes pBitmap.
CVT_BITMAP *CvtBitmap_ToTrueColor(CVT_BITMAP *pBitmap);

// Conversion through a pixel format. A palette format (GetIndexMask() + 1 <= 256) gives a
// palette image with GetIndexMask() + 1 entries Index2Color(i); a direct format gives a
// 32-bit image whose colours are Index2Color(Color2Index(colour)). With PreserveTrans on in
// pOptions (nullptr: the defaults), fully transparent pixels of a true-colour source with
// HasAlpha become index 0 (palette target, HasTrans set). Consumes pBitmap. nullptr source:
// reports "Internal error : No source bitmap. (hBitmap == 0)".
CVT_BITMAP *CvtBitmap_ConvertWith(CVT_BITMAP *pBitmap, const COLOR_CONV *pConv,
                                  const CVT_OPTIONS *pOptions);
// The same with the program-wide options (CvtOptions_Get).
CVT_BITMAP *CvtBitmap_Convert(CVT_BITMAP *pBitmap, const COLOR_CONV *pConv);

// Maps every pixel onto the nearest of the pPalette->NumEntries colours (squared RGB
// distance, ties to the lower index, exactly FindNearestColor's result) in a new palette
// image of NumEntries entries (>= pPalette->NumEntries; entries beyond the palette stay 0).
// With PreserveTrans on in pOptions (nullptr: the defaults), fully transparent pixels of a
// true-colour source with HasAlpha become index 0 and the result gets HasTrans. Consumes
// pBitmap when Consume is non-zero. nullptr source: reports "Internal error : pBitmapOrg ==
// NULL".
CVT_BITMAP *CvtBitmap_MapToPaletteWith(CVT_BITMAP *pBitmap, const CVT_PALETTE *pPalette,
                                       int NumEntries, int Consume, const CVT_OPTIONS *pOptions);
// The same with the program-wide options (CvtOptions_Get).
CVT_BITMAP *CvtBitmap_MapToPalette(CVT_BITMAP *pBitmap, const CVT_PALETTE *pPalette, int NumEntries,
                                   int Consume);
// Position of a colour (T ignored) in a table of 2^24 answers: the 512 colours of each
// 8 x 8 x 8 cube lie together, so that nearby colours share cache lines.
inline uint32_t CvtColorTable_Index(CVT_COLOR c) {
  uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return (b >> 3) << 19 | (g >> 3) << 14 | (r >> 3) << 9 | (b & 7) << 6 | (g & 7) << 3 | (r & 7);
}

// The same mapping with the answers given: pTable[CvtColorTable_Index(colour)] is the entry
// for every colour the image holds; other entries are never read.
CVT_BITMAP *CvtBitmap_MapToPaletteByTable(CVT_BITMAP *pBitmap, const CVT_PALETTE *pPalette,
                                          int NumEntries, int Consume, const uint8_t *pTable,
                                          const CVT_OPTIONS *pOptions);

// Number of distinct colours (through the palette for palette images, T ignored), cached
// in NumUsedColors. nullptr: reports "Internal error : pBitmapOrg == NULL" and returns 0.
int CvtBitmap_CountColors(CVT_BITMAP *pBitmap);
// The same count without progress reports and without storing it in the record, so it
// may run on another thread while the image is only read.
int CvtBitmap_CountColorsQuietly(const CVT_BITMAP *pBitmap);
