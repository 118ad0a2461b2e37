/*
 * Packs an image into a DIB byte buffer: the header, the palette, then the rows bottom to top,
 * each row written by the branch for its bit depth.
 */
#include "dib.h"

#include <cstring>

#include "hostlib/byte_order.h"

std::vector<uint8_t> CvtBitmap_PackDib(const CVT_BITMAP *pBitmap) {
  std::vector<uint8_t> out;
  if (!pBitmap) return out;
  const int n = pBitmap->NumColors;
  // Example: 2 colours give 1 bit, 16 give 4, 17 give 8.
  const int bits = n == 0 ? (pBitmap->HasAlpha ? 32 : 24) : (n <= 2 ? 1 : (n <= 16 ? 4 : 8));
  const int xSize = pBitmap->xSize, ySize = pBitmap->ySize;
  // Rows round up to whole 32-bit words: 10 pixels at 4 bits are 40 bits, (40 + 31) / 32 = 2
  // words, so 8 bytes.
  const size_t stride = ((size_t(bits) * size_t(xSize) + 31) / 32) * 4;
  const size_t headerBytes = 40 + 4 * size_t(n);
  // Zero-filled, so row padding, the header fields left unset and each palette entry's fourth byte
  // stay 0, and the 1- and 4-bit ORs start from clear bytes.
  out.assign(headerBytes + stride * size_t(ySize), 0);
  uint8_t *h = out.data();
  hostlib::WriteLE32(h, 40);
  hostlib::WriteLE32(h + 4, uint32_t(xSize));
  hostlib::WriteLE32(h + 8, uint32_t(ySize));
  h[12] = 1;
  h[14] = uint8_t(bits);
  hostlib::WriteLE32(h + 32, uint32_t(n));
  for (int i = 0; i < n; ++i) {
    CVT_COLOR c = CvtBitmap_GetPalEntry(pBitmap, i);
    uint8_t *e = h + 40 + 4 * i;
    // A CVT_COLOR holds red in its low byte, but a DIB entry starts with blue.
    e[0] = uint8_t(c >> 16);
    e[1] = uint8_t(c >> 8);
    e[2] = uint8_t(c);
  }
  for (int y = 0; y < ySize; ++y) {
    const uint8_t *s = CvtBitmap_GetRow(pBitmap, y);
    // Image row y lands at DIB row ySize - 1 - y because DIB rows run bottom to top.
    uint8_t *d = out.data() + headerBytes + size_t(ySize - 1 - y) * stride;
    switch (bits) {
      case 1:
        for (int x = 0; x < xSize; ++x)
          if (s[x] & 1) d[x >> 3] |= uint8_t(0x80 >> (x & 7));
        break;
      case 4:
        for (int x = 0; x < xSize; ++x) d[x >> 1] |= uint8_t((s[x] & 15) << ((x & 1) ? 0 : 4));
        break;
      case 8:
        std::memcpy(d, s, size_t(xSize));
        break;
      case 24:
        // Source pixels take 4 bytes (blue, green, red, T), and the first three are already in DIB
        // order.
        for (int x = 0; x < xSize; ++x) std::memcpy(d + 3 * x, s + 4 * x, 3);
        break;
      default:
        for (int x = 0; x < xSize; ++x) {
          std::memcpy(d + 4 * x, s + 4 * x, 3);
          d[4 * x + 3] = uint8_t(255 - s[4 * x + 3]);
        }
    }
  }
  return out;
}
