/*
 * FlexColor 18 bpp mode without cache on a 9-bit bus.
 */
#include "GUIDRV_FlexColor_18bppC0B9.h"
#include "GUI_Private.h"

typedef DRIVER_CONTEXT_FLEXCOLOR Ctx;

namespace {
// Each pixel takes two U16 words, so a full transfer uses aBuffer entries 0 to 249.
constexpr int kPixelsPerTransfer = 125;
// A full fill uses aBuffer entries 0 to 247.
constexpr int kPixelsPerFill = 124;
}  // namespace

// No cache here, so the window is set whenever pfSetRect exists.
static void _SetWindow(Ctx *c, int x0, int y0, int x1, int y1) {
  if (c->pfSetRect) c->pfSetRect(c, x0, y0, x1, y1);
}

// Example: index 0x2ABCD is sent as 0x0002 then 0xABCD.
static void _Pack(U16 *p, LCD_PIXELINDEX Index) {
  p[0] = (U16)(Index >> 16);
  p[1] = (U16)Index;
}

static void _WriteData(Ctx *c, LCD_PIXELINDEX Index) {
  U16 a[2];
  _Pack(a, Index);
  c->Port.pfWriteM16_A1(a, 2);
}

// Sent in chunks through aBuffer; 300 pixels become transfers of 125, 125 and 50 pixels (250, 250
// and 100 words).
static void _WriteDataM(Ctx *c, const LCD_PIXELINDEX *pIndex, int NumItems) {
  while (NumItems > 0) {
    int n = NumItems < kPixelsPerTransfer ? NumItems : kPixelsPerTransfer;
    for (int i = 0; i < n; i++) _Pack(&c->aBuffer[2 * i], pIndex[i]);
    c->Port.pfWriteM16_A1(c->aBuffer, 2 * n);
    pIndex += n;
    NumItems -= n;
  }
}

static LCD_PIXELINDEX _ReadData(Ctx *c) {
  // Reads from the display through pfReadPixel; 0 when none is installed.
  return c->pfReadPixel ? c->pfReadPixel(c) : 0;
}

/*---- Bitmap lines ----*/

static void _LineNormal(Ctx *c, const U8 *p, int Diff, int n, int Bpp, const LCD_PIXELINDEX *pTrans) {
  if (Bpp > 1 && !pTrans) return;
  for (int i = 0; i < n; i++) {
    unsigned v = GUI__GetPixelValue(p, Diff + i, Bpp);
    // Pixels go out one at a time into the window _DrawBitmap set for the whole bitmap.
    _WriteData(c, pTrans ? pTrans[v] : v);
  }
}

static void _LineTrans(Ctx *c, int x, int y, const U8 *p, int Diff, int n, int Bpp,
                       const LCD_PIXELINDEX *pTrans) {
  if (Bpp > 1 && !pTrans) return;
  int Pos = 0, Start, Len;
  while ((Len = GUIDRV_FlexColor__NextRun(p, Diff, n, Bpp, pTrans, &Pos, &Start, c->pLineBuffer)) > 0) {
    // Each run gets its own one-row window, so the skipped pixels are left untouched.
    _SetWindow(c, x + Start, y, x + Start + Len - 1, y);
    _WriteDataM(c, c->pLineBuffer, Len);
  }
}

static void _LineXor(Ctx *c, int x, int y, const U8 *p, int Diff, int n, int Bpp) {
  if (Bpp != 1) return;
  for (int i = 0; i < n; i++) {
    if (GUI__GetPixelValue(p, Diff + i, 1)) {
      // Read-modify-write through the display for each set bit.
      LCD_PIXELINDEX v = GUIDRV_FlexColor__GetPixelIndexNoCache(c, x + i, y);
      GUIDRV_FlexColor__SetPixelIndexNoCache(c, x + i, y, v ^ c->IndexMask);
    }
  }
}

static void _DrawBitmap(Ctx *c, int x0, int y0, int xSize, int ySize, int Bpp, int BytesPerLine,
                        const U8 *pData, int Diff, const LCD_PIXELINDEX *pTrans) {
  // Accepts 32 bpp instead of 16; those lines are LCD_PIXELINDEX values written as they are.
  if (Bpp != 1 && Bpp != 2 && Bpp != 4 && Bpp != 8 && Bpp != 32) return;
  int xs = x0 + Diff;
  int Mode = GUI_pContext->DrawMode;
  int Trans = Bpp <= 8 && (Mode & (GUI_DRAWMODE_TRANS | GUI_DRAWMODE_XOR));
  // Transparent and XOR lines set their own windows per run or pixel; all other lines fill this
  // one window row by row.
  if (!Trans) _SetWindow(c, xs, y0, xs + xSize - 1, y0 + ySize - 1);
  for (int y = 0; y < ySize; y++) {
    const U8 *p = pData + (long)y * BytesPerLine;
    if (Bpp == 32) {
      _WriteDataM(c, reinterpret_cast<const LCD_PIXELINDEX *>(static_cast<const void *>(p)), xSize);
    } else if (Mode & GUI_DRAWMODE_XOR) {
      _LineXor(c, xs, y0 + y, p, Diff, xSize, Bpp);
    } else if (Mode & GUI_DRAWMODE_TRANS) {
      _LineTrans(c, xs, y0 + y, p, Diff, xSize, Bpp, pTrans);
    } else {
      _LineNormal(c, p, Diff, xSize, Bpp, pTrans);
    }
  }
}

/*---- Fill ----*/

static void _ReadLine(Ctx *c, int x0, int y, int x1, LCD_PIXELINDEX *pBuffer) {
  // A bus line read is preferred; otherwise pixels are read one by one.
  if (c->pfReadLine) {
    c->pfReadLine(c, x0, y, x1, pBuffer);
    return;
  }
  for (int x = x0; x <= x1; x++) *pBuffer++ = GUIDRV_FlexColor__GetPixelIndexNoCache(c, x, y);
}

static void _FillXor(Ctx *c, int x0, int y0, int x1, int y1) {
  int n = x1 - x0 + 1;
  for (int y = y0; y <= y1; y++) {
    // Each row is read before the window is set for writing it back.
    _ReadLine(c, x0, y, x1, c->pLineBuffer);
    for (int i = 0; i < n; i++) c->pLineBuffer[i] ^= c->IndexMask;
    _SetWindow(c, x0, y, x1, y);
    _WriteDataM(c, c->pLineBuffer, n);
  }
}

static void _FillRect(Ctx *c, int x0, int y0, int x1, int y1) {
  if (GUI_pContext->DrawMode & GUI_DRAWMODE_XOR) {
    _FillXor(c, x0, y0, x1, y1);
    return;
  }
  _SetWindow(c, x0, y0, x1, y1);
  // Kept as long because width times height can exceed int. Example: 20 x 10 fills 124 packed
  // pixels once and sends 124 then 76.
  long Total = (long)(x1 - x0 + 1) * (y1 - y0 + 1);
  int nBuffer = Total < kPixelsPerFill ? (int)Total : kPixelsPerFill;
  for (int i = 0; i < nBuffer; i++) _Pack(&c->aBuffer[2 * i], *GUI_pContext->LCD_pColorIndex);
  while (Total > 0) {
    int n = Total < kPixelsPerFill ? (int)Total : kPixelsPerFill;
    c->Port.pfWriteM16_A1(c->aBuffer, 2 * n);
    Total -= n;
  }
}

static void _ReadRect(Ctx *c, int x0, int y0, int x1, int y1, LCD_PIXELINDEX *pBuffer) {
  // Without pfReadRectBus, pBuffer is left unchanged.
  if (c->pfReadRectBus) c->pfReadRectBus(c, x0, y0, x1, y1, pBuffer);
}

extern "C" int GUIDRV_FlexColor_SetMode18bppC0B9(GUI_DEVICE *pDevice) {
  if (GUIDRV_FlexColor__InitOnce(pDevice)) return 1;
  Ctx *c = GUIDRV_FlexColor__GetContext(pDevice);
  if (c->xSize <= 0 || c->ySize <= 0) return 1;
  // Only a line buffer of xSize indices is allocated; there is no cache.
  void *p = GUI_ALLOC_GetFixedBlock((GUI_ALLOC_DATATYPE)((long)c->xSize * (long)sizeof(LCD_PIXELINDEX)));
  if (!p) return 1;
  c->pLineBuffer = static_cast<LCD_PIXELINDEX *>(p);
  c->pfDrawBitmap = _DrawBitmap;
  c->pfFillRect = _FillRect;
  c->pfReadRect = _ReadRect;
  c->pfReadData = _ReadData;
  c->pfWriteData = _WriteData;
  c->pfWriteDataM = _WriteDataM;
  c->pfGetPixelIndex = GUIDRV_FlexColor__GetPixelIndexNoCache;
  c->pfSetPixelIndex = GUIDRV_FlexColor__SetPixelIndexNoCache;
  // Copies whatever pfReadLine holds at installation time.
  c->pfReadLine2 = c->pfReadLine;
  c->BusWidth = 9;
  if (c->pfSetInterface) c->pfSetInterface(c, 9);
  c->pMemdev = &GUI_MEMDEV_DEVICE_32;
  c->BitsPerPixel = 32;
  // Without a colour conversion, the mask keeps the low 18 bits.
  c->IndexMask = pDevice->pColorConvAPI ? pDevice->pColorConvAPI->pfGetIndexMask() : 0x3FFFF;
  return 0;
}
