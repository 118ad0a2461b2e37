/*
 * Creates, copies and frees image records, and reads and writes their pixels and palette. A record
 * holds three allocations: the record itself, the pixel buffer, and a 40-byte bitmap header
 * followed by 4-byte palette entries. Create fills the header from the size, and Delete frees
 * everything including any census. GetRow turns top-based y into the bottom-up memory row, and
 * every pixel accessor goes through it. The accessors translate the stored bytes blue, green, red,
 * T into colour words 0xTTBBGGRR, and ignore coordinates or indices out of range instead of
 * failing.
 */
#include "cvt_bitmap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "color_census.h"
#include "hostlib/byte_order.h"
#include "report.h"

namespace {

// Palette entries start right after the header, at offset 40 + 4 * i.
constexpr int kHeaderSize = 40;

uint8_t *PalEntry(const CVT_BITMAP *pBitmap, int i) { return pBitmap->pInfo + kHeaderSize + 4 * i; }

// A null record counts as outside, so the pixel accessors return 0 or do nothing for it.
bool Inside(const CVT_BITMAP *pBitmap, int x, int y) {
  return pBitmap && x >= 0 && y >= 0 && x < pBitmap->xSize && y < pBitmap->ySize;
}

}  // namespace

CVT_BITMAP *CvtBitmap_Create(int32_t xSize, int32_t ySize, int32_t NumColors) {
  if (xSize < 1 || ySize < 1 || xSize > CVT_MAX_SIDE || ySize > CVT_MAX_SIDE) return nullptr;
  if (NumColors < 0 || NumColors > 256) return nullptr;
  CVT_BITMAP *p = static_cast<CVT_BITMAP *>(std::calloc(1, sizeof(CVT_BITMAP)));
  if (!p) return nullptr;
  p->xSize = xSize;
  p->ySize = ySize;
  p->NumColors = NumColors;
  p->BitsPerPixel = NumColors ? 8 : 32;
  // Rows are padded to a multiple of 4 bytes: at 8 bits per pixel, xSize 5 gives (40 + 31) / 32 =
  // 2 words, so 8 bytes; at 32 bits a row is always 4 * xSize.
  p->BytesPerLine = ((p->BitsPerPixel * xSize + 31) / 32) * 4;
  size_t imageSize = size_t(p->BytesPerLine) * size_t(ySize);
  p->pData = static_cast<uint8_t *>(std::calloc(imageSize, 1));
  // No huge-page advice here: a record is written once, row after row, and on virtual
  // machines that hand free memory back to their host a huge page must be backed again
  // as a whole at its first write, which made loading a large image up to three times
  // slower right after another program had ended.
  p->pInfo = static_cast<uint8_t *>(std::calloc(kHeaderSize + 4 * size_t(NumColors), 1));
  // Delete can take this partial record because calloc left the missing pointers, and pCensus,
  // null.
  if (!p->pData || !p->pInfo) {
    CvtBitmap_Delete(p);
    return nullptr;
  }
  uint8_t *h = p->pInfo;
  hostlib::WriteLE32(h + 0, kHeaderSize);
  hostlib::WriteLE32(h + 4, uint32_t(xSize));
  // A positive height marks the rows as stored bottom-up, matching GetRow.
  hostlib::WriteLE32(h + 8, uint32_t(ySize));
  h[12] = 1;  // planes
  h[14] = uint8_t(p->BitsPerPixel);
  hostlib::WriteLE32(h + 20, uint32_t(imageSize));
  hostlib::WriteLE32(h + 32, uint32_t(NumColors));
  return p;
}

void CvtBitmap_Delete(CVT_BITMAP *pBitmap) {
  if (!pBitmap) return;
  std::free(pBitmap->pData);
  std::free(pBitmap->pInfo);
  delete pBitmap->pCensus;
  std::free(pBitmap);
}

CVT_BITMAP *CvtBitmap_Copy(const CVT_BITMAP *pBitmap) {
  if (!pBitmap) return nullptr;
  CVT_BITMAP *p = CvtBitmap_Create(pBitmap->xSize, pBitmap->ySize, pBitmap->NumColors);
  if (!p) return nullptr;
  std::memcpy(p->pData, pBitmap->pData, size_t(p->BytesPerLine) * size_t(p->ySize));
  // The source header and palette overwrite the ones Create wrote; NumUsedColors and pCensus stay
  // zero from calloc.
  std::memcpy(p->pInfo, pBitmap->pInfo, kHeaderSize + 4 * size_t(p->NumColors));
  p->HasAlpha = pBitmap->HasAlpha;
  p->HasTrans = pBitmap->HasTrans;
  return p;
}

uint8_t *CvtBitmap_GetRow(CVT_BITMAP *pBitmap, int y) {
  // No bounds check: y = 0 is the last row in memory, and y outside 0..ySize-1 points outside
  // pData.
  return pBitmap->pData + size_t(pBitmap->ySize - 1 - y) * size_t(pBitmap->BytesPerLine);
}

const uint8_t *CvtBitmap_GetRow(const CVT_BITMAP *pBitmap, int y) {
  return pBitmap->pData + size_t(pBitmap->ySize - 1 - y) * size_t(pBitmap->BytesPerLine);
}

uint32_t CvtBitmap_GetPixel(const CVT_BITMAP *pBitmap, int x, int y) {
  if (!Inside(pBitmap, x, y)) return 0;
  const uint8_t *row = CvtBitmap_GetRow(pBitmap, y);
  if (pBitmap->BitsPerPixel == 8) return row[x];
  const uint8_t *p = row + 4 * x;
  // Bytes blue, green, red, T make the word 0xTTBBGGRR.
  return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16 | uint32_t(p[3]) << 24;
}

void CvtBitmap_SetPixel(CVT_BITMAP *pBitmap, int x, int y, uint32_t value) {
  if (!Inside(pBitmap, x, y)) return;
  uint8_t *row = CvtBitmap_GetRow(pBitmap, y);
  if (pBitmap->BitsPerPixel == 8) {
    row[x] = uint8_t(value);
    return;
  }
  uint8_t *p = row + 4 * x;
  p[0] = uint8_t(value >> 16);
  p[1] = uint8_t(value >> 8);
  p[2] = uint8_t(value);
  p[3] = uint8_t(value >> 24);
}

CVT_COLOR CvtBitmap_GetPalEntry(const CVT_BITMAP *pBitmap, int i) {
  // Reading an unused index yields 0, so GetColor on a palette index beyond NumColors also gives
  // 0.
  if (!pBitmap || i < 0 || i >= pBitmap->NumColors) return 0;
  const uint8_t *e = PalEntry(pBitmap, i);
  return uint32_t(e[2]) | uint32_t(e[1]) << 8 | uint32_t(e[0]) << 16 | uint32_t(e[3]) << 24;
}

void CvtBitmap_SetPalEntry(CVT_BITMAP *pBitmap, int i, CVT_COLOR color) {
  if (!pBitmap || i < 0 || i >= pBitmap->NumColors) return;
  uint8_t *e = PalEntry(pBitmap, i);
  e[0] = uint8_t(color >> 16);
  e[1] = uint8_t(color >> 8);
  e[2] = uint8_t(color);
  e[3] = uint8_t(color >> 24);
}

CVT_COLOR CvtBitmap_GetColor(const CVT_BITMAP *pBitmap, int x, int y) {
  uint32_t v = CvtBitmap_GetPixel(pBitmap, x, y);
  return pBitmap && pBitmap->NumColors ? CvtBitmap_GetPalEntry(pBitmap, int(v)) : v;
}

bool CvtBitmap_CheckSize(long long w, long long h) {
  // 16384 x 4096 is exactly 64 Mi pixels and passes; 16384 x 4097 fails on the pixel limit.
  if (w <= CVT_MAX_SIDE && h <= CVT_MAX_SIDE && w * h <= CVT_MAX_PIXELS) return true;
  char acText[160];
  std::snprintf(acText, sizeof(acText),
                "Image too large: %lld x %lld pixels (at most %d per side and %lld pixels).", w, h,
                int(CVT_MAX_SIDE), CVT_MAX_PIXELS);
  ShowError(acText);
  return false;
}
