/*
 * FlexColor driver core: context, device operations, cache bookkeeping, pixel access,
 * orientation. Modes and function sets fill the context's slots.
 */
#include <string.h>

#include "GUIDRV_FlexColor.h"
#include "driver_context.h"

typedef DRIVER_CONTEXT_FLEXCOLOR Ctx;

static Ctx *_Ctx(GUI_DEVICE *pDevice) {
  return static_cast<Ctx *>(pDevice->u.pContext);
}

// Makes the context on first use and reuses it afterwards. Every configuration entry point calls
// this first, and it returns 0 when a context exists and 1 when there is none.
int GUIDRV_FlexColor__InitOnce(GUI_DEVICE *pDevice) {
  bool Created;
  Ctx *c = static_cast<Ctx *>(SIM__DriverContext(pDevice, sizeof(Ctx), &Created));
  if (Created) c->pDevice = pDevice;
  return c ? 0 : 1;
}

DRIVER_CONTEXT_FLEXCOLOR *GUIDRV_FlexColor__GetContext(GUI_DEVICE *pDevice) {
  // A null device gives a null context.
  return pDevice ? _Ctx(pDevice) : NULL;
}

// Swaps first, then mirrors against the swapped sizes. Example: xSize 320, ySize 240, swap and
// mirror X, point (10, 20). The swap gives (20, 10) with w 240, and the mirror gives x 239 - 20 =
// 219, so the result is (219, 10).
void GUIDRV_FlexColor__Log2Phys(const Ctx *c, int x, int y, int *px, int *py) {
  int w = c->xSize, h = c->ySize;
  if (c->Orientation & GUI_SWAP_XY) {
    int t = x; x = y; y = t;
    t = w; w = h; h = t;
  }
  if (c->Orientation & GUI_MIRROR_X) x = w - 1 - x;
  if (c->Orientation & GUI_MIRROR_Y) y = h - 1 - y;
  *px = x;
  *py = y;
}

/*---- Rectangle bookkeeping ----*/

static void _Grow(GUI_RECT *r, int *pHas, int x0, int y0, int x1, int y1) {
  // The first growth after a reset takes the rectangle as given; later ones widen it to the union.
  // For example, (5,5,10,10) and then (0,8,3,20) give (0,5,10,20).
  if (!*pHas) {
    r->x0 = (I16)x0; r->y0 = (I16)y0; r->x1 = (I16)x1; r->y1 = (I16)y1;
    *pHas = 1;
    return;
  }
  if (x0 < r->x0) r->x0 = (I16)x0;
  if (y0 < r->y0) r->y0 = (I16)y0;
  if (x1 > r->x1) r->x1 = (I16)x1;
  if (y1 > r->y1) r->y1 = (I16)y1;
}

void GUIDRV_FlexColor__SetCacheRect(Ctx *c, int x0, int y0, int x1, int y1) {
  // Clearing the flag first makes the rectangle replace the old one instead of extending it.
  // WritePos is the linear index: with xSize 320, (4, 2) gives 644.
  c->HasCacheRect = 0;
  _Grow(&c->CacheRect, &c->HasCacheRect, x0, y0, x1, y1);
  c->WritePos = (long)y0 * c->xSize + x0;
}
void GUIDRV_FlexColor__AddCacheRect(Ctx *c, int x0, int y0, int x1, int y1) {
  _Grow(&c->CacheRect, &c->HasCacheRect, x0, y0, x1, y1);
}
void GUIDRV_FlexColor__ClearCacheRect(Ctx *c) { c->HasCacheRect = 0; }
void GUIDRV_FlexColor__AddPendingRect(Ctx *c, int x0, int y0, int x1, int y1) {
  _Grow(&c->PendingRect, &c->HasPendingRect, x0, y0, x1, y1);
}

// Unlike SetCacheRect, this keeps the current cache rectangle and widens it.
void GUIDRV_FlexColor__SetSubRect(Ctx *c, int x0, int y0, int x1, int y1) {
  c->WritePos = (long)y0 * c->xSize + x0;
  _Grow(&c->CacheRect, &c->HasCacheRect, x0, y0, x1, y1);
}

void GUIDRV_FlexColor__ManageRect(Ctx *c) {
  // Sends the cache rectangle to the controller only while the cache is unlocked; locked writes
  // are collected in PendingRect instead.
  if (c->HasCacheRect && !c->CacheLocked && c->pfSetRect) {
    c->pfSetRect(c, c->CacheRect.x0, c->CacheRect.y0, c->CacheRect.x1, c->CacheRect.y1);
  }
}

/*---- Pixel access ----*/

LCD_PIXELINDEX GUIDRV_FlexColor__GetPixelIndexCache(Ctx *c, int x, int y) {
  // Same linear index as WritePos, y * xSize + x.
  return GUIDRV_FlexColor__CacheGet(c, (long)y * c->xSize + x);
}

void GUIDRV_FlexColor__SetPixelIndexCache(Ctx *c, int x, int y, LCD_PIXELINDEX Index) {
  c->WritePos = (long)y * c->xSize + x;
  // While locked, the pixel goes only to the cache and the pending rectangle; unlocking or
  // flushing sends it.
  if (c->CacheLocked) {
    GUIDRV_FlexColor__CachePut(c, c->WritePos, Index);
    GUIDRV_FlexColor__AddPendingRect(c, x, y, x, y);
    return;
  }
  // When unlocked, the pixel goes straight to the controller; a mode without these slots silently
  // drops it.
  if (c->pfSetPhysRAMAddr) c->pfSetPhysRAMAddr(c, x, y);
  if (c->pfWriteData) c->pfWriteData(c, Index);
}

LCD_PIXELINDEX GUIDRV_FlexColor__GetPixelIndexNoCache(Ctx *c, int x, int y) {
  // Gives 0 when the mode cannot address or read.
  if (!c->pfSetPhysRAMAddr || !c->pfReadPixel) return 0;
  c->pfSetPhysRAMAddr(c, x, y);
  return c->pfReadPixel(c);
}

void GUIDRV_FlexColor__SetPixelIndexNoCache(Ctx *c, int x, int y, LCD_PIXELINDEX Index) {
  if (!c->pfSetPhysRAMAddr || !c->pfWriteData) return;
  c->pfSetPhysRAMAddr(c, x, y);
  c->pfWriteData(c, Index);
}

// Skips pixels of value 0 as gaps, then collects the next run of nonzero values. Example with
// values 0,0,3,5,0,7 and *pPos 0: start 2, the buffer gets 3 and 5, *pPos becomes 4 and it returns
// 2. The next call gives start 5 and returns 1, and then 0 marks the end.
int GUIDRV_FlexColor__NextRun(const U8 *pRow, int Diff, int NumPixels, int Bpp,
                              const LCD_PIXELINDEX *pTrans, int *pPos, int *pStart,
                              LCD_PIXELINDEX *pBuffer) {
  int i = *pPos;
  while (i < NumPixels && !GUI__GetPixelValue(pRow, Diff + i, Bpp)) i++;
  *pStart = i;
  for (; i < NumPixels; i++) {
    unsigned v = GUI__GetPixelValue(pRow, Diff + i, Bpp);
    if (!v) break;
    pBuffer[i - *pStart] = pTrans ? pTrans[v] : v;
  }
  *pPos = i;
  return i - *pStart;
}

/*---- Cache control ----*/

static void _SendPending(Ctx *c) {
  if (!c->HasPendingRect || !c->pfSendCacheRect) return;
  GUI_RECT r = c->PendingRect;
  // Cleared before sending, so the next write starts a fresh union.
  c->HasPendingRect = 0;
  // The address window is set to the pending area before the cached pixels of that area are sent.
  if (c->pfSetRect) c->pfSetRect(c, r.x0, r.y0, r.x1, r.y1);
  c->pfSendCacheRect(c, r.x0, r.y0, r.x1, r.y1);
}

// Returns the lock state from before the command; unknown commands change nothing.
int GUIDRV_FlexColor__ControlCache(Ctx *c, int Cmd) {
  int Old = c->CacheLocked;
  switch (Cmd) {
  case LCD_CC_LOCK: c->CacheLocked = 1; break;
  case LCD_CC_UNLOCK:
    c->CacheLocked = 0;
    _SendPending(c);
    break;
  case LCD_CC_FLUSH:
    c->CacheLocked = 0;
    _SendPending(c);
    // A flush sends the pending area but keeps the caller's lock state.
    c->CacheLocked = Old;
    break;
  default: break;
  }
  return Old;
}

// Marks the whole screen pending and sends it even while locked, then restores the lock. With a
// zero size, only what was already pending is sent.
void GUIDRV_FlexColor__Refresh(Ctx *c) {
  if (c->xSize > 0 && c->ySize > 0) {
    GUIDRV_FlexColor__AddPendingRect(c, 0, 0, c->xSize - 1, c->ySize - 1);
  }
  int Locked = c->CacheLocked;
  c->CacheLocked = 0;
  _SendPending(c);
  c->CacheLocked = Locked;
}

int GUIDRV_FlexColor_ControlCache(GUI_DEVICE *pDevice, int Cmd) {
  Ctx *c = pDevice ? _Ctx(pDevice) : NULL;
  // Returns -1 when there is no device, no context or no mode function.
  return c && c->pfControlCache ? c->pfControlCache(c, Cmd) : -1;
}

void GUIDRV_FlexColor_Refresh(GUI_DEVICE *pDevice) {
  Ctx *c = pDevice ? _Ctx(pDevice) : NULL;
  if (c && c->pfRefresh) c->pfRefresh(c);
}

/*---- Configuration ----*/

int GUIDRV_FlexColor_SetPort(GUI_DEVICE *pDevice, const GUI_PORT_API *pPort) {
  if (!pPort || GUIDRV_FlexColor__InitOnce(pDevice)) return 1;
  // The port is copied by value, so the caller's struct need not outlive the call.
  _Ctx(pDevice)->Port = *pPort;
  return 0;
}

int GUIDRV_FlexColor_Config(GUI_DEVICE *pDevice, const CONFIG_FLEXCOLOR *pConfig) {
  // Orientation must lie in 0 to 7; any other value, like a null config, returns 1 without
  // changes.
  if (!pConfig || pConfig->Orientation < 0 || pConfig->Orientation > 7 ||
      GUIDRV_FlexColor__InitOnce(pDevice)) {
    return 1;
  }
  Ctx *c = _Ctx(pDevice);
  c->FirstSEG = pConfig->FirstSEG;
  c->FirstCOM = pConfig->FirstCOM;
  c->NumDummyReads = pConfig->NumDummyReads;
  c->Orientation = pConfig->Orientation;
  // The orientation hook runs only if a mode has already filled the slot.
  if (c->pfSetOrientation) c->pfSetOrientation(c, c->Orientation);
  return 0;
}

/*---- Device operations ----*/

static void _DrawBitmap(GUI_DEVICE *pDevice, int x0, int y0, int xSize, int ySize, int Bpp,
                        int BytesPerLine, const U8 *pData, int Diff, const LCD_PIXELINDEX *pTrans) {
  Ctx *c = _Ctx(pDevice);
  if (c && c->pfDrawBitmap) c->pfDrawBitmap(c, x0, y0, xSize, ySize, Bpp, BytesPerLine, pData, Diff, pTrans);
}
static void _FillRect(GUI_DEVICE *pDevice, int x0, int y0, int x1, int y1) {
  Ctx *c = _Ctx(pDevice);
  if (c && c->pfFillRect) c->pfFillRect(c, x0, y0, x1, y1);
}
// Lines are one-pixel-wide rectangles through pfFillRect.
static void _DrawHLine(GUI_DEVICE *pDevice, int x0, int y, int x1) { _FillRect(pDevice, x0, y, x1, y); }
static void _DrawVLine(GUI_DEVICE *pDevice, int x, int y0, int y1) { _FillRect(pDevice, x, y0, x, y1); }
static LCD_PIXELINDEX _GetPixelIndex(GUI_DEVICE *pDevice, int x, int y) {
  Ctx *c = _Ctx(pDevice);
  return c && c->pfGetPixelIndex ? c->pfGetPixelIndex(c, x, y) : 0;
}
static void _SetPixelIndex(GUI_DEVICE *pDevice, int x, int y, LCD_PIXELINDEX Index) {
  Ctx *c = _Ctx(pDevice);
  if (c && c->pfSetPixelIndex) c->pfSetPixelIndex(c, x, y, Index);
}
static void _XorPixel(GUI_DEVICE *pDevice, int x, int y) {
  Ctx *c = _Ctx(pDevice);
  // Read, XOR with IndexMask, then write, all through the mode slots, so cache locking applies.
  if (c) _SetPixelIndex(pDevice, x, y, _GetPixelIndex(pDevice, x, y) ^ c->IndexMask);
}
static void _SetOrg(GUI_DEVICE *, int, int) {}

static void _SetSize(GUI_DEVICE *pDevice, int xSize, int ySize) {
  // May create the context, so a size can be set before SetPort or Config.
  if (GUIDRV_FlexColor__InitOnce(pDevice) == 0) {
    Ctx *c = _Ctx(pDevice);
    c->xSize = xSize;
    c->ySize = ySize;
  }
}
static void _ReadRect(GUI_DEVICE *pDevice, int x0, int y0, int x1, int y1, LCD_PIXELINDEX *pBuffer) {
  Ctx *c = _Ctx(pDevice);
  if (c && c->pfReadRect) c->pfReadRect(c, x0, y0, x1, y1, pBuffer);
}
// Succeeds only once a context exists.
static int _Init(GUI_DEVICE *pDevice) { return _Ctx(pDevice) ? 0 : 1; }

static GUI_DEVICE_FUNC _GetDevFunc(GUI_DEVICE **ppDevice, int Index) {
  (void)ppDevice;
  switch (Index) {
  case LCD_DEVFUNC_SET_SIZE: return reinterpret_cast<GUI_DEVICE_FUNC>(_SetSize);
  case LCD_DEVFUNC_READRECT: return reinterpret_cast<GUI_DEVICE_FUNC>(_ReadRect);
  case LCD_DEVFUNC_INIT: return reinterpret_cast<GUI_DEVICE_FUNC>(_Init);
  default: return NULL;
  }
}

static I32 _GetDevProp(GUI_DEVICE *pDevice, int Index) {
  Ctx *c = _Ctx(pDevice);
  if (!c) return -1;
  switch (Index) {
  case LCD_DEVPROP_XSIZE: case LCD_DEVPROP_VXSIZE: return c->xSize;
  case LCD_DEVPROP_YSIZE: case LCD_DEVPROP_VYSIZE: return c->ySize;
  case LCD_DEVPROP_BITSPERPIXEL: return c->BitsPerPixel;
  case LCD_DEVPROP_NUMCOLORS: return c->BitsPerPixel >= 31 ? 0x7FFFFFFF : (I32)(1u << c->BitsPerPixel);
  case LCD_DEVPROP_XMAG: case LCD_DEVPROP_YMAG: return 1;
  // Mirror and swap answer from the configured Orientation bits.
  case LCD_DEVPROP_MIRROR_X: return (c->Orientation & GUI_MIRROR_X) != 0;
  case LCD_DEVPROP_MIRROR_Y: return (c->Orientation & GUI_MIRROR_Y) != 0;
  case LCD_DEVPROP_SWAP_XY: return (c->Orientation & GUI_SWAP_XY) != 0;
  default: return -1;
  }
}

static void *_GetDevData(GUI_DEVICE *pDevice, int Index) {
  Ctx *c = _Ctx(pDevice);
  // The memory device is whatever the mode stored in pMemdev; NULL while unset.
  return c && Index == LCD_DEVDATA_MEMDEV ? const_cast<GUI_DEVICE_API *>(c->pMemdev) : NULL;
}

static void _GetRect(GUI_DEVICE *pDevice, LCD_RECT *pRect) {
  Ctx *c = _Ctx(pDevice);
  pRect->x0 = pRect->y0 = 0;
  // Without a context the extents are -1, an empty rectangle.
  pRect->x1 = (I16)((c ? c->xSize : 0) - 1);
  pRect->y1 = (I16)((c ? c->ySize : 0) - 1);
}

// Initialiser order must follow the field order of GUI_DEVICE_API.
const GUI_DEVICE_API GUIDRV_FlexColor_API = {
    DEVICE_CLASS_DRIVER, _DrawBitmap, _DrawHLine,  _DrawVLine,  _FillRect,   _GetPixelIndex, _SetPixelIndex,
    _XorPixel,           _SetOrg,     _GetDevFunc, _GetDevProp, _GetDevData, _GetRect};
