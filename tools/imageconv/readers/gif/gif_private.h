// Stages of the GIF reader shared between its files.
#pragma once

#include <cstddef>
#include <cstdint>

// Decodes the variable-length-code LZW data of one image: the sub-blocks that start at
// pData[Pos] (after the minimum code size byte). Writes at most NumPixels indices to pOut.
// Returns the number of indices written (fewer when the end code comes early), or -1 when
// the code stream is broken or the data ends before the end code or the last pixel.
long GIF__DecodeLzw(const uint8_t *pData, size_t NumBytes, size_t Pos, int MinCodeSize,
                    uint8_t *pOut, long NumPixels);
