/*
 * Alpha-channel operations on CVT_BITMAP images, which hold transparency T in the top byte of each
 * 4-byte true-colour pixel. CvtAlpha_ToOutputTrueColor is the shared first step: it makes a
 * true-colour copy, expanding a palette, and zeroes every T byte when the copy has no alpha.
 * CvtAlpha_Create derives T from the per-pixel difference of two same-size images.
 * CvtAlpha_ApplyMask takes T from the grey level of a mask. Both report a size mismatch through
 * ShowErrorCode and return nullptr; the caller owns any bitmap returned.
 */
#include "alpha_ops.h"

#include <cstdlib>
#include <cstring>

#include "pixel_word.h"
#include "report.h"

namespace {

bool SameSize(const CVT_BITMAP *a, const CVT_BITMAP *b) {
  if (a->xSize == b->xSize && a->ySize == b->ySize) return true;
  ShowErrorCode(CVT_ERR_SIZE_MISMATCH);
  return false;
}

}  // namespace

// Only a true-colour image without HasAlpha can have stray T bytes; a palette image or one with
// alpha gives false.
bool CvtAlpha_HasStrayT(const CVT_BITMAP *p) {
  if (!p || p->NumColors || p->HasAlpha) return false;
  for (int y = 0; y < p->ySize; ++y) {
    const uint8_t *s = CvtBitmap_GetRow(p, y);
    for (int x = 0; x < p->xSize; ++x) {
      if (s[4 * x + 3]) return true;
    }
  }
  return false;
}

CVT_BITMAP *CvtAlpha_ToOutputTrueColor(const CVT_BITMAP *pBitmap) {
  if (!pBitmap) return nullptr;
  CVT_BITMAP *p = CvtBitmap_Create(pBitmap->xSize, pBitmap->ySize, 0);
  if (!p) return nullptr;
  if (pBitmap->NumColors) {
    CVT_COLOR aColor[256] = {};
    for (int i = 0; i < pBitmap->NumColors; ++i) aColor[i] = CvtBitmap_GetPalEntry(pBitmap, i);
    // With HasTrans, palette entry 0 gets T = 255 and so becomes fully transparent.
    if (pBitmap->HasTrans) aColor[0] |= 0xFF000000u;
    for (int y = 0; y < p->ySize; ++y) {
      const uint8_t *s = CvtBitmap_GetRow(pBitmap, y);
      uint8_t *d = CvtBitmap_GetRow(p, y);
      for (int x = 0; x < p->xSize; ++x) CvtPixel_PutWord(d + 4 * x, aColor[s[x]]);
    }
    p->HasAlpha = pBitmap->HasTrans ? 1 : 0;
  } else {
    // Both bitmaps are true colour of the same size, so the rows copy byte for byte.
    std::memcpy(p->pData, pBitmap->pData, size_t(p->BytesPerLine) * size_t(p->ySize));
    p->HasAlpha = pBitmap->HasAlpha;
  }
  // Without alpha every T byte is cleared, so leftover values cannot act as transparency later.
  if (!p->HasAlpha) {
    for (int y = 0; y < p->ySize; ++y) {
      uint8_t *d = CvtBitmap_GetRow(p, y);
      for (int x = 0; x < p->xSize; ++x) d[4 * x + 3] = 0;
    }
  }
  return p;
}

CVT_BITMAP *CvtAlpha_Create(const CVT_BITMAP *pImage1, const CVT_BITMAP *pImage2) {
  if (!pImage1 || !pImage2 || !SameSize(pImage1, pImage2)) return nullptr;
  // owned is released only on success; b and a failed owned are freed when they leave scope.
  CvtBitmapPtr owned(CvtAlpha_ToOutputTrueColor(pImage1));
  const CvtBitmapPtr b(CvtAlpha_ToOutputTrueColor(pImage2));
  CVT_BITMAP *a = owned.get();
  if (!a || !b) return nullptr;
  for (int y = 0; y < a->ySize; ++y) {
    uint8_t *d = CvtBitmap_GetRow(a, y);
    const uint8_t *s = CvtBitmap_GetRow(b.get(), y);
    for (int x = 0; x < a->xSize; ++x) {
      const CVT_COLOR c1 = CvtPixel_Word(d + 4 * x), c2 = CvtPixel_Word(s + 4 * x);
      // Equal pixels keep the first image's word, T included.
      if (c1 == c2) continue;
      int e = 0;
      // e is the mean absolute channel difference; black against 0x808080 gives 384 / 3 = 128.
      for (int i = 0; i < 24; i += 8) e += std::abs(int((c2 >> i) & 0xFF) - int((c1 >> i) & 0xFF));
      e /= 3;
      // Only black against white reaches 255, giving fully transparent black.
      if (e >= 255) {
        CvtPixel_PutWord(d + 4 * x, 0xFF000000u);
        continue;
      }
      // l is the percent gain that undoes the darkening: e = 128 gives 25500 / 127 = 200, so a
      // channel of 0x40 becomes 0x80.
      const int l = 25500 / (255 - e);
      CVT_COLOR r = uint32_t(e) << 24;
      for (int i = 0; i < 24; i += 8) {
        int v = int((c1 >> i) & 0xFF) * l / 100;
        r |= uint32_t(v > 255 ? 255 : v) << i;  // brighter than its opacity allows: clamp
      }
      CvtPixel_PutWord(d + 4 * x, r);
    }
  }
  a->HasAlpha = 1;
  return owned.release();
}

CVT_BITMAP *CvtAlpha_ApplyMask(const CVT_BITMAP *pImage, const CVT_BITMAP *pMask) {
  if (!pImage || !pMask || !SameSize(pImage, pMask)) return nullptr;
  CVT_BITMAP *p = CvtAlpha_ToOutputTrueColor(pImage);
  if (!p) return nullptr;
  for (int y = 0; y < p->ySize; ++y) {
    uint8_t *d = CvtBitmap_GetRow(p, y);
    for (int x = 0; x < p->xSize; ++x) {
      const CVT_COLOR m = CvtBitmap_GetColor(pMask, x, y);
      // T is the mean of the mask's three channels: white makes the pixel fully transparent and
      // black keeps it opaque.
      d[4 * x + 3] = uint8_t(((m & 0xFF) + ((m >> 8) & 0xFF) + ((m >> 16) & 0xFF)) / 3);
    }
  }
  p->HasAlpha = 1;
  return p;
}
