// One encoder for all layouts: runs are found on a compared value per pixel (index, T or
// the whole pixel word), then printed in the layout's element syntax.
#include "rle_encoder.h"

#include <cstdio>
#include <string>
#include <vector>

#include "color_formats.h"

namespace {

constexpr int kMaxChunk = 254;     // pixels per run element
constexpr int kMaxLiteral = 255;   // pixels per literal block
constexpr int kMinRunInBlock = 4;  // a run this long ends a literal block

struct Encoder {
  OutChannel &out;
  RLE_LAYOUT layout;
  int xSize;
  std::vector<uint32_t> v;  // compared value per position, reading order
  const COLOR_CONV *conv = nullptr;
  int64_t bytes = 0;
  char buf[64];

  // "0xHH, " into p.
  static char *Hex2(char *p, unsigned value) {
    *p++ = '0';
    *p++ = 'x';
    p = OutChannel_PutHex(p, value & 0xFFu, 2);
    *p++ = ',';
    *p++ = ' ';
    return p;
  }

  // The data bytes of one pixel (without count), for run and literal elements alike.
  char *PixelBytes(char *p, uint32_t value) const {
    switch (layout) {
      case RLE_LAYOUT_RLE16:
      case RLE_LAYOUT_RLEM16: {
        uint32_t w = conv->pfColor2Index(value);
        p = Hex2(p, w & 0xFF);
        return Hex2(p, (w >> 8) & 0xFF);
      }
      case RLE_LAYOUT_RLE32:
        p = Hex2(p, value & 0xFF);
        p = Hex2(p, (value >> 8) & 0xFF);
        p = Hex2(p, (value >> 16) & 0xFF);
        return Hex2(p, value >> 24);
      default:
        return Hex2(p, value);
    }
  }

  int BytesPerPixel() const {
    switch (layout) {
      case RLE_LAYOUT_RLE16:
      case RLE_LAYOUT_RLEM16:
        return 2;
      case RLE_LAYOUT_RLE32:
        return 4;
      default:
        return 1;
    }
  }

  void StartLine(const char *kind, int n, size_t p) {
    out.ResetColumn();
    out.Item("  ", 2);
    out.ItemPrintf("/* %s: %.3d Pixels @ %.3d,%.3d */ ", kind, n, int(p % size_t(xSize)),
                   int(p / size_t(xSize)));
  }

  void Run(size_t p, int r) {
    StartLine("RLE", r, p);
    for (int left = r; left > 0;) {
      int chunk = left > kMaxChunk ? kMaxChunk : left;
      left -= chunk;
      char *q = buf;
      q += std::snprintf(q, 8, "%d, ", chunk);
      q = PixelBytes(q, v[p]);
      out.Item(buf, size_t(q - buf));
      bytes += 1 + BytesPerPixel();
    }
    out.Raw("\r\n", 2);
  }

  void Literal(size_t p, int n) {
    // The comment and the block head are separate items, as the wrapping writer sees them.
    out.ResetColumn();
    out.ItemPrintf("  /* ABS: %.3d Pixels @ %.3d,%.3d */ ", n, int(p % size_t(xSize)),
                   int(p / size_t(xSize)));
    out.ItemPrintf("0, %d, ", n);
    if (layout == RLE_LAYOUT_RLE4) {
      for (int i = 0; i < n; i += 2) {
        unsigned hi = v[p + size_t(i)] & 0xF;
        unsigned lo = i + 1 < n ? (v[p + size_t(i) + 1] & 0xF) : 0;
        char *q = Hex2(buf, hi << 4 | lo);
        out.Item(buf, size_t(q - buf));
      }
      bytes += 2 + (n + 1) / 2;
    } else {
      for (int i = 0; i < n; ++i) {
        char *q = PixelBytes(buf, v[p + size_t(i)]);
        out.Item(buf, size_t(q - buf));
      }
      bytes += 2 + int64_t(n) * BytesPerPixel();
    }
    out.Raw("\r\n", 2);
  }
};

}  // namespace

namespace {

// Compared value per pixel in reading order: the index, the T byte (alpha layout) or the
// whole colour word.
std::vector<uint32_t> RleValues(const CVT_BITMAP *pBitmap, RLE_LAYOUT layout) {
  const size_t total = size_t(pBitmap->xSize) * size_t(pBitmap->ySize);
  std::vector<uint32_t> v(total);
  size_t k = 0;
  for (int y = 0; y < pBitmap->ySize; ++y) {
    const uint8_t *row = CvtBitmap_GetRow(pBitmap, y);
    for (int x = 0; x < pBitmap->xSize; ++x, ++k) {
      if (pBitmap->BitsPerPixel == 8) {
        v[k] = row[x];
        continue;
      }
      const uint8_t *px = row + 4 * x;  // blue, green, red, T
      uint32_t word = uint32_t(px[2]) | uint32_t(px[1]) << 8 | uint32_t(px[0]) << 16 |
                      uint32_t(px[3]) << 24;
      v[k] = layout == RLE_LAYOUT_ALPHA ? word >> 24 : word;
    }
  }
  return v;
}

// The element decisions both outputs share: runs of 3 or more, literal blocks of at most
// 255 pixels that end before a run of 4 or more, a literal of one pixel written as a run.
template <typename Sink>
void RleScan(const std::vector<uint32_t> &v, Sink &sink) {
  const size_t total = v.size();
  // True when the run starting at q is at least kMinRunInBlock long.
  auto longRun = [&](size_t q) {
    if (q + kMinRunInBlock > total) return false;
    for (int i = 1; i < kMinRunInBlock; ++i) {
      if (v[q + size_t(i)] != v[q]) return false;
    }
    return true;
  };
  for (size_t p = 0; p < total;) {
    size_t end = p + 1;
    while (end < total && v[end] == v[p]) ++end;
    size_t r = end - p;
    if (r >= 3) {
      // Runs longer than INT_MAX pixels cannot occur: sides are limited to CVT_MAX_SIDE.
      sink.Run(p, int(r));
      p += r;
      continue;
    }
    size_t n = 0;
    while (n < size_t(kMaxLiteral) && p + n < total && !longRun(p + n)) ++n;
    if (n == 1) {
      sink.Run(p, 1);
    } else {
      sink.Literal(p, int(n));
    }
    p += n;
  }
}

// Raw bytes of the same elements, for the C stream files.
struct BinarySink {
  std::string &out;
  RLE_LAYOUT layout;
  const std::vector<uint32_t> &v;
  const COLOR_CONV *conv;

  void Pixel(uint32_t value) {
    switch (layout) {
      case RLE_LAYOUT_RLE16:
      case RLE_LAYOUT_RLEM16: {
        uint32_t w = conv->pfColor2Index(value);
        out += char(w & 0xFF);
        out += char((w >> 8) & 0xFF);
        break;
      }
      case RLE_LAYOUT_RLE32:
        for (int i = 0; i < 4; ++i) out += char((value >> (8 * i)) & 0xFF);
        break;
      default:
        out += char(value & 0xFF);
    }
  }
  void Run(size_t p, int r) {
    for (int left = r; left > 0;) {
      int chunk = left > kMaxChunk ? kMaxChunk : left;
      left -= chunk;
      out += char(chunk);
      Pixel(v[p]);
    }
  }
  void Literal(size_t p, int n) {
    out += char(0);
    out += char(n);
    if (layout == RLE_LAYOUT_RLE4) {
      for (int i = 0; i < n; i += 2) {
        unsigned hi = v[p + size_t(i)] & 0xF;
        unsigned lo = i + 1 < n ? (v[p + size_t(i) + 1] & 0xF) : 0;
        out += char(hi << 4 | lo);
      }
    } else {
      for (int i = 0; i < n; ++i) Pixel(v[p + size_t(i)]);
    }
  }
};

const COLOR_CONV *RleConv(RLE_LAYOUT layout) {
  if (layout == RLE_LAYOUT_RLE16) return ColorConv_Find("565");
  if (layout == RLE_LAYOUT_RLEM16) return ColorConv_Find("M565");
  return nullptr;
}

}  // namespace

int64_t Rle_Encode(OutChannel &out, const CVT_BITMAP *pBitmap, RLE_LAYOUT layout) {
  Encoder e{out, layout, pBitmap->xSize, RleValues(pBitmap, layout), RleConv(layout), 0, {}};
  const size_t total = e.v.size();
  RleScan(e.v, e);
  if (layout == RLE_LAYOUT_RLE16 || layout == RLE_LAYOUT_RLEM16 || layout == RLE_LAYOUT_RLE32) {
    out.Printf("  0\r\n};  // %lld for %lld pixels\r\n\r\n", static_cast<long long>(e.bytes),
               static_cast<long long>(total));
  } else {
    out.Printf("  0\r\n};  // %lld bytes for %lld pixels\r\n\r\n",
               static_cast<long long>(e.bytes), static_cast<long long>(total));
  }
  return e.bytes;
}

void Rle_EncodeBinary(std::string &out, const CVT_BITMAP *pBitmap, RLE_LAYOUT layout) {
  const std::vector<uint32_t> v = RleValues(pBitmap, layout);
  BinarySink sink{out, layout, v, RleConv(layout)};
  RleScan(v, sink);
}
