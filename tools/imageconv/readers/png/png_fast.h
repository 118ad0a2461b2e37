// A faster decoder for the most common large PNG files (8-bit RGB or RGBA, intact, nothing
// that changes the pixels); the bytes of the libpng path. Built only with ISA-L.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cvt_bitmap.h"

// *pHandled false: the file is not one this decoder takes (or ISA-L is not built in); read
// it with libpng, which also reports any fault. *pHandled true: the image, or nullptr when
// the record could not be allocated. Never reports anything itself.
CVT_BITMAP *PngFast_Read(const uint8_t *pData, size_t NumBytes, bool *pHandled);
