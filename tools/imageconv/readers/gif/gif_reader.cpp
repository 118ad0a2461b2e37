// GIF 87a/89a: block walk, image placement (interlace included) and post-processing.
#include "gif_reader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "best_palette.h"
#include "cvt_options.h"
#include "gif_private.h"
#include "hostlib/byte_order.h"
#include "image_readers.h"
#include "image_transforms.h"
#include "report.h"

namespace {

constexpr size_t kMaxFileSize = 8000000;
constexpr int kMaxScreenSide = 2000;
constexpr CVT_COLOR kWhite = 0xFFFFFF;
constexpr CVT_COLOR kTransparentWhite = 0xFFFFFFFF;

// Records why the file is refused (the first reason counts) and returns 1.
int Refuse(const char *text) {
  if (!*CvtReport_GetReason()) CvtReport_SetReason(text);
  return 1;
}

// Skips data sub-blocks up to and including their terminator; false when the data ends.
bool SkipSubBlocks(const uint8_t *pData, size_t NumBytes, size_t *pPos) {
  size_t pos = *pPos;
  for (;;) {
    if (pos >= NumBytes) return false;
    uint8_t n = pData[pos++];
    if (n == 0) break;
    pos += n;
  }
  if (pos > NumBytes) return false;
  *pPos = pos;
  return true;
}

void ShowReadError() { ShowError("Image could not be read"); }

// Decodes the image whose descriptor starts at pData[Pos] (after ','). Returns 0 or 1.
int DecodeImage(const uint8_t *pData, size_t NumBytes, size_t Pos, const GIF_SCREEN *pScreen,
                GIF_FRAME *pFrame, int OpeningFile) {
  if (Pos + 9 > NumBytes) return 1;
  const uint8_t *d = pData + Pos;
  pFrame->xPos = hostlib::ReadLE16(d);
  pFrame->yPos = hostlib::ReadLE16(d + 2);
  pFrame->xSize = hostlib::ReadLE16(d + 4);
  pFrame->ySize = hostlib::ReadLE16(d + 6);
  pFrame->Flags = d[8];
  Pos += 9;
  int numColors;
  if (pFrame->Flags & 0x80) {
    numColors = 2 << (pFrame->Flags & 7);
    pFrame->NumLocalColors = numColors;
    pFrame->pColors = pData + Pos;
    Pos += 3 * size_t(numColors);
    if (Pos > NumBytes) return 1;
  } else if (pScreen->pGlobalColors) {
    numColors = pScreen->NumGlobalColors;
    pFrame->pColors = pScreen->pGlobalColors;
  } else {
    numColors = 256;  // no table at all: a grey ramp gives every index a defined colour
    pFrame->pColors = nullptr;
  }
  if (pFrame->TransIndex >= numColors) pFrame->TransIndex = -1;  // points at nothing

  CvtBitmapPtr owned(CvtBitmap_Create(pScreen->xSize, pScreen->ySize, numColors));
  CVT_BITMAP *p = owned.get();
  if (!p) return 1;
  for (int i = 0; i < numColors; i++) {
    const uint8_t *c = pFrame->pColors ? pFrame->pColors + 3 * i : nullptr;
    CVT_COLOR color = c ? (CVT_COLOR(c[0]) | (CVT_COLOR(c[1]) << 8) | (CVT_COLOR(c[2]) << 16))
                        : CVT_COLOR(i) * 0x010101u;
    CvtBitmap_SetPalEntry(p, i, color);
  }
  if (pFrame->TransIndex >= 0) {
    CvtBitmap_SetPalEntry(p, pFrame->TransIndex, kTransparentWhite);
    std::memset(p->pData, pFrame->TransIndex, size_t(p->BytesPerLine) * size_t(p->ySize));
  }

  // LZW data into a frame-sized index buffer, then placed row by row.
  // A frame may reach past the screen, but not be larger than a screen may be: that keeps
  // the work bounded however the codes expand.
  long w = pFrame->xSize, h = pFrame->ySize;
  if (Pos >= NumBytes || w == 0 || h == 0 || w > kMaxScreenSide || h > kMaxScreenSide) {
    ShowReadError();
    return 1;
  }
  int minCodeSize = pData[Pos++];
  std::vector<uint8_t> indices(size_t(w * h));
  long n = GIF__DecodeLzw(pData, NumBytes, Pos, minCodeSize, indices.data(), w * h);
  bool bad = n < 0;
  for (long i = 0; !bad && i < n; i++) bad = indices[size_t(i)] >= numColors;
  if (bad) {
    ShowReadError();
    return 1;
  }
  std::vector<long> rows(static_cast<size_t>(h));
  if (pFrame->Flags & 0x40) {
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    long r = 0;
    for (int pass = 0; pass < 4; pass++) {
      for (long y = kStart[pass]; y < h; y += kStep[pass]) rows[size_t(r++)] = y;
    }
  } else {
    for (long y = 0; y < h; y++) rows[size_t(y)] = y;
  }
  for (long i = 0; i < n; i++) {
    CvtBitmap_SetPixel(p, int(pFrame->xPos + i % w), int(pFrame->yPos + rows[size_t(i / w)]),
                       indices[size_t(i)]);
  }

  // Post-processing.
  // An opened file, and a later frame with colours of its own, get the smallest palette;
  // a transparent pixel keeps an entry apart from every opaque colour.
  bool trans = pFrame->TransIndex >= 0;
  if (OpeningFile || pFrame->NumLocalColors) {
    owned = CvtBitmap_Consume(std::move(owned), [trans](CVT_BITMAP *src) {
      if (!trans) return CvtBitmap_ConvertToBestPaletteWith(src, nullptr);
      src->HasAlpha = 1;
      // Entry 0 is plain white, whatever the background option says.
      return CvtBitmap_ConvertToBestPaletteTransOn(src, kWhite);
    });
  }
  CVT_BITMAP *q = owned.get();
  if (!q) return 1;
  if (trans) {
    for (int i = 0; i < q->NumColors; i++) {
      if (CvtBitmap_GetPalEntry(q, i) == kTransparentWhite) {
        CvtTransform_SetTransparentIndex(q, i);
        break;
      }
    }
  }
  pFrame->pBitmap = owned.release();
  return 0;
}

}  // namespace

int GifReader_Parse(const uint8_t *pData, size_t NumBytes, GIF_SCREEN *pScreen, GIF_FRAME *pFrame,
                    int Index) {
  const int openingFile = pScreen->NumImages == 1;
  if (!pData || NumBytes < 13) return Refuse("the file is shorter than a GIF header");
  if (std::memcmp(pData, "GIF8", 4) != 0 || (pData[4] != '7' && pData[4] != '9') ||
      pData[5] != 'a') {
    return Refuse("the file does not start with a GIF87a or GIF89a signature");
  }
  pScreen->xSize = hostlib::ReadLE16(pData + 6);
  pScreen->ySize = hostlib::ReadLE16(pData + 8);
  pScreen->Flags = pData[10];
  if (pScreen->xSize > kMaxScreenSide || pScreen->ySize > kMaxScreenSide) {
    char text[96];
    std::snprintf(text, sizeof text,
                  "the screen is %d x %d pixels; GIF screens are limited to %d pixels a side",
                  pScreen->xSize, pScreen->ySize, kMaxScreenSide);
    return Refuse(text);
  }
  pScreen->NumGlobalColors = 2 << (pScreen->Flags & 7);
  pScreen->pGlobalColors = nullptr;
  pScreen->Duration = 0;
  size_t pos = 13;
  if (pScreen->Flags & 0x80) {
    pScreen->pGlobalColors = pData + pos;
    pos += 3 * size_t(pScreen->NumGlobalColors);
    if (pos > NumBytes) return 1;
  }
  if (pFrame) {
    std::memset(pFrame, 0, sizeof(*pFrame));
    pFrame->TransIndex = -1;
  }
  int image = 0;
  // A graphic control block describes the image that follows it, and only that one; of
  // several before one image the last counts, once.
  int delay = 0, transIndex = -1;
  while (pos < NumBytes) {
    uint8_t b = pData[pos++];
    if (b == '!') {
      if (pos >= NumBytes) return 1;
      uint8_t label = pData[pos++];
      if (label == 249) {
        if (pos + 6 > NumBytes || pData[pos] != 4) return 1;
        const uint8_t *g = pData + pos + 1;
        int v = hostlib::ReadLE16(g + 1);
        delay = v ? v * 10 : 100;
        transIndex = (g[0] & 1) ? g[3] : -1;
        pos += 5;
        if (!SkipSubBlocks(pData, NumBytes, &pos)) return 1;
      } else if (label == 1 || label == 254 || label == 255) {
        if (!SkipSubBlocks(pData, NumBytes, &pos)) return 1;
      } else {
        return Refuse("the file holds an extension block of unknown kind");
      }
    } else if (b == ',') {
      pScreen->Duration += delay;
      if (pFrame && image == Index) {
        pFrame->Delay = delay;
        pFrame->TransIndex = transIndex;
        pScreen->NumImages = image + 1;
        int r = DecodeImage(pData, NumBytes, pos, pScreen, pFrame, openingFile);
        pScreen->NumBytesLeft = NumBytes - pos;
        return r;
      }
      if (pos + 9 > NumBytes) return 1;
      int flags = pData[pos + 8];
      pos += 9;
      if (flags & 0x80) pos += 3 * size_t(2 << (flags & 7));
      pos++;  // minimum code size
      if (pos > NumBytes || !SkipSubBlocks(pData, NumBytes, &pos)) return 1;
      image++;
      delay = 0;
      transIndex = -1;
    } else if (b == ';') {
      pScreen->NumImages = image;
      pScreen->NumBytesLeft = NumBytes - pos;
      if (!pFrame) return 0;
      return Refuse(image ? "the file holds fewer images than asked for"
                          : "the file holds no image");
    }
    // Any other byte is skipped.
  }
  return Refuse("the data ends before the GIF trailer");
}

CVT_BITMAP *GifReader_Read(const uint8_t *pData, size_t NumBytes) {
  if (NumBytes > kMaxFileSize) {
    ShowError("File too long");
    return nullptr;
  }
  GIF_SCREEN screen = {};
  screen.NumImages = 1;
  GIF_FRAME frame;
  if (GifReader_Parse(pData, NumBytes, &screen, &frame, 0)) return nullptr;
  return frame.pBitmap;
}
