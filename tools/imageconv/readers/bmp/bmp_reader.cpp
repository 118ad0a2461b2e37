// Windows and OS/2 bitmaps: files and device-independent bitmaps in memory.
//
// Every size, offset and count in the headers is checked against the bytes present; pixel
// data missing from a truncated file read as 0, and palette indices beyond the colour table
// get black entries added, so no later stage can index outside the palette.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "image_readers.h"
#include "report.h"

namespace {

/*---- Bounded little-endian access ----*/

struct Span {
  const uint8_t *p = nullptr;
  size_t n = 0;

  uint32_t U8(size_t off) const { return off < n ? p[off] : 0; }
  uint32_t U16(size_t off) const { return U8(off) | U8(off + 1) << 8; }
  uint32_t U32(size_t off) const { return U16(off) | U16(off + 2) << 16; }
};

constexpr uint32_t kBI_RGB = 0, kBI_RLE8 = 1, kBI_RLE4 = 2, kBI_BITFIELDS = 3;

struct Header {
  uint32_t HeaderSize;
  int32_t Width;
  int32_t Height;  // negative: rows stored top-down
  uint32_t Planes;
  uint32_t BitCount;
  uint32_t Compression;
  uint32_t ImageSize;
  uint32_t ColorsUsed;
  bool Core;       // 12-byte OS/2 header: 16-bit sizes, 3-byte colour table entries
  bool Os2V2;      // 16..64-byte OS/2 header (other than 40, 52, 56)
  bool HasMaskIn;  // header of 52 bytes or more holds the masks at offset 40
  uint32_t aMask[4];
};

struct Reader {
  char acMsg[256];

  bool Fail(const char *fmt, ...) __attribute__((format(printf, 2, 3)));
};

bool Reader::Fail(const char *fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(acMsg, sizeof acMsg, fmt, args);
  va_end(args);
  ShowError(acMsg);
  return false;
}

int32_t S32(uint32_t v) { return int32_t(v); }

/*---- Header ----*/

bool ParseHeader(Reader &r, const Span &block, Header &h) {
  std::memset(&h, 0, sizeof h);
  if (block.n < 12) return r.Fail("File too short (truncated ?)");
  h.HeaderSize = block.U32(0);
  if (h.HeaderSize == 12) {
    h.Core = true;
    h.Width = int32_t(block.U16(4));
    h.Height = int16_t(block.U16(6));
    h.Planes = block.U16(8);
    h.BitCount = block.U16(10);
    return true;
  }
  bool known =
      (h.HeaderSize >= 16 && h.HeaderSize <= 64) || h.HeaderSize == 108 || h.HeaderSize == 124;
  if (!known) return r.Fail("Unsupported BMP header size (%u bytes)", h.HeaderSize);
  if (block.n < h.HeaderSize) return r.Fail("File too short (truncated ?)");
  h.Os2V2 = h.HeaderSize <= 64 && h.HeaderSize != 40 && h.HeaderSize != 52 && h.HeaderSize != 56;
  // Fields beyond a short OS/2 header read as 0.
  Span hdr{block.p, h.HeaderSize};
  h.Width = S32(hdr.U32(4));
  h.Height = S32(hdr.U32(8));
  h.Planes = hdr.U16(12);
  h.BitCount = hdr.U16(14);
  h.Compression = hdr.U32(16);
  h.ImageSize = hdr.U32(20);
  h.ColorsUsed = hdr.U32(32);
  h.HasMaskIn = !h.Os2V2 && h.HeaderSize >= 52;
  if (h.HasMaskIn) {
    h.aMask[0] = hdr.U32(40);
    h.aMask[1] = hdr.U32(44);
    h.aMask[2] = hdr.U32(48);
    if (h.HeaderSize >= 56) h.aMask[3] = hdr.U32(52);
  }
  return true;
}

bool CheckHeader(Reader &r, const Header &h) {
  if (h.Os2V2 && (h.Compression == 3 || h.Compression == 4))
    return r.Fail("OS/2 bitmaps with Huffman or RLE24 compression are not supported");
  switch (h.BitCount) {
    case 0:
      return r.Fail(
          "BITMAPINFOHEADER: biBitCount = 0 (JPEG format) not supported. Please convert image !");
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return r.Fail("Error in BITMAPINFOHEADER: biBitCount should be 0, 1, 4, 8, 16, 24 or 32");
  }
  if (h.Compression == 4 || h.Compression == 5)
    return r.Fail("Bitmaps with embedded JPEG or PNG data are not supported");
  if (h.Planes != 1) return r.Fail("Error in BITMAPINFOHEADER: biPlanes should be 1");
  if (h.Width <= 0) return r.Fail("Illegal image width (%d)", h.Width);
  if (h.Height == 0) return r.Fail("Illegal image height (0)");
  int64_t ySize = h.Height < 0 ? -int64_t(h.Height) : h.Height;
  // The limit every reader shares: a few bytes of RLE data must not declare gigabytes.
  if (!CvtBitmap_CheckSize(h.Width, ySize)) return false;
  if (h.Height < 0 && (h.Compression == kBI_RLE8 || h.Compression == kBI_RLE4) &&
      (h.BitCount == 4 || h.BitCount == 8))
    return r.Fail("RLE compressed bitmaps can not be stored top-down");
  return true;
}

// The message for a depth and compression that can not be decoded, else nullptr.
const char *CheckCompression(const Header &h) {
  switch (h.BitCount) {
    case 4:
      if (h.Compression != kBI_RGB && h.Compression != kBI_RLE4)
        return "4 BPP bitmap - Unknown compression format (should be BI_RGB or BI_RLE4)";
      break;
    case 8:
      if (h.Compression != kBI_RGB && h.Compression != kBI_RLE8)
        return "8 BPP bitmap - Unknown compression format (should be BI_RGB or BI_RLE8)";
      break;
    case 16:
      if (h.Compression != kBI_RGB && h.Compression != kBI_BITFIELDS)
        return "16 BPP bitmap - Unknown compression format (should be BI_RGB or BI_RLE8)";
      break;
    case 32:
      if (h.Compression != kBI_RGB && h.Compression != kBI_BITFIELDS)
        return "32 BPP bitmap - Unknown compression format (should be BI_RGB or BI_RLE8)";
      break;
  }
  return nullptr;
}

/*---- Pixel rows ----*/

// Source rows of uncompressed data; rows (or parts) beyond the data read as 0.
struct RowSource {
  Span Pixels;
  size_t Stride;
  int32_t Height;  // as in the header
  std::vector<uint8_t> Scratch;

  const uint8_t *Row(int y) {  // y: image row, 0 = top
    int ySize = Height < 0 ? -Height : Height;
    size_t src = Height < 0 ? size_t(y) : size_t(ySize - 1 - y);
    size_t off = src * Stride;
    if (off + Stride <= Pixels.n) return Pixels.p + off;
    Scratch.assign(Stride, 0);
    if (off < Pixels.n) std::memcpy(Scratch.data(), Pixels.p + off, Pixels.n - off);
    return Scratch.data();
  }
};

// One channel of a bit-field mask: value * 255 / max, computed in 64 bits so that a full
// 32-bit mask cannot overflow.
struct MaskChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  uint64_t Max = 0;

  explicit MaskChannel(uint32_t m = 0) : Mask(m) {
    if (!m) return;
    while (!((m >> Shift) & 1)) ++Shift;
    Max = m >> Shift;
  }
  unsigned Get(uint32_t px) const {
    return Max ? unsigned(uint64_t((px & Mask) >> Shift) * 255 / Max) : 0;
  }
};

void DecodeMasked(CVT_BITMAP *pBm, RowSource &src, int bytesPerPixel, const uint32_t *aMask) {
  MaskChannel r(aMask[0]), g(aMask[1]), b(aMask[2]), a(aMask[3]);
  bool anyAlpha = false;
  for (int y = 0; y < pBm->ySize; ++y) {
    const uint8_t *s = src.Row(y);
    uint8_t *d = CvtBitmap_GetRow(pBm, y);
    for (int x = 0; x < pBm->xSize; ++x, s += bytesPerPixel, d += 4) {
      uint32_t px = bytesPerPixel == 2
                        ? uint32_t(s[0] | s[1] << 8)
                        : uint32_t(s[0] | s[1] << 8 | s[2] << 16) | uint32_t(s[3]) << 24;
      d[0] = uint8_t(b.Get(px));
      d[1] = uint8_t(g.Get(px));
      d[2] = uint8_t(r.Get(px));
      if (a.Mask) {
        unsigned alpha = a.Get(px);
        anyAlpha |= alpha != 0;
        d[3] = uint8_t(255 - alpha);
      }
    }
  }
  pBm->HasAlpha = anyAlpha;
}

/*---- RLE ----*/

// Returns nullptr on success, else the message. Pixels outside the image are dropped.
const char *DecodeRle(CVT_BITMAP *pBm, const Span &data, uint32_t ImageSize, bool Rle4) {
  int32_t numBytes = S32(ImageSize);
  if (numBytes < 0)
    return Rle4 ? "Can not decompress RLE4: File invalid: NumPixelBytes < 0"
                : "Can not decompress RLE8: File invalid: NumPixelBytes < 0";
  size_t limit = numBytes ? size_t(numBytes) : 1000000;
  if (numBytes == 0)
    ShowError(Rle4 ? "Illegal file format: 4 BPP, RLE4, NumPixelBytes == 0. Converting anyhow."
                   : "Illegal file format: 8 BPP, RLE8, NumPixelBytes == 0. Converting anyhow.");
  if (limit > data.n) limit = data.n;  // beyond the data every byte would read as 0 anyway
  const int xSize = pBm->xSize;
  int64_t x = 0, y = pBm->ySize - 1;
  bool aboveTop = false;  // an end of line left the top row behind
  // x only grows within a row and rows only move up, so every pixel is written at most once
  // and runs outside the image cost nothing.
  auto run = [&](unsigned count, auto value) {
    if (y >= 0 && x < xSize) {
      uint8_t *row = CvtBitmap_GetRow(pBm, int(y));
      int64_t end = x + count < xSize ? x + count : xSize;
      for (int64_t i = x; i < end; ++i) row[i] = uint8_t(value(unsigned(i - x)));
    }
    x += count;
  };
  size_t pos = 0;
  while (pos < limit) {
    unsigned c = data.U8(pos), d = data.U8(pos + 1);
    pos += 2;
    if (c > 0 || d >= 3) {
      // Pixels once the last row is finished: an RLE4 image just ends, an RLE8 image is bad.
      if (aboveTop) {
        if (Rle4) return nullptr;
        return "DecompressRLE8: Data after end of image";
      }
    }
    if (c > 0) {
      run(c, [&](unsigned i) { return Rle4 ? ((i & 1) ? d & 15 : d >> 4) : d; });
      continue;
    }
    if (d == 0) {
      x = 0;
      if (--y < 0) {
        if (Rle4) return nullptr;
        aboveTop = true;
      }
    } else if (d == 1) {
      return nullptr;
    } else if (d == 2) {
      x += data.U8(pos);
      y -= data.U8(pos + 1);
      pos += 2;
    } else if (Rle4) {
      size_t numBytesRun = (d + 1) / 2;
      run(d, [&](unsigned i) {
        unsigned byte = data.U8(pos + i / 2);
        return (i & 1) ? byte & 15 : byte >> 4;
      });
      pos += numBytesRun + (numBytesRun & 1);
    } else {
      run(d, [&](unsigned i) { return data.U8(pos + i); });
      pos += d + (d & 1);
    }
  }
  return nullptr;
}

/*---- Whole image ----*/

// Grows the palette of a palette image so that every pixel index has an entry (black).
CVT_BITMAP *CoverIndices(CVT_BITMAP *pBm) {
  int maxIndex = 0;
  for (int y = 0; y < pBm->ySize; ++y) {
    const uint8_t *row = CvtBitmap_GetRow(pBm, y);
    for (int x = 0; x < pBm->xSize; ++x)
      if (row[x] > maxIndex) maxIndex = row[x];
  }
  if (maxIndex < pBm->NumColors) return pBm;
  CVT_BITMAP *p = CvtBitmap_Create(pBm->xSize, pBm->ySize, maxIndex + 1);
  if (p) {
    std::memcpy(p->pData, pBm->pData, size_t(p->BytesPerLine) * size_t(p->ySize));
    for (int i = 0; i < pBm->NumColors; ++i)
      CvtBitmap_SetPalEntry(p, i, CvtBitmap_GetPalEntry(pBm, i));
  }
  CvtBitmap_Delete(pBm);
  return p;
}

// Decodes a header block with its pixels. pPixels == nullptr: the pixels follow the colour
// table and masks inside the block. actualFileSize > 0 (file reading): the pixels start at
// file offset fileOffsetOfPixels and the file declares declaredFileSize bytes; both only
// serve the checks and the truncation message.
CVT_BITMAP *Interpret(const Span &block, const Span *pPixels, uint64_t fileOffsetOfPixels,
                      uint64_t declaredFileSize, uint64_t actualFileSize) {
  Reader r;
  Header h;
  if (!ParseHeader(r, block, h) || !CheckHeader(r, h)) return nullptr;
  if (actualFileSize && fileOffsetOfPixels < 14 + uint64_t(h.HeaderSize))
    return r.Fail("Illegal offset of the pixel data (%llu)",
                  static_cast<unsigned long long>(fileOffsetOfPixels)),
           nullptr;
  if (const char *unsupported = CheckCompression(h)) return r.Fail("%s", unsupported), nullptr;

  const int32_t xSize = h.Width;
  const int32_t ySize = h.Height < 0 ? -h.Height : h.Height;
  const unsigned entrySize = h.Core ? 3 : 4;
  int numColors = 0;
  if (h.BitCount <= 8) {
    uint32_t full = 1u << h.BitCount;
    uint32_t n = h.ColorsUsed ? h.ColorsUsed : full;
    if (n > full) {
      // A longer table than the depth can address: only its first entries can be used, but a
      // count that does not even fit in the data is a broken header.
      if (uint64_t(h.HeaderSize) + uint64_t(n) * entrySize > block.n)
        return r.Fail("Error in BITMAPINFOHEADER: biClrUsed = %u does not fit the file", n),
               nullptr;
      n = full;
    }
    numColors = int(n);
  }
  const bool rle = (h.BitCount == 8 && h.Compression == kBI_RLE8) ||
                   (h.BitCount == 4 && h.Compression == kBI_RLE4);
  const size_t stride = ((size_t(h.BitCount) * size_t(xSize) + 31) / 32) * 4;
  const uint64_t needed = rle ? uint64_t(h.ImageSize) : uint64_t(stride) * uint64_t(ySize);
  // A few bytes must not claim a gigabyte: an uncompressed image of which almost nothing is
  // present is refused rather than built from zeros.
  const uint64_t present = pPixels ? pPixels->n : block.n;
  if (!rle && needed > (uint64_t(16) << 20) && present < needed / 16)
    return r.Fail("File truncated: only %llu of %llu bytes of pixel data present",
                  static_cast<unsigned long long>(present),
                  static_cast<unsigned long long>(needed)),
           nullptr;
  CVT_BITMAP *pBm = CvtBitmap_Create(xSize, ySize, numColors);
  if (!pBm) return r.Fail("Not enough memory for a %d x %d image", xSize, ySize), nullptr;

  size_t pos = h.HeaderSize;
  for (int i = 0; i < numColors; ++i, pos += entrySize)
    CvtBitmap_SetPalEntry(pBm, i, block.U8(pos + 2) | block.U8(pos + 1) << 8 | block.U8(pos) << 16);

  uint32_t aMask[4] = {0, 0, 0, 0};
  if (h.Compression == kBI_BITFIELDS && (h.BitCount == 16 || h.BitCount == 32)) {
    if (h.HasMaskIn) {
      std::memcpy(aMask, h.aMask, sizeof aMask);
    } else {
      for (int i = 0; i < 3; ++i, pos += 4) aMask[i] = block.U32(pos);
    }
  }

  if (h.Compression == kBI_BITFIELDS && h.BitCount == 16) {
    for (uint32_t &m : aMask) m &= 0xFFFF;
  }
  if (h.Compression == kBI_BITFIELDS && (h.BitCount == 16 || h.BitCount == 32) &&
      (!aMask[0] || !aMask[1] || !aMask[2])) {
    CvtBitmap_Delete(pBm);
    return r.Fail(h.BitCount == 16 ? "16 BPP bitmap - Illegal bit field masks (a colour mask is 0)"
                                   : "32 BPP bitmap - Unknown compression format"),
           nullptr;
  }

  Span pixels;
  if (pPixels) {
    pixels = *pPixels;
  } else {
    // A memory block with a colour table at 16, 24 or 32 bits: the pixels follow the table.
    if (h.BitCount > 8 && h.ColorsUsed && uint64_t(pos) + uint64_t(h.ColorsUsed) * 4 <= block.n)
      pos += size_t(h.ColorsUsed) * 4;
    pixels = Span{block.p + (pos < block.n ? pos : block.n), pos < block.n ? block.n - pos : 0};
  }

  if (needed > pixels.n && !(rle && S32(h.ImageSize) <= 0)) {
    uint64_t expected = fileOffsetOfPixels + needed;
    if (declaredFileSize > expected) expected = declaredFileSize;
    uint64_t actual = fileOffsetOfPixels + pixels.n;
    if (actualFileSize) actual = actualFileSize;
    r.Fail("File truncated ... Expected a file length of %llu, Read only %llu bytes.",
           static_cast<unsigned long long>(expected), static_cast<unsigned long long>(actual));
  }

  RowSource src{pixels, stride, h.Height, {}};
  const char *error = nullptr;
  const char *status = nullptr;
  switch (h.BitCount) {
    case 1:
      for (int y = 0; y < ySize; ++y) {
        const uint8_t *s = src.Row(y);
        uint8_t *d = CvtBitmap_GetRow(pBm, y);
        for (int x = 0; x < xSize; ++x) d[x] = (s[x >> 3] >> (7 - (x & 7))) & 1;
      }
      status = "Loaded 1 bpp bitmap";
      break;
    case 4:
      if (h.Compression == kBI_RGB) {
        for (int y = 0; y < ySize; ++y) {
          const uint8_t *s = src.Row(y);
          uint8_t *d = CvtBitmap_GetRow(pBm, y);
          for (int x = 0; x < xSize; ++x) d[x] = (x & 1) ? s[x >> 1] & 15 : s[x >> 1] >> 4;
        }
        status = "Loaded uncompressed 4 bpp bitmap";
      } else {
        error = DecodeRle(pBm, pixels, h.ImageSize, true);
        status = "Loaded compressed 4 bpp bitmap.";
      }
      break;
    case 8:
      if (h.Compression == kBI_RGB) {
        for (int y = 0; y < ySize; ++y) std::memcpy(CvtBitmap_GetRow(pBm, y), src.Row(y), xSize);
        status = "Loaded uncompressed 8 bpp bitmap";
      } else {
        error = DecodeRle(pBm, pixels, h.ImageSize, false);
        status = "Loaded compressed 8 bpp bitmap";
      }
      break;
    case 16:
      if (h.Compression == kBI_RGB) {
        const uint32_t m555[4] = {0x7C00, 0x03E0, 0x001F, 0};
        DecodeMasked(pBm, src, 2, m555);
        status = "Loaded 16 bpp bitmap (RGB)";
      } else {
        DecodeMasked(pBm, src, 2, aMask);
        status = "Loaded 16 bpp bitmap (Bitfields)";
      }
      break;
    case 24:
      for (int y = 0; y < ySize; ++y) {
        const uint8_t *s = src.Row(y);
        uint8_t *d = CvtBitmap_GetRow(pBm, y);
        for (int x = 0; x < xSize; ++x, s += 3, d += 4) {
          d[0] = s[0];
          d[1] = s[1];
          d[2] = s[2];
        }
      }
      status = "Loaded 24 bpp bitmap";
      break;
    case 32:
      if (h.Compression == kBI_RGB) {
        bool anyAlpha = false;
        for (int y = 0; y < ySize; ++y) {
          const uint8_t *s = src.Row(y);
          uint8_t *d = CvtBitmap_GetRow(pBm, y);
          for (int x = 0; x < xSize; ++x, s += 4, d += 4) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = uint8_t(255 - s[3]);
            anyAlpha |= s[3] != 0;
          }
        }
        pBm->HasAlpha = anyAlpha;
        status = "Loaded 32 bpp bitmap (RGB)";
      } else {
        DecodeMasked(pBm, src, 4, aMask);
        status = "Loaded 32 bpp bitmap (BITFIELDS)";
      }
      break;
  }
  if (error) {
    ShowError(error);
    CvtBitmap_Delete(pBm);
    return nullptr;
  }
  if (numColors) {
    pBm = CoverIndices(pBm);
    if (!pBm) return r.Fail("Not enough memory for a %d x %d image", xSize, ySize), nullptr;
  }
  ShowStatus(status);
  return pBm;
}

}  // namespace

CVT_BITMAP *BmpReader_Read(const uint8_t *pData, size_t NumBytes) {
  if (!pData || NumBytes < 14) {
    ShowError("File too short (truncated ?)");
    return nullptr;
  }
  Span file{pData, NumBytes};
  if (file.U16(0) != 0x4D42) {
    ShowError("Illegal file header !");
    return nullptr;
  }
  // Every byte present is used: a wrong (small) declared size must not cut pixel data off.
  uint32_t declared = file.U32(2);
  uint32_t pixelOffset = file.U32(10);
  Span block{pData + 14, NumBytes - 14};
  Span pixels{pData + (pixelOffset < NumBytes ? pixelOffset : NumBytes),
              pixelOffset < NumBytes ? NumBytes - pixelOffset : 0};
  return Interpret(block, &pixels, pixelOffset, declared, NumBytes);
}

CVT_BITMAP *BmpReader_ReadDib(const uint8_t *pBlock, size_t NumBytes, const uint8_t *pPixels,
                              size_t NumPixelBytes) {
  if (!pBlock) {
    ShowError("File too short (truncated ?)");
    return nullptr;
  }
  Span block{pBlock, NumBytes};
  Span pixels{pPixels, pPixels ? NumPixelBytes : 0};
  return Interpret(block, pPixels ? &pixels : nullptr, 0, 0, 0);
}
