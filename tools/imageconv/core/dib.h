// Packed device-independent bitmaps, the clipboard's image format. (Reading one back is
// the BMP reader's memory-block entry, BmpReader_ReadDib.)
#pragma once

#include <cstdint>
#include <vector>

#include "cvt_bitmap.h"

// The image as a packed DIB: 40-byte header (height positive, compression 0, image size 0,
// colours used = NumColors), the palette (blue, green, red, 0), then the rows bottom to top,
// each padded to 4 bytes. Depth: 1 bit for 1-2 colours, 4 for 3-16, 8 for 17-256; a true-
// colour image gives 32 bits (alpha = 255 - T) when HasAlpha is set, else 24. 1-bit rows
// put the leftmost pixel in the most significant bit, 4-bit rows in the high nibble.
// Returns an empty vector for nullptr.
std::vector<uint8_t> CvtBitmap_PackDib(const CVT_BITMAP *pBitmap);
