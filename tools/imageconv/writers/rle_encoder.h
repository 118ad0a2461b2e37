// Run-length encoders of the compressed C bitmap formats. Each writes the stream of run
// and literal elements, one commented line per element group, into the array the C
// bitmap writer has opened, and closes the array.
#pragma once

#include <cstdint>
#include <string>

#include "cvt_bitmap.h"
#include "out_channel.h"

enum RLE_LAYOUT {
  RLE_LAYOUT_RLE4,   // palette indices, literal bytes packed two per byte
  RLE_LAYOUT_RLE8,   // palette indices
  RLE_LAYOUT_ALPHA,  // T byte of each pixel word
  RLE_LAYOUT_RLE16,  // 565 words, low byte first (RLEM16: M565)
  RLE_LAYOUT_RLEM16,
  RLE_LAYOUT_RLE32,  // R, G, B, T
};

// Encodes `pBitmap` (a palette image for RLE4/RLE8, true colour otherwise) and writes the
// end line. Returns the byte total printed in the end line (the closing 0 not counted).
int64_t Rle_Encode(OutChannel &out, const CVT_BITMAP *pBitmap, RLE_LAYOUT layout);

// The same elements as raw bytes appended to `out`, without comments or end marker (the
// C stream files): run = count, pixel bytes; literal = 0, n, pixel bytes (RLE4: nibble
// pairs, high nibble first). Pixel bytes: index or T; RLE16 low byte first; RLE32 R, G, B, T.
void Rle_EncodeBinary(std::string &out, const CVT_BITMAP *pBitmap, RLE_LAYOUT layout);
