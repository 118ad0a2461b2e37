/*
 * FlexColor 16 bpp mode with a RAM cache on an 8-bit bus. The cache holds each pixel as
 * two bytes, high byte first, so a cache line goes to the bus unchanged.
 */
#include "GUIDRV_FlexColor_16bppC1B8.h"
#include "GUI_Private.h"

// Each routine below works on the FlexColor driver context, whose cache, line buffer and function
// pointers are set up by GUIDRV_FlexColor_SetMode16bppC1B8.
typedef DRIVER_CONTEXT_FLEXCOLOR Ctx;

namespace {
/* One bitmap line to draw at (x, y). */
struct Line {
  // Destination start and pixel count; source pixel i is read at index Diff + i of pData, so
  // drawing starts Diff pixels into the line.
  int x, y, NumPixels;
  const U8 *pData;
  int Diff, Bpp;
  // Maps source values to colour indices; when null, 2, 4 and 8 bpp lines are skipped and 1 bpp
  // uses the bit values.
  const LCD_PIXELINDEX *pTrans;
};
}  // namespace

/*---- Cache transfer ----*/

/* The function set may come after the mode: without it there is no window to set. */
static void _SetWindow(Ctx *c, int x0, int y0, int x1, int y1) {
  // While the cache is locked nothing goes to the bus, so no window is set.
  if (!c->CacheLocked && c->pfSetRect) c->pfSetRect(c, x0, y0, x1, y1);
}

// Locked: the area is only recorded as pending. Otherwise each row is written from the cache; rows
// are not adjacent there, so each takes one call. Example: xSize 320, x0 10, x1 19, y 2 gives byte
// offset 2 * 650 = 1300 and 20 bytes. The cache rectangle is cleared either way so it is not sent
// twice.
static void _SendCacheRect(Ctx *c, int x0, int y0, int x1, int y1) {
  if (c->CacheLocked) {
    GUIDRV_FlexColor__AddPendingRect(c, x0, y0, x1, y1);
  } else {
    for (int y = y0; y <= y1; y++) {
      c->Port.pfWriteM8_A1(c->pCache + 2 * ((long)y * c->xSize + x0), (x1 - x0 + 1) * 2);
    }
  }
  GUIDRV_FlexColor__ClearCacheRect(c);
}

// Does nothing when no drawing has grown a cache rectangle since the last send.
static void _SendCache(Ctx *c) {
  if (c->HasCacheRect) {
    GUI_RECT r = c->CacheRect;
    _SendCacheRect(c, r.x0, r.y0, r.x1, r.y1);
  }
}

// Stores the pixel in the cache, sends its two bytes unless the cache is locked, and advances
// WritePos by one.
static void _WriteData(Ctx *c, LCD_PIXELINDEX Index) {
  GUIDRV_FlexColor__CachePut(c, c->WritePos, Index);
  if (!c->CacheLocked) {
    c->Port.pfWriteM8_A1(c->pCache + 2 * c->WritePos, 2);
  }
  c->WritePos++;
}

// Only fills the cache; the bus sees these pixels when the accumulated rectangle is sent. WritePos
// then moves by xSize, one display row.
static void _WriteDataM(Ctx *c, const LCD_PIXELINDEX *pIndex, int NumItems) {
  for (int i = 0; i < NumItems; i++) GUIDRV_FlexColor__CachePut(c, c->WritePos + i, pIndex[i]);
  c->WritePos += c->xSize;
}

// Reads come from the cache, not the display, and advance WritePos like writes do.
static LCD_PIXELINDEX _ReadData(Ctx *c) {
  return GUIDRV_FlexColor__CacheGet(c, c->WritePos++);
}

// Fills pBuffer row by row with (x1 - x0 + 1) * (y1 - y0 + 1) indices from the cache.
static void _ReadRect(Ctx *c, int x0, int y0, int x1, int y1, LCD_PIXELINDEX *pBuffer) {
  for (int y = y0; y <= y1; y++) {
    for (int x = x0; x <= x1; x++) *pBuffer++ = GUIDRV_FlexColor__CacheGet(c, (long)y * c->xSize + x);
  }
}

/*---- Bitmap lines ----*/

/* Normal mode: every pixel's colour. 2, 4 and 8 bpp need a palette; 1 bpp without one
   uses the bit values. */
static void _LineNormal(Ctx *c, const Line *l) {
  if (l->Bpp > 1 && !l->pTrans) return;
  long Pos = (long)l->y * c->xSize + l->x;
  for (int i = 0; i < l->NumPixels; i++) {
    unsigned v = GUI__GetPixelValue(l->pData, l->Diff + i, l->Bpp);
    GUIDRV_FlexColor__CachePut(c, Pos + i, l->pTrans ? l->pTrans[v] : v);
  }
  // Grows the rectangle that _SendCache will send to include this line.
  GUIDRV_FlexColor__AddCacheRect(c, l->x, l->y, l->x + l->NumPixels - 1, l->y);
}

// Only 1 bpp: a set bit inverts the cached pixel with IndexMask, a clear bit leaves it.
static void _LineXor(Ctx *c, const Line *l) {
  if (l->Bpp != 1) return;
  long Pos = (long)l->y * c->xSize + l->x;
  for (int i = 0; i < l->NumPixels; i++) {
    if (GUI__GetPixelValue(l->pData, l->Diff + i, 1)) {
      GUIDRV_FlexColor__CachePut(c, Pos + i, GUIDRV_FlexColor__CacheGet(c, Pos + i) ^ c->IndexMask);
    }
  }
  GUIDRV_FlexColor__AddCacheRect(c, l->x, l->y, l->x + l->NumPixels - 1, l->y);
}

/* Transparent mode: each run of non-zero pixels goes into the cache and grows the cache
   rectangle, so every run is sent, not only the last. */
static void _LineTrans(Ctx *c, const Line *l) {
  if (l->Bpp > 1 && !l->pTrans) return;
  int Pos = 0, Start, n;
  // NextRun returns the length of the next run, its start within the line, and its indices in
  // pLineBuffer; Pos keeps the scan position between calls and the loop ends at 0.
  while ((n = GUIDRV_FlexColor__NextRun(l->pData, l->Diff, l->NumPixels, l->Bpp, l->pTrans, &Pos,
                                        &Start, c->pLineBuffer)) > 0) {
    GUIDRV_FlexColor__SetSubRect(c, l->x + Start, l->y, l->x + Start + n - 1, l->y);
    _WriteDataM(c, c->pLineBuffer, n);
  }
}

static void _DrawLine(Ctx *c, const Line *l) {
  int Mode = GUI_pContext->DrawMode;
  // XOR is checked first, so it wins when both XOR and TRANS are set.
  if (Mode & GUI_DRAWMODE_XOR) {
    _LineXor(c, l);
  } else if (Mode & GUI_DRAWMODE_TRANS) {
    _LineTrans(c, l);
  } else {
    _LineNormal(c, l);
  }
}

// The source is read as U16 colour indices with no palette.
static void _DrawLine16(Ctx *c, const Line *l) {
  const U16 *p = reinterpret_cast<const U16 *>(static_cast<const void *>(l->pData));
  long Pos = (long)l->y * c->xSize + l->x;
  for (int i = 0; i < l->NumPixels; i++) GUIDRV_FlexColor__CachePut(c, Pos + i, p[i]);
  GUIDRV_FlexColor__AddCacheRect(c, l->x, l->y, l->x + l->NumPixels - 1, l->y);
}

static void _DrawBitmap(Ctx *c, int x0, int y0, int xSize, int ySize, int Bpp, int BytesPerLine,
                        const U8 *pData, int Diff, const LCD_PIXELINDEX *pTrans) {
  if (Bpp != 1 && Bpp != 2 && Bpp != 4 && Bpp != 8 && Bpp != 16) return;
  // Example: x0 10, Diff 3, xSize 5 gives xs 13 and x1 17.
  int xs = x0 + Diff, x1 = xs + xSize - 1, y1 = y0 + ySize - 1;
  // 16 bpp always takes the normal path, whatever the draw mode.
  int Trans = Bpp <= 8 && (GUI_pContext->DrawMode & (GUI_DRAWMODE_TRANS | GUI_DRAWMODE_XOR));
  if (!Trans) {
    // The whole bitmap is one rectangle, so the window is set once before any line.
    GUIDRV_FlexColor__SetCacheRect(c, xs, y0, x1, y1);
    _SetWindow(c, xs, y0, x1, y1);
  }
  for (int y = 0; y < ySize; y++) {
    Line l = {xs, y0 + y, xSize, pData + (long)y * BytesPerLine, Diff, Bpp, pTrans};
    if (Bpp == 16) _DrawLine16(c, &l); else _DrawLine(c, &l);
  }
  if (Trans) GUIDRV_FlexColor__ManageRect(c);
  // While locked, the full bitmap area becomes the rectangle, so the send below records all of it
  // as pending.
  if (c->CacheLocked) GUIDRV_FlexColor__SetCacheRect(c, xs, y0, x1, y1);
  _SendCache(c);
}

static void _FillRect(Ctx *c, int x0, int y0, int x1, int y1) {
  int Xor = GUI_pContext->DrawMode & GUI_DRAWMODE_XOR;
  LCD_PIXELINDEX Index = *GUI_pContext->LCD_pColorIndex;
  for (int y = y0; y <= y1; y++) {
    long Pos = (long)y * c->xSize;
    for (int x = x0; x <= x1; x++) {
      GUIDRV_FlexColor__CachePut(c, Pos + x, Xor ? GUIDRV_FlexColor__CacheGet(c, Pos + x) ^ c->IndexMask : Index);
    }
  }
  // The cache is updated first; the rectangle and window are set only then, so the send reads the
  // new values.
  GUIDRV_FlexColor__SetCacheRect(c, x0, y0, x1, y1);
  _SetWindow(c, x0, y0, x1, y1);
  _SendCacheRect(c, x0, y0, x1, y1);
}

/*---- Installation ----*/

extern "C" int GUIDRV_FlexColor_SetMode16bppC1B8(GUI_DEVICE *pDevice) {
  if (GUIDRV_FlexColor__InitOnce(pDevice)) return 1;
  Ctx *c = GUIDRV_FlexColor__GetContext(pDevice);
  /* A cache sized before the display size is known would be 0 bytes long. */
  if (c->xSize <= 0 || c->ySize <= 0) return 1;
  // Two bytes per pixel, e.g. 320 x 240 gives 153600 bytes; the line buffer holds one index per
  // column.
  long CacheBytes = (long)c->xSize * c->ySize * 2;
  long LineBytes = (long)c->xSize * (long)sizeof(LCD_PIXELINDEX);
  // One fixed block: line buffer first, cache right after it.
  U8 *p = static_cast<U8 *>(GUI_ALLOC_GetFixedBlock((GUI_ALLOC_DATATYPE)(LineBytes + CacheBytes)));
  if (!p) return 1;
  c->pLineBuffer = reinterpret_cast<LCD_PIXELINDEX *>(static_cast<void *>(p));
  c->pCache = p + LineBytes;
  c->pfDrawBitmap = _DrawBitmap;
  c->pfFillRect = _FillRect;
  c->pfReadRect = _ReadRect;
  c->pfReadData = _ReadData;
  c->pfWriteData = _WriteData;
  c->pfWriteDataM = _WriteDataM;
  c->pfGetPixelIndex = GUIDRV_FlexColor__GetPixelIndexCache;
  c->pfSetPixelIndex = GUIDRV_FlexColor__SetPixelIndexCache;
  c->pfControlCache = GUIDRV_FlexColor__ControlCache;
  c->pfRefresh = GUIDRV_FlexColor__Refresh;
  c->pfSendCacheRect = _SendCacheRect;
  c->BusWidth = 8;
  if (c->pfSetInterface) c->pfSetInterface(c, 8);
  c->pMemdev = &GUI_MEMDEV_DEVICE_16;
  c->BitsPerPixel = 16;
  // The mask the XOR paths invert with.
  c->IndexMask = 0xFFFF;
  return 0;
}
