// The image converter's one current image and its palette.
//
// Pixel storage follows the device-independent bitmap layout so the window can draw the
// record directly: row y (0 = top) lives at memory row ySize - 1 - y; 8-bit pixels are
// palette indices, 32-bit pixels are the bytes blue, green, red, T.
#pragma once

#include <cstdint>
#include <memory>

typedef uint32_t CVT_COLOR;  // 0xTTBBGGRR, T = 0 opaque, 255 fully transparent

struct CVT_COLOR_CENSUS;  // color_census.h

struct CVT_BITMAP {
  int32_t xSize;
  int32_t ySize;
  uint8_t HasTrans;       // palette index 0 is the transparent colour
  int32_t BytesPerLine;   // ((BitsPerPixel * xSize + 31) / 32) * 4
  int32_t NumColors;      // 0: true colour; else 1..256 palette entries
  int32_t NumUsedColors;  // cached count of distinct colours; 0 = not counted yet
  int32_t BitsPerPixel;   // 8 with a palette, else 32
  int32_t HasAlpha;       // the T bytes of the pixels are meaningful
  uint8_t *pData;         // BytesPerLine * ySize bytes
  uint8_t *pInfo;         // 40-byte DIB header + NumColors entries (blue, green, red, T)
  // The distinct colours a decoder gathered while writing the pixels, or nullptr; owned,
  // never copied, and taken over by the document when the record becomes current.
  CVT_COLOR_CENSUS *pCensus;
};

struct CVT_PALETTE {
  int NumEntries;  // 1..256
  CVT_COLOR aColor[256];
};

// Largest accepted width or height; readers refuse larger images with a clear message.
constexpr int32_t CVT_MAX_SIDE = 16384;
// Largest accepted number of pixels: decoders need up to 8 bytes per pixel (the record's
// 4 plus their own planes or coefficients).
constexpr long long CVT_MAX_PIXELS = 64LL * 1024 * 1024;

// True when an image of w x h pixels is within both limits; otherwise reports "Image too
// large: ..." through ShowError and returns false.
bool CvtBitmap_CheckSize(long long w, long long h);

// Returns a zero-filled record, or nullptr when the size is not 1..CVT_MAX_SIDE per side,
// NumColors is not 0..256, or memory runs out.
CVT_BITMAP *CvtBitmap_Create(int32_t xSize, int32_t ySize, int32_t NumColors);
void CvtBitmap_Delete(CVT_BITMAP *pBitmap);  // nullptr allowed

// The one owner of an image record in host code: a call that consumes its source is given
// `ptr.release()`, one that keeps it `ptr.get()`.
struct CvtBitmapDeleter {
  void operator()(CVT_BITMAP *p) const { CvtBitmap_Delete(p); }
};
using CvtBitmapPtr = std::unique_ptr<CVT_BITMAP, CvtBitmapDeleter>;
// Hands `source` to `fn`, a conversion that consumes its source when it succeeds (frees it,
// or returns it as the result) and leaves it alone when it fails (nullptr). The source is
// gone either way, with no double free: a caller that still needs it passes a copy.
template <typename Fn>
CvtBitmapPtr CvtBitmap_Consume(CvtBitmapPtr source, Fn fn) {
  CvtBitmapPtr result(fn(source.get()));
  if (result) (void)source.release();
  return result;
}
// Same size, palette, pixels, HasAlpha and HasTrans; NumUsedColors starts at 0. nullptr when
// pBitmap is nullptr or memory runs out.
CVT_BITMAP *CvtBitmap_Copy(const CVT_BITMAP *pBitmap);

// Raw pixel value (index, or colour word); 0 outside the image.
uint32_t CvtBitmap_GetPixel(const CVT_BITMAP *pBitmap, int x, int y);
// Stores the raw value (low byte for palette images); outside coordinates are ignored.
void CvtBitmap_SetPixel(CVT_BITMAP *pBitmap, int x, int y, uint32_t value);
// The pixel's colour word: its palette entry for palette images.
CVT_COLOR CvtBitmap_GetColor(const CVT_BITMAP *pBitmap, int x, int y);
// Palette entry i as a colour word; 0 (and no change) for i outside 0..NumColors-1.
CVT_COLOR CvtBitmap_GetPalEntry(const CVT_BITMAP *pBitmap, int i);
void CvtBitmap_SetPalEntry(CVT_BITMAP *pBitmap, int i, CVT_COLOR color);
// Pointer to the first byte of image row y (0 = top); requires 0 <= y < ySize. For loops
// over whole images: BytesPerLine bytes, pixels as stored (index, or blue, green, red, T).
uint8_t *CvtBitmap_GetRow(CVT_BITMAP *pBitmap, int y);
const uint8_t *CvtBitmap_GetRow(const CVT_BITMAP *pBitmap, int y);
