/*
 * Display-cache driver core: context, target link, cache and second buffer, dirty
 * rectangle, deferral and the device operations that hand over to the mode.
 */
#include <string.h>

#include "GUIDRV_DCache.h"
#include "driver_context.h"

typedef DRIVER_CONTEXT_DCACHE Ctx;

// A null device gives a null context.
static Ctx *_Ctx(GUI_DEVICE *pDevice) {
  return pDevice ? static_cast<Ctx *>(pDevice->u.pContext) : NULL;
}

// Gets or creates this device's context; pDevice is stored only when the context is created.
// Returns 0 on success.
int GUIDRV_DCache__InitOnce(GUI_DEVICE *pDevice) {
  bool Created;
  Ctx *c = static_cast<Ctx *>(SIM__DriverContext(pDevice, sizeof(Ctx), &Created));
  if (Created) c->pDevice = pDevice;
  return c ? 0 : 1;
}

DRIVER_CONTEXT_DCACHE *GUIDRV_DCache__GetContext(GUI_DEVICE *pDevice) { return _Ctx(pDevice); }

// Needs a target and pfGetCacheBytes. If the cache already exists it returns 0 without
// reallocating, so the target size is read only once. Returns 1 for a non-positive size or a
// failed allocation.
int GUIDRV_DCache__Init(Ctx *c) {
  if (!c->pTarget || !c->pfGetCacheBytes) return 1;
  if (c->pCache) return 0;
  GUI_DEVICE *t = c->pTarget;
  c->xSize = (int)t->pDeviceAPI->pfGetDevProp(t, LCD_DEVPROP_XSIZE);
  c->ySize = (int)t->pDeviceAPI->pfGetDevProp(t, LCD_DEVPROP_YSIZE);
  if (c->xSize <= 0 || c->ySize <= 0) return 1;
  // n is the size of one buffer: pCache takes the first n bytes and pCache2 the next n, so n =
  // 1000 gives a 2000-byte block with pCache2 at p + 1000.
  long n = c->pfGetCacheBytes(c->xSize, c->ySize);
  /* One block for both, so that a failure leaves neither half behind. */
  U8 *p = static_cast<U8 *>(GUI_ALLOC_GetFixedBlock((GUI_ALLOC_DATATYPE)(2 * n)));
  if (!p) return 1;
  c->pCache = p;
  c->pCache2 = p + n;
  c->CacheBytes = n;
  return 0;
}

// The first rectangle is stored as given; later ones widen it to the bounding box, so (0,0,9,9)
// followed by (20,5,29,14) gives (0,0,29,14). Values are stored as I16.
void GUIDRV_DCache__AddDirtyRect(Ctx *c, int x0, int y0, int x1, int y1) {
  GUI_RECT *r = &c->DirtyRect;
  if (!c->HasDirtyRect) {
    r->x0 = (I16)x0; r->y0 = (I16)y0; r->x1 = (I16)x1; r->y1 = (I16)y1;
    c->HasDirtyRect = 1;
    return;
  }
  if (x0 < r->x0) r->x0 = (I16)x0;
  if (y0 < r->y0) r->y0 = (I16)y0;
  if (x1 > r->x1) r->x1 = (I16)x1;
  if (y1 > r->y1) r->y1 = (I16)y1;
}

// Only the flag is dropped; the next add overwrites the old bounds.
void GUIDRV_DCache__ClearDirtyRect(Ctx *c) { c->HasDirtyRect = 0; }

int GUIDRV_DCache_SetTarget(GUI_DEVICE *pDevice, GUI_DEVICE *pTarget) {
  // Returns 1 for a null target or if the context cannot be created.
  if (!pTarget || GUIDRV_DCache__InitOnce(pDevice)) return 1;
  _Ctx(pDevice)->pTarget = pTarget;
  return 0;
}

void GUIDRV_DCache_SetRangeHook(GUI_DEVICE *pDevice, GUIDRV_DCACHE_RANGE_HOOK pfHook) {
  if (GUIDRV_DCache__InitOnce(pDevice) == 0) _Ctx(pDevice)->pfRangeHook = pfHook;
}

void GUIDRV_DCache_Flush(GUI_DEVICE *pDevice) {
  Ctx *c = _Ctx(pDevice);
  // Runs only when the mode supplied pfFlush and the cache exists.
  if (c && c->pfFlush && c->pCache) c->pfFlush(c);
}

void GUIDRV_DCache_Defer(GUI_DEVICE *pDevice, int OnOff) {
  Ctx *c = _Ctx(pDevice);
  if (!c) return;
  c->Defer = OnOff != 0;
  // Turning deferral off flushes at once; turning it on does not.
  if (!c->Defer) GUIDRV_DCache_Flush(pDevice);
}

/*---- Device operations ----*/

static void _DrawBitmap(GUI_DEVICE *pDevice, int x0, int y0, int xSize, int ySize, int Bpp,
                        int BytesPerLine, const U8 *pData, int Diff, const LCD_PIXELINDEX *pTrans) {
  Ctx *c = _Ctx(pDevice);
  // Each operation forwards to the mode only while a cache exists and the mode supplies that
  // function; otherwise drawing is dropped and reads return 0.
  if (c && c->pCache && c->pfDrawBitmap) c->pfDrawBitmap(c, x0, y0, xSize, ySize, Bpp, BytesPerLine, pData, Diff, pTrans);
}
static void _FillRect(GUI_DEVICE *pDevice, int x0, int y0, int x1, int y1) {
  Ctx *c = _Ctx(pDevice);
  if (c && c->pCache && c->pfFillRect) c->pfFillRect(c, x0, y0, x1, y1);
}
// Lines are filled as one-pixel-thick rectangles.
static void _DrawHLine(GUI_DEVICE *pDevice, int x0, int y, int x1) { _FillRect(pDevice, x0, y, x1, y); }
static void _DrawVLine(GUI_DEVICE *pDevice, int x, int y0, int y1) { _FillRect(pDevice, x, y0, x, y1); }
static LCD_PIXELINDEX _GetPixelIndex(GUI_DEVICE *pDevice, int x, int y) {
  Ctx *c = _Ctx(pDevice);
  return c && c->pCache && c->pfGetPixelIndex ? c->pfGetPixelIndex(c, x, y) : 0;
}
static void _SetPixelIndex(GUI_DEVICE *pDevice, int x, int y, LCD_PIXELINDEX Index) {
  Ctx *c = _Ctx(pDevice);
  if (c && c->pCache && c->pfSetPixelIndex) c->pfSetPixelIndex(c, x, y, Index);
}
static void _XorPixel(GUI_DEVICE *pDevice, int x, int y) {
  // Read-modify-write that flips bit 0 of the index.
  _SetPixelIndex(pDevice, x, y, _GetPixelIndex(pDevice, x, y) ^ 1u);
}
static void _SetOrg(GUI_DEVICE *, int, int) {}

static int _Init(GUI_DEVICE *pDevice) {
  Ctx *c = _Ctx(pDevice);
  if (!c || !c->pfInit) return 1;
  // The mode's init returns the memory-device API, which _GetDevData then hands out.
  const GUI_DEVICE_API *pMemdev = c->pfInit(c);
  if (!pMemdev) return 1;
  c->pMemdev = pMemdev;
  return 0;
}

static GUI_DEVICE_FUNC _GetDevFunc(GUI_DEVICE **ppDevice, int Index) {
  (void)ppDevice;
  // Only the init function is exposed.
  return Index == LCD_DEVFUNC_INIT ? reinterpret_cast<GUI_DEVICE_FUNC>(_Init) : NULL;
}

static I32 _GetDevProp(GUI_DEVICE *pDevice, int Index) {
  Ctx *c = _Ctx(pDevice);
  if (!c) return -1;
  // The mode's handler comes first, then the target's; with neither, the result is -1.
  if (c->pfGetDevProp) return c->pfGetDevProp(c, Index);
  return c->pTarget ? c->pTarget->pDeviceAPI->pfGetDevProp(c->pTarget, Index) : -1;
}

static void *_GetDevData(GUI_DEVICE *pDevice, int Index) {
  Ctx *c = _Ctx(pDevice);
  return c && Index == LCD_DEVDATA_MEMDEV ? const_cast<GUI_DEVICE_API *>(c->pMemdev) : NULL;
}

static void _GetRect(GUI_DEVICE *pDevice, LCD_RECT *pRect) {
  Ctx *c = _Ctx(pDevice);
  GUI_DEVICE *t = c ? c->pTarget : NULL;
  pRect->x0 = pRect->y0 = 0;
  // Covers the whole target from 0 to size - 1; with no target, x1 and y1 are -1.
  pRect->x1 = (I16)((t ? t->pDeviceAPI->pfGetDevProp(t, LCD_DEVPROP_XSIZE) : 0) - 1);
  pRect->y1 = (I16)((t ? t->pDeviceAPI->pfGetDevProp(t, LCD_DEVPROP_YSIZE) : 0) - 1);
}

// The entries must follow the field order of GUI_DEVICE_API.
const GUI_DEVICE_API GUIDRV_DCache_API = {
    DEVICE_CLASS_DRIVER, _DrawBitmap, _DrawHLine,  _DrawVLine,  _FillRect,   _GetPixelIndex, _SetPixelIndex,
    _XorPixel,           _SetOrg,     _GetDevFunc, _GetDevProp, _GetDevData, _GetRect};
