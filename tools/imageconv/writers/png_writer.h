// PNG files through libpng: 8-bit RGBA, zlib level 9.
#pragma once

#include "cvt_bitmap.h"
#include "hostlib/text_out.h"

// Writes the picture as an RGBA PNG (CvtAlpha_ToOutputTrueColor's pixels: transparent
// palette entries and alpha kept, stray T bytes opaque). Compression level 9, memory level
// 8, default strategy, window bits 15, method 8, 8192-byte buffer, no interlace. Returns 0,
// or 1 after reporting "Error writing PNG: ..." through ShowError.
int PngFile_Write(hostlib::TextOut &out, const CVT_BITMAP *pBitmap);
