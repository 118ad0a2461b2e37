// Pieces of the C bitmap file that the animated sprite and cursor files repeat per image.
#pragma once

#include <string>

#include "c_bitmap_writer.h"
#include "out_channel.h"

// The palette comment block ("Palette", "Description", ...).
const char *CBitmap_PaletteComment();
// "_Colors<id>" (both GUI_USE_ARGB variants) and "_Pal<id>" of a palette image, without
// the comment and without the NoPalette note (opt.NoPalette still makes the record NULL).
void CBitmap_WritePaletteArrays(OutChannel &out, const CVT_BITMAP *p, const SAVE_OPTIONS &opt,
                                const std::string &id);
// The rows of a palette image as "0x%.2X" bytes (8 bits per pixel), one wrapped line per
// row, rows separated by ",\r\n" and the last ending "\r\n" (the caller closes the array).
void CBitmap_WriteIndexRows(OutChannel &out, const CVT_BITMAP *p);
