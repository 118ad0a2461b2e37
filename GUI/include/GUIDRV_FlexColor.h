/*
 * FlexColor display driver core: a class-0 driver for controllers with an indirect
 * interface (register and data port). The core keeps the context, the cache bookkeeping,
 * pixel access and the port; an operation mode (colour depth, bus, caching, drawing) and
 * a controller function set (registers) plug into the context's slots.
 *
 * Set-up order: create the device, LCD_SetSizeEx, GUIDRV_FlexColor_SetPort,
 * GUIDRV_FlexColor_Config, then the function set and the mode (either order).
 */
#ifndef GUIDRV_FLEXCOLOR_H
#define GUIDRV_FLEXCOLOR_H

#include "GUI_Device.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The application's bus: A0 = register (command) transfers, A1 = data transfers. 9-bit
   buses use the 16-bit functions with 9 significant bits per item. */
typedef struct {
  void (*pfWrite8_A0)(U8 Data);
  void (*pfWrite8_A1)(U8 Data);
  void (*pfWriteM8_A1)(const U8 *pData, int NumItems);
  void (*pfReadM8_A1)(U8 *pData, int NumItems);
  void (*pfWrite16_A0)(U16 Data);
  void (*pfWrite16_A1)(U16 Data);
  void (*pfWriteM16_A1)(const U16 *pData, int NumItems);
  void (*pfReadM16_A1)(U16 *pData, int NumItems);
} GUI_PORT_API;

/* Orientation bits: mirror x, mirror y (both applied after swapping), swap x and y. */
#define GUI_MIRROR_X 1
#define GUI_MIRROR_Y 2
#define GUI_SWAP_XY  4

typedef struct {
  int FirstSEG, FirstCOM; /* offsets of the visible area in controller RAM */
  int Orientation;        /* 0 to 7 */
  int NumDummyReads;
} CONFIG_FLEXCOLOR;

/* Cache control commands. */
#define LCD_CC_UNLOCK 0 /* send what was drawn while locked */
#define LCD_CC_LOCK   1 /* draw into the cache only */
#define LCD_CC_FLUSH  2 /* send what is pending, stay locked */

typedef struct DRIVER_CONTEXT_FLEXCOLOR DRIVER_CONTEXT_FLEXCOLOR;

struct DRIVER_CONTEXT_FLEXCOLOR {
  GUI_DEVICE *pDevice;
  int xSize, ySize;               /* logical display size (0 until LCD_SetSizeEx) */
  int BitsPerPixel;
  const GUI_DEVICE_API *pMemdev;  /* memory-device type matching the pixels */
  LCD_PIXELINDEX IndexMask;       /* XOR drawing */
  /*-- cache (owned by the mode; bookkeeping by the core) --*/
  U8 *pCache;                     /* 16 bpp: two bytes per pixel, high byte first */
  int CacheLocked;
  int HasCacheRect, HasPendingRect;
  GUI_RECT CacheRect, PendingRect;
  long WritePos;                  /* cache write position, in pixels */
  LCD_PIXELINDEX *pLineBuffer;    /* xSize entries, allocated by the mode */
  U16 aBuffer[250];               /* transfer buffer */
  int NumDummyReads;
  /*-- orientation and window --*/
  int Orientation;
  int FirstSEG, FirstCOM;
  int x0, y0, x1, y1;             /* current window, physical, sorted */
  int KeepWindow;                 /* non-zero: set rectangle leaves x0..y1 alone */
  U16 RegEntryMode;               /* shadow of the entry-mode register */
  U16 Flags;
  int BusWidth;                   /* requested by the mode: 8, 9 or 16; 0 before */
  GUI_PORT_API Port;
  /*-- register transfers, chosen by the function set's set interface --*/
  void (*pfWriteReg)(DRIVER_CONTEXT_FLEXCOLOR *pContext, U16 Reg);
  void (*pfWritePara)(DRIVER_CONTEXT_FLEXCOLOR *pContext, U16 Data);
  LCD_PIXELINDEX (*pfReadPixel)(DRIVER_CONTEXT_FLEXCOLOR *pContext);
  void (*pfReadRectBus)(DRIVER_CONTEXT_FLEXCOLOR *pContext, int x0, int y0, int x1, int y1,
                        LCD_PIXELINDEX *pBuffer);
  /*-- mode slots --*/
  void (*pfDrawBitmap)(DRIVER_CONTEXT_FLEXCOLOR *pContext, int x0, int y0, int xSize, int ySize,
                       int BitsPerPixel, int BytesPerLine, const U8 *pData, int Diff,
                       const LCD_PIXELINDEX *pTrans);
  void (*pfFillRect)(DRIVER_CONTEXT_FLEXCOLOR *pContext, int x0, int y0, int x1, int y1);
  void (*pfReadRect)(DRIVER_CONTEXT_FLEXCOLOR *pContext, int x0, int y0, int x1, int y1,
                     LCD_PIXELINDEX *pBuffer);
  LCD_PIXELINDEX (*pfReadData)(DRIVER_CONTEXT_FLEXCOLOR *pContext);
  void (*pfWriteData)(DRIVER_CONTEXT_FLEXCOLOR *pContext, LCD_PIXELINDEX Index);
  void (*pfWriteDataM)(DRIVER_CONTEXT_FLEXCOLOR *pContext, const LCD_PIXELINDEX *pIndex, int NumItems);
  LCD_PIXELINDEX (*pfGetPixelIndex)(DRIVER_CONTEXT_FLEXCOLOR *pContext, int x, int y);
  void (*pfSetPixelIndex)(DRIVER_CONTEXT_FLEXCOLOR *pContext, int x, int y, LCD_PIXELINDEX Index);
  int (*pfControlCache)(DRIVER_CONTEXT_FLEXCOLOR *pContext, int Cmd);
  void (*pfRefresh)(DRIVER_CONTEXT_FLEXCOLOR *pContext);
  void (*pfSendCacheRect)(DRIVER_CONTEXT_FLEXCOLOR *pContext, int x0, int y0, int x1, int y1);
  /* Reads one line (logical x0..x1 of row y); NULL: pixel by pixel. */
  void (*pfReadLine)(DRIVER_CONTEXT_FLEXCOLOR *pContext, int x0, int y, int x1, LCD_PIXELINDEX *pBuffer);
  void (*pfReadLine2)(DRIVER_CONTEXT_FLEXCOLOR *pContext, int x0, int y, int x1, LCD_PIXELINDEX *pBuffer);
  /*-- function-set slots --*/
  void (*pfSetPhysRAMAddr)(DRIVER_CONTEXT_FLEXCOLOR *pContext, int x, int y);
  void (*pfSetRect)(DRIVER_CONTEXT_FLEXCOLOR *pContext, int x0, int y0, int x1, int y1);
  int (*pfSetOrientation)(DRIVER_CONTEXT_FLEXCOLOR *pContext, int Orientation);
  void (*pfSetInterface)(DRIVER_CONTEXT_FLEXCOLOR *pContext, int BusWidth);
  LCD_PIXELINDEX (*pfReadPixel_16bpp_B16)(DRIVER_CONTEXT_FLEXCOLOR *pContext);
  LCD_PIXELINDEX (*pfReadPixel_16bpp_B8)(DRIVER_CONTEXT_FLEXCOLOR *pContext);
  void (*pfReadRect_16bpp_B16)(DRIVER_CONTEXT_FLEXCOLOR *pContext, int x0, int y0, int x1, int y1,
                               LCD_PIXELINDEX *pBuffer);
  void (*pfReadRect_16bpp_B8)(DRIVER_CONTEXT_FLEXCOLOR *pContext, int x0, int y0, int x1, int y1,
                              LCD_PIXELINDEX *pBuffer);
};

/* The driver's device operations (class 0). */
extern const GUI_DEVICE_API GUIDRV_FlexColor_API;

/* Copies the port functions. 0 success, 1 for a NULL argument or out of memory. */
int GUIDRV_FlexColor_SetPort(GUI_DEVICE *pDevice, const GUI_PORT_API *pPort);
/* Offsets, orientation (refused above 7: returns 1) and dummy reads. */
int GUIDRV_FlexColor_Config(GUI_DEVICE *pDevice, const CONFIG_FLEXCOLOR *pConfig);
/* LCD_CC_* command; returns the previous lock state, -1 when the mode has no cache. */
int GUIDRV_FlexColor_ControlCache(GUI_DEVICE *pDevice, int Cmd);
/* Sends the whole cache (cached modes). */
void GUIDRV_FlexColor_Refresh(GUI_DEVICE *pDevice);

/*---- For modes and function sets ----*/

/* Creates the zero-filled context once per device. 0 success, 1 out of memory. */
int GUIDRV_FlexColor__InitOnce(GUI_DEVICE *pDevice);
DRIVER_CONTEXT_FLEXCOLOR *GUIDRV_FlexColor__GetContext(GUI_DEVICE *pDevice);
/* Logical (x, y) to controller RAM coordinates per orientation (no offsets). */
void GUIDRV_FlexColor__Log2Phys(const DRIVER_CONTEXT_FLEXCOLOR *pContext, int x, int y, int *px, int *py);
/* Cache rectangle: set to / grow by the rectangle; clear. */
void GUIDRV_FlexColor__SetCacheRect(DRIVER_CONTEXT_FLEXCOLOR *pContext, int x0, int y0, int x1, int y1);
void GUIDRV_FlexColor__AddCacheRect(DRIVER_CONTEXT_FLEXCOLOR *pContext, int x0, int y0, int x1, int y1);
void GUIDRV_FlexColor__ClearCacheRect(DRIVER_CONTEXT_FLEXCOLOR *pContext);
/* Adds the rectangle to what is sent when the cache is unlocked. */
void GUIDRV_FlexColor__AddPendingRect(DRIVER_CONTEXT_FLEXCOLOR *pContext, int x0, int y0, int x1, int y1);
/* Sets the cache write position to (x0, y0) and grows the cache rectangle by the
   sub-rectangle (x0, y0, x1, y1) that the following writes fill. */
void GUIDRV_FlexColor__SetSubRect(DRIVER_CONTEXT_FLEXCOLOR *pContext, int x0, int y0, int x1, int y1);
/* After drawing that only touched the cache: sets the controller window to the cache
   rectangle (unless locked) so that it can be sent. */
void GUIDRV_FlexColor__ManageRect(DRIVER_CONTEXT_FLEXCOLOR *pContext);
/* The core's pixel access: cached (16 bpp cache, sends unless locked) and uncached
   (through the function set's RAM address and read routines). */
LCD_PIXELINDEX GUIDRV_FlexColor__GetPixelIndexCache(DRIVER_CONTEXT_FLEXCOLOR *pContext, int x, int y);
void GUIDRV_FlexColor__SetPixelIndexCache(DRIVER_CONTEXT_FLEXCOLOR *pContext, int x, int y, LCD_PIXELINDEX Index);
LCD_PIXELINDEX GUIDRV_FlexColor__GetPixelIndexNoCache(DRIVER_CONTEXT_FLEXCOLOR *pContext, int x, int y);
void GUIDRV_FlexColor__SetPixelIndexNoCache(DRIVER_CONTEXT_FLEXCOLOR *pContext, int x, int y, LCD_PIXELINDEX Index);
int  GUIDRV_FlexColor__ControlCache(DRIVER_CONTEXT_FLEXCOLOR *pContext, int Cmd);
void GUIDRV_FlexColor__Refresh(DRIVER_CONTEXT_FLEXCOLOR *pContext);
/* Next run of non-zero pixels of a 1/2/4/8 bpp bitmap line (pixels Diff .. Diff +
   NumPixels - 1 of pRow) at or after *pPos: stores its indices (pTrans[v], or v without a
   table) in pBuffer, its first pixel (0 = the line's first) in *pStart, advances *pPos
   and returns its length; 0 when no run is left. */
int GUIDRV_FlexColor__NextRun(const U8 *pRow, int Diff, int NumPixels, int BitsPerPixel,
                              const LCD_PIXELINDEX *pTrans, int *pPos, int *pStart,
                              LCD_PIXELINDEX *pBuffer);
/* Cache pixel access in the bus byte order (high byte first). */
static inline U16 GUIDRV_FlexColor__CacheGet(const DRIVER_CONTEXT_FLEXCOLOR *pContext, long Pos) {
  const U8 *p = pContext->pCache + 2 * Pos;
  return (U16)((p[0] << 8) | p[1]);
}
static inline void GUIDRV_FlexColor__CachePut(DRIVER_CONTEXT_FLEXCOLOR *pContext, long Pos, LCD_PIXELINDEX v) {
  U8 *p = pContext->pCache + 2 * Pos;
  p[0] = (U8)(v >> 8);
  p[1] = (U8)v;
}

#ifdef __cplusplus
}
#endif

#endif /* GUIDRV_FLEXCOLOR_H */
