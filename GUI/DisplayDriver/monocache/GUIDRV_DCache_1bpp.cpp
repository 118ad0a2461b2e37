/*
 * Display-cache 1 bpp mode. Cache byte (y >> 3) * x size + x holds column x of the page
 * of rows 8 * (y >> 3) .. + 7, row y in bit y & 7.
 */
#include "GUIDRV_DCache_1bpp.h"
#include "GUI_Private.h"

typedef DRIVER_CONTEXT_DCACHE Ctx;

static long _GetCacheBytes(int xSize, int ySize) {
  return (long)((ySize + 7) >> 3) * xSize;
}

static U8 *_Byte(Ctx *c, int x, int y) {
  return c->pCache + (long)(y >> 3) * c->xSize + x;
}

static void _PutBit(Ctx *c, int x, int y, unsigned v) {
  U8 Mask = (U8)(1u << (y & 7));
  U8 *p = _Byte(c, x, y);
  *p = (U8)((v & 1) ? *p | Mask : *p & ~Mask);
}

static unsigned _GetBit(Ctx *c, int x, int y) {
  return (*_Byte(c, x, y) >> (y & 7)) & 1u;
}

static int _TargetBpp(const Ctx *c) {
  GUI_DEVICE *t = c->pTarget;
  return t ? (int)t->pDeviceAPI->pfGetDevProp(t, LCD_DEVPROP_BITSPERPIXEL) : 0;
}

/* The target now shows rows y0..y1 of these columns as they are in the cache. */
static void _MarkSent(Ctx *c, int x0, int y0, int x1, int y1) {
  for (int p = y0 >> 3; p <= y1 >> 3; p++) {
    int Top = y0 > 8 * p ? y0 & 7 : 0, Bottom = y1 < 8 * p + 7 ? y1 & 7 : 7;
    U8 Mask = (U8)((0xFFu << Top) & (0xFFu >> (7 - Bottom)));
    long Base = (long)p * c->xSize;
    for (int x = x0; x <= x1; x++) {
      c->pCache2[Base + x] = (U8)((c->pCache2[Base + x] & ~Mask) | (c->pCache[Base + x] & Mask));
    }
  }
}

/* Rows of 16-bit target indexes (the depth passed is 16: that is what the items are). */
static void _SendCacheRect(Ctx *c, int x0, int y0, int x1, int y1) {
  GUI_DEVICE *t = c->pTarget;
  if (!c->pIndex || _TargetBpp(c) < 9 || _TargetBpp(c) > 16) return;
  if (c->pfRangeHook) c->pfRangeHook(t, x0, y0, x1, y1, 1);
  U16 *pLine = reinterpret_cast<U16 *>(static_cast<void *>(c->pLineBuffer));
  int w = x1 - x0 + 1;
  for (int y = y0; y <= y1; y++) {
    for (int x = x0; x <= x1; x++) pLine[x - x0] = (U16)c->pIndex[_GetBit(c, x, y)];
    t->pDeviceAPI->pfDrawBitmap(t, x0, y, w, 1, 16, 2 * w, c->pLineBuffer, 0, NULL);
  }
  if (c->pfRangeHook) c->pfRangeHook(t, 0, 0, 0, 0, 0);
  _MarkSent(c, x0, y0, x1, y1);
}

static void _Changed(Ctx *c, int x0, int y0, int x1, int y1) {
  if (c->Defer) {
    GUIDRV_DCache__AddDirtyRect(c, x0, y0, x1, y1);
  } else {
    _SendCacheRect(c, x0, y0, x1, y1);
  }
}

/*---- Drawing ----*/

static void _SetPixelIndex(Ctx *c, int x, int y, LCD_PIXELINDEX Index) {
  _PutBit(c, x, y, Index);
  _Changed(c, x, y, x, y);
}

static LCD_PIXELINDEX _GetPixelIndex(Ctx *c, int x, int y) {
  return _GetBit(c, x, y);
}

/* One pixel of a bitmap: 1 bpp XOR toggles set bits; deeper values draw nothing in XOR
   mode; transparent mode skips value 0; without a palette the value is the bit. */
static void _BitmapPixel(Ctx *c, int x, int y, unsigned v, int Bpp, const LCD_PIXELINDEX *pTrans, int Mode) {
  if (Mode & GUI_DRAWMODE_XOR) {
    if (Bpp == 1 && v) _PutBit(c, x, y, _GetBit(c, x, y) ^ 1u);
    return;
  }
  if ((Mode & GUI_DRAWMODE_TRANS) && !v) return;
  _PutBit(c, x, y, pTrans ? pTrans[v] : v);
}

static void _DrawBitmap(Ctx *c, int x0, int y0, int xSize, int ySize, int Bpp, int BytesPerLine,
                        const U8 *pData, int Diff, const LCD_PIXELINDEX *pTrans) {
  if (Bpp != 1 && Bpp != 2 && Bpp != 4 && Bpp != 8) return;
  int Mode = GUI_pContext->DrawMode, xs = x0 + Diff;
  for (int y = 0; y < ySize; y++) {
    const U8 *p = pData + (long)y * BytesPerLine;
    for (int i = 0; i < xSize; i++) _BitmapPixel(c, xs + i, y0 + y, GUI__GetPixelValue(p, Diff + i, Bpp), Bpp, pTrans, Mode);
  }
  _Changed(c, xs, y0, xs + xSize - 1, y0 + ySize - 1);
}

static void _FillCache(Ctx *c, int x0, int y0, int x1, int y1, int Xor, unsigned v) {
  for (int p = y0 >> 3; p <= y1 >> 3; p++) {
    int Top = y0 > 8 * p ? y0 & 7 : 0, Bottom = y1 < 8 * p + 7 ? y1 & 7 : 7;
    U8 Mask = (U8)((0xFFu << Top) & (0xFFu >> (7 - Bottom)));
    U8 *pRow = c->pCache + (long)p * c->xSize;
    for (int x = x0; x <= x1; x++) {
      pRow[x] = (U8)(Xor ? pRow[x] ^ Mask : v ? pRow[x] | Mask : pRow[x] & ~Mask);
    }
  }
}

static void _FillRect(Ctx *c, int x0, int y0, int x1, int y1) {
  int Xor = GUI_pContext->DrawMode & GUI_DRAWMODE_XOR;
  unsigned v = *GUI_pContext->LCD_pColorIndex & 1u;
  _FillCache(c, x0, y0, x1, y1, Xor, v);
  if (c->Defer || Xor) {
    _Changed(c, x0, y0, x1, y1);
    return;
  }
  if (!c->pIndex) return;  /* the target was refused at init */
  GUI_DEVICE *t = c->pTarget;
  LCD_PIXELINDEX Old = *GUI_pContext->LCD_pColorIndex;
  *GUI_pContext->LCD_pColorIndex = c->pIndex[v];
  t->pDeviceAPI->pfFillRect(t, x0, y0, x1, y1);
  *GUI_pContext->LCD_pColorIndex = Old;
  _MarkSent(c, x0, y0, x1, y1);
}

/*---- Flush ----*/

static int _Differs(const Ctx *c, long Base, int x) {
  return c->pCache[Base + x] != c->pCache2[Base + x];
}

/* Runs of differing columns of one page; a single equal column inside a run is sent with
   it. The scan reads only columns x0..x1 and never loses x1. */
static void _FlushPage(Ctx *c, int p, int x0, int x1) {
  long Base = (long)p * c->xSize;
  int Row0 = 8 * p, Row1 = 8 * p + 7 < c->ySize - 1 ? 8 * p + 7 : c->ySize - 1;
  int x = x0;
  while (x <= x1) {
    if (!_Differs(c, Base, x)) {
      x++;
      continue;
    }
    int Start = x++;
    for (;;) {
      if (x > x1) {
        _SendCacheRect(c, Start, Row0, x1, Row1);
        return;
      }
      if (_Differs(c, Base, x)) {
        x++;
      } else if (x >= x1 - 1) {
        int End = (x == x1 - 1 && _Differs(c, Base, x1)) ? x1 : x - 1;
        _SendCacheRect(c, Start, Row0, End, Row1);
        return;
      } else if (!_Differs(c, Base, x + 2)) {
        _SendCacheRect(c, Start, Row0, x + 1, Row1);
        x += 3;
        break;
      } else {
        x++;
      }
    }
  }
}

static void _Flush(Ctx *c) {
  /* While deferred the dirty area is kept, so the flush that ends deferral sends it. */
  if (c->Defer || !c->HasDirtyRect) return;
  GUI_RECT r = c->DirtyRect;
  GUIDRV_DCache__ClearDirtyRect(c);
  if (r.x0 < 0) r.x0 = 0;
  if (r.y0 < 0) r.y0 = 0;
  if (r.x1 > c->xSize - 1) r.x1 = (I16)(c->xSize - 1);
  if (r.y1 > c->ySize - 1) r.y1 = (I16)(c->ySize - 1);
  for (int p = r.y0 >> 3; p <= r.y1 >> 3 && r.x0 <= r.x1; p++) _FlushPage(c, p, r.x0, r.x1);
}

/*---- Start and properties ----*/

static const GUI_DEVICE_API *_Init(Ctx *c) {
  if (GUIDRV_DCache__Init(c)) return NULL;
  /* Only 9 to 16 bpp targets can be sent to; refusing others here keeps fills (which go
     to the target directly) consistent with everything else. */
  int Bpp = _TargetBpp(c);
  if (Bpp < 9 || Bpp > 16) return NULL;
  if (!c->pIndex) {
    long LineBytes = (long)c->xSize * ((Bpp + 7) / 8);
    void *p = GUI_ALLOC_GetFixedBlock((GUI_ALLOC_DATATYPE)(2 * sizeof(LCD_PIXELINDEX) + LineBytes));
    if (!p) return NULL;
    c->pLineBuffer = static_cast<U8 *>(p) + 2 * sizeof(LCD_PIXELINDEX);
    c->pIndex = static_cast<LCD_PIXELINDEX *>(p);
  }
  const LCD_API_COLOR_CONV *pConv = c->pTarget->pColorConvAPI;
  for (unsigned v = 0; v < 2; v++) {
    c->pIndex[v] = pConv->pfColor2Index(LCD_API_ColorConv_1.pfIndex2Color(v));
  }
  return &GUI_MEMDEV_DEVICE_1;
}

static I32 _GetDevProp(Ctx *c, int Index) {
  switch (Index) {
  case LCD_DEVPROP_BITSPERPIXEL: return 1;
  case LCD_DEVPROP_NUMCOLORS: return 2;
  case LCD_DEVPROP_XMAG: case LCD_DEVPROP_YMAG: return 1;
  case LCD_DEVPROP_MIRROR_X: case LCD_DEVPROP_MIRROR_Y: case LCD_DEVPROP_SWAP_XY: return 0;
  default: return c->pTarget ? c->pTarget->pDeviceAPI->pfGetDevProp(c->pTarget, Index) : -1;
  }
}

extern "C" int GUIDRV_DCache_SetMode1bpp(GUI_DEVICE *pDevice) {
  if (GUIDRV_DCache__InitOnce(pDevice)) return 1;
  Ctx *c = GUIDRV_DCache__GetContext(pDevice);
  c->pfGetCacheBytes = _GetCacheBytes;
  c->pfDrawBitmap = _DrawBitmap;
  c->pfFillRect = _FillRect;
  c->pfGetPixelIndex = _GetPixelIndex;
  c->pfSetPixelIndex = _SetPixelIndex;
  c->pfGetDevProp = _GetDevProp;
  c->pfInit = _Init;
  c->pfFlush = _Flush;
  c->pfSendCacheRect = _SendCacheRect;
  c->BitsPerPixel = 1;
  c->NumColors = 2;
  return 0;
}
