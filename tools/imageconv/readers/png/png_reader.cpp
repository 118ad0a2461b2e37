// PNG files: the common large ones through the fast decoder, everything else (and all that
// it leaves aside) through libpng.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "image_readers.h"
#include "png_fast.h"
#include "report.h"

namespace {

// Ancillary chunks (profiles, compressed text) may not make libpng allocate more.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;

/*---- PNG ----*/

struct PNG_SOURCE {
  const uint8_t *pData;
  size_t NumBytes;
  size_t Pos;
};

void _ReadData(png_structp png, png_bytep pOut, png_size_t NumBytes) {
  PNG_SOURCE *pSrc = static_cast<PNG_SOURCE *>(png_get_io_ptr(png));
  if (NumBytes > pSrc->NumBytes - pSrc->Pos) png_error(png, "Read Error");
  std::memcpy(pOut, pSrc->pData + pSrc->Pos, NumBytes);
  pSrc->Pos += NumBytes;
}

void _OnError(png_structp png, png_const_charp pMessage) {
  char acText[300];
  std::snprintf(acText, sizeof(acText), "libpng error: %s\n", pMessage);
  ShowError(acText);
  png_longjmp(png, 1);
}

void _OnWarning(png_structp, png_const_charp) {}

// The decoding proper; libpng errors jump back to its setjmp, so everything it allocates
// lives in `pRows` / `ppBitmap` owned by the caller.
bool _DecodePng(png_structp png, png_infop info, png_bytep *ppRows, png_bytep pPixels,
                CVT_BITMAP **ppBitmap);

}  // namespace

CVT_BITMAP *PngReader_Read(const uint8_t *pData, size_t NumBytes) {
  bool handled;
  CVT_BITMAP *pFast = PngFast_Read(pData, NumBytes, &handled);
  return handled ? pFast : PngReader_ReadWithLibpng(pData, NumBytes);
}

CVT_BITMAP *PngReader_ReadWithLibpng(const uint8_t *pData, size_t NumBytes) {
  if (!pData || NumBytes < 14) return nullptr;
  if (png_sig_cmp(pData, 0, 8) != 0) return nullptr;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, _OnError, _OnWarning);
  if (!png) return nullptr;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return nullptr;
  }
  PNG_SOURCE src = {pData, NumBytes, 0};
  png_set_read_fn(png, &src, _ReadData);
  // Limits against hostile headers: libpng refuses larger images and chunks itself.
  png_set_user_limits(png, CVT_MAX_SIDE, CVT_MAX_SIDE);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_chunk_cache_max(png, 1000);

  // Buffers are owned out here so an error jump cannot leak them.
  struct Owned {
    png_bytep *ppRows = nullptr;
    png_bytep pPixels = nullptr;
    CVT_BITMAP *pBitmap = nullptr;
  };
  Owned *pOwned = new Owned;
  CVT_BITMAP *volatile pResult = nullptr;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (CvtBitmap_CheckSize(w, h)) {
      pOwned->ppRows = static_cast<png_bytep *>(std::malloc(sizeof(png_bytep) * h));
      pOwned->pPixels = static_cast<png_bytep>(std::malloc(size_t(w) * h * 4));
      if (pOwned->ppRows && pOwned->pPixels &&
          _DecodePng(png, info, pOwned->ppRows, pOwned->pPixels, &pOwned->pBitmap)) {
        pResult = pOwned->pBitmap;
        pOwned->pBitmap = nullptr;
      }
    }
  }
  CvtBitmap_Delete(pOwned->pBitmap);
  std::free(pOwned->ppRows);
  std::free(pOwned->pPixels);
  delete pOwned;
  png_destroy_read_struct(&png, &info, nullptr);
  return pResult;
}

namespace {

bool _DecodePng(png_structp png, png_infop info, png_bytep *ppRows, png_bytep pPixels,
                CVT_BITMAP **ppBitmap) {
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  int colorType = png_get_color_type(png, info);
  int bitDepth = png_get_bit_depth(png, info);
  // RGB and RGBA files without a transparent colour decode straight into the record's
  // rows: libpng puts blue first, adds T = 0 to RGB and turns alpha into T = 255 - alpha,
  // the bytes the copy below would write, without the second image in memory.
  const bool direct = (colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_RGB_ALPHA) &&
                      !png_get_valid(png, info, PNG_INFO_tRNS);
  if (bitDepth == 16) png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (bitDepth < 8 && colorType == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  png_color_16p pBackground;
  if (!(colorType & PNG_COLOR_MASK_ALPHA) && png_get_bKGD(png, info, &pBackground)) {
    png_set_background(png, pBackground, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
  }
  double fileGamma;
  if (png_get_gAMA(png, info, &fileGamma)) png_set_gamma(png, 2.2, fileGamma);
  if (direct) {
    png_set_bgr(png);
    if (colorType == PNG_COLOR_TYPE_RGB)
      png_set_filler(png, 0, PNG_FILLER_AFTER);
    else
      png_set_invert_alpha(png);
  }
  png_read_update_info(png, info);
  if (direct) {
    if (png_get_rowbytes(png, info) != size_t(w) * 4)
      png_error(png, "unexpected row layout after transformations");
    CVT_BITMAP *p = CvtBitmap_Create(int32_t(w), int32_t(h), 0);
    if (!p) return false;
    *ppBitmap = p;
    for (png_uint_32 y = 0; y < h; y++) ppRows[y] = CvtBitmap_GetRow(p, int(y));
    png_read_image(png, ppRows);
    png_read_end(png, nullptr);
    p->HasAlpha = colorType == PNG_COLOR_TYPE_RGB_ALPHA;
    return true;
  }

  int channels = png_get_channels(png, info);
  size_t rowBytes = png_get_rowbytes(png, info);
  if ((channels != 3 && channels != 4) || rowBytes != size_t(w) * size_t(channels)) {
    png_error(png, "unexpected row layout after transformations");
  }
  for (png_uint_32 y = 0; y < h; y++) ppRows[y] = pPixels + size_t(y) * rowBytes;
  png_read_image(png, ppRows);
  png_read_end(png, nullptr);

  CVT_BITMAP *p = CvtBitmap_Create(int32_t(w), int32_t(h), 0);
  if (!p) return false;
  *ppBitmap = p;
  bool anyAlpha = false;
  for (png_uint_32 y = 0; y < h; y++) {
    const uint8_t *s = ppRows[y];
    uint8_t *d = CvtBitmap_GetRow(p, int(y));
    for (png_uint_32 x = 0; x < w; x++, s += channels, d += 4) {
      uint8_t a = channels == 4 ? s[3] : 255;
      d[0] = s[2];
      d[1] = s[1];
      d[2] = s[0];
      d[3] = uint8_t(255 - a);
      if (channels == 4 && a != 0) anyAlpha = true;
    }
  }
  p->HasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) || anyAlpha;
  return true;
}

}  // namespace
