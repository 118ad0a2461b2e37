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
// Answers for the colours of an image, one block of 512 per 8 x 8 x 8 cube of colours
// that the image touches: pAnswers[pCellStart[CvtColorTable_Cell(c)] + CvtColorTable_Inner(c)].
// Blocks of cubes without a colour of the image need not exist.
struct CVT_COLOR_TABLE {
  const uint32_t *pCellStart;  // 32768 entries
  const uint8_t *pAnswers;
};
inline uint32_t CvtColorTable_Cell(CVT_COLOR c) {
  return (c >> 19 & 31) << 10 | (c >> 11 & 31) << 5 | (c >> 3 & 31);
}
inline uint32_t CvtColorTable_Inner(CVT_COLOR c) {
  return (c >> 16 & 7) << 6 | (c >> 8 & 7) << 3 | (c & 7);
}
inline uint8_t CvtColorTable_Get(const CVT_COLOR_TABLE *pTable, CVT_COLOR c) {
  return pTable->pAnswers[pTable->pCellStart[CvtColorTable_Cell(c)] + CvtColorTable_Inner(c)];
}

// The same mapping with the answers given: the table holds the entry for every colour the
// image holds; other entries are never read.
CVT_BITMAP *CvtBitmap_MapToPaletteByTable(CVT_BITMAP *pBitmap, const CVT_PALETTE *pPalette,
                                          int NumEntries, int Consume,
                                          const CVT_COLOR_TABLE *pTable,
                                          const CVT_OPTIONS *pOptions);

// Number of distinct colours (through the palette for palette images, T ignored), cached
// in NumUsedColors. nullptr: reports "Internal error : pBitmapOrg == NULL" and returns 0.
int CvtBitmap_CountColors(CVT_BITMAP *pBitmap);
// The same count without progress reports and without storing it in the record, so it
// may run on another thread while the image is only read.
int CvtBitmap_CountColorsQuietly(const CVT_BITMAP *pBitmap);
