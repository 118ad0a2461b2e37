// Palette files (".GUIPal"): the 8 characters "ZantoPal", the little-endian 32-bit number
// of colours (2..256), 4 reserved bytes, then one 32-bit colour word per colour.
#pragma once

#include "cvt_bitmap.h"
#include "cvt_options.h"

// The custom palette loaded last (initially empty, NumEntries 0).
CVT_PALETTE *CvtPalette_GetCustom(void);

// Reads a palette file into pPalette (the custom palette when nullptr). Returns 0 on success
// (an empty file is accepted and changes nothing), else 1 after reporting the reason with
// ShowError; pPalette is then unchanged.
int CvtPalette_Load(const char *sFileName, CVT_PALETTE *pPalette);

// "Custom palette": maps the image onto the custom palette (consumes the source when it
// succeeds). Returns nullptr, leaving the source alone, when no palette has been loaded.
// PreserveTrans of pOptions as in CvtBitmap_MapToPaletteWith (nullptr: the defaults).
CVT_BITMAP *CvtBitmap_MapToCustomPaletteWith(CVT_BITMAP *pBitmap, const CVT_OPTIONS *pOptions);
// The same with the program-wide options (CvtOptions_Get).
CVT_BITMAP *CvtBitmap_MapToCustomPalette(CVT_BITMAP *pBitmap);
