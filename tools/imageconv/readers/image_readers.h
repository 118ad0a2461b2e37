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
CVT_BITMAP *SbmpReader_Read(const uint8_t *pData, size_t NumBytes);
