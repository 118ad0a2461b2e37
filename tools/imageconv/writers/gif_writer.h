// GIF files: the picture reduced to at most 256 colours, one image, LZW coded.
#pragma once

#include <cstdint>
#include <vector>

#include "cvt_bitmap.h"
#include "cvt_options.h"
#include "hostlib/text_out.h"

// The palette image a GIF file holds, made from a copy (pBitmap is not changed): the best
// palette of the picture. Transparent pixels (index 0 of a HasTrans image, T = 255 of a
// true-colour image with HasAlpha) all get index 0 and HasTrans is set; only the other
// pixels are quantised, into entries 1..255; entry 0 takes the BkColor of pOptions (nullptr:
// the defaults). nullptr when memory runs out.
CVT_BITMAP *GifWriter_PrepareWith(const CVT_BITMAP *pBitmap, const CVT_OPTIONS *pOptions);
// The same with the program-wide options (CvtOptions_Get).
CVT_BITMAP *GifWriter_Prepare(const CVT_BITMAP *pBitmap);

// Writes a palette image (1..256 entries) as "GIF89a": the colour table padded with white
// to a power of two (at least 2), a graphic control extension with transparent index 0
// when HasTrans is set, one image descriptor and the LZW data. Returns 1 (nothing
// written) for a true-colour image or one wider or higher than 65535.
int GifFile_Write(hostlib::TextOut &out, const CVT_BITMAP *pPalImage);

// GifFile_Write(out, GifWriter_PrepareWith(pPalImage, pOptions)) for a palette image, byte for
// byte, without the prepared copy: the pixels are mapped to the best palette as they are coded.
// Returns 1 (nothing written) for a true-colour image or one wider or higher than 65535.
int GifFile_WriteBestPaletteWith(hostlib::TextOut &out, const CVT_BITMAP *pPalImage,
                                 const CVT_OPTIONS *pOptions);
// The same with the program-wide options (CvtOptions_Get).
int GifFile_WriteBestPalette(hostlib::TextOut &out, const CVT_BITMAP *pPalImage);

// The LZW code stream of `pixels` (values below 1 << MinCodeSize) for a GIF image with
// the given minimum code size (2..8), in sub-blocks of at most 255 bytes, ending with the
// empty block. Appends to `out`.
void GifLzw_Encode(const uint8_t *pixels, size_t count, int MinCodeSize, std::vector<uint8_t> &out);
