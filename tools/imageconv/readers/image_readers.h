// The image readers. Each takes the whole file in memory and returns a new record, or
// nullptr after reporting its own message through ShowError.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cvt_bitmap.h"

CVT_BITMAP *BmpReader_Read(const uint8_t *pData, size_t NumBytes);
CVT_BITMAP *GifReader_Read(const uint8_t *pData, size_t NumBytes);
CVT_BITMAP *JpegReader_Read(const uint8_t *pData, size_t NumBytes);
CVT_BITMAP *PngReader_Read(const uint8_t *pData, size_t NumBytes);
// The same through libpng alone, for files of every kind (tests compare the two paths).
CVT_BITMAP *PngReader_ReadWithLibpng(const uint8_t *pData, size_t NumBytes);
CVT_BITMAP *SbmpReader_Read(const uint8_t *pData, size_t NumBytes);

// A device-independent bitmap in memory (clipboard, alpha mask sources): pBlock starts with
// the information header, followed by the colour table or bit-field masks. The pixel data
// are taken from pPixels when it is given (NumPixelBytes long), else from the block right
// after the colour table and masks. Never reads outside the two ranges; reports its errors
// through ShowError and returns nullptr on failure.
CVT_BITMAP *BmpReader_ReadDib(const uint8_t *pBlock, size_t NumBytes, const uint8_t *pPixels,
                              size_t NumPixelBytes);
