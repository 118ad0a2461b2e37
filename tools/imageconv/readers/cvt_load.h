// Opening an image file by its extension, and pasting a device-independent bitmap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cvt_bitmap.h"

// Reads the file with the reader its extension names (case-insensitive prefix of the
// extension of the base name: ".bmp", ".sbmp", ".gif", ".png", ".jp..."; "Unsupported file
// type" otherwise) and makes the result the current image: the previous one goes onto the
// undo history, the file name and the default file type are remembered and the zoom set.
// Returns the new current image, or nullptr after reporting the reason (code 20 "File not
// found.", 16 "Invalid file handle.", or the reader's message followed by code 21 "Error
// opening file." and then the reason the reader recorded, if any, through ShowErrorDetail; a
// name without an extension fails silently). A failed load changes neither the current
// image, nor its file name, nor the undo history.
CVT_BITMAP *CvtBitmap_Load(const char *sFileName);

// Called after a successful load with the file name (recent files, window title).
void CvtLoad_SetLoadedHook(void (*pfHook)(const char *sFileName));

// Paste: a packed DIB (information header, colour table or masks, pixels) becomes the
// current image with an undo push; the file name is cut to its folder and the zoom set as a
// load does; status "Image pasted". Without data (nullptr or empty) reports code 22. Returns
// the new current image or nullptr.
CVT_BITMAP *CvtBitmap_PasteDib(const uint8_t *pDib, size_t NumBytes);
