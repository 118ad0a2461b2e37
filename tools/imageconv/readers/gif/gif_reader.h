// GIF parser shared by the file reader and the animated sprite generator.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cvt_bitmap.h"

// Filled by GifReader_Parse. On input NumImages tells which caller asks: 1 when a file is
// opened (post-processing for a single image), anything else for frame-by-frame use.
struct GIF_SCREEN {
  int Duration;         // sum of the frame delays in milliseconds
  size_t NumBytesLeft;  // data not parsed yet
  int xSize, ySize;     // logical screen, at most 2000 x 2000
  int Flags;
  int NumGlobalColors;  // 2..256 (meaningful with Flags bit 7)
  const uint8_t *pGlobalColors;  // red, green, blue per entry, or nullptr
  int NumImages;
};

// One decoded image.
struct GIF_FRAME {
  const uint8_t *pColors;  // colour table used by the frame, or nullptr (grey ramp)
  CVT_BITMAP *pBitmap;     // owned by the caller after a successful parse
  int Delay;               // milliseconds; 100 when the file says 0
  int TransIndex;          // -1 for none
  int NumLocalColors;      // 0 without a local table
  int xPos, yPos, xSize, ySize;
  int Flags;
};

// Without a frame record: walks the whole file, fills NumImages and Duration. With one:
// decodes image `Index` (0 = first) into pFrame->pBitmap, screen-sized, and post-processes
// it as pScreen->NumImages asks. Returns 0 on success, 1 on failure (after ShowError
// "Image could not be read" for a broken image; other failures are silent).
int GifReader_Parse(const uint8_t *pData, size_t NumBytes, GIF_SCREEN *pScreen,
                    GIF_FRAME *pFrame, int Index);
