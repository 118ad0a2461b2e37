// Windows bitmap files built byte by byte for tests: any header a test wants to put in front
// of a reader (BuildBmp), and plain well-formed pictures (MakeBmp). Header-only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace testsupport {

using Bytes = std::vector<uint8_t>;

// Writes the `bytes` low bytes of v little-endian at off, growing b as needed.
inline void PutLE(Bytes &b, size_t off, uint32_t v, int bytes) {
  if (b.size() < off + size_t(bytes)) b.resize(off + size_t(bytes), 0);
  for (int i = 0; i < bytes; ++i) b[off + size_t(i)] = uint8_t(v >> (8 * i));
}

// The fields of an info header as they go into the file, faults included: nothing is
// checked or derived except the file size and the pixel offset.
struct BmpFields {
  int32_t width = 2, height = 2;  // a negative height is a top-down file
  uint16_t bits = 8;
  uint32_t compression = 0, imageSize = 0, colorsUsed = 0;
  uint32_t headerSize = 40;     // 40 or larger; the bytes past the first 40 are zero
  std::vector<uint32_t> table;  // colour table entries, or the masks (each 4 bytes)
  Bytes pixels;                 // put after the table as they are
};

inline Bytes BuildBmp(const BmpFields &s) {
  Bytes b = {'B', 'M'};
  const size_t off = 14 + s.headerSize + 4 * s.table.size();
  PutLE(b, 2, uint32_t(off + s.pixels.size()), 4);
  PutLE(b, 10, uint32_t(off), 4);
  PutLE(b, 14, s.headerSize, 4);
  PutLE(b, 18, uint32_t(s.width), 4);
  PutLE(b, 22, uint32_t(s.height), 4);
  PutLE(b, 26, 1, 2);
  PutLE(b, 28, s.bits, 2);
  PutLE(b, 30, s.compression, 4);
  PutLE(b, 34, s.imageSize, 4);
  PutLE(b, 46, s.colorsUsed, 4);
  b.resize(14 + s.headerSize, 0);
  for (uint32_t t : s.table) PutLE(b, b.size(), t, 4);
  b.insert(b.end(), s.pixels.begin(), s.pixels.end());
  return b;
}

// A bottom-up w x h file with a 40-byte header: 8 bits over `palette` when it is not empty,
// else 24 bits. Colours are 0xBBGGRR words; pixel(x, y) (y = 0 is the top row) gives a
// palette index or a colour.
inline Bytes MakeBmp(int w, int h, const std::vector<uint32_t> &palette,
                     const std::function<uint32_t(int x, int y)> &pixel) {
  const bool indexed = !palette.empty();
  BmpFields s;
  s.width = w;
  s.height = h;
  s.bits = indexed ? 8 : 24;
  s.colorsUsed = uint32_t(palette.size());
  for (uint32_t c : palette) s.table.push_back((c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16);
  const size_t stride = (size_t(w) * s.bits / 8 + 3) & ~size_t(3);
  for (int y = h - 1; y >= 0; --y) {
    Bytes row;
    for (int x = 0; x < w; ++x) {
      uint32_t v = pixel(x, y);
      if (indexed) {
        row.push_back(uint8_t(v));
      } else {
        row.insert(row.end(), {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});  // blue, green, red
      }
    }
    row.resize(stride, 0);
    s.pixels.insert(s.pixels.end(), row.begin(), row.end());
  }
  s.imageSize = uint32_t(s.pixels.size());
  return BuildBmp(s);
}

}  // namespace testsupport
