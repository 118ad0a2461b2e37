// The C bitmap file: banner, palette, pixel array and GUI_BITMAP record.
#include "c_bitmap_writer.h"

#include <cstdio>

#include "c_bitmap_parts.h"
#include "color_formats.h"
#include "out_channel.h"
#include "rle_encoder.h"

namespace {

/*---- Palette ----*/

const char kNoPaletteNote[] =
    "#if 0\r\n\r\n\r\n"
    "/*********************************************************************\r\n"
    "*\r\n"
    "*  This palette is included for reference only\r\n"
    "*  As it is saved as device dependent bitmap without color info.\r\n"
    "*  Please note that this bitmap requires the physical palette to be\r\n"
    "*  identical to the palette of the display.\r\n"
    "*  If this does not work out, please convert your bitmap into a DIB \r\n"
    "*/\r\n";

// Shared with the animation writer through CBitmap_PaletteComment.
const char kPaletteComment[] =
    "/*********************************************************************\r\n"
    "*\r\n"
    "*       Palette\r\n"
    "*\r\n"
    "*  Description\r\n"
    "*    The following are the entries of the palette table.\r\n"
    "*    The entries are stored as a 32-bit values of which 24 bits are\r\n"
    "*    actually used according to the following bit mask: 0xBBGGRR\r\n"
    "*\r\n"
    "*    The lower   8 bits represent the Red   component.\r\n"
    "*    The middle  8 bits represent the Green component.\r\n"
    "*    The highest 8 bits represent the Blue  component.\r\n"
    "*/\r\n";

// Writes four entries per line, each line opened by "\r\n  ". Entries inside a line are separated
// by ", " and the last one on a line by ",", with nothing after the final entry. The ARGB form
// swaps red and blue and sets alpha to FF, for example 0x00112233 becomes 0xFF332211. The other
// form keeps the low 24 bits. wide selects at least 8 hex digits instead of 6.
void WriteEntries(OutChannel &out, const CVT_BITMAP *p, bool argb, bool wide) {
  for (int i = 0; i < p->NumColors; ++i) {
    if (i % 4 == 0) out.Raw("\r\n  ", 4);
    CVT_COLOR c = CvtBitmap_GetPalEntry(p, i);
    unsigned value = c & 0xFFFFFFu;
    if (argb) value = 0xFF000000u + (c & 0xFFu) * 65536u + ((c >> 8) & 0xFFu) * 256u + ((c >> 16) & 0xFFu);
    out.Printf(wide ? "0x%.8X" : "0x%.6X", value);
    if (i + 1 == p->NumColors) break;
    out.Raw(i % 4 == 3 ? "," : ", ");
  }
}

}  // namespace

void CBitmap_WritePaletteArrays(OutChannel &out, const CVT_BITMAP *p, const SAVE_OPTIONS &opt,
                                const std::string &id) {
  out.Printf("static GUI_CONST_STORAGE GUI_COLOR _Colors%s[] = {\r\n", id.c_str());
  out.Raw("#if (GUI_USE_ARGB == 0)");
  WriteEntries(out, p, false, opt.UseARGB != 0);
  out.Raw("\r\n#else");
  WriteEntries(out, p, true, opt.UseARGB != 0);
  out.Raw("\r\n#endif\r\n");
  out.Raw("\r\n};\r\n\r\n");
  // When reached through WritePalette, this closes the "#if 0" opened by kNoPaletteNote, so only
  // the colour array is disabled.
  if (opt.NoPalette) out.Raw("#endif\r\n\r\n");
  out.Printf("static GUI_CONST_STORAGE GUI_LOGPALETTE _Pal%s = {\r\n", id.c_str());
  out.Printf("  %d,  // Number of entries\r\n", p->NumColors);
  // Both comments start in the same column whatever the width of the entry count.
  int digits = std::snprintf(nullptr, 0, "%d", p->NumColors);
  // digits+1 spaces align this comment with the count line, for example "  16,  //" and "  1,
  // //" both put "//" in column 7.
  out.Printf("  %d,%*s%s", p->HasTrans ? 1 : 0, digits + 1, "",
             p->HasTrans ? "// Has transparency\r\n" : "// No transparency\r\n");
  if (opt.NoPalette) {
    out.Raw("  NULL");
  } else {
    out.Printf("  &_Colors%s[0]", id.c_str());
  }
  out.Raw("\r\n};\r\n\r\n");
}

const char *CBitmap_PaletteComment() { return kPaletteComment; }

namespace {

void WritePalette(OutChannel &out, const CVT_BITMAP *p, const SAVE_OPTIONS &opt,
                  const std::string &id) {
  if (opt.NoPalette) out.Raw(kNoPaletteNote);
  out.Raw(kPaletteComment);
  CBitmap_WritePaletteArrays(out, p, opt, id);
}

/*---- Uncompressed pixel rows ----*/

struct RowWriter {
  OutChannel &out;
  const CVT_BITMAP *p;
  const CBITMAP_FORMAT &f;
  // May be null; only the WORD16 and ALPHA16 cases call it.
  const COLOR_CONV *conv;

  void Separator() { out.Item(", ", 2); }

  // Packs 8/bpp indices per byte, most significant bits first, and fills past the row end with
  // zeros. For example, at 4 bpp the indices 3 and 10 give 0x3A. At 1 bpp each byte is written as
  // eight 'X' or '_' characters instead of hex.
  void PackedRow(int y) {
    const uint8_t *row = CvtBitmap_GetRow(p, y);
    const int bpp = f.Bpp;
    const int perByte = 8 / bpp;
    char buf[8];
    for (int x = 0; x < p->xSize; x += perByte) {
      unsigned byte = 0;
      for (int i = 0; i < perByte; ++i) {
        unsigned index = x + i < p->xSize ? row[x + i] : 0;
        byte |= (index & ((1u << bpp) - 1)) << (8 - bpp * (i + 1));
      }
      if (x) Separator();
      if (bpp == 1) {
        for (int b = 0; b < 8; ++b) buf[b] = (byte & (0x80u >> b)) ? 'X' : '_';
        out.Item(buf, 8);
      } else {
        buf[0] = '0';
        buf[1] = 'x';
        OutChannel_PutHex(buf + 2, byte, 2);
        out.Item(buf, 4);
      }
    }
  }

  // Reorders the four stored bytes, for example bytes 10 20 30 40 give 0x40102030.
  static uint32_t Word(const uint8_t *px) {
    return uint32_t(px[2]) | uint32_t(px[1]) << 8 | uint32_t(px[0]) << 16 | uint32_t(px[3]) << 24;
  }

  void ColorRow(int y, CBITMAP_DATA data) {
    const uint8_t *row = CvtBitmap_GetRow(p, y);
    char buf[32];
    for (int x = 0; x < p->xSize; ++x) {
      uint32_t c = Word(row + 4 * x);
      if (x) Separator();
      char *q = buf;
      switch (data) {
        case CBITMAP_DATA_WORD16:
          *q++ = '0';
          *q++ = 'x';
          q = OutChannel_PutHex(q, conv->pfColor2Index(c) & 0xFFFFu, 4);
          break;
        case CBITMAP_DATA_RGB24:
          for (int i = 0; i < 3; ++i) {
            if (i) {
              *q++ = ',';
              *q++ = ' ';
            }
            *q++ = '0';
            *q++ = 'x';
            q = OutChannel_PutHex(q, (c >> (8 * i)) & 0xFFu, 2);
          }
          break;
        case CBITMAP_DATA_ALPHA16: {
          uint32_t w = conv->pfColor2Index(c);
          // The alpha byte from the colour comes first, then the high and low byte of the
          // converted 16-bit value.
          const unsigned bytes[3] = {c >> 24, (w >> 8) & 0xFFu, w & 0xFFu};
          for (int i = 0; i < 3; ++i) {
            if (i) *q++ = ',';
            *q++ = '0';
            *q++ = 'x';
            q = OutChannel_PutHex(q, bytes[i], 2);
          }
          break;
        }
        case CBITMAP_DATA_M8888I:
          *q++ = '0';
          *q++ = 'x';
          q = OutChannel_PutHex(q, ColorConv_ToM8888I(c), 8);
          break;
        default:  // 8888
          *q++ = '0';
          *q++ = 'x';
          q = OutChannel_PutHex(q, ColorConv_To8888(c), 8);
          break;
      }
      out.Item(buf, size_t(q - buf));
    }
  }

  void Row(int y, CBITMAP_DATA data) {
    // Resets the column so that Item's wrapping counts from the start of each row.
    out.ResetColumn();
    out.Item("  ", 2);
    if (data == CBITMAP_DATA_PACKED) {
      PackedRow(y);
    } else {
      ColorRow(y, data);
    }
  }

  // All rows; the last one ends with "\r\n" and the caller closes the array.
  void Rows(CBITMAP_DATA data) {
    for (int y = 0; y < p->ySize; ++y) {
      Row(y, data);
      out.Raw(y + 1 < p->ySize ? ",\r\n" : "\r\n");
    }
  }
};

}  // namespace

void CBitmap_WriteIndexRows(OutChannel &out, const CVT_BITMAP *p) {
  // Uses the Bpp of format 5 with no converter; the packed path never reads conv.
  RowWriter rows{out, p, *CBitmap_FindFormat(5), nullptr};
  rows.Rows(CBITMAP_DATA_PACKED);
}

namespace {

const char *ArrayType(CBITMAP_ARRAY a) {
  switch (a) {
    case CBITMAP_ARRAY_U16:
      return "unsigned short";
    case CBITMAP_ARRAY_U32:
      return "unsigned long";
    default:
      return "unsigned char";
  }
}

}  // namespace

int CBitmap_Write(hostlib::TextOut &text, const CVT_BITMAP *p, const SAVE_OPTIONS &opt,
                  const char *sFileName) {
  std::string id;
  // The identifier, format and converter are all checked before any output, so a failure returns 1
  // with nothing written.
  if (CBitmap_BuildIdent(sFileName, id)) return 1;
  const CBITMAP_FORMAT *f = CBitmap_FindFormat(opt.Format);
  if (!f || !CBitmap_FormatFitsImage(p, opt.Format)) return 1;
  const COLOR_CONV *conv = f->sConv ? ColorConv_Find(f->sConv) : nullptr;
  if (f->sConv && !conv) return 1;
  // Palette formats are the ones whose MaxColors is nonzero.
  const bool palette = f->MaxColors != 0;

  std::vector<std::string> info;
  char line[128];
  if (palette) {
    std::snprintf(line, sizeof line, "* NumColors:   %d", p->NumColors);
  } else {
    std::snprintf(line, sizeof line, "* NumColors:   %s", f->sNumColors);
  }
  info.push_back(line);
  CBitmap_WriteBanner(text, id.c_str(), p->xSize, p->ySize, info);

  OutChannel out(text);
  out.Printf("extern GUI_CONST_STORAGE GUI_BITMAP bm%s;\r\n\r\n", id.c_str());
  if (palette) WritePalette(out, p, opt, id);
  out.Printf("static GUI_CONST_STORAGE %s _ac%s[] = {\r\n", ArrayType(f->Array), id.c_str());

  RowWriter rows{out, p, *f, conv};
  switch (f->Data) {
    case CBITMAP_DATA_RLE4:
      Rle_Encode(out, p, RLE_LAYOUT_RLE4);
      break;
    case CBITMAP_DATA_RLE8:
      Rle_Encode(out, p, RLE_LAYOUT_RLE8);
      break;
    case CBITMAP_DATA_RLEALPHA:
      Rle_Encode(out, p, RLE_LAYOUT_ALPHA);
      break;
    case CBITMAP_DATA_RLE16:
      // Format 13 selects the RLEM16 layout; other RLE16 formats use RLE16.
      Rle_Encode(out, p, opt.Format == 13 ? RLE_LAYOUT_RLEM16 : RLE_LAYOUT_RLE16);
      break;
    case CBITMAP_DATA_RLE32:
      Rle_Encode(out, p, RLE_LAYOUT_RLE32);
      break;
    // The rows are written twice, once per GUI_USE_ARGB setting, and the brace is closed after
    // #endif; the RLE branches write no closing brace here.
    case CBITMAP_DATA_BOTH32:
      out.Raw("#if (GUI_USE_ARGB == 1)\r\n");
      rows.Rows(CBITMAP_DATA_M8888I);
      out.Raw("#else\r\n");
      rows.Rows(CBITMAP_DATA_8888);
      out.Raw("#endif\r\n");
      out.Raw("};\r\n\r\n");
      break;
    default:
      rows.Rows(f->Data);
      out.Raw("};\r\n\r\n");
      break;
  }

  // Bytes per line rounds up, and the 64-bit product guards large widths, for example xSize 5 at 4
  // bpp gives (20+7)/8=3.
  const int bytesPerLine = int((int64_t(p->xSize) * f->Bpp + 7) / 8);
  out.Printf("GUI_CONST_STORAGE GUI_BITMAP bm%s = {\r\n  %d, // xSize\r\n  %d, // ySize\r\n"
             "  %d, // BytesPerLine\r\n  %s, // BitsPerPixel\r\n",
             id.c_str(), p->xSize, p->ySize, bytesPerLine, f->sBppText);
  if (palette) {
    out.Printf("  _ac%s,  // Pointer to picture data (indices)\r\n", id.c_str());
  } else {
    out.Printf("  (unsigned char *)_ac%s,  // Pointer to picture data\r\n", id.c_str());
  }
  // The palette pointer takes a trailing comma only when a drawing method line follows.
  if (palette && !f->sMethod) {
    out.Printf("  &_Pal%s   // Pointer to palette", id.c_str());
  } else if (palette) {
    out.Printf("  &_Pal%s,  // Pointer to palette", id.c_str());
  } else {
    out.Raw("  NULL,  // Pointer to palette");
  }
  if (f->sMethod) {
    out.Printf("\r\n  %s", f->sMethod);
  } else if (f->Data == CBITMAP_DATA_BOTH32) {
    out.Raw("\r\n#if (GUI_USE_ARGB == 1)\r\n  GUI_DRAW_BMPM8888I\r\n#else\r\n  GUI_DRAW_BMP8888\r\n#endif");
  }
  out.Raw("\r\n};\r\n\r\n");
  out.Raw("/*************************** End of file ****************************/\r\n");
  out.Flush();
  return 0;
}
