// The "preview" command: a PNG picture of what the target draws for the current image.
#pragma once

#include <string>

#include "cvt_bitmap.h"

// RGB rows (3 bytes a pixel, top row first) of `pImage` as the target draws it from a C
// bitmap file of `format` (a -saveas FORMAT code; 0 picks the format -saveas would): colours
// through the format's conversion, alpha and the transparent palette entry blended over a
// checkerboard of 8-pixel grey and white tiles. False when the format does not exist or
// does not fit the image (ShowErrorCode 1 or 11 in that case).
bool Preview_Render(const CVT_BITMAP *pImage, int format, std::string *pRgb);

// Renders the current image for `format` (0: as -saveas picks) and writes it as the PNG
// file `fileName`. Returns 0, or 1 after reporting (code 8 without an image, the codes of
// Preview_Render, a text when the file cannot be written).
int Pixmold_Preview(const std::string &fileName, int format);
