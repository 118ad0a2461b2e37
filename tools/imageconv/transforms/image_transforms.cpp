/*
 * Edits CVT_BITMAP records for the image menu. Flips and the 180-degree turn swap raw pixel bytes
 * or whole rows in place. The 90-degree turns build a new record of swapped size through SameKind,
 * and the clockwise turn is a 180-degree turn on a copy followed by a counter-clockwise turn.
 * Inversions change palette entries, true-colour pixels or indices. Scaling reads every pixel as a
 * 32-bit colour and runs two separable area-averaging passes into a new true-colour record.
 * SetTransparentIndex swaps index 0 with another index in both pixels and palette.
 */
#include "image_transforms.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "report.h"

namespace {

int BytesPerPixel(const CVT_BITMAP *p) { return p->BitsPerPixel / 8; }

void SwapPixels(uint8_t *a, uint8_t *b, int n) {
  for (int i = 0; i < n; ++i) std::swap(a[i], b[i]);
}

// The new record has the same colour count, palette, HasTrans and HasAlpha, but no pixels are
// copied.
CVT_BITMAP *SameKind(const CVT_BITMAP *p, int xSize, int ySize) {
  CVT_BITMAP *q = CvtBitmap_Create(xSize, ySize, p->NumColors);
  if (!q) return nullptr;
  for (int i = 0; i < p->NumColors; ++i) CvtBitmap_SetPalEntry(q, i, CvtBitmap_GetPalEntry(p, i));
  q->HasTrans = p->HasTrans;
  q->HasAlpha = p->HasAlpha;
  return q;
}

}  // namespace

void CvtTransform_FlipH(CVT_BITMAP *p) {
  const int n = BytesPerPixel(p);
  for (int y = 0; y < p->ySize; ++y) {
    uint8_t *row = CvtBitmap_GetRow(p, y);
    // Only xSize / 2 pairs are swapped, so with width 3 columns 0 and 2 trade places and column 1
    // stays.
    for (int x = 0; x < p->xSize / 2; ++x) SwapPixels(row + x * n, row + (p->xSize - 1 - x) * n, n);
  }
  ShowStatus("Image flipped horizontally");
}

void CvtTransform_FlipV(CVT_BITMAP *p) {
  // Rows are swapped whole, BytesPerLine bytes each; with an odd height the middle row stays put.
  std::vector<uint8_t> tmp(size_t(p->BytesPerLine));
  for (int y = 0; y < p->ySize / 2; ++y) {
    uint8_t *a = CvtBitmap_GetRow(p, y);
    uint8_t *b = CvtBitmap_GetRow(p, p->ySize - 1 - y);
    std::memcpy(tmp.data(), a, tmp.size());
    std::memcpy(a, b, tmp.size());
    std::memcpy(b, tmp.data(), tmp.size());
  }
  ShowStatus("Image flipped vertically");
}

void CvtTransform_Rotate180(CVT_BITMAP *p) {
  // Flipping both ways is a half turn. Three status messages are shown, and "Image rotated" comes
  // last.
  CvtTransform_FlipH(p);
  CvtTransform_FlipV(p);
  ShowStatus("Image rotated");
}

CVT_BITMAP *CvtTransform_Rotate90CCW(const CVT_BITMAP *p) {
  CVT_BITMAP *q = SameKind(p, p->ySize, p->xSize);
  if (!q) return nullptr;
  for (int y = 0; y < q->ySize; ++y) {
    for (int x = 0; x < q->xSize; ++x) {
      // Target (x,y) takes source (xSize-1-y, x). For a 3 x 2 source, target (0,0) reads source
      // (2,0), the old top-right pixel.
      CvtBitmap_SetPixel(q, x, y, CvtBitmap_GetPixel(p, p->xSize - 1 - y, x));
    }
  }
  ShowStatus("Image rotated");
  return q;
}

CVT_BITMAP *CvtTransform_Rotate90CW(const CVT_BITMAP *p) {
  // The copy is freed when the function returns; the result is a fresh record from Rotate90CCW,
  // and a half turn plus a quarter turn counter-clockwise gives a quarter turn clockwise.
  CvtBitmapPtr copy(CvtBitmap_Copy(p));
  if (!copy) return nullptr;
  CvtTransform_Rotate180(copy.get());
  return CvtTransform_Rotate90CCW(copy.get());
}

void CvtTransform_InvertColors(CVT_BITMAP *p) {
  if (p->NumColors) {
    for (int i = 0; i < p->NumColors; ++i) {
      // Only the low 24 bits flip, so 0x80123456 becomes 0x80EDCBA9 and the top byte stays.
      CvtBitmap_SetPalEntry(p, i, CvtBitmap_GetPalEntry(p, i) ^ 0xFFFFFFu);
    }
  } else {
    for (int y = 0; y < p->ySize; ++y) {
      for (int x = 0; x < p->xSize; ++x) {
        CvtBitmap_SetPixel(p, x, y, CvtBitmap_GetPixel(p, x, y) ^ 0xFFFFFFu);
      }
    }
  }
  ShowStatus("Palette inverted");
}

void CvtTransform_InvertIndices(CVT_BITMAP *p) {
  if (!p->NumColors) {
    // True-colour images take the colour path, so the status there reads "Palette inverted".
    CvtTransform_InvertColors(p);
    return;
  }
  char text[64];
  for (int y = 0; y < p->ySize; ++y) {
    std::snprintf(text, sizeof text, "Converting image, line %d/%d", y + 1, p->ySize);
    ShowStatus(text);
    uint8_t *row = CvtBitmap_GetRow(p, y);
    for (int x = 0; x < p->xSize; ++x) {
      // With 16 colours, index 7 becomes 16 - 1 - 7 = 8.
      int i = row[x];
      // Indices beyond the palette cannot come from the readers; keep them in range.
      row[x] = uint8_t(i < p->NumColors ? p->NumColors - 1 - i : 0);
    }
  }
  ShowStatus("Image inverted");
}

/*---- Scaling by exact area averaging ----*/

namespace {

// One pass over `count` lines of `oldLen` samples to `newLen` samples, 4 channels each.
// A target sample covers [i * old / new, (i + 1) * old / new) of the source; working in
// units of 1/new source pixels keeps every overlap an exact integer.
void ResampleLine(const uint32_t *src, int oldLen, int srcStride, uint32_t *dst, int newLen,
                  int dstStride) {
  for (int i = 0; i < newLen; ++i) {
    int64_t a = int64_t(i) * oldLen, b = int64_t(i + 1) * oldLen;  // in 1/newLen units
    uint64_t sum[4] = {0, 0, 0, 0};
    // The loop starts at the source pixel that holds a. With 3 -> 2 and i = 0, a = 0 and b = 3, so
    // pixel 0 overlaps 2 units and pixel 1 overlaps 1 unit, giving 2 * p0 + 1 * p1.
    for (int64_t s = a / newLen; s * newLen < b && s < oldLen; ++s) {
      int64_t lo = s * newLen > a ? s * newLen : a;
      int64_t hi = (s + 1) * newLen < b ? (s + 1) * newLen : b;
      uint32_t c = src[s * srcStride];
      // All four bytes are averaged, the top byte included.
      for (int k = 0; k < 4; ++k) sum[k] += uint64_t((c >> (8 * k)) & 0xFF) * uint64_t(hi - lo);
    }
    // In these units a source pixel is newLen long and the target interval oldLen long,
    // so the weights add up to oldLen and the rounded quotient is the area average.
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
      // Adding oldLen / 2 rounds halves up. Averaging 0 and 255 over 2 gives (255 + 1) / 2 = 128.
      uint64_t v = (sum[k] + uint64_t(oldLen) / 2) / uint64_t(oldLen);
      out |= uint32_t(v > 255 ? 255 : v) << (8 * k);
    }
    dst[i * dstStride] = out;
  }
}

}  // namespace

CVT_BITMAP *CvtTransform_Scale(const CVT_BITMAP *p, int xSize, int ySize) {
  // A size out of range returns nullptr before any buffer is allocated.
  if (xSize < 1 || ySize < 1 || xSize > CVT_MAX_SIDE || ySize > CVT_MAX_SIDE) return nullptr;
  // An unchanged size returns a copy, which keeps a palette, unlike the resampled result.
  if (xSize == p->xSize && ySize == p->ySize) return CvtBitmap_Copy(p);
  const int w0 = p->xSize, h0 = p->ySize;
  std::vector<uint32_t> src(size_t(w0) * size_t(h0));
  for (int y = 0; y < h0; ++y) {
    // GetColor gives a 32-bit colour for palette and true-colour pixels alike, so the output is
    // always true colour.
    for (int x = 0; x < w0; ++x) src[size_t(y) * size_t(w0) + size_t(x)] = CvtBitmap_GetColor(p, x, y);
  }
  std::vector<uint32_t> mid(size_t(xSize) * size_t(h0));
  for (int y = 0; y < h0; ++y) {
    // The horizontal pass works row by row into mid, which holds xSize x h0 pixels.
    ResampleLine(&src[size_t(y) * size_t(w0)], w0, 1, &mid[size_t(y) * size_t(xSize)], xSize, 1);
  }
  std::vector<uint32_t> dst(size_t(xSize) * size_t(ySize));
  // The vertical pass walks each column of mid with a stride of xSize.
  for (int x = 0; x < xSize; ++x) ResampleLine(&mid[size_t(x)], h0, xSize, &dst[size_t(x)], ySize, xSize);
  CVT_BITMAP *q = CvtBitmap_Create(xSize, ySize, 0);
  if (!q) return nullptr;
  // HasAlpha is carried over; HasTrans is not set on the new record.
  q->HasAlpha = p->HasAlpha;
  for (int y = 0; y < ySize; ++y) {
    for (int x = 0; x < xSize; ++x) CvtBitmap_SetPixel(q, x, y, dst[size_t(y) * size_t(xSize) + size_t(x)]);
  }
  return q;
}

int CvtTransform_SetTransparentIndex(CVT_BITMAP *p, int k) {
  // The function returns 1 for a true-colour image or an index past the palette. A negative index
  // only clears HasTrans.
  if (!p->NumColors || k >= p->NumColors) return 1;
  if (k < 0) {
    p->HasTrans = 0;
    return 0;
  }
  // Index 0 is already the transparent entry, so no swap is needed.
  if (k != 0) {
    for (int y = 0; y < p->ySize; ++y) {
      uint8_t *row = CvtBitmap_GetRow(p, y);
      for (int x = 0; x < p->xSize; ++x) {
        // Indices 0 and k trade places. With k = 3, pixels {0,3,1,3} become {3,0,1,0}.
        if (row[x] == 0) {
          row[x] = uint8_t(k);
        } else if (row[x] == k) {
          row[x] = 0;
        }
      }
    }
    // The palette entries are swapped as well, so every pixel keeps its visible colour.
    CVT_COLOR c0 = CvtBitmap_GetPalEntry(p, 0);
    CvtBitmap_SetPalEntry(p, 0, CvtBitmap_GetPalEntry(p, k));
    CvtBitmap_SetPalEntry(p, k, c0);
  }
  p->HasTrans = 1;
  return 0;
}
