// libFuzzer entry for the palette file loader: the input is written to a file in a private
// temporary folder and loaded. A failed load leaves the palette as it was; a good one holds
// 2..256 colours, and an image mapped onto it as the custom palette uses only its entries.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cvt_bitmap.h"
#include "palette_file.h"
#include "report.h"
#include "support/test_support.h"

namespace {

void Quiet(const char *) {}

uint32_t U32(const uint8_t *p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string s_file;

void Setup() {
  CvtReport_SetErrorHook(Quiet);
  CvtReport_SetStatusHook(Quiet);
  static const testsupport::TempDir dir("palette_fuzz");  // removed at exit
  if (dir.Path().empty()) std::abort();
  s_file = dir / "fuzz.GUIPal";
}

}  // namespace

int FuzzPaletteOne(const uint8_t *pData, size_t NumBytes) {
  static const bool s_init = (Setup(), true);
  (void)s_init;
  std::FILE *f = std::fopen(s_file.c_str(), "wb");
  if (!f) std::abort();
  if (NumBytes && std::fwrite(pData, 1, NumBytes, f) != NumBytes) std::abort();
  std::fclose(f);

  CVT_PALETTE pal, before;
  pal.NumEntries = 7;
  for (int i = 0; i < 256; ++i) pal.aColor[i] = 0x01010101u * uint32_t(i);
  before = pal;
  if (CvtPalette_Load(s_file.c_str(), &pal) != 0 || NumBytes == 0) {
    if (std::memcmp(&pal, &before, sizeof pal) != 0) std::abort();
    return 0;
  }
  // The file's own words: the count at 8, the colours from 16 on; the rest untouched.
  if (pal.NumEntries < 2 || pal.NumEntries > 256 || NumBytes < 16 + 4 * size_t(pal.NumEntries) ||
      uint32_t(pal.NumEntries) != U32(pData + 8))
    std::abort();
  for (int i = 0; i < 256; ++i)
    if (pal.aColor[i] != (i < pal.NumEntries ? U32(pData + 16 + 4 * i) : before.aColor[i])) std::abort();

  if (CvtPalette_Load(s_file.c_str(), nullptr) != 0) std::abort();
  const CVT_PALETTE *custom = CvtPalette_GetCustom();
  if (custom->NumEntries != pal.NumEntries ||
      std::memcmp(custom->aColor, pal.aColor, sizeof(CVT_COLOR) * size_t(pal.NumEntries)) != 0)
    std::abort();
  CVT_BITMAP *image = CvtBitmap_Create(16, 4, 0);
  if (!image) std::abort();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x) CvtBitmap_SetPixel(image, x, y, 0x00102030u * uint32_t(x + 16 * y));
  CVT_BITMAP *mapped = CvtBitmap_MapToCustomPalette(image);
  if (!mapped) std::abort();
  if (mapped->NumColors < 1 || mapped->NumColors > custom->NumEntries) std::abort();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x)
      if (int(CvtBitmap_GetPixel(mapped, x, y)) >= mapped->NumColors) std::abort();
  CvtBitmap_Delete(mapped);
  return 0;
}

#ifndef FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t NumBytes) {
  return FuzzPaletteOne(pData, NumBytes);
}
#endif
