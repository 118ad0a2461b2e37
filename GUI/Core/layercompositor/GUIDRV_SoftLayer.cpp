/*
 * Memory driver of one soft layer: 32-bit pixels in a RAM buffer, the layer's display
 * commands passed on to the application's LCD_X_DisplayDriver.
 */
#include <string.h>

#include "GUI_SoftLayer.h"

namespace {

/* Acceleration functions settable through device function 22, by code. */
enum { ACC_FILL, ACC_1BPP, ACC_COPYBUF, ACC_COPYRECT, ACC_8BPP, ACC_32BPP, ACC_NUM };

// Per-layer state, one block per device, made by _GetContext and kept in pDevice->u.pContext.
// _SetVRAMAddr points pData at the layer's 32-bit pixel buffer. Every drawing function returns at
// once while there is no context or no pData.
struct DRIVER_CONTEXT {
  U32 *pData;
  void *pVRAM;
  int xSize, ySize;
  int vxSize, vySize;
  // Each row starts Stride pixels after the previous one. With X and Y swapped a row holds ySize
  // pixels: a 320 x 240 layer swapped gets a stride of 240.
  int Stride;          /* pixels per row; 0 until a size fixes it */
  int xPos, yPos;
  int Alpha;
  int Visible;
  // Indexed by the slot from _AccelSlot and filled only through _SetDevFunc. A non-NULL entry
  // replaces the software path for that operation.
  GUI_DEVICE_FUNC apfAccel[ACC_NUM];
};

}  // namespace

// Codes outside the six acceleration functions give -1, so _SetDevFunc drops them and no slot
// outside apfAccel is written.
static int _AccelSlot(int Code) {
  switch (Code) {
  case LCD_DEVFUNC_FILLRECT: return ACC_FILL;
  case LCD_DEVFUNC_DRAWBMP_1BPP: return ACC_1BPP;
  case LCD_DEVFUNC_COPYBUFFER: return ACC_COPYBUF;
  case LCD_DEVFUNC_COPYRECT: return ACC_COPYRECT;
  case LCD_DEVFUNC_DRAWBMP_8BPP: return ACC_8BPP;
  case LCD_DEVFUNC_DRAWBMP_32BPP: return ACC_32BPP;
  default: return -1;
  }
}

/* The context is made on first use; NULL when the allocator has none to give. */
static DRIVER_CONTEXT *_GetContext(GUI_DEVICE *pDevice) {
  // If the allocator fails, u.pContext stays NULL and the next call tries again.
  if (!pDevice->u.pContext) {
    pDevice->u.pContext = GUI_ALLOC_GetFixedBlock(sizeof(DRIVER_CONTEXT));
  }
  return static_cast<DRIVER_CONTEXT *>(pDevice->u.pContext);
}

static void _SendCommand(GUI_DEVICE *pDevice, unsigned Cmd, void *pData) {
  // The layer index tells the application's driver which layer the command is for. pData is passed
  // on as given, and may be NULL.
  LCD_X_DisplayDriver((unsigned)pDevice->LayerIndex, Cmd, pData);
}

static U32 _IndexMask(GUI_DEVICE *pDevice) {
  // Without a colour conversion, XOR inverts all 32 bits.
  return pDevice->pColorConvAPI ? pDevice->pColorConvAPI->pfGetIndexMask() : 0xFFFFFFFFu;
}

static U32 *_Pixel(DRIVER_CONTEXT *pContext, int x, int y) {
  // Row y times Stride plus x. x and y must lie inside the buffer: they are not checked here.
  return pContext->pData + (long)y * pContext->Stride + x;
}

/*---- Drawing ----*/

static void _Fill(GUI_DEVICE *pDevice, int x0, int y0, int x1, int y1) {
  DRIVER_CONTEXT *pContext = _GetContext(pDevice);
  if (!pContext || !pContext->pData) {
    return;
  }
  // The fill colour is the context's current colour index, read before dispatch so the accelerated
  // fill gets the same value.
  U32 Index = *GUI_pContext->LCD_pColorIndex;
  // A set fill function gets every fill, in any draw mode, with the layer index and the rectangle
  // in layer coordinates.
  if (pContext->apfAccel[ACC_FILL]) {
    reinterpret_cast<LCD_FILLRECT_FUNC>(pContext->apfAccel[ACC_FILL])(pDevice->LayerIndex, x0, y0, x1, y1, Index);
    return;
  }
  int Width = x1 - x0 + 1;
  if (GUI_pContext->DrawMode & GUI_DRAWMODE_XOR) {
    U32 Mask = _IndexMask(pDevice);
    for (int y = y0; y <= y1; y++) {
      U32 *p = _Pixel(pContext, x0, y);
      for (int i = 0; i < Width; i++) {
        p[i] ^= Mask;
      }
    }
    return;
  }
  for (int y = y0; y <= y1; y++) {
    U32 *p = _Pixel(pContext, x0, y);
    int n = Width;
    // Sixteen pixels per pass, then the rest one by one. Width 37 gives two passes and 5 single
    // writes.
    for (; n >= 16; n -= 16, p += 16) {
      p[0] = p[1] = p[2] = p[3] = p[4] = p[5] = p[6] = p[7] = Index;
      p[8] = p[9] = p[10] = p[11] = p[12] = p[13] = p[14] = p[15] = Index;
    }
    while (n--) {
      *p++ = Index;
    }
  }
}

static void _SLMem_FillRect(GUI_DEVICE *pDevice, int x0, int y0, int x1, int y1) {
  // Lines go through the same fill, so they also use the accelerated fill and XOR handling.
  _Fill(pDevice, x0, y0, x1, y1);
}

static void _SLMem_DrawHLine(GUI_DEVICE *pDevice, int x0, int y, int x1) {
  _Fill(pDevice, x0, y, x1, y);
}

static void _SLMem_DrawVLine(GUI_DEVICE *pDevice, int x, int y0, int y1) {
  _Fill(pDevice, x, y0, x, y1);
}

static LCD_PIXELINDEX _SLMem_GetPixelIndex(GUI_DEVICE *pDevice, int x, int y) {
  DRIVER_CONTEXT *pContext = _GetContext(pDevice);
  // Reads 0 when no context or buffer exists.
  return pContext && pContext->pData ? *_Pixel(pContext, x, y) : 0;
}

static void _SLMem_SetPixelIndex(GUI_DEVICE *pDevice, int x, int y, LCD_PIXELINDEX Index) {
  DRIVER_CONTEXT *pContext = _GetContext(pDevice);
  if (pContext && pContext->pData) {
    *_Pixel(pContext, x, y) = Index;
  }
}

static void _SLMem_XorPixel(GUI_DEVICE *pDevice, int x, int y) {
  DRIVER_CONTEXT *pContext = _GetContext(pDevice);
  if (pContext && pContext->pData) {
    *_Pixel(pContext, x, y) ^= _IndexMask(pDevice);
  }
}

/* 1, 2, 4 and 8 bpp in software. Value v of a pixel: normal mode writes the palette entry
   (1 bpp: every pixel; 2/4/8 bpp: only with a palette), transparent mode skips value 0,
   XOR mode inverts the pixels of value 1 (1 bpp only; deeper bitmaps draw nothing). */
static void _DrawBitmapIndexed(GUI_DEVICE *pDevice, DRIVER_CONTEXT *pContext, int x0, int y0,
                               int xSize, int ySize, int Bpp, int BytesPerLine, const U8 *pData,
                               int Diff, const LCD_PIXELINDEX *pTrans) {
  int Mode = GUI_pContext->DrawMode;
  // Deeper bitmaps need a palette and draw nothing in XOR mode.
  if (Bpp > 1 && (!pTrans || (Mode & GUI_DRAWMODE_XOR))) {
    return;
  }
  U32 Mask = _IndexMask(pDevice);
  // For Bpp 4: ValueMask 0xF and two pixels per byte.
  unsigned ValueMask = (1u << Bpp) - 1;
  int PixelsPerByte = 8 / Bpp;
  for (int y = 0; y < ySize; y++) {
    const U8 *pRow = pData + (long)y * BytesPerLine;
    // Diff is the pixel offset of the first drawn pixel in the row data. Screen column x0 + Diff +
    // x therefore matches source pixel Diff + x.
    U32 *pDst = _Pixel(pContext, x0 + Diff, y0 + y);
    for (int x = 0; x < xSize; x++) {
      int Pos = Diff + x;
      // Pixels are packed from the most significant bits. At 2 bpp, Pos 5 is in byte 1 with Pos %
      // 4 = 1, so Shift = 8 - 2 * 2 = 4, bits 5 and 4.
      unsigned Shift = (unsigned)(8 - Bpp * (Pos % PixelsPerByte + 1));
      unsigned v = (pRow[Pos / PixelsPerByte] >> Shift) & ValueMask;
      if (Mode & GUI_DRAWMODE_XOR) {
        if (v) pDst[x] ^= Mask;
      } else if (!(Mode & GUI_DRAWMODE_TRANS) || v) {
        // pTrans can only be NULL here at 1 bpp, where the bit value 0 or 1 is written as the
        // index.
        pDst[x] = pTrans ? pTrans[v] : v;
      }
    }
  }
}

static void _SLMem_DrawBitmap(GUI_DEVICE *pDevice, int x0, int y0, int xSize, int ySize,
                              int BitsPerPixel, int BytesPerLine, const U8 *pData, int Diff,
                              const LCD_PIXELINDEX *pTrans) {
  DRIVER_CONTEXT *pContext = _GetContext(pDevice);
  if (!pContext || !pContext->pData) {
    return;
  }
  int Mode = GUI_pContext->DrawMode;
  int Layer = pDevice->LayerIndex;
  switch (BitsPerPixel) {
  case 1:
    // XOR bitmaps stay in software, since the accelerated call takes no draw mode.
    if (pContext->apfAccel[ACC_1BPP] && !(Mode & GUI_DRAWMODE_XOR)) {
      reinterpret_cast<LCD_DRAWBMP_1BPP_FUNC>(pContext->apfAccel[ACC_1BPP])(
          Layer, x0 + Diff, y0, pData, Diff, xSize, ySize, BytesPerLine, pTrans);
      return;
    }
    break;
  // 2 and 4 bpp have no acceleration slot and always go to the software path.
  case 2:
  case 4:
    break;
  case 8:
    // Only opaque, palette-based 8 bpp bitmaps are handed to the accelerated function.
    if (pContext->apfAccel[ACC_8BPP] && !(Mode & GUI_DRAWMODE_TRANS) && pTrans) {
      reinterpret_cast<LCD_DRAWBMP_8BPP_FUNC>(pContext->apfAccel[ACC_8BPP])(
          Layer, x0, y0, pData, xSize, ySize, BytesPerLine, pTrans);
      return;
    }
    break;
  case 32:
    if (pContext->apfAccel[ACC_32BPP]) {
      reinterpret_cast<LCD_DRAWBMP_32BPP_FUNC>(pContext->apfAccel[ACC_32BPP])(
          Layer, x0, y0, reinterpret_cast<const U32 *>(static_cast<const void *>(pData)), xSize,
          ySize, BytesPerLine);
      return;
    }
    // 32 bpp pixels are copied unchanged as indices. Diff is not used for this depth.
    for (int y = 0; y < ySize; y++) {
      const U8 *pSrc = pData + (long)y * BytesPerLine;
      U32 *pDst = _Pixel(pContext, x0, y0 + y);
      for (int x = 0; x < xSize; x++) {
        U32 v;
        // memcpy reads each pixel without needing pData to be 4-byte aligned.
        memcpy(&v, pSrc + 4 * x, 4);
        pDst[x] = v;
      }
    }
    return;
  default:
    // Any other depth, 16 bpp for example, draws nothing.
    return;
  }
  // Reached for 1, 2, 4 and 8 bpp when no accelerated function took the bitmap.
  _DrawBitmapIndexed(pDevice, pContext, x0, y0, xSize, ySize, BitsPerPixel, BytesPerLine, pData,
                     Diff, pTrans);
}

/* The origin in the layer's own orientation: bit 0 mirror X, bit 1 mirror Y, bit 2 swap. */
static void _SLMem_SetOrg(GUI_DEVICE *pDevice, int x, int y) {
  DRIVER_CONTEXT *pContext = _GetContext(pDevice);
  if (!pContext) {
    return;
  }
  int Layer = pDevice->LayerIndex;
  int Orientation = (LCD_GetMirrorXEx(Layer) ? 1 : 0) | (LCD_GetMirrorYEx(Layer) ? 2 : 0) |
                    (LCD_GetSwapXYEx(Layer) ? 4 : 0);
  // W and H are how far the visible window can move inside the virtual area.
  int W = pContext->vxSize - pContext->xSize;
  int H = pContext->vySize - pContext->ySize;
  LCD_X_SETORG_INFO Info;
  // Mirroring measures the origin from the far edge, and swapping exchanges x and y. With mirror X
  // only, a virtual width of 800, a width of 480 and x 100 give xPos 320 - 100 = 220.
  switch (Orientation) {
  case 0: Info.xPos = x;     Info.yPos = y;     break;
  case 1: Info.xPos = W - x; Info.yPos = y;     break;
  case 2: Info.xPos = x;     Info.yPos = H - y; break;
  case 3: Info.xPos = W - x; Info.yPos = H - y; break;
  case 4: Info.xPos = y;     Info.yPos = x;     break;
  case 5: Info.xPos = H - y; Info.yPos = x;     break;
  case 6: Info.xPos = y;     Info.yPos = W - x; break;
  default: Info.xPos = H - y; Info.yPos = W - x; break;
  }
  _SendCommand(pDevice, LCD_X_SETORG, &Info);
}

/*---- Device functions ----*/

static void _ReadRect(GUI_DEVICE *pDevice, int x0, int y0, int x1, int y1, LCD_PIXELINDEX *pBuffer) {
  DRIVER_CONTEXT *pContext = _GetContext(pDevice);
  if (!pContext || !pContext->pData || !pBuffer) {
    return;
  }
  // Rows y0 to y1 are stored back to back in pBuffer. pBuffer must hold Width times that many
  // rows, and at least one pixel per row is copied.
  int Width = x1 - x0 + 1;
  if (Width < 1) Width = 1;
  for (int y = y0; y <= y1; y++) {
    memcpy(pBuffer, _Pixel(pContext, x0, y), sizeof(U32) * (size_t)Width);
    pBuffer += Width;
  }
}

static void _SetAlpha(GUI_DEVICE *pDevice, int Alpha) {
  DRIVER_CONTEXT *pContext = _GetContext(pDevice);
  if (pContext) {
    // Only stored and passed on: nothing is redrawn here.
    pContext->Alpha = Alpha;
    LCD_X_SETALPHA_INFO Info = {Alpha};
    _SendCommand(pDevice, LCD_X_SETALPHA, &Info);
  }
}

static void _SetPos(GUI_DEVICE *pDevice, int xPos, int yPos) {
  DRIVER_CONTEXT *pContext = _GetContext(pDevice);
  if (pContext) {
    pContext->xPos = xPos;
    pContext->yPos = yPos;
    LCD_X_SETPOS_INFO Info = {xPos, yPos};
    _SendCommand(pDevice, LCD_X_SETPOS, &Info);
  }
}

static void _GetPos(GUI_DEVICE *pDevice, int *pxPos, int *pyPos) {
  DRIVER_CONTEXT *pContext = _GetContext(pDevice);
  if (pContext) {
    if (pxPos) *pxPos = pContext->xPos;
    if (pyPos) *pyPos = pContext->yPos;
  }
}

static void _SetVis(GUI_DEVICE *pDevice, int OnOff) {
  DRIVER_CONTEXT *pContext = _GetContext(pDevice);
  if (pContext) {
    pContext->Visible = OnOff;
    LCD_X_SETVIS_INFO Info = {OnOff};
    _SendCommand(pDevice, LCD_X_SETVIS, &Info);
  }
}

static void _SetVRAMAddr(GUI_DEVICE *pDevice, void *pVRAM) {
  DRIVER_CONTEXT *pContext = _GetContext(pDevice);
  if (pContext) {
    pContext->pVRAM = pVRAM;
    // Both fields take the same address, and all drawing writes 32-bit pixels there.
    pContext->pData = static_cast<U32 *>(pVRAM);
    LCD_X_SETVRAMADDR_INFO Info = {pVRAM};
    _SendCommand(pDevice, LCD_X_SETVRAMADDR, &Info);
  }
}

static void _SetVSize(GUI_DEVICE *pDevice, int xSize, int ySize) {
  DRIVER_CONTEXT *pContext = _GetContext(pDevice);
  if (pContext) {
    pContext->vxSize = xSize;
    pContext->vySize = ySize;
    // The virtual size always sets the stride, even one fixed earlier by _SetSize. It sends no
    // command to the application.
    pContext->Stride = LCD_GetSwapXYEx(pDevice->LayerIndex) ? ySize : xSize;
  }
}

static void _SetSize(GUI_DEVICE *pDevice, int xSize, int ySize) {
  DRIVER_CONTEXT *pContext = _GetContext(pDevice);
  if (pContext) {
    pContext->xSize = xSize;
    pContext->ySize = ySize;
    // A stride already fixed by the virtual size is kept, so calling this after _SetVSize does not
    // change the row layout.
    if (!pContext->Stride) {
      pContext->Stride = LCD_GetSwapXYEx(pDevice->LayerIndex) ? ySize : xSize;
    }
    LCD_X_SETSIZE_INFO Info = {xSize, ySize};
    _SendCommand(pDevice, LCD_X_SETSIZE, &Info);
  }
}

/* Bit 0 of the result: no context. */
static int _Init(GUI_DEVICE *pDevice) {
  // Result 1 when no context can be made. The controller is initialised only once the context
  // exists.
  if (!_GetContext(pDevice)) {
    return 1;
  }
  _SendCommand(pDevice, LCD_X_INITCONTROLLER, NULL);
  return 0;
}

static void _On(GUI_DEVICE *pDevice) { _SendCommand(pDevice, LCD_X_ON, NULL); }
static void _Off(GUI_DEVICE *pDevice) { _SendCommand(pDevice, LCD_X_OFF, NULL); }

static void _SetAlphaMode(GUI_DEVICE *pDevice, int AlphaMode) {
  LCD_X_SETALPHAMODE_INFO Info = {AlphaMode};
  _SendCommand(pDevice, LCD_X_SETALPHAMODE, &Info);
}

static void _SetChromaMode(GUI_DEVICE *pDevice, int ChromaMode) {
  LCD_X_SETCHROMAMODE_INFO Info = {ChromaMode};
  _SendCommand(pDevice, LCD_X_SETCHROMAMODE, &Info);
}

static void _SetChroma(GUI_DEVICE *pDevice, LCD_COLOR ChromaMin, LCD_COLOR ChromaMax) {
  LCD_X_SETCHROMA_INFO Info = {ChromaMin, ChromaMax};
  _SendCommand(pDevice, LCD_X_SETCHROMA, &Info);
}

static void _SetDevFunc(GUI_DEVICE *pDevice, int Index, void (*pFunc)(void)) {
  DRIVER_CONTEXT *pContext = _GetContext(pDevice);
  int Slot = _AccelSlot(Index);
  if (pContext && Slot >= 0) {
    pContext->apfAccel[Slot] = pFunc;
  }
}

// Do nothing. They are handed out for the copy-buffer and show-buffer codes, so callers get a
// function rather than NULL.
static void _CopyBuffer(GUI_DEVICE *, int, int) {}
static void _ShowBuffer(GUI_DEVICE *, int) {}

// The caller must cast the result back to the function's exact type before calling it.
template <class F> static GUI_DEVICE_FUNC _Func(F pf) {
  return reinterpret_cast<GUI_DEVICE_FUNC>(pf);
}

static GUI_DEVICE_FUNC _SLMem_GetDevFunc(GUI_DEVICE **ppDevice, int Index) {
  switch (Index) {
  case LCD_DEVFUNC_READRECT: return _Func(_ReadRect);
  case LCD_DEVFUNC_SETALPHA: return _Func(_SetAlpha);
  case LCD_DEVFUNC_SETPOS: return _Func(_SetPos);
  case LCD_DEVFUNC_GETPOS: return _Func(_GetPos);
  case LCD_DEVFUNC_SETVIS: return _Func(_SetVis);
  case LCD_DEVFUNC_SET_VRAM_ADDR: return _Func(_SetVRAMAddr);
  case LCD_DEVFUNC_SET_VSIZE: return _Func(_SetVSize);
  case LCD_DEVFUNC_SET_SIZE: return _Func(_SetSize);
  case LCD_DEVFUNC_INIT: return _Func(_Init);
  case LCD_DEVFUNC_ON: return _Func(_On);
  case LCD_DEVFUNC_OFF: return _Func(_Off);
  case LCD_DEVFUNC_ALPHAMODE: return _Func(_SetAlphaMode);
  case LCD_DEVFUNC_CHROMAMODE: return _Func(_SetChromaMode);
  case LCD_DEVFUNC_CHROMA: return _Func(_SetChroma);
  case LCD_DEVFUNC_SETFUNC: return _Func(_SetDevFunc);
  case LCD_DEVFUNC_COPYBUFFER: return _Func(_CopyBuffer);
  case LCD_DEVFUNC_SHOWBUFFER: return _Func(_ShowBuffer);
  // For these codes the result is whatever _SetDevFunc stored, or NULL when none was set or there
  // is no context.
  case LCD_DEVFUNC_FILLRECT:
  case LCD_DEVFUNC_DRAWBMP_1BPP:
  case LCD_DEVFUNC_COPYRECT:
  case LCD_DEVFUNC_DRAWBMP_8BPP: {
    DRIVER_CONTEXT *pContext = _GetContext(*ppDevice);
    return pContext ? pContext->apfAccel[_AccelSlot(Index)] : NULL;
  }
  default: return NULL;
  }
}

static I32 _SLMem_GetDevProp(GUI_DEVICE *pDevice, int Index) {
  DRIVER_CONTEXT *pContext = _GetContext(pDevice);
  switch (Index) {
  case LCD_DEVPROP_XSIZE: return pContext ? pContext->xSize : 0;
  case LCD_DEVPROP_YSIZE: return pContext ? pContext->ySize : 0;
  case LCD_DEVPROP_VXSIZE: return pContext ? pContext->vxSize : 0;
  case LCD_DEVPROP_VYSIZE: return pContext ? pContext->vySize : 0;
  // Pixels are always 32-bit indices. Colour count 0, no mirroring or swap and magnification 1 are
  // fixed answers. Unknown properties give -1.
  case LCD_DEVPROP_BITSPERPIXEL: return 32;
  case LCD_DEVPROP_NUMCOLORS:
  case LCD_DEVPROP_MIRROR_X:
  case LCD_DEVPROP_MIRROR_Y:
  case LCD_DEVPROP_SWAP_XY: return 0;
  case LCD_DEVPROP_XMAG:
  case LCD_DEVPROP_YMAG: return 1;
  default: return -1;
  }
}

static void *_SLMem_GetDevData(GUI_DEVICE *, int Index) {
  // The only device data returned is the 32-bit memory device API.
  return Index == LCD_DEVDATA_MEMDEV ? const_cast<GUI_DEVICE_API *>(&GUI_MEMDEV_DEVICE_32) : NULL;
}

// Covers the virtual area. Without a context both sizes are 0, giving x1 = y1 = -1, an empty
// rectangle.
static void _SLMem_GetRect(GUI_DEVICE *pDevice, LCD_RECT *pRect) {
  DRIVER_CONTEXT *pContext = _GetContext(pDevice);
  int vxs = pContext ? pContext->vxSize : 0;
  int vys = pContext ? pContext->vySize : 0;
  pRect->x0 = 0;
  pRect->y0 = 0;
  pRect->x1 = (I16)(vxs - 1);
  pRect->y1 = (I16)(vys - 1);
}

// Positional: the entries must follow the member order of GUI_DEVICE_API, bitmap first and
// rectangle query last.
const GUI_DEVICE_API GUIDRV_SoftLayer_API = {
    DEVICE_CLASS_DRIVER,  _SLMem_DrawBitmap,   _SLMem_DrawHLine,    _SLMem_DrawVLine,
    _SLMem_FillRect,      _SLMem_GetPixelIndex, _SLMem_SetPixelIndex, _SLMem_XorPixel,
    _SLMem_SetOrg,        _SLMem_GetDevFunc,   _SLMem_GetDevProp,   _SLMem_GetDevData,
    _SLMem_GetRect,
};
