// jpeg_decode_file IN [OUT.ppm]: decodes IN and writes its pixels as binary PPM (to OUT,
// or nowhere), for whole-process timing and pixel comparison against other decoders.
// jpeg_decode_file --make-test-picture OUT.ppm: writes the 12-megapixel benchmark picture.
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_image.h"
#include "image_readers.h"

int main(int argc, char **argv) {
  if (argc == 3 && std::strcmp(argv[1], "--make-test-picture") == 0) {
    return WriteBenchPpm(argv[2]) ? 0 : 1;
  }
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s IN.jpg [OUT.ppm]\n", argv[0]);
    return 2;
  }
  FILE *in = std::fopen(argv[1], "rb");
  if (!in) {
    std::fprintf(stderr, "%s: cannot open %s\n", argv[0], argv[1]);
    return 1;
  }
  // One read into a buffer of the file's size, as the program's loader does.
  std::vector<uint8_t> data;
  if (std::fseek(in, 0, SEEK_END) == 0) {
    long size = std::ftell(in);
    if (size > 0 && std::fseek(in, 0, SEEK_SET) == 0) {
      data.resize(size_t(size));
      data.resize(std::fread(data.data(), 1, data.size(), in));
    }
  }
  std::fclose(in);
  CVT_BITMAP *p = JpegReader_Read(data.data(), data.size());
  if (!p) {
    std::fprintf(stderr, "%s: cannot decode %s\n", argv[0], argv[1]);
    return 1;
  }
  int rc = 0;
  if (argc == 3) {
    FILE *f = std::fopen(argv[2], "wb");
    if (!f) return 1;
    std::fprintf(f, "P6\n%d %d\n255\n", p->xSize, p->ySize);
    std::vector<uint8_t> row(size_t(p->xSize) * 3);
    for (int y = 0; y < p->ySize; y++) {
      const uint8_t *s = CvtBitmap_GetRow(p, y);
      for (int x = 0; x < p->xSize; x++) {
        row[size_t(x) * 3 + 0] = s[x * 4 + 2];
        row[size_t(x) * 3 + 1] = s[x * 4 + 1];
        row[size_t(x) * 3 + 2] = s[x * 4 + 0];
      }
      std::fwrite(row.data(), 1, row.size(), f);
    }
    if (std::fclose(f) != 0) rc = 1;
  }
  CvtBitmap_Delete(p);
  return rc;
}
