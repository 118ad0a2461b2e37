/*
 * Shared internals of the simulation: each file's reset and the colour boundary.
 */
#ifndef SIM_INTERNAL_H
#define SIM_INTERNAL_H

#include "Sim.h"

void SIM__ResetBase(void);
void SIM__ResetAlloc(void);
void SIM__ResetDevices(void);
void SIM__ResetDraw(void);
void SIM__ResetMemdev(void);
void SIM__ResetMultibuf(void);
void SIM__ResetFB(void);
void SIM__ResetColorConv(void);
void SIM__ResetInput(void);
void SIM__ResetText(void);
void SIM__ResetMemdevWindow(void);
void SIM__ResetWM(void);
void SIM__ResetTimers(void);
void SIM__ResetAlphaBuffer(void);
/* Skinned core widgets keep their skin pointer at byte Offset of the object. The callback
   answers the base messages, paints through the skin and hands the rest on; SetSkin stores
   the skin (NULL: pPlain), runs its create operation and invalidates. */
struct WM_MESSAGE;
struct WIDGET_SKIN;
void SIM__SkinCallback(struct WM_MESSAGE *pMsg, unsigned Offset);
const struct WIDGET_SKIN *SIM__SetSkin(GUI_HMEM hWin, unsigned Offset, const struct WIDGET_SKIN *pSkin,
                                      const struct WIDGET_SKIN *pPlain);
/* Default skins and sizes of the core widgets (scroll bar, slider, header). */
void SIM__ResetScrollbar(void);
void SIM__ResetSlider(void);
void SIM__ResetHeader(void);
void SIM__ResetDialogs(void);
/* The virtual time without counting a poll (logs). */
GUI_TIMER_TIME SIM__Now(void);
/* Bitmap in device coordinates, clipped to the context's clip rectangle, in the current
   draw mode (the device's pfDrawBitmap convention for the rest). */
void SIM__DrawBitmapDevice(int x0, int y0, int xSize, int ySize, int Bpp, int BytesPerLine,
                           const U8 *pData, const LCD_PIXELINDEX *pTrans);
/* Recomputes the colour indices and the clip rectangle after the device changed. */
void SIM__UpdateContext(void);

/* Window manager part of the drawing context: the selected window's origin and clip
   (window within its ancestors, paint area, user clip) applied to GUI_pContext after the
   device's own clip was set. Does nothing while no window is selected. */
void SIM__WMApplyClip(void);
/* Strict lock mode: aborts when it is on and the GUI lock is not held. */
void SIM__CheckLock(void);
/* Pointer queue of GUI_PID_StoreState: takes the oldest state, 0 when empty. */
int  SIM__PIDDequeue(GUI_PID_STATE *pState);
/* Whether GUI_MTOUCH_Enable(1) is in force. */
int  SIM__MTEnabled(void);

/* Marks a block that the core keeps locked for its whole life (devices, memory device
   pixels), so it does not count as unbalanced. */
void SIM__AllocPin(GUI_HMEM h);

/* Converts an API colour into the classic word (and back) per SIM_SetColorARGB. */
GUI_COLOR SIM__ColorIn(GUI_COLOR Color);
GUI_COLOR SIM__ColorOut(GUI_COLOR Color);

/* Pixel helpers for packed rows, shared by the framebuffer and memory devices. */
static inline unsigned SIM__GetBits(const U8 *pRow, int PixelIndex, int BitsPerPixel) {
  switch (BitsPerPixel) {
  case 1: return (pRow[PixelIndex >> 3] >> (7 - (PixelIndex & 7))) & 1u;
  case 2: return (pRow[PixelIndex >> 2] >> (6 - 2 * (PixelIndex & 3))) & 3u;
  case 4: return (pRow[PixelIndex >> 1] >> (4 - 4 * (PixelIndex & 1))) & 15u;
  case 8: return pRow[PixelIndex];
  case 16: return reinterpret_cast<const U16 *>(static_cast<const void *>(pRow))[PixelIndex];
  default: return reinterpret_cast<const U32 *>(static_cast<const void *>(pRow))[PixelIndex];
  }
}

/* Decodes one pixel of a device bitmap call. *pDraw is 0 when the pixel is not drawn
   (transparent mode, value 0 of a 1..8 bpp bitmap). XOR mode returns the value with
   *pXor set; the device XORs its pixel with its index mask for non-zero values. */
static inline LCD_PIXELINDEX SIM__BitmapPixel(const U8 *pRow, int PixelIndex, int BitsPerPixel,
                                              const LCD_PIXELINDEX *pTrans, int DrawMode,
                                              int *pDraw, int *pXor) {
  unsigned v = SIM__GetBits(pRow, PixelIndex, BitsPerPixel);
  *pDraw = 1;
  *pXor = 0;
  if (BitsPerPixel <= 8) {
    if (DrawMode & GUI_DRAWMODE_XOR) {
      *pXor = 1;
      *pDraw = v != 0;
      return v;
    }
    if ((DrawMode & GUI_DRAWMODE_TRANS) && v == 0) {
      *pDraw = 0;
      return 0;
    }
    return pTrans ? pTrans[v] : v;
  }
  return v;
}

#endif /* SIM_INTERNAL_H */
