// The C bitmap file writer: palette, pixel array and GUI_BITMAP record of the current
// image as C source that the target library compiles in, plus the format catalogue that
// the save dialog and the command line choose from.
#pragma once

#include <string>
#include <vector>

#include "cvt_bitmap.h"
#include "hostlib/text_out.h"

// File types of the save command.
enum {
  SAVE_TYPE_C_BITMAP = 1,
  SAVE_TYPE_WINDOWS_BMP = 2,
  SAVE_TYPE_C_STREAM = 3,
  SAVE_TYPE_GIF = 4,
  SAVE_TYPE_PNG = 5,
};

struct SAVE_OPTIONS {
  int Format = 0;     // output format code, see CBitmap_FindFormat
  int NoPalette = 0;  // 1: palette written for reference only, record points to NULL
  int FileType = SAVE_TYPE_C_BITMAP;
  int UseARGB = 0;    // palette entries printed with 8 hex digits
  int BigEndian = 0;  // C streams: 16- and 32-bit pixel words high byte first
};

// How the pixels of a format are stored in the array.
enum CBITMAP_DATA {
  CBITMAP_DATA_PACKED,    // palette indices, BitsPerPixel each
  CBITMAP_DATA_WORD16,    // one 16-bit value per pixel (Conv)
  CBITMAP_DATA_RGB24,     // R, G, B bytes
  CBITMAP_DATA_ALPHA16,   // T, high byte, low byte of the 16-bit value (Conv)
  CBITMAP_DATA_8888,      // colour word
  CBITMAP_DATA_M8888I,    // alpha on top, red and blue swapped
  CBITMAP_DATA_BOTH32,    // M8888I and 8888, chosen by GUI_USE_ARGB
  CBITMAP_DATA_RLE4,
  CBITMAP_DATA_RLE8,
  CBITMAP_DATA_RLE16,     // Conv is 565 or M565
  CBITMAP_DATA_RLE32,
  CBITMAP_DATA_RLEALPHA,
};

enum CBITMAP_ARRAY { CBITMAP_ARRAY_U8, CBITMAP_ARRAY_U16, CBITMAP_ARRAY_U32 };

struct CBITMAP_FORMAT {
  int Code;
  const char *sDialogText;  // the format dialog's list text
  int MaxColors;            // palette formats: largest palette; 0: true-colour format
  int Bpp;                  // bits per pixel for BytesPerLine
  const char *sBppText;     // printed as BitsPerPixel
  CBITMAP_ARRAY Array;
  CBITMAP_DATA Data;
  const char *sConv;        // colour format for WORD16, ALPHA16 and RLE16
  const char *sMethod;      // draw method, nullptr: none
  const char *sNumColors;   // banner text of true-colour formats
};

// The format of `code`, or nullptr for codes that do not exist (3, 14, 30...98, ...).
const CBITMAP_FORMAT *CBitmap_FindFormat(int code);
// All formats in code order; *pNum receives their number.
const CBITMAP_FORMAT *CBitmap_GetFormats(int *pNum);

// The formats the format dialog lists for `pBitmap`, in list order. Formats only a C
// bitmap file can hold (99) are left out for other file types.
std::vector<int> CBitmap_ListFormats(const CVT_BITMAP *pBitmap, int FileType);
// Whether "Without palette" may be ticked: at least one palette format is listed.
bool CBitmap_CanOmitPalette(const std::vector<int> &formats);
// The check box after selecting `code`: 1 enabled, 0 disabled, -1 left as it is.
int CBitmap_OmitPaletteStateFor(int code);

// Whether `pBitmap` can be written as `code` without conversion: palette formats need a
// palette image with at most MaxColors entries, the others a true-colour image.
bool CBitmap_FormatFitsImage(const CVT_BITMAP *pBitmap, int code);

// Identifier of the arrays and the record, built from the file name: the name without
// folder and extension, every character other than A-Z, a-z, 0-9 and "_" removed.
// Returns 0 and sets `id`; otherwise reports "Path is too long" (names of 260 characters
// or more) or "Illegal identifier" (nothing left) through ShowError and returns 1.
int CBitmap_BuildIdent(const char *sFileName, std::string &id);

// Banner of the C files: notice, product and build lines, source name, dimensions and
// `infoLines` (banner lines such as "* NumColors:   256", padded here), then `sUsage`
// (raw text placed just before the comment closes; nullptr for none) and the includes.
void CBitmap_WriteBanner(hostlib::TextOut &out, const char *sSourceText, int xSize, int ySize,
                         const std::vector<std::string> &infoLines,
                         const char *sUsage = nullptr);

// Writes the whole C file for `pBitmap` in opt.Format. The image must fit the format
// (CBitmap_FormatFitsImage); callers convert palette images to true colour first.
// Returns 0 on success, 1 when nothing could be written (bad identifier, unknown format,
// mismatching image). Write errors are left to the caller (out.Ok()).
int CBitmap_Write(hostlib::TextOut &out, const CVT_BITMAP *pBitmap, const SAVE_OPTIONS &opt,
                  const char *sFileName);
