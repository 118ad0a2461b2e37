// Windows bitmap and palette files.
#include <string>

#include "dib.h"
#include "image_files.h"

namespace {

// Appends v little-endian, lowest byte first, for example 0x12345678 gives the bytes 78 56 34 12.
void Put32(std::string &s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}

}  // namespace

int BmpFile_Write(hostlib::TextOut &out, const CVT_BITMAP *p) {
  if (!p) return 1;
  const std::vector<uint8_t> dib = CvtBitmap_PackDib(p);
  std::string head = "BM";
  // Total file size is the 14-byte file header plus the packed DIB.
  Put32(head, uint32_t(14 + dib.size()));
  Put32(head, 0);
  // The pixel data offset is 14+40=54 bytes of headers plus 4 bytes per palette entry.
  Put32(head, uint32_t(54 + 4 * p->NumColors));
  out.Write(head.data(), head.size());
  out.Write(reinterpret_cast<const char *>(dib.data()), dib.size());
  return 0;
}

int PaletteFile_Write(hostlib::TextOut &out, const CVT_BITMAP *p) {
  if (!p || p->NumColors < 1) return 1;
  // A one-colour palette is padded to two entries by repeating entry 0.
  const int n = p->NumColors < 2 ? 2 : p->NumColors;
  std::string s = "ZantoPal";
  Put32(s, uint32_t(n));
  Put32(s, 0);
  for (int i = 0; i < n; ++i) Put32(s, CvtBitmap_GetPalEntry(p, i < p->NumColors ? i : 0));
  out.Write(s.data(), s.size());
  return 0;
}
