// pixmold: placeholder entry until the command line lands. Loads each named BMP file
// through the image core and prints what was loaded.
#include <cstdio>
#include <string>

#include "hostlib/atomic_file.h"
#include "image_readers.h"

int main(int argc, char **argv) {
  int failures = 0;
  for (int i = 1; i < argc; ++i) {
    std::string data, error;
    if (!hostlib::ReadFile(argv[i], data, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      ++failures;
      continue;
    }
    CVT_BITMAP *p = BmpReader_Read(reinterpret_cast<const uint8_t *>(data.data()), data.size());
    if (!p) {
      ++failures;
      continue;
    }
    std::printf("%s: %d x %d, %d colours\n", argv[i], p->xSize, p->ySize, p->NumColors);
    CvtBitmap_Delete(p);
  }
  return failures ? 1 : 0;
}
