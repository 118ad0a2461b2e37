/*
 * Drawing context and basic drawing. Without a window manager the origin is the screen
 * (or the selected memory device's screen position) and the clip is the device.
 */
#include <string.h>

#include "WM.h"
#include "sim_internal.h"

// The one drawing context. SIM__ResetDraw refills it and points GUI_pContext back at it.
static GUI_CONTEXT _Context;
GUI_CONTEXT *GUI_pContext = &_Context;
int (*GUI_pfUpdateSoftLayer)(void);

static const LCD_API_COLOR_CONV *_GetConv(void);

// The foreground index pointer targets aColorIndex[1] and the background one aColorIndex[0], so
// GUI_ClearRect can swap just the pointer. The clip stays open at ±32767 until SIM__UpdateContext
// sets it from a device. The colour indices are not derived here.
void SIM__ResetDraw(void) {
  memset(&_Context, 0, sizeof(_Context));
  _Context.LCD_pColorIndex = &_Context.aColorIndex[1];
  _Context.LCD_pBkColorIndex = &_Context.aColorIndex[0];
  _Context.Color = 0xFFFFFF;
  _Context.BkColor = 0x000000;
  _Context.PenSize = 1;
  _Context.ClipRect.x0 = _Context.ClipRect.y0 = -32767;
  _Context.ClipRect.x1 = _Context.ClipRect.y1 = 32767;
  GUI_pContext = &_Context;
  GUI_pfUpdateSoftLayer = NULL;
}

// The head of the selected layer's chain, so a linked memory device receives the drawing ahead of
// the driver. The unsigned compare also rejects any value at or past GUI_NUM_LAYERS.
GUI_DEVICE *GUI__GetpDevice(void) {
  unsigned Layer = GUI_pContext->SelLayer;
  return Layer < GUI_NUM_LAYERS ? GUI__apDevice[Layer] : NULL;
}

static const LCD_API_COLOR_CONV *_GetConv(void) {
  GUI_DEVICE *pDevice = GUI__GetpDevice();
  return pDevice ? pDevice->pColorConvAPI : NULL;
}

// Call this after the layer or its chain changes. It redoes both colour indices with the new
// device's converter and takes the clip from the device rectangle. The origin offset is zeroed
// only below DEVICE_CLASS_MEMDEV, so a memory device keeps its offset. The window clip is applied
// last.
void SIM__UpdateContext(void) {
  const LCD_API_COLOR_CONV *pConv = _GetConv();
  if (pConv) {
    *GUI_pContext->LCD_pColorIndex = pConv->pfColor2Index(GUI_pContext->Color);
    *GUI_pContext->LCD_pBkColorIndex = pConv->pfColor2Index(GUI_pContext->BkColor);
  }
  GUI_DEVICE *pDevice = GUI__GetpDevice();
  if (pDevice) {
    LCD_RECT r;
    pDevice->pDeviceAPI->pfGetRect(pDevice, &r);
    GUI_pContext->ClipRect = r;
    if (pDevice->pDeviceAPI->DeviceClassIndex < DEVICE_CLASS_MEMDEV) {
      GUI_pContext->xOff = GUI_pContext->yOff = 0;
    }
  }
  SIM__WMApplyClip();
}

/*---- Colours ----*/

static void _SetColor(LCD_COLOR Color) {
  // The colour is always stored. The index is updated only when a device with a converter exists,
  // and otherwise it waits for SIM__UpdateContext.
  GUI_pContext->Color = Color;
  const LCD_API_COLOR_CONV *pConv = _GetConv();
  if (pConv) *GUI_pContext->LCD_pColorIndex = pConv->pfColor2Index(Color);
}

static void _SetBkColor(LCD_COLOR Color) {
  GUI_pContext->BkColor = Color;
  const LCD_API_COLOR_CONV *pConv = _GetConv();
  if (pConv) *GUI_pContext->LCD_pBkColorIndex = pConv->pfColor2Index(Color);
}

// Both families convert incoming colours with SIM__ColorIn, and the getters convert back with
// SIM__ColorOut. The GUI_ setters also call SIM__CheckLock.
void LCD_SetColor(LCD_COLOR Color) { _SetColor(SIM__ColorIn(Color)); }
void LCD_SetBkColor(LCD_COLOR Color) { _SetBkColor(SIM__ColorIn(Color)); }
void GUI_SetColor(GUI_COLOR Color) { SIM__CheckLock(); _SetColor(SIM__ColorIn(Color)); }
void GUI_SetBkColor(GUI_COLOR Color) { SIM__CheckLock(); _SetBkColor(SIM__ColorIn(Color)); }
GUI_COLOR GUI_GetColor(void) { return SIM__ColorOut(GUI_pContext->Color); }
GUI_COLOR GUI_GetBkColor(void) { return SIM__ColorOut(GUI_pContext->BkColor); }
// These set the index directly and leave Color unchanged, so GUI_GetColor can then disagree with
// what is drawn.
void LCD_SetColorIndex(LCD_PIXELINDEX Index) { *GUI_pContext->LCD_pColorIndex = Index; }
void LCD_SetBkColorIndex(LCD_PIXELINDEX Index) { *GUI_pContext->LCD_pBkColorIndex = Index; }
void GUI_SetColorIndex(LCD_PIXELINDEX Index) { LCD_SetColorIndex(Index); }
void GUI_SetBkColorIndex(LCD_PIXELINDEX Index) { LCD_SetBkColorIndex(Index); }

// Returns 0 when the selected layer has no device or converter.
LCD_PIXELINDEX LCD_Color2Index(LCD_COLOR Color) {
  const LCD_API_COLOR_CONV *pConv = _GetConv();
  return pConv ? pConv->pfColor2Index(Color) : 0;
}

LCD_COLOR LCD_Index2Color(LCD_PIXELINDEX Index) {
  const LCD_API_COLOR_CONV *pConv = _GetConv();
  return pConv ? pConv->pfIndex2Color(Index) : 0;
}

int GUI_SetDrawMode(int DrawMode) {
  int Old = GUI_pContext->DrawMode;
  GUI_pContext->DrawMode = (U8)DrawMode;
  return Old;
}

// An index out of range changes nothing. Either way the previous layer is returned.
unsigned GUI_SelectLayer(unsigned Index) {
  unsigned Old = GUI_pContext->SelLayer;
  if (Index < GUI_NUM_LAYERS) {
    GUI_pContext->SelLayer = (U8)Index;
    SIM__UpdateContext();
  }
  return Old;
}

unsigned GUI_GetSelLayer(void) { return GUI_pContext->SelLayer; }

/*---- Device level (device coordinates, clip rectangle) ----*/

static int _Clip(int *px0, int *py0, int *px1, int *py1) {
  // Clamps the rectangle in place and returns 0 when nothing is left. Example: clip x 0..99 turns
  // x -5..200 into 0..99, while 150..200 becomes 150..99, which is empty.
  const GUI_RECT *c = &GUI_pContext->ClipRect;
  if (*px0 < c->x0) *px0 = c->x0;
  if (*py0 < c->y0) *py0 = c->y0;
  if (*px1 > c->x1) *px1 = c->x1;
  if (*py1 > c->y1) *py1 = c->y1;
  return *px0 <= *px1 && *py0 <= *py1;
}

// LCD_ calls take device coordinates with no origin offset and are clipped to the context clip.
void LCD_FillRect(int x0, int y0, int x1, int y1) {
  GUI_DEVICE *pDevice = GUI__GetpDevice();
  if (pDevice && _Clip(&x0, &y0, &x1, &y1)) {
    pDevice->pDeviceAPI->pfFillRect(pDevice, x0, y0, x1, y1);
  }
}

void LCD_DrawHLine(int x0, int y, int x1) {
  GUI_DEVICE *pDevice = GUI__GetpDevice();
  int y1 = y;
  if (pDevice && _Clip(&x0, &y, &x1, &y1)) {
    pDevice->pDeviceAPI->pfDrawHLine(pDevice, x0, y, x1);
  }
}

void LCD_DrawVLine(int x, int y0, int y1) {
  GUI_DEVICE *pDevice = GUI__GetpDevice();
  int x1 = x;
  if (pDevice && _Clip(&x, &y0, &x1, &y1)) {
    pDevice->pDeviceAPI->pfDrawVLine(pDevice, x, y0, y1);
  }
}

void LCD_DrawPixel(int x, int y) {
  GUI_DEVICE *pDevice = GUI__GetpDevice();
  int x1 = x, y1 = y;
  if (pDevice && _Clip(&x, &y, &x1, &y1)) {
    if (GUI_pContext->DrawMode & GUI_DRAWMODE_XOR) {
      pDevice->pDeviceAPI->pfXorPixel(pDevice, x, y);
    } else {
      pDevice->pDeviceAPI->pfSetPixelIndex(pDevice, x, y, *GUI_pContext->LCD_pColorIndex);
    }
  }
}

// The pixel get and set calls go straight to the device without clipping.
LCD_PIXELINDEX LCD_GetPixelIndex(int x, int y) {
  GUI_DEVICE *pDevice = GUI__GetpDevice();
  return pDevice ? pDevice->pDeviceAPI->pfGetPixelIndex(pDevice, x, y) : 0;
}

void LCD_SetPixelIndex(int x, int y, LCD_PIXELINDEX Index) {
  GUI_DEVICE *pDevice = GUI__GetpDevice();
  if (pDevice) pDevice->pDeviceAPI->pfSetPixelIndex(pDevice, x, y, Index);
}

/*---- Window level (origin offset) ----*/

#define OX GUI_pContext->xOff
// Window-relative coordinates become device coordinates by adding the context offset.
#define OY GUI_pContext->yOff

// These add the origin offset and pass on to the clipped LCD_ calls.
void GUI_FillRect(int x0, int y0, int x1, int y1) { SIM__CheckLock(); LCD_FillRect(x0 + OX, y0 + OY, x1 + OX, y1 + OY); }
void GUI_FillRectEx(const GUI_RECT *r) { if (r) GUI_FillRect(r->x0, r->y0, r->x1, r->y1); }
void GUI_DrawHLine(int y, int x0, int x1) { SIM__CheckLock(); LCD_DrawHLine(x0 + OX, y + OY, x1 + OX); }
void GUI_DrawVLine(int x, int y0, int y1) { SIM__CheckLock(); LCD_DrawVLine(x + OX, y0 + OY, y1 + OY); }
void GUI_DrawPixel(int x, int y) { SIM__CheckLock(); LCD_DrawPixel(x + OX, y + OY); }
LCD_PIXELINDEX GUI_GetPixelIndex(int x, int y) { return LCD_GetPixelIndex(x + OX, y + OY); }

// No corner pixel is drawn twice, which matters in XOR mode. Example: y1 == y0 draws one line, and
// y1 == y0 + 1 draws two lines with no vertical edges.
void GUI_DrawRect(int x0, int y0, int x1, int y1) {
  GUI_DrawHLine(y0, x0, x1);
  if (y1 != y0) GUI_DrawHLine(y1, x0, x1);
  if (y1 - y0 > 1) {
    GUI_DrawVLine(x0, y0 + 1, y1 - 1);
    if (x1 != x0) GUI_DrawVLine(x1, y0 + 1, y1 - 1);
  }
}

void GUI_DrawRectEx(const GUI_RECT *r) { if (r) GUI_DrawRect(r->x0, r->y0, r->x1, r->y1); }

// For this fill, the foreground pointer is aimed at the background index in normal mode. Both are
// restored afterwards, so the stored colours never change.
void GUI_ClearRect(int x0, int y0, int x1, int y1) {
  LCD_PIXELINDEX *p = GUI_pContext->LCD_pColorIndex;
  U8 Mode = GUI_pContext->DrawMode;
  GUI_pContext->LCD_pColorIndex = GUI_pContext->LCD_pBkColorIndex;
  GUI_pContext->DrawMode = GUI_DRAWMODE_NORMAL;
  GUI_FillRect(x0, y0, x1, y1);
  GUI_pContext->LCD_pColorIndex = p;
  GUI_pContext->DrawMode = Mode;
}

void GUI_Clear(void) {
  const GUI_RECT *c = &GUI_pContext->ClipRect;
  // The clip is turned back into window coordinates, so the fill covers the whole clip area.
  GUI_ClearRect(c->x0 - OX, c->y0 - OY, c->x1 - OX, c->y1 - OY);
}

// Only 1, 2, 4, 8, 16 and 32 bpp are drawn. Bitmaps up to 8 bpp with a palette get a translation
// table of at most 1 << Bpp entries, so a 4-bpp image with 20 entries uses 16 and unused slots
// hold 0. Without a converter, entries pass through unconverted. Transparent mode holds only for
// this call.
void GUI_DrawBitmap(const GUI_BITMAP *pBitmap, int x0, int y0) {
  SIM__CheckLock();
  GUI_DEVICE *pDevice = GUI__GetpDevice();
  if (!pBitmap || !pDevice || !pBitmap->pData) {
    return;
  }
  int Bpp = pBitmap->BitsPerPixel;
  if (Bpp != 1 && Bpp != 2 && Bpp != 4 && Bpp != 8 && Bpp != 16 && Bpp != 32) {
    return;
  }
  LCD_PIXELINDEX aTrans[256];
  const LCD_PIXELINDEX *pTrans = NULL;
  U8 Mode = GUI_pContext->DrawMode;
  if (Bpp <= 8 && pBitmap->pPal && pBitmap->pPal->pPalEntries) {
    int n = pBitmap->pPal->NumEntries;
    if (n > (1 << Bpp)) n = 1 << Bpp;
    memset(aTrans, 0, sizeof(aTrans));
    for (int i = 0; i < n; i++) {
      GUI_COLOR c = SIM__ColorIn(pBitmap->pPal->pPalEntries[i]);
      aTrans[i] = pDevice->pColorConvAPI ? pDevice->pColorConvAPI->pfColor2Index(c) : c;
    }
    pTrans = aTrans;
    if (pBitmap->pPal->HasTrans) {
      GUI_pContext->DrawMode = (U8)(Mode | GUI_DRAWMODE_TRANS);
    }
  }
  SIM__DrawBitmapDevice(x0 + OX, y0 + OY, pBitmap->XSize, pBitmap->YSize, Bpp,
                        pBitmap->BytesPerLine, pBitmap->pData, pTrans);
  GUI_pContext->DrawMode = Mode;
}

// Rows cut off at the top are skipped with cy0 - y0 lines. Columns cut off on the left become a
// byte offset plus Diff, the start pixel inside that byte, and x is moved left by Diff. Example: 4
// bpp with 3 columns cut gives BitOffset 12, byte 1 and Diff 1.
void SIM__DrawBitmapDevice(int x0, int y0, int xSize, int ySize, int Bpp, int BytesPerLine,
                           const U8 *pData, const LCD_PIXELINDEX *pTrans) {
  GUI_DEVICE *pDevice = GUI__GetpDevice();
  int x1 = x0 + xSize - 1, y1 = y0 + ySize - 1;
  int cx0 = x0, cy0 = y0, cx1 = x1, cy1 = y1;
  if (!pDevice || xSize <= 0 || ySize <= 0 || !_Clip(&cx0, &cy0, &cx1, &cy1)) {
    return;
  }
  int SkipX = cx0 - x0;
  int BitOffset = SkipX * Bpp;
  const U8 *p = pData + (long)(cy0 - y0) * BytesPerLine + BitOffset / 8;
  int Diff = Bpp < 8 ? (BitOffset % 8) / Bpp : 0;
  pDevice->pDeviceAPI->pfDrawBitmap(pDevice, cx0 - Diff, cy0, cx1 - cx0 + 1, cy1 - cy0 + 1, Bpp,
                                    BytesPerLine, p, Diff, pTrans);
}

/*---- Anti-aliased pixels and the text rectangle ----*/

GUI_RECT GUI_RectDispString;

// Each point is clipped alone, and draw mode is ignored. Intens 0 draws nothing, Intens at or
// above Max sets the plain colour, and anything else mixes the colour with the existing pixel at
// Intens * 255 / Max. Example: 5 of 15 gives 85. This path uses the device's colour converter.
static void _SetPixelAA(int x, int y, unsigned Intens, unsigned Max) {
  const GUI_RECT *c = &GUI_pContext->ClipRect;
  GUI_DEVICE *pDevice = GUI__GetpDevice();
  if (!pDevice || Intens == 0 || x < c->x0 || x > c->x1 || y < c->y0 || y > c->y1) {
    return;
  }
  if (Intens >= Max) {
    pDevice->pDeviceAPI->pfSetPixelIndex(pDevice, x, y, *GUI_pContext->LCD_pColorIndex);
    return;
  }
  const LCD_API_COLOR_CONV *pConv = pDevice->pColorConvAPI;
  LCD_COLOR Bk = pConv->pfIndex2Color(pDevice->pDeviceAPI->pfGetPixelIndex(pDevice, x, y));
  LCD_COLOR Fg = pConv->pfIndex2Color(*GUI_pContext->LCD_pColorIndex);
  LCD_COLOR Mixed = GUI__pfMixColors(Fg, Bk, (U8)(Intens * 255 / Max));
  pDevice->pDeviceAPI->pfSetPixelIndex(pDevice, x, y, pConv->pfColor2Index(Mixed));
}

static void _SetPixelAA4(int x, int y, U8 Intens) { _SetPixelAA(x, y, Intens, 15); }
static void _SetPixelAA8(int x, int y, U8 Intens) { _SetPixelAA(x, y, Intens, 255); }

// Both 2- and 4-bpp fonts use the 15-level setter. Any other depth returns NULL.
tLCD_SetPixelAA LCD__GetPfSetPixel(int BitsPerPixel) {
  switch (BitsPerPixel) {
  case 2:
  case 4: return _SetPixelAA4;
  case 8: return _SetPixelAA8;
  default: return NULL;
  }
}
