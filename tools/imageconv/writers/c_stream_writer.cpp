// C stream files: the C bitmap formats as raw bytes behind a small header.
#include <cstdio>
#include <string>

#include "color_formats.h"
#include "image_files.h"
#include "pixel_word.h"
#include "report.h"
#include "rle_encoder.h"

namespace {

// Header fields are always little-endian, whatever opt.BigEndian says.
void Put16(std::string &s, unsigned v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}

// A pixel word of `bytes` bytes in the chosen order.
void PutWord(std::string &s, uint32_t v, int bytes, bool bigEndian) {
  for (int i = 0; i < bytes; ++i) {
    // For bytes 2 and v 0x1234, little-endian gives 0x34, 0x12 and big-endian gives 0x12, 0x34.
    int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
    s += char((v >> shift) & 0xFF);
  }
}

void PackedRows(std::string &s, const CVT_BITMAP *p, int bpp) {
  // Each row starts on a fresh byte. At 2 bpp, a 5-pixel row takes 2 bytes.
  const int perByte = 8 / bpp;
  for (int y = 0; y < p->ySize; ++y) {
    const uint8_t *row = CvtBitmap_GetRow(p, y);
    if (bpp == 8) {
      // At 8 bpp the index bytes are the stream bytes, so the row is copied as it is.
      s.append(reinterpret_cast<const char *>(row), size_t(p->xSize));
      continue;
    }
    for (int x = 0; x < p->xSize; x += perByte) {
      unsigned byte = 0;
      for (int i = 0; i < perByte; ++i) {
        // Pixels past the row end pad the last byte with index 0.
        unsigned index = x + i < p->xSize ? row[x + i] : 0;
        // The first pixel goes into the most significant bits. At 2 bpp, pixel i is shifted by 6,
        // 4, 2 and 0. Each index is masked to bpp bits.
        byte |= (index & ((1u << bpp) - 1)) << (8 - bpp * (i + 1));
      }
      s += char(byte);
    }
  }
}

// conv is needed only by the WORD16 and ALPHA16 cases. These are the formats whose table entry
// names an sConv.
void ColorRows(std::string &s, const CVT_BITMAP *p, const CBITMAP_FORMAT &f,
               const COLOR_CONV *conv, bool bigEndian) {
  for (int y = 0; y < p->ySize; ++y) {
    const uint8_t *row = CvtBitmap_GetRow(p, y);
    for (int x = 0; x < p->xSize; ++x) {
      CVT_COLOR c = CvtPixel_Word(row + 4 * x);
      switch (f.Data) {
        case CBITMAP_DATA_WORD16:
          PutWord(s, conv->pfColor2Index(c), 2, bigEndian);
          break;
        case CBITMAP_DATA_RGB24:
          // Always the low three bytes, lowest first (R, G, B), regardless of BigEndian.
          PutWord(s, c, 3, false);
          break;
        case CBITMAP_DATA_ALPHA16: {
          uint32_t w = conv->pfColor2Index(c);
          // ALPHA16 writes the T byte, then the high and low byte of the 16-bit value, in that
          // fixed order whatever BigEndian says.
          s += char(c >> 24);
          s += char((w >> 8) & 0xFF);
          s += char(w & 0xFF);
          break;
        }
        case CBITMAP_DATA_M8888I:
          PutWord(s, ColorConv_ToM8888I(c), 4, bigEndian);
          break;
        // The only format left that reaches this branch is 8888 (16): 99 is rejected before
        // writing, and the RLE formats never reach ColorRows.
        default:
          PutWord(s, ColorConv_To8888(c), 4, bigEndian);
          break;
      }
    }
  }
}

}  // namespace

int CStream_Write(hostlib::TextOut &out, const CVT_BITMAP *p, const SAVE_OPTIONS &opt) {
  const CBITMAP_FORMAT *f = CBitmap_FindFormat(opt.Format);
  // Unknown codes, 99 and images that do not fit the format return 1 without a message and without
  // writing anything.
  if (!p || !f || f->Data == CBITMAP_DATA_BOTH32 || !CBitmap_FormatFitsImage(p, opt.Format)) {
    return 1;
  }
  const COLOR_CONV *conv = f->sConv ? ColorConv_Find(f->sConv) : nullptr;
  if (f->sConv && !conv) return 1;
  const bool rle16 = f->Data == CBITMAP_DATA_RLE16;
  // Bits are rounded up to whole bytes: 100 pixels at 4 bpp gives (400 + 7) / 8 = 50. The long
  // long keeps the product from overflowing before the limit check. RLE16 writes 0 here, while the
  // other RLE formats keep the computed value.
  const long long bytesPerLine = rle16 ? 0 : (static_cast<long long>(p->xSize) * f->Bpp + 7) / 8;
  // For example, a 20000-pixel-wide image at 32 bpp needs 80000 bytes per line and is refused,
  // even though its width fits.
  if (p->xSize > CSTREAM_MAX_FIELD || p->ySize > CSTREAM_MAX_FIELD ||
      bytesPerLine > CSTREAM_MAX_FIELD) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "A C stream can hold at most %d pixels and %d bytes per line; this image "
                  "needs %d x %d pixels and %lld bytes per line.",
                  CSTREAM_MAX_FIELD, CSTREAM_MAX_FIELD, p->xSize, p->ySize, bytesPerLine);
    ShowError(text);
    return 1;
  }
  const bool palette = f->MaxColors != 0;
  // The header count is 0 for true-colour formats and with NoPalette, so no palette words follow.
  const int numColors = palette && !opt.NoPalette ? p->NumColors : 0;
  const bool plain = f->Data == CBITMAP_DATA_PACKED;

  std::string s;
  Put16(s, 0x4D42);
  // Every packed format (1, 2, 4, 5) writes method 100; the Bpp field tells them apart.
  Put16(s, plain ? 100u : unsigned(opt.Format));
  Put16(s, unsigned(p->xSize));
  Put16(s, unsigned(p->ySize));
  Put16(s, unsigned(bytesPerLine));
  Put16(s, unsigned(f->Bpp));
  Put16(s, unsigned(numColors));
  Put16(s, palette && p->HasTrans ? 1u : 0u);
  for (int i = 0; i < numColors; ++i) {
    CVT_COLOR c = CvtBitmap_GetPalEntry(p, i);
    if (opt.UseARGB) {
      // A = 255 - T, with red and blue swapped: 0x00FF8040 becomes 0xFF4080FF.
      c = (255u - (c >> 24)) << 24 | (c & 0xFFu) << 16 | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
    }
    PutWord(s, c, 4, false);
  }
  switch (f->Data) {
    case CBITMAP_DATA_PACKED:
      PackedRows(s, p, f->Bpp);
      break;
    case CBITMAP_DATA_RLE4:
      Rle_EncodeBinary(s, p, RLE_LAYOUT_RLE4);
      break;
    case CBITMAP_DATA_RLE8:
      Rle_EncodeBinary(s, p, RLE_LAYOUT_RLE8);
      break;
    case CBITMAP_DATA_RLEALPHA:
      Rle_EncodeBinary(s, p, RLE_LAYOUT_ALPHA);
      break;
    case CBITMAP_DATA_RLE16:
      // Only format 13 is the M565 variant of RLE16.
      Rle_EncodeBinary(s, p, opt.Format == 13 ? RLE_LAYOUT_RLEM16 : RLE_LAYOUT_RLE16);
      break;
    case CBITMAP_DATA_RLE32:
      Rle_EncodeBinary(s, p, RLE_LAYOUT_RLE32);
      break;
    default:
      ColorRows(s, p, *f, conv, opt.BigEndian != 0);
      break;
  }
  // The whole stream is built in memory first, then written with a single call.
  out.Write(s.data(), s.size());
  return 0;
}
