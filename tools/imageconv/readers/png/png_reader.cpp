#include "image_readers.h"
#include "report.h"

// Placeholder until the PNG reader lands.
CVT_BITMAP *PngReader_Read(const uint8_t *, size_t) {
  ShowError("PNG files can not be read by this build.");
  return nullptr;
}
CVT_BITMAP *SbmpReader_Read(const uint8_t *, size_t) {
  ShowError("SBMP files can not be read by this build.");
  return nullptr;
}
