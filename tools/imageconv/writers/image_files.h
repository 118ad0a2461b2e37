// Binary outputs of the save command besides the C bitmap file: C streams (".dta"),
// Windows bitmaps, GIF and PNG files, and palette files. Each writes into a TextOut (a
// file through its temporary twin, or memory in tests); write errors are the caller's to
// check (out.Ok()), so a failed save never replaces the old file.
#pragma once

#include "c_bitmap_writer.h"
#include "hostlib/text_out.h"

// Largest width, height or BytesPerLine of a C stream header (16-bit fields).
constexpr int CSTREAM_MAX_FIELD = 65535;

// The C stream of `pBitmap` in opt.Format: a 16-byte header (magic "BM", method, xSize,
// ySize, BytesPerLine, BitsPerPixel, NumColors, HasTrans; 16-bit little-endian), the palette
// words (0xTTBBGGRR, or 0xAARRGGBB with opt.UseARGB) unless opt.NoPalette, then the pixels
// of the top row first without row padding. opt.BigEndian turns the 16- and 32-bit pixel
// words of the plain formats around. The image must fit the format
// (CBitmap_FormatFitsImage). Returns 0, or 1 for formats a stream cannot hold (3, 14, 99,
// unknown; nothing written) and for sizes beyond the 16-bit fields (after ShowError).
int CStream_Write(hostlib::TextOut &out, const CVT_BITMAP *pBitmap, const SAVE_OPTIONS &opt);

// A Windows bitmap file: the 14-byte file header and the packed DIB of CvtBitmap_PackDib.
// Returns 1 only for a missing image.
int BmpFile_Write(hostlib::TextOut &out, const CVT_BITMAP *pBitmap);

// A palette file: "ZantoPal", the number of entries, 4 reserved zero bytes, then the
// entries (0xTTBBGGRR, little-endian). A palette of one entry is padded to two with a
// copy, which the reader requires. Returns 1 (nothing written) for a true-colour image.
int PaletteFile_Write(hostlib::TextOut &out, const CVT_BITMAP *pBitmap);
