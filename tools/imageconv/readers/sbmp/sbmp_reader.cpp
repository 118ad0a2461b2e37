// Run-length stream bitmaps (".sbmp"): an 8-byte header ("SB", width, height, colour
// count, little-endian), the colour table, then runs of (count, index) or (count, BGR).
#include <cstddef>
#include <cstdint>

#include "hostlib/byte_order.h"
#include "image_readers.h"
#include "report.h"

CVT_BITMAP *SbmpReader_Read(const uint8_t *pData, size_t NumBytes) {
  if (NumBytes > 8000000) {
    ShowError("File too long");
    return nullptr;
  }
  if (!pData || NumBytes < 8) {
    ShowError("File too short (Incomplete header)");
    return nullptr;
  }
  if (pData[0] != 'S' || pData[1] != 'B') {
    ShowError("Illegal file header !");
    return nullptr;
  }
  int w = hostlib::ReadLE16(pData + 2);
  int h = hostlib::ReadLE16(pData + 4);
  int n = hostlib::ReadLE16(pData + 6);
  if (NumBytes < 8 + 3 * size_t(n)) {
    ShowError("File too short (Incomplete or missing color table)");
    return nullptr;
  }
  // Sizes the record cannot hold: an empty image or a palette beyond 256 entries.
  if (w == 0 || h == 0 || n > 256) {
    ShowError("Illegal file header !");
    CvtReport_SetReason(n > 256 ? "the colour table has more than 256 entries"
                                : "the image has no pixels");
    return nullptr;
  }
  if (!CvtBitmap_CheckSize(w, h)) return nullptr;
  CVT_BITMAP *p = CvtBitmap_Create(w, h, n);
  if (!p) return nullptr;
  const uint8_t *s = pData + 8;
  for (int i = 0; i < n; i++, s += 3) {
    CvtBitmap_SetPalEntry(p, i, CVT_COLOR(s[0]) | (CVT_COLOR(s[1]) << 8) | (CVT_COLOR(s[2]) << 16));
  }
  const uint8_t *pEnd = pData + NumBytes;
  const size_t recordSize = n ? 3 : 5;
  const long long total = (long long)w * h;
  long long filled = 0;
  while (filled < total) {
    if (size_t(pEnd - s) < recordSize) {
      ShowError("File too short (Missing data)");
      break;
    }
    long long count = hostlib::ReadLE16(s);
    uint32_t value = n ? s[2] : (uint32_t(s[2]) | (uint32_t(s[3]) << 8) | (uint32_t(s[4]) << 16));
    s += recordSize;
    if (count > total - filled) count = total - filled;  // runs past the last pixel drop
    for (long long i = 0; i < count; i++, filled++) {
      CvtBitmap_SetPixel(p, int(filled % w), int(filled / w), value);
    }
  }
  return p;
}
