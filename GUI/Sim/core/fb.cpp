/*
 * Framebuffer display driver with an operation recorder. Its memory comes from malloc,
 * not from the core's allocator, so it never shows in the allocator's accounting.
 */
#include <stdlib.h>
#include <string.h>

#include "pixstore.h"

namespace {
// Per-display state, reached through the device's context pointer. Each display made by
// SIM_CreateDisplay owns one FB, and it is linked into the _pFirstFB list so that SIM__ResetFB can
// free all of them.
struct FB {
  PixStore Store; /* first: shared drawing operations */
  FB *pNextFB;
  // Depth as the caller requested it. Store keeps 32 bits per pixel whatever this is, so Bpp only
  // shapes Mask, the reported properties and the memory device choice.
  int Bpp;
  // HasInit decides whether _GetDevFunc hands out _Init, InitResult is the value _Init returns,
  // and InitCount counts every call to _Init.
  int HasInit, InitResult, InitCount;
  int Recording;
  // Grows by doubling in _Add, with NumRecords never above MaxRecords; only drawbitmap records own
  // a pixel copy in pData.
  SIM_RECORD *aRecord;
  int NumRecords, MaxRecords;
};
}  // namespace

// Head of the list of every display, newest first.
static FB *_pFirstFB;

// Frees the pixel copies but keeps aRecord and MaxRecords for reuse; records without a copy were
// zeroed by _Add, so their pData is null.
static void _ClearRecords(FB *fb) {
  for (int i = 0; i < fb->NumRecords; i++) {
    free(const_cast<U8 *>(fb->aRecord[i].pData));
  }
  fb->NumRecords = 0;
}

// Walks the whole list, freeing records, the record array, the pixels and the FB itself, and
// leaves _pFirstFB null.
void SIM__ResetFB(void) {
  while (_pFirstFB) {
    FB *pNext = _pFirstFB->pNextFB;
    _ClearRecords(_pFirstFB);
    free(_pFirstFB->aRecord);
    free(_pFirstFB->Store.pData);
    free(_pFirstFB);
    _pFirstFB = pNext;
  }
}

static FB *_FB(GUI_DEVICE *pDevice) {
  return static_cast<FB *>(pDevice->u.pContext);
}

// Returns NULL while recording is off, so every caller either null-checks or passes the result to
// _Rect, which does. Capacity goes 0 to 64 to 128 to 256. The colour index and draw mode are those
// in the context at the moment of the call.
static SIM_RECORD *_Add(FB *fb, SIM_OP Op) {
  if (!fb->Recording) {
    return NULL;
  }
  if (fb->NumRecords == fb->MaxRecords) {
    int n = fb->MaxRecords ? fb->MaxRecords * 2 : 64;
    SIM_RECORD *p = static_cast<SIM_RECORD *>(realloc(fb->aRecord, sizeof(SIM_RECORD) * (size_t)n));
    if (!p) SIM_Fatal("out of host memory for the recorder");
    fb->aRecord = p;
    fb->MaxRecords = n;
  }
  SIM_RECORD *r = &fb->aRecord[fb->NumRecords++];
  // Zeroing leaves unused fields such as pData and Index at 0, which _ClearRecords relies on.
  memset(r, 0, sizeof(*r));
  r->Op = Op;
  r->ColorIndex = *GUI_pContext->LCD_pColorIndex;
  r->DrawMode = GUI_pContext->DrawMode;
  return r;
}

static void _Rect(SIM_RECORD *r, int x0, int y0, int x1, int y1) {
  if (r) {
    r->x0 = x0; r->y0 = y0; r->x1 = x1; r->y1 = y1;
  }
}

static void _DrawBitmap(GUI_DEVICE *pDevice, int x0, int y0, int xSize, int ySize, int Bpp,
                        int BytesPerLine, const U8 *pData, int Diff, const LCD_PIXELINDEX *pTrans) {
  FB *fb = _FB(pDevice);
  SIM_RECORD *r = _Add(fb, SIM_OP_DRAWBITMAP);
  if (r) {
    // The recorded rectangle starts at x0 + Diff. For example, x0 10, Diff 3 and xSize 5 give x
    // from 13 to 17.
    _Rect(r, x0 + Diff, y0, x0 + Diff + xSize - 1, y0 + ySize - 1);
    r->BitsPerPixel = Bpp;
    r->BytesPerLine = BytesPerLine;
    r->Diff = Diff;
    r->HasTrans = pTrans != NULL;
    /* Only the bytes that hold drawn pixels: the row beyond them may not exist. */
    int RowBytes = ((Diff + xSize) * Bpp + 7) / 8;
    // At least one row is allocated, so ySize 0 still leaves a pointer to store.
    U8 *pCopy = static_cast<U8 *>(malloc((size_t)RowBytes * (size_t)(ySize > 0 ? ySize : 1)));
    if (!pCopy) SIM_Fatal("out of host memory for the recorder");
    for (int y = 0; y < ySize; y++) {
      memcpy(pCopy + (long)y * RowBytes, pData + (long)y * BytesPerLine, (size_t)RowBytes);
    }
    r->pData = pCopy;
    r->DataBytesPerLine = RowBytes;
    r->DataDiff = Diff;
  }
  // The store is drawn whether or not recording is on, after the record has been taken.
  PixDrawBitmap(&fb->Store, x0, y0, xSize, ySize, Bpp, BytesPerLine, pData, Diff, pTrans);
}

static void _DrawHLine(GUI_DEVICE *pDevice, int x0, int y, int x1) {
  _Rect(_Add(_FB(pDevice), SIM_OP_DRAWHLINE), x0, y, x1, y);
  PixFill(&_FB(pDevice)->Store, x0, y, x1, y);
}
static void _DrawVLine(GUI_DEVICE *pDevice, int x, int y0, int y1) {
  _Rect(_Add(_FB(pDevice), SIM_OP_DRAWVLINE), x, y0, x, y1);
  PixFill(&_FB(pDevice)->Store, x, y0, x, y1);
}
static void _FillRect(GUI_DEVICE *pDevice, int x0, int y0, int x1, int y1) {
  _Rect(_Add(_FB(pDevice), SIM_OP_FILLRECT), x0, y0, x1, y1);
  PixFill(&_FB(pDevice)->Store, x0, y0, x1, y1);
}
static LCD_PIXELINDEX _GetPixelIndex(GUI_DEVICE *pDevice, int x, int y) {
  return PixGet(&_FB(pDevice)->Store, x, y);
}
static void _SetPixelIndex(GUI_DEVICE *pDevice, int x, int y, LCD_PIXELINDEX v) {
  SIM_RECORD *r = _Add(_FB(pDevice), SIM_OP_SETPIXEL);
  _Rect(r, x, y, x, y);
  // Replaces the context colour that _Add captured with the index actually written.
  if (r) r->ColorIndex = v;
  PixSet(&_FB(pDevice)->Store, x, y, v);
}
static void _XorPixel(GUI_DEVICE *pDevice, int x, int y) {
  PixStore *s = &_FB(pDevice)->Store;
  _Rect(_Add(_FB(pDevice), SIM_OP_XORPIXEL), x, y, x, y);
  // XOR with Mask flips only the bits the display's depth uses; at 8 bpp it flips 0xFF.
  PixSet(s, x, y, PixGet(s, x, y) ^ s->Mask);
}
static void _SetOrg(GUI_DEVICE *pDevice, int x, int y) {
  // Only recorded: the store has no origin to move.
  _Rect(_Add(_FB(pDevice), SIM_OP_SETORG), x, y, x, y);
}

static int _Init(GUI_DEVICE *pDevice) {
  FB *fb = _FB(pDevice);
  fb->InitCount++;
  SIM_RECORD *r = _Add(fb, SIM_OP_DEVFUNC);
  if (r) r->Index = LCD_DEVFUNC_INIT;
  return fb->InitResult;
}

// INIT is the only extra function offered, and only while HasInit is set, so SIM_FB_SetInit can
// hide it.
static GUI_DEVICE_FUNC _GetDevFunc(GUI_DEVICE **ppDevice, int Index) {
  FB *fb = _FB(*ppDevice);
  if (Index == LCD_DEVFUNC_INIT && fb->HasInit) {
    return reinterpret_cast<GUI_DEVICE_FUNC>(_Init);
  }
  return NULL;
}

static I32 _GetDevProp(GUI_DEVICE *pDevice, int Index) {
  FB *fb = _FB(pDevice);
  switch (Index) {
  case LCD_DEVPROP_XSIZE: case LCD_DEVPROP_VXSIZE: return fb->Store.xSize;
  case LCD_DEVPROP_YSIZE: case LCD_DEVPROP_VYSIZE: return fb->Store.ySize;
  case LCD_DEVPROP_BITSPERPIXEL: return fb->Bpp;
  // 1u << Bpp does not fit I32 at 31 and is undefined at 32, so both are capped at 0x7FFFFFFF.
  case LCD_DEVPROP_NUMCOLORS: return fb->Bpp >= 31 ? 0x7FFFFFFF : (I32)(1u << fb->Bpp);
  case LCD_DEVPROP_XMAG: case LCD_DEVPROP_YMAG: return 1;
  // Mirroring and swapping come from the layer's settings, not from this driver.
  case LCD_DEVPROP_MIRROR_X: return LCD_GetMirrorXEx(pDevice->LayerIndex);
  case LCD_DEVPROP_MIRROR_Y: return LCD_GetMirrorYEx(pDevice->LayerIndex);
  case LCD_DEVPROP_SWAP_XY: return LCD_GetSwapXYEx(pDevice->LayerIndex);
  default: return -1;
  }
}

static void *_GetDevData(GUI_DEVICE *pDevice, int Index) {
  if (Index != LCD_DEVDATA_MEMDEV) return NULL;
  int Bpp = _FB(pDevice)->Bpp;
  // 1 bpp uses the 1-bit memory device, 2 to 16 bpp use the 16-bit one, and deeper displays use
  // the 32-bit one.
  const GUI_DEVICE_API *p = Bpp == 1 ? &GUI_MEMDEV_DEVICE_1 : Bpp <= 16 ? &GUI_MEMDEV_DEVICE_16 : &GUI_MEMDEV_DEVICE_32;
  return const_cast<GUI_DEVICE_API *>(p);
}

static void _GetRect(GUI_DEVICE *pDevice, LCD_RECT *pRect) {
  FB *fb = _FB(pDevice);
  pRect->x0 = 0;
  pRect->y0 = 0;
  pRect->x1 = (I16)(fb->Store.xSize - 1);
  pRect->y1 = (I16)(fb->Store.ySize - 1);
}

// Initialiser order must follow the field order of GUI_DEVICE_API.
const GUI_DEVICE_API SIM_FB_API = {DEVICE_CLASS_DRIVER, _DrawBitmap,  _DrawHLine,   _DrawVLine,
                                   _FillRect,           _GetPixelIndex, _SetPixelIndex,
                                   _XorPixel,           _SetOrg,      _GetDevFunc,  _GetDevProp,
                                   _GetDevData,         _GetRect};

GUI_DEVICE *SIM_CreateDisplay(int LayerIndex, int xSize, int ySize, int BitsPerPixel,
                              const LCD_API_COLOR_CONV *pColorConv) {
  // Rejects anything outside sizes 1 to 4096 and depths 1 to 32 before any allocation.
  if (xSize <= 0 || ySize <= 0 || xSize > 4096 || ySize > 4096 || BitsPerPixel < 1 || BitsPerPixel > 32) {
    return NULL;
  }
  if (!pColorConv) {
    pColorConv = BitsPerPixel == 1    ? &LCD_API_ColorConv_1
                 : BitsPerPixel <= 12 ? &LCD_API_ColorConv_444_12
                 : BitsPerPixel <= 16 ? &LCD_API_ColorConv_565
                 : BitsPerPixel <= 24 ? &LCD_API_ColorConv_888
                                      : &LCD_API_ColorConv_8888;
  }
  // The device is created and linked before the FB exists; its context is set only further down.
  GUI_DEVICE *pDevice = GUI_DEVICE_CreateAndLink(&SIM_FB_API, pColorConv, 0, LayerIndex);
  if (!pDevice) {
    return NULL;
  }
  FB *fb = static_cast<FB *>(calloc(1, sizeof(FB)));
  // Always 4 bytes per pixel, to match StoreBits 32 below.
  U8 *pPixels = static_cast<U8 *>(calloc((size_t)xSize * (size_t)ySize, 4));
  if (!fb || !pPixels) SIM_Fatal("out of host memory for the display");
  fb->Store.pData = pPixels;
  fb->Store.xSize = xSize;
  fb->Store.ySize = ySize;
  fb->Store.StoreBits = 32;
  fb->Store.BytesPerLine = xSize * 4;
  // At 32 bits the shift would be undefined, so that case is spelled out; 16 bits gives 0xFFFF.
  fb->Store.Mask = BitsPerPixel == 32 ? 0xFFFFFFFFu : (1u << BitsPerPixel) - 1;
  fb->Bpp = BitsPerPixel;
  fb->HasInit = 1;
  fb->pNextFB = _pFirstFB;
  _pFirstFB = fb;
  pDevice->u.pContext = fb;
  // When this layer is the selected one, the context is refreshed so that it picks up the new
  // device.
  if (GUI_pContext->SelLayer == LayerIndex) {
    SIM__UpdateContext();
  }
  return pDevice;
}

void SIM_FB_SetInit(GUI_DEVICE *pDevice, int HasInit, int Result) {
  _FB(pDevice)->HasInit = HasInit;
  _FB(pDevice)->InitResult = Result;
}

int SIM_FB_GetInitCount(GUI_DEVICE *pDevice) { return _FB(pDevice)->InitCount; }
// Row-major, xSize U32 values per row, one per pixel.
U32 *SIM_FB_GetPixels(GUI_DEVICE *pDevice) { return reinterpret_cast<U32 *>(static_cast<void *>(_FB(pDevice)->Store.pData)); }

void SIM_FB_Record(GUI_DEVICE *pDevice, int OnOff) {
  FB *fb = _FB(pDevice);
  // Switching on discards earlier records; switching off keeps them readable through
  // SIM_FB_GetRecord.
  if (OnOff) _ClearRecords(fb);
  fb->Recording = OnOff;
}

int SIM_FB_GetNumRecords(GUI_DEVICE *pDevice) { return _FB(pDevice)->NumRecords; }

const SIM_RECORD *SIM_FB_GetRecord(GUI_DEVICE *pDevice, int Index) {
  FB *fb = _FB(pDevice);
  // Returns NULL for an index outside 0 to NumRecords - 1.
  return Index >= 0 && Index < fb->NumRecords ? &fb->aRecord[Index] : NULL;
}
