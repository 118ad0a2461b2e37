/*
 * Device chain of the target GUI core. Each layer has a chain of devices, highest class
 * first: drawing goes to the head, and a device forwards what it does not handle to
 * pNext. Drivers have class 0; memory devices sit above them.
 */
#ifndef GUI_DEVICE_H
#define GUI_DEVICE_H

#include "LCD.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct GUI_DEVICE GUI_DEVICE;
typedef struct GUI_DEVICE_API GUI_DEVICE_API;

/* A device function as handed out by pfGetDevFunc; cast to the code's signature (LCD.h). */
typedef void (*GUI_DEVICE_FUNC)(void);

#define DEVICE_CLASS_DRIVER          0
#define DEVICE_CLASS_DRIVER_MODIFIER 1
#define DEVICE_CLASS_MEMDEV          2

/* The slot order is fixed: drivers and layer wrappers define these records positionally.
   Coordinates are layer (screen) coordinates, already clipped by the caller.
   pfDrawBitmap: each row of pData starts with the pixel at x0; the first Diff pixels of
   it are skipped (Diff < 8 / BitsPerPixel for 1/2/4 bpp, else 0), so xSize pixels are
   drawn from x0 + Diff to x0 + Diff + xSize - 1, rows y0 to y0 + ySize - 1;
   pTrans translates 1/2/4/8 bpp values to indices (NULL: the values are indices), and
   16/32 bpp data are indices in native byte order. pfGetDevFunc may replace *ppDevice
   with the device that must be passed to the returned function. */
struct GUI_DEVICE_API {
  int DeviceClassIndex;
  void (*pfDrawBitmap)(GUI_DEVICE *pDevice, int x0, int y0, int xSize, int ySize,
                       int BitsPerPixel, int BytesPerLine, const U8 *pData, int Diff,
                       const LCD_PIXELINDEX *pTrans);
  void (*pfDrawHLine)(GUI_DEVICE *pDevice, int x0, int y, int x1);
  void (*pfDrawVLine)(GUI_DEVICE *pDevice, int x, int y0, int y1);
  void (*pfFillRect)(GUI_DEVICE *pDevice, int x0, int y0, int x1, int y1);
  LCD_PIXELINDEX (*pfGetPixelIndex)(GUI_DEVICE *pDevice, int x, int y);
  void (*pfSetPixelIndex)(GUI_DEVICE *pDevice, int x, int y, LCD_PIXELINDEX ColorIndex);
  void (*pfXorPixel)(GUI_DEVICE *pDevice, int x, int y);
  void (*pfSetOrg)(GUI_DEVICE *pDevice, int x, int y);
  GUI_DEVICE_FUNC (*pfGetDevFunc)(GUI_DEVICE **ppDevice, int Index);
  I32 (*pfGetDevProp)(GUI_DEVICE *pDevice, int Index);
  void *(*pfGetDevData)(GUI_DEVICE *pDevice, int Index);
  void (*pfGetRect)(GUI_DEVICE *pDevice, LCD_RECT *pRect);
};

struct GUI_DEVICE {
  GUI_DEVICE *pNext;
  GUI_DEVICE *pPrev;
  union {
    void *pContext;   /* the device's own data, set by its creator */
    GUI_HMEM hContext;
  } u;
  const GUI_DEVICE_API *pDeviceAPI;
  const LCD_API_COLOR_CONV *pColorConvAPI;
  U16 Flags;
  int LayerIndex;
};

/* Head of each layer's chain (NULL: empty). */
extern GUI_DEVICE *GUI__apDevice[GUI_NUM_LAYERS];

/* New unlinked device with a NULL context; NULL when out of memory or the layer is out of
   range. Memory comes from the core's allocator. */
GUI_DEVICE *GUI_DEVICE_Create(const GUI_DEVICE_API *pDeviceAPI,
                              const LCD_API_COLOR_CONV *pColorConvAPI, U16 Flags, int LayerIndex);
/* Create, then link at the top of its class in the layer's chain. NULL on failure. */
GUI_DEVICE *GUI_DEVICE_CreateAndLink(const GUI_DEVICE_API *pDeviceAPI,
                                     const LCD_API_COLOR_CONV *pColorConvAPI, U16 Flags,
                                     int LayerIndex);
/* Unlinks (if linked) and frees the device. */
void GUI_DEVICE_Delete(GUI_DEVICE *pDevice);
/* Links above every device of a lower or equal class. 0 success, 1 failure (NULL, bad
   layer, already linked). */
int  GUI_DEVICE_Link(GUI_DEVICE *pDevice);
/* Removes the device from its chain; a device that is not linked is left alone. */
void GUI_DEVICE_Unlink(GUI_DEVICE *pDevice);
/* First device of the driver class in the layer's chain, or NULL. */
GUI_DEVICE *GUI_DEVICE__GetpDriver(int LayerIndex);
/* First device of the given class in the layer's chain, or NULL. */
GUI_DEVICE *GUI_DEVICE__GetpDevice(int LayerIndex, int DeviceClass);

#ifdef __cplusplus
}
#endif

#endif /* GUI_DEVICE_H */
