// Colour reduction: best palette (with and without a transparent entry), reduce colours
// and mapping onto a custom palette. Each consumes its source when it succeeds; on
// failure (nullptr) the source is left untouched.
#pragma once

#include <memory>

#include "color_census.h"
#include "cvt_bitmap.h"
#include "cvt_options.h"

// The palette the last best-palette or reduce-colours run produced.
CVT_PALETTE *CvtPalette_GetBest(void);

// Up to MaxColors (1..256) colours for the image: the octree's leaves, most frequent
// first (equal counts keep the tree's order). Returns their number, 0 for a missing image.
// Only the returned entries are defined; pPalette->NumEntries is set to their number.
int CvtBitmap_ComputeBestPalette(CVT_BITMAP *pBitmap, int MaxColors, CVT_PALETTE *pPalette);

// "Best palette": at most 256 colours, sorted by frequency, pixels mapped to the nearest
// (PreserveTrans of pOptions as in CvtBitmap_MapToPaletteWith; nullptr: the defaults).
CVT_BITMAP *CvtBitmap_ConvertToBestPaletteWith(CVT_BITMAP *pBitmap, const CVT_OPTIONS *pOptions);
// The same with the program-wide options (CvtOptions_Get).
CVT_BITMAP *CvtBitmap_ConvertToBestPalette(CVT_BITMAP *pBitmap);

// "Best palette + transparency": for an image with alpha, at most 255 colours in entries
// 1..k, entry 0 the BkColor option and every fully transparent pixel (T = 255) index 0, with
// HasTrans set. An image without alpha gets the plain best palette. The program-wide
// BkColor (CvtOptions_Get).
CVT_BITMAP *CvtBitmap_ConvertToBestPaletteTrans(CVT_BITMAP *pBitmap);
// The same with entry 0 of colour `BkColor` (its alpha byte ignored). PreserveTrans makes
// no difference here: transparent pixels get index 0 either way.
CVT_BITMAP *CvtBitmap_ConvertToBestPaletteTransOn(CVT_BITMAP *pBitmap, CVT_COLOR BkColor);
// The two conversions above keeping their source (only its cached colour count changes):
// for callers that keep the image anyway, such as the undo history, so that a large image
// is not copied first. `census`: the image's colour census when its decoder gathered one
// (CvtDoc_TakeCensus), which saves counting the colours again; it must describe pBitmap.
CVT_BITMAP *CvtBitmap_BestPaletteOf(CVT_BITMAP *pBitmap, const CVT_OPTIONS *pOptions,
                                    std::unique_ptr<CVT_COLOR_CENSUS> census = nullptr);
CVT_BITMAP *CvtBitmap_BestPaletteTransOf(CVT_BITMAP *pBitmap, CVT_COLOR BkColor,
                                         std::unique_ptr<CVT_COLOR_CENSUS> census = nullptr);

// "Reduce Colors": at most NumColors (1..256) colours from the octree, unsorted, in a
// palette of exactly NumColors entries (unfilled entries are 0 and never used). PreserveTrans
// of pOptions as in CvtBitmap_MapToPaletteWith (nullptr: the defaults).
CVT_BITMAP *CvtBitmap_ReduceColorsWith(CVT_BITMAP *pBitmap, int NumColors,
                                       const CVT_OPTIONS *pOptions);
// The same with the program-wide options (CvtOptions_Get).
CVT_BITMAP *CvtBitmap_ReduceColors(CVT_BITMAP *pBitmap, int NumColors);
