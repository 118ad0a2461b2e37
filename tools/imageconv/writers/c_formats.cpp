// The output formats of the C bitmap writer and the list the format dialog offers.
#include <iterator>

#include "c_bitmap_writer.h"

namespace {

// Banner texts shared by several true-colour formats: the 565 and M565 variants use kNum16, the
// 555 variants kNum15, and all six 12bpp formats, the 444_16 pair included, use kNum12.
const char kNum16[] = "16bpp: 65536";
const char kNum15[] = "15bpp: 32768";
const char kNum32[] = "32bpp: 16777216 + 256";
const char kNum12[] = "12bpp: 4096";

// Codes rise through the table, with gaps at 3, 14 and 30..98, where CBitmap_FindFormat returns
// nullptr. The RLE16 formats 12 and 13 keep a byte array although Bpp is 16. Format 18 counts 8
// bits per pixel but prints the RLE8 text as BitsPerPixel. Format 99 has no draw method.
const CBITMAP_FORMAT kFormats[] = {
    {1, "1 bit per pixel", 2, 1, "1", CBITMAP_ARRAY_U8, CBITMAP_DATA_PACKED, nullptr, nullptr,
     nullptr},
    {2, "2 bit per pixel", 4, 2, "2", CBITMAP_ARRAY_U8, CBITMAP_DATA_PACKED, nullptr, nullptr,
     nullptr},
    {4, "4 bit per pixel", 16, 4, "4", CBITMAP_ARRAY_U8, CBITMAP_DATA_PACKED, nullptr, nullptr,
     nullptr},
    {5, "8 bit per pixel", 256, 8, "8", CBITMAP_ARRAY_U8, CBITMAP_DATA_PACKED, nullptr, nullptr,
     nullptr},
    {6, "Compressed, RLE4", 16, 4, "GUI_COMPRESS_RLE4", CBITMAP_ARRAY_U8, CBITMAP_DATA_RLE4,
     nullptr, "GUI_DRAW_RLE4", nullptr},
    {7, "Compressed, RLE8", 256, 8, "GUI_COMPRESS_RLE8", CBITMAP_ARRAY_U8, CBITMAP_DATA_RLE8,
     nullptr, "GUI_DRAW_RLE8", nullptr},
    {8, "High color (565)", 0, 16, "16", CBITMAP_ARRAY_U16, CBITMAP_DATA_WORD16, "565",
     "GUI_DRAW_BMP565", kNum16},
    {9, "High color (565), red and blue swapped", 0, 16, "16", CBITMAP_ARRAY_U16,
     CBITMAP_DATA_WORD16, "M565", "GUI_DRAW_BMPM565", kNum16},
    {10, "High color (555)", 0, 16, "16", CBITMAP_ARRAY_U16, CBITMAP_DATA_WORD16, "555",
     "GUI_DRAW_BMP555", kNum15},
    {11, "High color (555), red and blue swapped", 0, 16, "16", CBITMAP_ARRAY_U16,
     CBITMAP_DATA_WORD16, "M555", "GUI_DRAW_BMPM555", kNum15},
    {12, "High color (565), compressed", 0, 16, "16", CBITMAP_ARRAY_U8, CBITMAP_DATA_RLE16, "565",
     "GUI_DRAW_RLE16", kNum16},
    {13, "High color (565), red and blue swapped, compressed", 0, 16, "16", CBITMAP_ARRAY_U8,
     CBITMAP_DATA_RLE16, "M565", "GUI_DRAW_RLEM16", kNum16},
    {15, "True color with alpha, compressed", 0, 32, "32", CBITMAP_ARRAY_U8, CBITMAP_DATA_RLE32,
     nullptr, "GUI_DRAW_RLE32", kNum32},
    {16, "True color with alpha", 0, 32, "32", CBITMAP_ARRAY_U32, CBITMAP_DATA_8888, nullptr,
     "GUI_DRAW_BMP8888", kNum32},
    {17, "True color 24bpp", 0, 24, "24", CBITMAP_ARRAY_U8, CBITMAP_DATA_RGB24, nullptr,
     "GUI_DRAW_BMP24", "24bpp: 16777216"},
    {18, "Alpha channel, compressed", 0, 8, "GUI_COMPRESS_RLE8", CBITMAP_ARRAY_U8,
     CBITMAP_DATA_RLEALPHA, nullptr, "GUI_DRAW_RLEALPHA", "None, only alpha channel"},
    {19, "12bpp (444_12),", 0, 16, "16", CBITMAP_ARRAY_U16, CBITMAP_DATA_WORD16, "444_12",
     "GUI_DRAW_BMP444_12", kNum12},
    {20, "12bpp (M444_12),", 0, 16, "16", CBITMAP_ARRAY_U16, CBITMAP_DATA_WORD16, "M444_12",
     "GUI_DRAW_BMPM444_12", kNum12},
    {21, "12bpp (444_12_1),", 0, 16, "16", CBITMAP_ARRAY_U16, CBITMAP_DATA_WORD16, "444_12_1",
     "GUI_DRAW_BMP444_12_1", kNum12},
    {22, "12bpp (M444_12_1),", 0, 16, "16", CBITMAP_ARRAY_U16, CBITMAP_DATA_WORD16, "M444_12_1",
     "GUI_DRAW_BMPM444_12_1", kNum12},
    {23, "12bpp (444_16),", 0, 16, "16", CBITMAP_ARRAY_U16, CBITMAP_DATA_WORD16, "444_16",
     "GUI_DRAW_BMP444_16", kNum12},
    {24, "12bpp (M444_16),", 0, 16, "16", CBITMAP_ARRAY_U16, CBITMAP_DATA_WORD16, "M444_16",
     "GUI_DRAW_BMPM444_16", kNum12},
    {25, "High color with Alpha(555)", 0, 24, "24", CBITMAP_ARRAY_U8, CBITMAP_DATA_ALPHA16, "555",
     "GUI_DRAW_BMPA555", "32768 colors + 8 bit alpha channel"},
    {26, "High color with Alpha(555), red and blue swapped", 0, 24, "24", CBITMAP_ARRAY_U8,
     CBITMAP_DATA_ALPHA16, "M555", "GUI_DRAW_BMPAM555", "32768 colors + 8 bit alpha channel"},
    {27, "High color with Alpha(565)", 0, 24, "24", CBITMAP_ARRAY_U8, CBITMAP_DATA_ALPHA16, "565",
     "GUI_DRAW_BMPA565", "65536 colors + 8 bit alpha channel"},
    {28, "High color with Alpha(565), red and blue swapped", 0, 24, "24", CBITMAP_ARRAY_U8,
     CBITMAP_DATA_ALPHA16, "M565", "GUI_DRAW_BMPAM565", "65536 colors + 8 bit alpha channel"},
    {29, "True color with alpha, r/b swapped, alpha inverted", 0, 32, "32", CBITMAP_ARRAY_U32,
     CBITMAP_DATA_M8888I, nullptr, "GUI_DRAW_BMPM8888I", kNum32},
    {99, "True color with alpha, (Both variants)", 0, 32, "32", CBITMAP_ARRAY_U32,
     CBITMAP_DATA_BOTH32, nullptr, nullptr, kNum32},
};

// Palette formats in the order the dialog lists them. Each is kept only when the image's palette
// fits its MaxColors: a 16-colour image gets 4, 5, 6 and 7, while 1 (2 colours) and 2 (4 colours)
// drop out.
const int kPaletteList[] = {1, 2, 4, 5, 6, 7};
// List order, not code order, for images with alpha: the uncompressed 32-bit formats come first.
const int kAlphaList[] = {16, 29, 15, 99, 18, 25, 26, 27, 28};
// For images without alpha. The 32-bit alpha formats 16, 29 and 99 close this list as well.
const int kColorList[] = {19, 20, 21, 22, 23, 24, 10, 11, 8, 9, 12, 13, 17, 16, 29, 99};

}  // namespace

// Linear search. The pointer refers to the static table, so it stays valid for the whole run.
const CBITMAP_FORMAT *CBitmap_FindFormat(int code) {
  for (const CBITMAP_FORMAT &f : kFormats) {
    if (f.Code == code) return &f;
  }
  return nullptr;
}

// pNum may be null, in which case only the table is returned.
const CBITMAP_FORMAT *CBitmap_GetFormats(int *pNum) {
  if (pNum) *pNum = int(std::size(kFormats));
  return kFormats;
}

std::vector<int> CBitmap_ListFormats(const CVT_BITMAP *pBitmap, int FileType) {
  std::vector<int> list;
  if (!pBitmap) return list;
  // A palette image gets the palette formats first and then the colour or alpha list chosen by
  // HasAlpha. For example, a 200-colour image without alpha gets 5 and 7, then all of kColorList.
  if (pBitmap->NumColors > 0) {
    for (int code : kPaletteList) {
      // Every code in kPaletteList exists in kFormats, so the lookup is not null here.
      if (pBitmap->NumColors <= CBitmap_FindFormat(code)->MaxColors) list.push_back(code);
    }
  }
  auto add = [&](const int *codes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      // Format 99 appears in both true-colour lists but is kept only for C bitmap files.
      if (codes[i] == 99 && FileType != SAVE_TYPE_C_BITMAP) continue;
      list.push_back(codes[i]);
    }
  };
  if (pBitmap->HasAlpha) {
    add(kAlphaList, std::size(kAlphaList));
  } else {
    add(kColorList, std::size(kColorList));
  }
  return list;
}

// The range 1..7 holds exactly the palette formats, since code 3 does not exist.
bool CBitmap_CanOmitPalette(const std::vector<int> &formats) {
  for (int code : formats) {
    if (code >= 1 && code <= 7) return true;
  }
  return false;
}

// Palette codes enable the check box. The plain 16-bit word formats (8..11, 19..24) disable it.
// Compressed, alpha, 24- and 32-bit formats, and unknown codes, leave it untouched.
int CBitmap_OmitPaletteStateFor(int code) {
  if ((code >= 1 && code <= 7) && code != 3) return 1;
  if ((code >= 8 && code <= 11) || (code >= 19 && code <= 24)) return 0;
  return -1;
}

bool CBitmap_FormatFitsImage(const CVT_BITMAP *pBitmap, int code) {
  const CBITMAP_FORMAT *f = CBitmap_FindFormat(code);
  if (!f || !pBitmap) return false;
  // A palette format needs a palette image with 1..MaxColors entries. A 16-colour image fits 4
  // (MaxColors 16) but not 2 (MaxColors 4).
  if (f->MaxColors) return pBitmap->NumColors > 0 && pBitmap->NumColors <= f->MaxColors;
  // True-colour formats accept only NumColors 0, so palette images are converted before writing.
  return pBitmap->NumColors == 0;
}
