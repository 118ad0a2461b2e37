#include "image_readers.h"
#include "report.h"

// Placeholder until the GIF reader lands.
CVT_BITMAP *GifReader_Read(const uint8_t *, size_t) {
  ShowError("GIF files can not be read by this build.");
  return nullptr;
}
