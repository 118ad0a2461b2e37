#include "image_readers.h"
#include "report.h"

// Placeholder until the BMP reader lands.
CVT_BITMAP *BmpReader_Read(const uint8_t *, size_t) {
  ShowError("BMP files can not be read by this build.");
  return nullptr;
}
