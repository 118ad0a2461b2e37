/*
 * Counter-clockwise rotated bitmaps and rectangles. A text row y becomes the screen
 * column x' = y + wx0 + R.x0 - R.y0 and a text column x the screen row
 * y' = wy0 + R.x0 + R.y1 - x, with (wx0, wy0) the window origin and R the text rectangle.
 */
#include "GUI_RotateCCW.h"
#include "WM.h"

namespace {
/* A bitmap after clipping: rows become columns x0, x0 + 1, ...; the pixels of a row go
   upwards from y0. */
struct Span {
  int x0, y0;
  int NumRows, NumPixels;
  const U8 *pRow;
  int BitOffset; /* pixel index of the first drawn pixel inside pRow */
  int BytesPerLine;
  int Bpp;
};
}  // namespace

static const U8 aConvTable[4] = {0, 5, 10, 15};

static void _TransformPoint(int *pXPos, int *pYPos) {
  GUI_RECT rWin;
  WM_GetWindowRect(&rWin);
  const GUI_RECT *r = &GUI_RectDispString;
  int x = *pXPos, y = *pYPos;
  *pXPos = y + rWin.x0 + r->x0 - r->y0;
  *pYPos = rWin.y0 + r->x0 + r->y1 - x;
}

static void _Rect2TextRect(GUI_RECT *pRect) {
  int x1 = pRect->x0 + pRect->y1 - pRect->y0;
  int y1 = pRect->y0 + pRect->x1 - pRect->x0;
  pRect->x1 = (I16)x1;
  pRect->y1 = (I16)y1;
}

static void _TransformRect(GUI_RECT *pRect) {
  int a = pRect->x0, b = pRect->y0, c = pRect->x1, d = pRect->y1;
  _TransformPoint(&a, &b);
  _TransformPoint(&c, &d);
  pRect->x0 = (I16)a;
  pRect->y0 = (I16)d;
  pRect->x1 = (I16)c;
  pRect->y1 = (I16)b;
}

/* Intensity of an anti-aliased value on the scale of LCD__GetPfSetPixel(Bpp). */
static U8 _Intens(unsigned v, int Bpp) {
  return Bpp == 2 ? aConvTable[v] : (U8)v;
}

/* Cuts the rows and pixels that fall outside the clip rectangle; 0 when nothing is left. */
static int _Clip(Span *s, int xEnd, int yEnd) {
  const GUI_RECT *c = &GUI_pContext->ClipRect;
  if (xEnd > c->x1) s->NumRows -= xEnd - c->x1;
  if (s->x0 < c->x0) {
    int Skip = c->x0 - s->x0;
    s->pRow += (long)Skip * s->BytesPerLine;
    s->NumRows -= Skip;
    s->x0 = c->x0;
  }
  if (yEnd < c->y0) s->NumPixels -= c->y0 - yEnd;
  if (s->y0 > c->y1) {
    int Skip = s->y0 - c->y1;
    int PixelsPerByte = 8 / s->Bpp;
    s->pRow += Skip / PixelsPerByte;
    s->BitOffset = Skip % PixelsPerByte;
    s->NumPixels -= Skip;
    s->y0 = c->y1;
  }
  return s->NumRows > 0 && s->NumPixels > 0;
}

static void _Draw1bpp(const Span *s, const LCD_PIXELINDEX *pTrans) {
  GUI_DEVICE *pDevice = GUI__GetpDevice();
  const GUI_DEVICE_API *pApi = pDevice->pDeviceAPI;
  int Mode = GUI_pContext->DrawMode;
  LCD_PIXELINDEX aIndex[2] = {pTrans ? pTrans[0] : 0, pTrans ? pTrans[1] : 1};
  LCD_PIXELINDEX Mask = pDevice->pColorConvAPI->pfGetIndexMask();
  for (int r = 0; r < s->NumRows; r++) {
    const U8 *pRow = s->pRow + (long)r * s->BytesPerLine;
    int x = s->x0 + r;
    for (int i = 0; i < s->NumPixels; i++) {
      unsigned v = GUI__GetPixelValue(pRow, s->BitOffset + i, 1);
      int y = s->y0 - i;
      if (Mode & GUI_DRAWMODE_XOR) {
        if (v) pApi->pfSetPixelIndex(pDevice, x, y, pApi->pfGetPixelIndex(pDevice, x, y) ^ Mask);
      } else if (v || !(Mode & GUI_DRAWMODE_TRANS)) {
        pApi->pfSetPixelIndex(pDevice, x, y, aIndex[v]);
      }
    }
  }
}

static void _DrawAA(const Span *s) {
  tLCD_SetPixelAA pfSetPixel = LCD__GetPfSetPixel(s->Bpp);
  if (!pfSetPixel) {
    return;
  }
  for (int r = 0; r < s->NumRows; r++) {
    const U8 *pRow = s->pRow + (long)r * s->BytesPerLine;
    for (int i = 0; i < s->NumPixels; i++) {
      pfSetPixel(s->x0 + r, s->y0 - i, _Intens(GUI__GetPixelValue(pRow, s->BitOffset + i, s->Bpp), s->Bpp));
    }
  }
}

/* One magnified 1 bpp block: clear bits are skipped in XOR and transparent modes (a XOR
   fill of a clear block would invert the background). */
static void _FillBlock1bpp(int x0, int y0, int x1, int y1, unsigned v, const LCD_PIXELINDEX *pTrans) {
  int Mode = GUI_pContext->DrawMode;
  if (!v && (Mode & (GUI_DRAWMODE_XOR | GUI_DRAWMODE_TRANS))) {
    return;
  }
  LCD_PIXELINDEX *pIndex = GUI_pContext->LCD_pColorIndex;
  LCD_PIXELINDEX Old = *pIndex;
  *pIndex = pTrans ? pTrans[v] : v;
  LCD_FillRect(x0, y0, x1, y1);
  *pIndex = Old;
}

/* Anti-aliased values keep their intensity when magnified: every pixel of the block gets
   it, so no colour table is indexed by a value it may not have. */
static void _FillBlockAA(int x0, int y0, int x1, int y1, unsigned v, int Bpp) {
  tLCD_SetPixelAA pfSetPixel = LCD__GetPfSetPixel(Bpp);
  U8 Intens = _Intens(v, Bpp);
  if (!pfSetPixel || !Intens) {
    return;
  }
  for (int y = y0; y <= y1; y++) {
    for (int x = x0; x <= x1; x++) pfSetPixel(x, y, Intens);
  }
}

static void _DrawMagnified(int x0, int y0, int xSize, int ySize, int xMul, int yMul, int Bpp,
                           int BytesPerLine, const U8 *pPixel, const LCD_PIXELINDEX *pTrans) {
  const GUI_RECT *c = &GUI_pContext->ClipRect;
  for (int r = 0; r < ySize; r++, x0 += yMul) {
    if (x0 + yMul - 1 < c->x0 || x0 > c->x1) {
      continue;
    }
    const U8 *pRow = pPixel + (long)r * BytesPerLine;
    int y = y0;
    for (int i = 0; i < xSize; i++, y -= xMul) {
      unsigned v = GUI__GetPixelValue(pRow, i, Bpp);
      if (Bpp == 1) {
        _FillBlock1bpp(x0, y - xMul + 1, x0 + yMul - 1, y, v, pTrans);
      } else {
        _FillBlockAA(x0, y - xMul + 1, x0 + yMul - 1, y, v, Bpp);
      }
    }
  }
}

static void _DrawBitmapCCW(int x0, int y0, int xSize, int ySize, int xMul, int yMul,
                           int BitsPerPixel, int BytesPerLine, const U8 *pPixel,
                           const LCD_PIXELINDEX *pTrans) {
  if (!GUI__GetpDevice() || !pPixel || xSize <= 0 || ySize <= 0 ||
      (BitsPerPixel != 1 && BitsPerPixel != 2 && BitsPerPixel != 4 && BitsPerPixel != 8)) {
    return;
  }
  int x1 = x0 + xSize - 1, y1 = y0 + ySize - 1;
  _TransformPoint(&x0, &y0);
  if (xMul != 1 || yMul != 1) {
    if (xMul > 0 && yMul > 0) {
      _DrawMagnified(x0, y0, xSize, ySize, xMul, yMul, BitsPerPixel, BytesPerLine, pPixel, pTrans);
    }
    return;
  }
  _TransformPoint(&x1, &y1);
  Span s = {x0, y0, ySize, xSize, pPixel, 0, BytesPerLine, BitsPerPixel};
  if (!_Clip(&s, x1, y1)) {
    return;
  }
  if (BitsPerPixel == 1) {
    _Draw1bpp(&s, pTrans);
  } else {
    _DrawAA(&s);
  }
}

extern "C" const tLCD_APIList LCD_APIListCCW = {_DrawBitmapCCW, _Rect2TextRect, _TransformRect};
