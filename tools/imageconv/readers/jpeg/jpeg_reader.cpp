#include "image_readers.h"
#include "report.h"

// Placeholder until the JPEG reader lands.
CVT_BITMAP *JpegReader_Read(const uint8_t *, size_t) {
  ShowError("JPEG files can not be read by this build.");
  return nullptr;
}
