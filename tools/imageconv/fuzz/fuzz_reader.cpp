// libFuzzer entry for one image reader, chosen by FUZZ_READER at compile time:
// 1 BMP, 2 GIF, 3 JPEG, 4 PNG, 5 SBMP.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "gif_reader.h"
#include "image_readers.h"
#include "report.h"

namespace {

void Quiet(const char *) {}

// Reads every pixel so that a record with wrong sizes shows up under the sanitizers.
uint32_t Touch(const CVT_BITMAP *p) {
  uint32_t sum = 0;
  for (int y = 0; y < p->ySize; y++) {
    for (int x = 0; x < p->xSize; x++) sum += CvtBitmap_GetColor(p, x, y);
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t NumBytes) {
  static const bool s_init = (CvtReport_SetErrorHook(Quiet), CvtReport_SetStatusHook(Quiet), true);
  (void)s_init;
  volatile uint32_t sink = 0;
#if FUZZ_READER == 2
  // Count the images, then decode the first and the last as the sprite generator would.
  GIF_SCREEN screen = {};
  if (GifReader_Parse(pData, NumBytes, &screen, nullptr, 0) == 0 && screen.NumImages > 0) {
    int count = screen.NumImages;
    for (int index : {0, count - 1}) {
      GIF_FRAME frame;
      screen.NumImages = count;
      if (GifReader_Parse(pData, NumBytes, &screen, &frame, index) == 0) {
        sink = sink + Touch(frame.pBitmap);
        CvtBitmap_Delete(frame.pBitmap);
      }
    }
  }
  CVT_BITMAP *p = GifReader_Read(pData, NumBytes);
#elif FUZZ_READER == 1
  CVT_BITMAP *p = BmpReader_Read(pData, NumBytes);
#elif FUZZ_READER == 3
  CVT_BITMAP *p = JpegReader_Read(pData, NumBytes);
#elif FUZZ_READER == 4
  CVT_BITMAP *p = PngReader_Read(pData, NumBytes);
#else
  CVT_BITMAP *p = SbmpReader_Read(pData, NumBytes);
#endif
  if (p) {
    sink = sink + Touch(p);
    CvtBitmap_Delete(p);
  }
  return 0;
}
