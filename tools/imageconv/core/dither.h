// Error-diffusion (Floyd-Steinberg) dithering into a pixel format.
#pragma once

#include "color_formats.h"
#include "cvt_bitmap.h"

// Quantises every pixel to the format, bottom image row first and each row left to right,
// passing the error on (7/16 right, 3/16 left in the row above, 5/16 above, 1/16 right
// above; each share truncated towards zero, channels clamped to 0..255), then converts the
// result through the format (CvtBitmap_Convert). Transparency does not survive. Consumes
// pBitmap on success. nullptr source: reports "Internal error : No source bitmap.
// (hBitmap == 0)".
CVT_BITMAP *CvtBitmap_Dither(CVT_BITMAP *pBitmap, const COLOR_CONV *pConv);
