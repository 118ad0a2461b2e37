/*
 * Encodes a bitmap as a PNG through libpng and sends the bytes to a hostlib TextOut. PngFile_Write
 * converts the picture to true colour, creates libpng's write and info structs and routes output
 * through _WriteData. _Encode then sets the header and compression, rebuilds each row as RGBA and
 * writes it. Any libpng error goes to _OnError, which reports it and long-jumps back to _Encode's
 * setjmp so that it returns false. PngFile_Write then destroys the structs, and the unique_ptr
 * deletes the converted bitmap.
 */
#include "png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include "alpha_ops.h"
#include "report.h"

namespace {

void _WriteData(png_structp png, png_bytep pData, png_size_t NumBytes) {
  auto *out = static_cast<hostlib::TextOut *>(png_get_io_ptr(png));
  out->Write(reinterpret_cast<const char *>(pData), NumBytes);
  // A short write becomes a libpng error, which ends in _OnError's longjmp and makes the encode
  // fail.
  if (!out->Ok()) png_error(png, "Not all data could be writen");
}

void _Flush(png_structp) {}

void _OnError(png_structp png, png_const_charp pMessage) {
  char acText[300];
  std::snprintf(acText, sizeof(acText), "Error writing PNG: %s\n", pMessage);
  ShowError(acText);
  png_longjmp(png, 1);
}

void _OnWarning(png_structp, png_const_charp) {}

struct BitmapDeleter {
  void operator()(CVT_BITMAP *p) const { CvtBitmap_Delete(p); }
};

// libpng's error path jumps here; everything it must free is owned by the caller.
bool _Encode(png_structp png, png_infop info, const CVT_BITMAP *p, std::vector<png_byte> &row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_compression_level(png, 9);
  png_set_compression_mem_level(png, 8);
  png_set_compression_strategy(png, 0);
  png_set_compression_window_bits(png, 15);
  png_set_compression_method(png, 8);
  png_set_compression_buffer_size(png, 8192);
  png_set_IHDR(png, info, png_uint_32(p->xSize), png_uint_32(p->ySize), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_invert_alpha(png);  // T is stored; PNG wants alpha = 255 - T
  for (int y = 0; y < p->ySize; ++y) {
    const uint8_t *s = CvtBitmap_GetRow(p, y);
    for (int x = 0; x < p->xSize; ++x) {
      // Source pixels are stored as blue, green, red, T, so the first and third bytes are swapped
      // to give R, G, B, T.
      row[size_t(4 * x)] = s[4 * x + 2];
      row[size_t(4 * x + 1)] = s[4 * x + 1];
      row[size_t(4 * x + 2)] = s[4 * x];
      row[size_t(4 * x + 3)] = s[4 * x + 3];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

int PngFile_Write(hostlib::TextOut &out, const CVT_BITMAP *pBitmap) {
  std::unique_ptr<CVT_BITMAP, BitmapDeleter> tc(CvtAlpha_ToOutputTrueColor(pBitmap));
  if (!tc) return 1;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, _OnError, _OnWarning);
  if (!png) return 1;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return 1;
  }
  png_set_write_fn(png, &out, _WriteData, _Flush);
  // One reusable row buffer of 4 bytes per pixel, for example 2560 bytes for a width of 640.
  std::vector<png_byte> row(size_t(tc->xSize) * 4);
  const bool ok = _Encode(png, info, tc.get(), row);
  // This runs after both a normal return and a long-jump return, so the structs are freed once on
  // either path.
  png_destroy_write_struct(&png, &info);
  return ok ? 0 : 1;
}
