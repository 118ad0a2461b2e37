/*
 * Display-cache driver core (DCache): a class-0 driver that keeps the picture in RAM in
 * its own format and shows it through a target device (another display driver, not
 * linked into a layer). The core keeps the context, the cache and the second buffer
 * (what was last sent), the dirty rectangle, deferral and the target link; a mode
 * supplies drawing and the conversion of changed areas into target pixels.
 *
 * Set-up: create the device, GUIDRV_DCache_SetTarget, the mode, then the device's init
 * function (LCD_DEVFUNC_INIT) once the target knows its size.
 */
#ifndef GUIDRV_DCACHE_H
#define GUIDRV_DCACHE_H

#include "GUI_Device.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DRIVER_CONTEXT_DCACHE DRIVER_CONTEXT_DCACHE;

/* Optional hook around each rectangle sent to the target: (target, x0, y0, x1, y1, 1)
   before, (target, 0, 0, 0, 0, 0) after. */
typedef void (*GUIDRV_DCACHE_RANGE_HOOK)(GUI_DEVICE *pTarget, int x0, int y0, int x1, int y1, int OnOff);

struct DRIVER_CONTEXT_DCACHE {
  GUI_DEVICE *pDevice;
  GUI_DEVICE *pTarget;
  int xSize, ySize;        /* from the target at init */
  int BitsPerPixel, NumColors;
  U8 *pCache;              /* the mode's picture */
  U8 *pCache2;             /* what the target shows */
  long CacheBytes;
  int Defer;               /* non-zero: drawing only records dirty rectangles */
  int HasDirtyRect;
  GUI_RECT DirtyRect;
  GUIDRV_DCACHE_RANGE_HOOK pfRangeHook;
  /*-- mode data --*/
  LCD_PIXELINDEX *pIndex;  /* target indexes of the pixel values */
  U8 *pLineBuffer;
  const GUI_DEVICE_API *pMemdev;
  /* Cache size in bytes for a display of xSize x ySize; set by the mode. */
  long (*pfGetCacheBytes)(int xSize, int ySize);
  /*-- mode slots --*/
  void (*pfDrawBitmap)(DRIVER_CONTEXT_DCACHE *pContext, int x0, int y0, int xSize, int ySize,
                       int BitsPerPixel, int BytesPerLine, const U8 *pData, int Diff,
                       const LCD_PIXELINDEX *pTrans);
  void (*pfFillRect)(DRIVER_CONTEXT_DCACHE *pContext, int x0, int y0, int x1, int y1);
  LCD_PIXELINDEX (*pfGetPixelIndex)(DRIVER_CONTEXT_DCACHE *pContext, int x, int y);
  void (*pfSetPixelIndex)(DRIVER_CONTEXT_DCACHE *pContext, int x, int y, LCD_PIXELINDEX Index);
  I32 (*pfGetDevProp)(DRIVER_CONTEXT_DCACHE *pContext, int Index);
  /* Returns the memory-device type, or NULL when the driver cannot start. */
  const GUI_DEVICE_API *(*pfInit)(DRIVER_CONTEXT_DCACHE *pContext);
  void (*pfFlush)(DRIVER_CONTEXT_DCACHE *pContext);
  void (*pfSendCacheRect)(DRIVER_CONTEXT_DCACHE *pContext, int x0, int y0, int x1, int y1);
};

/* The driver's device operations (class 0). */
extern const GUI_DEVICE_API GUIDRV_DCache_API;

/* Links the target device. 0 success, 1 for NULL arguments or out of memory. */
int  GUIDRV_DCache_SetTarget(GUI_DEVICE *pDevice, GUI_DEVICE *pTarget);
void GUIDRV_DCache_SetRangeHook(GUI_DEVICE *pDevice, GUIDRV_DCACHE_RANGE_HOOK pfHook);
/* Deferral on: drawing only records dirty rectangles. Off: flushes them. */
void GUIDRV_DCache_Defer(GUI_DEVICE *pDevice, int OnOff);
/* Sends what changed since the last flush. */
void GUIDRV_DCache_Flush(GUI_DEVICE *pDevice);

/*---- For modes ----*/

/* Creates the zero-filled context once per device. 0 success, 1 out of memory. */
int  GUIDRV_DCache__InitOnce(GUI_DEVICE *pDevice);
DRIVER_CONTEXT_DCACHE *GUIDRV_DCache__GetContext(GUI_DEVICE *pDevice);
/* The core's part of the start: needs the target; takes its size and allocates the cache
   and the second buffer (fixed blocks). 0 success, 1 failure. */
int  GUIDRV_DCache__Init(DRIVER_CONTEXT_DCACHE *pContext);
void GUIDRV_DCache__AddDirtyRect(DRIVER_CONTEXT_DCACHE *pContext, int x0, int y0, int x1, int y1);
void GUIDRV_DCache__ClearDirtyRect(DRIVER_CONTEXT_DCACHE *pContext);

#ifdef __cplusplus
}
#endif

#endif /* GUIDRV_DCACHE_H */
