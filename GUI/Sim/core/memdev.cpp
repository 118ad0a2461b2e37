/*
 * Memory devices: a pixel block at a screen position, drawn into through a device that
 * sits at the top of the layer's chain while the memory device is selected.
 */
#include <string.h>

#include "pixstore.h"

namespace {
struct MemDev {
  // The device's u.pContext points at the MemDev, and _Store reads it as a PixStore; this works
  // because Store is the first member.
  PixStore Store;      /* first: the device operations reach it through u.pContext */
  GUI_DEVICE *pDevice;
  GUI_HMEM hSelf;
  GUI_HMEM hPixels;
  int Flags;
  int Bpp;
};
}  // namespace

// The one memory device currently linked into the device chain; 0 when none is selected.
static GUI_MEMDEV_Handle _hSelected;

void SIM__ResetMemdev(void) {
  _hSelected = 0;
}

static PixStore *_Store(GUI_DEVICE *pDevice) {
  return static_cast<PixStore *>(pDevice->u.pContext);
}

static void _DrawBitmap(GUI_DEVICE *pDevice, int x0, int y0, int xSize, int ySize, int Bpp,
                        int BytesPerLine, const U8 *pData, int Diff, const LCD_PIXELINDEX *pTrans) {
  PixDrawBitmap(_Store(pDevice), x0, y0, xSize, ySize, Bpp, BytesPerLine, pData, Diff, pTrans);
}
static void _DrawHLine(GUI_DEVICE *pDevice, int x0, int y, int x1) { PixFill(_Store(pDevice), x0, y, x1, y); }
static void _DrawVLine(GUI_DEVICE *pDevice, int x, int y0, int y1) { PixFill(_Store(pDevice), x, y0, x, y1); }
static void _FillRect(GUI_DEVICE *pDevice, int x0, int y0, int x1, int y1) { PixFill(_Store(pDevice), x0, y0, x1, y1); }
static LCD_PIXELINDEX _GetPixelIndex(GUI_DEVICE *pDevice, int x, int y) { return PixGet(_Store(pDevice), x, y); }
static void _SetPixelIndex(GUI_DEVICE *pDevice, int x, int y, LCD_PIXELINDEX v) { PixSet(_Store(pDevice), x, y, v); }
static void _XorPixel(GUI_DEVICE *pDevice, int x, int y) {
  PixStore *s = _Store(pDevice);
  // XOR with Mask flips all the stored bits of a pixel: 32 bits at 32 bpp, the low Bpp bits
  // otherwise.
  PixSet(s, x, y, PixGet(s, x, y) ^ s->Mask);
}
static void _SetOrg(GUI_DEVICE *, int, int) {}
static GUI_DEVICE_FUNC _GetDevFunc(GUI_DEVICE **, int) { return NULL; }
static I32 _GetDevProp(GUI_DEVICE *pDevice, int Index) {
  PixStore *s = _Store(pDevice);
  switch (Index) {
  case LCD_DEVPROP_XSIZE: case LCD_DEVPROP_VXSIZE: return s->xSize;
  case LCD_DEVPROP_YSIZE: case LCD_DEVPROP_VYSIZE: return s->ySize;
  case LCD_DEVPROP_BITSPERPIXEL: return s->StoreBits;
  case LCD_DEVPROP_XMAG: case LCD_DEVPROP_YMAG: return 1;
  // Properties not listed here answer -1.
  default: return -1;
  }
}
static void *_GetDevData(GUI_DEVICE *pDevice, int Index) {
  // The memdev data query answers with the device's own API table; any other query gets NULL.
  return Index == LCD_DEVDATA_MEMDEV ? const_cast<GUI_DEVICE_API *>(pDevice->pDeviceAPI) : NULL;
}
static void _GetRect(GUI_DEVICE *pDevice, LCD_RECT *pRect) {
  PixStore *s = _Store(pDevice);
  pRect->x0 = (I16)s->x0;
  pRect->y0 = (I16)s->y0;
  // The rectangle is in screen coordinates: with x0 10 and xSize 20, it spans x 10 to 29.
  pRect->x1 = (I16)(s->x0 + s->xSize - 1);
  pRect->y1 = (I16)(s->y0 + s->ySize - 1);
}

// The three tables hold the same entries; GUI_MEMDEV_CreateFixed tells them apart only by address
// to choose the bits per pixel.
#define MEMDEV_API(Name)                                                                   \
  const GUI_DEVICE_API Name = {DEVICE_CLASS_MEMDEV, _DrawBitmap,   _DrawHLine, _DrawVLine, \
                               _FillRect,           _GetPixelIndex, _SetPixelIndex,        \
                               _XorPixel,           _SetOrg,       _GetDevFunc,            \
                               _GetDevProp,         _GetDevData,   _GetRect};
MEMDEV_API(GUI_MEMDEV_DEVICE_1)
MEMDEV_API(GUI_MEMDEV_DEVICE_16)
MEMDEV_API(GUI_MEMDEV_DEVICE_32)

static MemDev *_Lock(GUI_MEMDEV_Handle h) {
  return static_cast<MemDev *>(GUI_ALLOC_LockH(h));
}
static void _Unlock(MemDev **pp) {
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(pp));
}

GUI_MEMDEV_Handle GUI_MEMDEV_CreateFixed(int x0, int y0, int xSize, int ySize, int Flags,
                                         const GUI_DEVICE_API *pMemDevAPI,
                                         const LCD_API_COLOR_CONV *pColorConvAPI) {
  int Bpp;
  const LCD_API_COLOR_CONV *pDefault;
  if (pMemDevAPI == &GUI_MEMDEV_DEVICE_1) {
    Bpp = 1;
    pDefault = &LCD_API_ColorConv_1;
  } else if (pMemDevAPI == &GUI_MEMDEV_DEVICE_16) {
    Bpp = 16;
    pDefault = &LCD_API_ColorConv_565;
  } else {
    Bpp = 32;
    // Any other API pointer, NULL included, gives a 32 bpp device using the 32 bpp table.
    pMemDevAPI = &GUI_MEMDEV_DEVICE_32;
    pDefault = &LCD_API_ColorConv_M8888I;
  }
  if (xSize <= 0 || ySize <= 0 || xSize > 32767 || ySize > 32767) {
    return 0;
  }
  // At 1 bpp, rows round up to whole bytes, so xSize 10 gives 2 bytes; at 16 bpp it gives 20.
  int BytesPerLine = Bpp == 1 ? (xSize + 7) / 8 : xSize * (Bpp / 8);
  // The size is computed in 64 bits so that large sizes are refused rather than wrapping: 32767 by
  // 32767 at 32 bpp is about 4.3e9 bytes, which returns 0.
  long long Bytes = (long long)BytesPerLine * ySize;
  if (Bytes > 0x7FFFFFFF) {
    return 0;
  }
  GUI_MEMDEV_Handle h = GUI_ALLOC_AllocZero(sizeof(MemDev));
  if (!h) {
    return 0;
  }
  GUI_HMEM hPixels = GUI_ALLOC_AllocZero((GUI_ALLOC_DATATYPE)Bytes);
  // The device is created only if the pixel block was allocated. It uses the given color
  // conversion or the default for its Bpp, and the layer selected now.
  GUI_DEVICE *pDevice = hPixels ? GUI_DEVICE_Create(pMemDevAPI, pColorConvAPI ? pColorConvAPI : pDefault,
                                                    0, GUI_pContext->SelLayer)
                                : NULL;
  if (!pDevice) {
    GUI_ALLOC_Free(hPixels);
    GUI_ALLOC_Free(h);
    return 0;
  }
  /* Both blocks stay locked while the device lives: data pointers handed out by
     GUI_MEMDEV_GetDataPtr and the device's context must not move. */
  MemDev *m = _Lock(h);
  SIM__AllocPin(h);
  SIM__AllocPin(hPixels);
  m->Store.pData = static_cast<U8 *>(GUI_ALLOC_LockH(hPixels));
  m->Store.x0 = x0;
  m->Store.y0 = y0;
  m->Store.xSize = xSize;
  m->Store.ySize = ySize;
  m->Store.StoreBits = Bpp;
  m->Store.BytesPerLine = BytesPerLine;
  // Mask has the low Bpp bits set: 1 at 1 bpp, 0xFFFF at 16 bpp. 32 bpp is handled apart because
  // 1u << 32 is undefined.
  m->Store.Mask = Bpp == 32 ? 0xFFFFFFFFu : (1u << Bpp) - 1;
  m->pDevice = pDevice;
  m->hSelf = h;
  m->hPixels = hPixels;
  m->Flags = Flags;
  m->Bpp = Bpp;
  // From here on, the device operations find the pixel store through this pointer.
  pDevice->u.pContext = m;
  return h;
}

GUI_MEMDEV_Handle GUI_MEMDEV_Select(GUI_MEMDEV_Handle hMem) {
  GUI_MEMDEV_Handle hOld = _hSelected;
  // Only one device is selected at a time: the old one is unlinked and the context's device data
  // cleared before the new one goes in.
  if (hOld) {
    MemDev *m = _Lock(hOld);
    GUI_DEVICE_Unlink(m->pDevice);
    _Unlock(&m);
    GUI_pContext->hDevData = 0;
    _hSelected = 0;
  }
  if (hMem) {
    MemDev *m = _Lock(hMem);
    // The device takes the layer selected at this moment, not the layer from creation time, before
    // it is linked into the chain.
    m->pDevice->LayerIndex = GUI_pContext->SelLayer;
    GUI_DEVICE_Link(m->pDevice);
    _Unlock(&m);
    _hSelected = hMem;
    GUI_pContext->hDevData = hMem;
  }
  SIM__UpdateContext();
  // Returns the previous selection, so callers can restore it later.
  return hOld;
}

void GUI_MEMDEV_Delete(GUI_MEMDEV_Handle hMem) {
  if (!hMem) {
    return;
  }
  // A selected device is deselected first, so the chain never keeps a device that is being
  // deleted.
  if (hMem == _hSelected) {
    GUI_MEMDEV_Select(0);
  }
  MemDev *m = _Lock(hMem);
  GUI_DEVICE_Delete(m->pDevice);
  GUI_HMEM hPixels = m->hPixels;
  // The pixel block is unlocked through a copy of the stored pointer, matching the lock taken at
  // creation, and then freed.
  void *pPixels = m->Store.pData;
  GUI_ALLOC_UnlockH(&pPixels);
  GUI_ALLOC_Free(hPixels);
  MemDev *pSelf = m;
  _Unlock(&pSelf); /* the creation lock */
  _Unlock(&m);
  GUI_ALLOC_Free(hMem);
}

// What selects the field: 0 xSize, 1 ySize, 2 x0, 3 y0, any other value Bpp. Handle 0 gives 0.
static int _Get(GUI_MEMDEV_Handle hMem, int What) {
  if (!hMem) {
    return 0;
  }
  MemDev *m = _Lock(hMem);
  int v = 0;
  switch (What) {
  case 0: v = m->Store.xSize; break;
  case 1: v = m->Store.ySize; break;
  case 2: v = m->Store.x0; break;
  case 3: v = m->Store.y0; break;
  default: v = m->Bpp; break;
  }
  _Unlock(&m);
  return v;
}

int GUI_MEMDEV_GetXSize(GUI_MEMDEV_Handle hMem) { return _Get(hMem, 0); }
int GUI_MEMDEV_GetYSize(GUI_MEMDEV_Handle hMem) { return _Get(hMem, 1); }
int GUI_MEMDEV_GetXPos(GUI_MEMDEV_Handle hMem) { return _Get(hMem, 2); }
int GUI_MEMDEV_GetYPos(GUI_MEMDEV_Handle hMem) { return _Get(hMem, 3); }
int GUI_MEMDEV_GetBitsPerPixel(GUI_MEMDEV_Handle hMem) { return _Get(hMem, 4); }

void *GUI_MEMDEV_GetDataPtr(GUI_MEMDEV_Handle hMem) {
  if (!hMem) {
    return NULL;
  }
  MemDev *m = _Lock(hMem);
  // The pointer stays valid after this unlock because the pixel block stays locked from creation
  // until GUI_MEMDEV_Delete.
  void *p = m->Store.pData;
  _Unlock(&m);
  return p;
}

PixStore *SIM__MemdevStore(GUI_MEMDEV_Handle hMem, const LCD_API_COLOR_CONV **ppConv) {
  if (!hMem) {
    return NULL;
  }
  MemDev *m = _Lock(hMem);
  PixStore *s = &m->Store; /* stays put: the block is locked for the device's life */
  // ppConv is optional; when given, it receives the device's color conversion.
  if (ppConv) *ppConv = m->pDevice->pColorConvAPI;
  _Unlock(&m);
  return s;
}
