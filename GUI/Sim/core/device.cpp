/*
 * Device chains per layer and the per-layer display calls that go through them.
 */
#include <string.h>

#include "sim_internal.h"

// Head of each layer's device chain. GUI_DEVICE_Link keeps every chain sorted by falling
// DeviceClassIndex, so the head is the highest-class device. Drawing and the per-layer calls
// always start at the head.
GUI_DEVICE *GUI__apDevice[GUI_NUM_LAYERS];

namespace {
/* The device record followed by the handle of its own block. */
struct DeviceBlock {
  // Device must stay the first member. GUI_DEVICE_Delete casts a GUI_DEVICE pointer straight back
  // to its DeviceBlock, so that cast holds only for devices made by GUI_DEVICE_Create.
  GUI_DEVICE Device;
  // Lets GUI_DEVICE_Delete free the block when all it has is the device pointer.
  GUI_HMEM hSelf;
};
// Orientation flags per layer, kept only in this file. The getters and setters below read and
// write them, and no device is told of them here.
struct LayerConfig {
  // Each flag holds only 0 or 1, because the setters store OnOff != 0.
  U8 SwapXY, MirrorX, MirrorY;
};
}  // namespace

static LayerConfig _aConfig[GUI_NUM_LAYERS];

void SIM__ResetDevices(void) {
  /* The blocks themselves go with the allocator's reset. */
  memset(GUI__apDevice, 0, sizeof(GUI__apDevice));
  memset(_aConfig, 0, sizeof(_aConfig));
}

// Valid layers run from 0 to GUI_NUM_LAYERS - 1. Every public entry checks this before it indexes
// GUI__apDevice or _aConfig.
static int _LayerOk(int LayerIndex) {
  return LayerIndex >= 0 && LayerIndex < GUI_NUM_LAYERS;
}

// Returns NULL for a missing API, a bad layer or a failed allocation. The block is zero-filled, so
// pNext, pPrev and the other fields start as 0. The new device is not in any chain until
// GUI_DEVICE_Link is called.
GUI_DEVICE *GUI_DEVICE_Create(const GUI_DEVICE_API *pDeviceAPI,
                              const LCD_API_COLOR_CONV *pColorConvAPI, U16 Flags, int LayerIndex) {
  if (!pDeviceAPI || !_LayerOk(LayerIndex)) {
    return NULL;
  }
  GUI_HMEM h = GUI_ALLOC_AllocZero(sizeof(DeviceBlock));
  if (!h) {
    return NULL;
  }
  /* Devices stay locked for their whole life: the chain holds plain pointers. */
  DeviceBlock *pB = static_cast<DeviceBlock *>(GUI_ALLOC_LockH(h));
  pB->hSelf = h;
  SIM__AllocPin(h);
  pB->Device.pDeviceAPI = pDeviceAPI;
  pB->Device.pColorConvAPI = pColorConvAPI;
  pB->Device.Flags = Flags;
  pB->Device.LayerIndex = LayerIndex;
  return &pB->Device;
}

// Walks the chain of the device's own layer, so the cost grows with chain length. Link uses it to
// refuse a second insertion, which would corrupt pNext and pPrev. Unlink uses it to ignore devices
// that are not in the chain.
static int _IsLinked(const GUI_DEVICE *pDevice) {
  if (!_LayerOk(pDevice->LayerIndex)) {
    return 0;
  }
  for (GUI_DEVICE *p = GUI__apDevice[pDevice->LayerIndex]; p; p = p->pNext) {
    if (p == pDevice) {
      return 1;
    }
  }
  return 0;
}

// Returns 1 and changes nothing for NULL, a bad layer or a device already linked, and 0 once it is
// inserted. The new device goes in front of the first device whose class is equal or lower, so
// among equal classes the newest comes first. Example: classes 5, 3, 0 plus a new 3 give 5, new 3,
// 3, 0.
int GUI_DEVICE_Link(GUI_DEVICE *pDevice) {
  if (!pDevice || !_LayerOk(pDevice->LayerIndex) || _IsLinked(pDevice)) {
    return 1;
  }
  GUI_DEVICE **ppLink = &GUI__apDevice[pDevice->LayerIndex];
  GUI_DEVICE *pPrev = NULL;
  int Class = pDevice->pDeviceAPI->DeviceClassIndex;
  // ppLink ends at the pNext field, or head slot, where the device goes. pPrev is the last device
  // skipped, or NULL when the device becomes the head.
  while (*ppLink && (*ppLink)->pDeviceAPI->DeviceClassIndex > Class) {
    pPrev = *ppLink;
    ppLink = &(*ppLink)->pNext;
  }
  // The device's own links are set first, then the follower's back link, and the slot is written
  // last so the splice is complete.
  pDevice->pNext = *ppLink;
  pDevice->pPrev = pPrev;
  if (*ppLink) {
    (*ppLink)->pPrev = pDevice;
  }
  *ppLink = pDevice;
  return 0;
}

// A NULL pPrev marks the head, so the layer's head slot takes the follower instead. The links are
// cleared afterwards so the device keeps no pointers into the chain.
void GUI_DEVICE_Unlink(GUI_DEVICE *pDevice) {
  if (!pDevice || !_IsLinked(pDevice)) {
    return;
  }
  if (pDevice->pPrev) {
    pDevice->pPrev->pNext = pDevice->pNext;
  } else {
    GUI__apDevice[pDevice->LayerIndex] = pDevice->pNext;
  }
  if (pDevice->pNext) {
    pDevice->pNext->pPrev = pDevice->pPrev;
  }
  pDevice->pNext = NULL;
  pDevice->pPrev = NULL;
}

// The result of Link is not checked. Create has already checked the API and layer, and a new block
// cannot be linked yet, so Link inserts it.
GUI_DEVICE *GUI_DEVICE_CreateAndLink(const GUI_DEVICE_API *pDeviceAPI,
                                     const LCD_API_COLOR_CONV *pColorConvAPI, U16 Flags,
                                     int LayerIndex) {
  GUI_DEVICE *pDevice = GUI_DEVICE_Create(pDeviceAPI, pColorConvAPI, Flags, LayerIndex);
  if (pDevice) {
    GUI_DEVICE_Link(pDevice);
  }
  return pDevice;
}

// The device leaves the chain first, so no chain holds a pointer to freed memory. The lock taken
// in Create is then released, and the block is freed through the handle stored in hSelf.
void GUI_DEVICE_Delete(GUI_DEVICE *pDevice) {
  if (!pDevice) {
    return;
  }
  GUI_DEVICE_Unlink(pDevice);
  DeviceBlock *pB = reinterpret_cast<DeviceBlock *>(pDevice);
  // hSelf is read before the unlock and free, while the block is still reachable.
  GUI_HMEM h = pB->hSelf;
  void *p = pB;
  GUI_ALLOC_UnlockH(&p);
  GUI_ALLOC_Free(h);
}

// Returns the first device of that class in chain order, which with equal classes is the one
// linked last. Returns NULL for a bad layer or when no device has that class.
GUI_DEVICE *GUI_DEVICE__GetpDevice(int LayerIndex, int DeviceClass) {
  if (!_LayerOk(LayerIndex)) {
    return NULL;
  }
  for (GUI_DEVICE *p = GUI__apDevice[LayerIndex]; p; p = p->pNext) {
    if (p->pDeviceAPI->DeviceClassIndex == DeviceClass) {
      return p;
    }
  }
  return NULL;
}

GUI_DEVICE *GUI_DEVICE__GetpDriver(int LayerIndex) {
  return GUI_DEVICE__GetpDevice(LayerIndex, DEVICE_CLASS_DRIVER);
}

/*---- Per-layer display calls ----*/

static GUI_DEVICE_FUNC _GetDevFunc(int LayerIndex, int Code, GUI_DEVICE **ppDevice) {
  // Only the head device is asked. pfGetDevFunc receives ppDevice, and callers pass whatever
  // *ppDevice holds afterwards, so the API may name another device to receive the call. On failure
  // *ppDevice may stay unset, and callers never touch it then.
  if (!_LayerOk(LayerIndex) || !GUI__apDevice[LayerIndex]) {
    return NULL;
  }
  *ppDevice = GUI__apDevice[LayerIndex];
  return (*ppDevice)->pDeviceAPI->pfGetDevFunc(ppDevice, Code);
}

// GUI_DEVICE_FUNC is cast to one of these. The function a device returns for a code is taken to
// have the matching signature.
typedef void (*tfInt2)(GUI_DEVICE *, int, int);
typedef void (*tfInt1)(GUI_DEVICE *, int);
typedef void (*tfVoid)(GUI_DEVICE *);

// Returns 1 when the layer is invalid, has no device, or its head gives no function for Code, and
// 0 once the call is made. The two helpers below and every LCD_*Ex wrapper follow the same
// pattern.
static int _CallInt2(int LayerIndex, int Code, int a, int b) {
  GUI_DEVICE *pDevice;
  GUI_DEVICE_FUNC pf = _GetDevFunc(LayerIndex, Code, &pDevice);
  if (!pf) {
    return 1;
  }
  reinterpret_cast<tfInt2>(pf)(pDevice, a, b);
  return 0;
}

static int _CallInt1(int LayerIndex, int Code, int a) {
  GUI_DEVICE *pDevice;
  GUI_DEVICE_FUNC pf = _GetDevFunc(LayerIndex, Code, &pDevice);
  if (!pf) {
    return 1;
  }
  reinterpret_cast<tfInt1>(pf)(pDevice, a);
  return 0;
}

static int _CallVoid(int LayerIndex, int Code) {
  GUI_DEVICE *pDevice;
  GUI_DEVICE_FUNC pf = _GetDevFunc(LayerIndex, Code, &pDevice);
  if (!pf) {
    return 1;
  }
  reinterpret_cast<tfVoid>(pf)(pDevice);
  return 0;
}

int LCD_SetSizeEx(int LayerIndex, int xSize, int ySize) {
  return _CallInt2(LayerIndex, LCD_DEVFUNC_SET_SIZE, xSize, ySize);
}
int LCD_SetVSizeEx(int LayerIndex, int xSize, int ySize) {
  return _CallInt2(LayerIndex, LCD_DEVFUNC_SET_VSIZE, xSize, ySize);
}
int LCD_SetPosEx(int LayerIndex, int xPos, int yPos) {
  return _CallInt2(LayerIndex, LCD_DEVFUNC_SETPOS, xPos, yPos);
}
int LCD_SetAlphaEx(int LayerIndex, int Alpha) {
  return _CallInt1(LayerIndex, LCD_DEVFUNC_SETALPHA, Alpha);
}
int LCD_SetVisEx(int LayerIndex, int OnOff) {
  return _CallInt1(LayerIndex, LCD_DEVFUNC_SETVIS, OnOff);
}
int LCD_SetAlphaModeEx(int LayerIndex, int AlphaMode) {
  return _CallInt1(LayerIndex, LCD_DEVFUNC_ALPHAMODE, AlphaMode);
}
int LCD_SetChromaModeEx(int LayerIndex, int ChromaMode) {
  return _CallInt1(LayerIndex, LCD_DEVFUNC_CHROMAMODE, ChromaMode);
}
int LCD_OnEx(int LayerIndex) {
  return _CallVoid(LayerIndex, LCD_DEVFUNC_ON);
}
int LCD_OffEx(int LayerIndex) {
  return _CallVoid(LayerIndex, LCD_DEVFUNC_OFF);
}

// On a return of 1, *pxPos and *pyPos are left untouched.
int LCD_GetPosEx(int LayerIndex, int *pxPos, int *pyPos) {
  GUI_DEVICE *pDevice;
  GUI_DEVICE_FUNC pf = _GetDevFunc(LayerIndex, LCD_DEVFUNC_GETPOS, &pDevice);
  if (!pf) {
    return 1;
  }
  reinterpret_cast<void (*)(GUI_DEVICE *, int *, int *)>(pf)(pDevice, pxPos, pyPos);
  return 0;
}

int LCD_SetVRAMAddrEx(int LayerIndex, void *pVRAM) {
  GUI_DEVICE *pDevice;
  GUI_DEVICE_FUNC pf = _GetDevFunc(LayerIndex, LCD_DEVFUNC_SET_VRAM_ADDR, &pDevice);
  if (!pf) {
    return 1;
  }
  reinterpret_cast<void (*)(GUI_DEVICE *, void *)>(pf)(pDevice, pVRAM);
  return 0;
}

int LCD_SetChromaEx(int LayerIndex, LCD_COLOR ChromaMin, LCD_COLOR ChromaMax) {
  GUI_DEVICE *pDevice;
  GUI_DEVICE_FUNC pf = _GetDevFunc(LayerIndex, LCD_DEVFUNC_CHROMA, &pDevice);
  if (!pf) {
    return 1;
  }
  reinterpret_cast<void (*)(GUI_DEVICE *, LCD_COLOR, LCD_COLOR)>(pf)(pDevice, ChromaMin, ChromaMax);
  return 0;
}

int LCD_SetDevFunc(int LayerIndex, int IdFunc, void (*pDriverFunc)(void)) {
  GUI_DEVICE *pDevice;
  GUI_DEVICE_FUNC pf = _GetDevFunc(LayerIndex, LCD_DEVFUNC_SETFUNC, &pDevice);
  if (!pf) {
    return 1;
  }
  reinterpret_cast<void (*)(GUI_DEVICE *, int, void (*)(void))>(pf)(pDevice, IdFunc, pDriverFunc);
  return 0;
}

// pBuffer goes to the device unchanged, and its size is not checked here.
int LCD_ReadRectEx(int LayerIndex, int x0, int y0, int x1, int y1, LCD_PIXELINDEX *pBuffer) {
  GUI_DEVICE *pDevice;
  GUI_DEVICE_FUNC pf = _GetDevFunc(LayerIndex, LCD_DEVFUNC_READRECT, &pDevice);
  if (!pf) {
    return 1;
  }
  reinterpret_cast<void (*)(GUI_DEVICE *, int, int, int, int, LCD_PIXELINDEX *)>(pf)(
      pDevice, x0, y0, x1, y1, pBuffer);
  return 0;
}

// An out-of-range layer reads as 0, and writes to it are ignored.
int LCD_GetSwapXYEx(int LayerIndex) { return _LayerOk(LayerIndex) ? _aConfig[LayerIndex].SwapXY : 0; }
int LCD_GetMirrorXEx(int LayerIndex) { return _LayerOk(LayerIndex) ? _aConfig[LayerIndex].MirrorX : 0; }
int LCD_GetMirrorYEx(int LayerIndex) { return _LayerOk(LayerIndex) ? _aConfig[LayerIndex].MirrorY : 0; }
void LCD_SetSwapXYEx(int LayerIndex, int OnOff) { if (_LayerOk(LayerIndex)) _aConfig[LayerIndex].SwapXY = OnOff != 0; }
void LCD_SetMirrorXEx(int LayerIndex, int OnOff) { if (_LayerOk(LayerIndex)) _aConfig[LayerIndex].MirrorX = OnOff != 0; }
void LCD_SetMirrorYEx(int LayerIndex, int OnOff) { if (_LayerOk(LayerIndex)) _aConfig[LayerIndex].MirrorY = OnOff != 0; }

// Display properties come from the first device below DEVICE_CLASS_MEMDEV, past any memory devices
// at the head. Example: a chain of memdev then driver returns the driver's value. The result is 0
// for a bad layer, an empty chain, or a chain that has only memory-class devices.
static int _Prop(int LayerIndex, int Index) {
  if (!_LayerOk(LayerIndex) || !GUI__apDevice[LayerIndex]) {
    return 0;
  }
  /* Display properties: a selected memory device does not change them. */
  GUI_DEVICE *pDevice = GUI__apDevice[LayerIndex];
  while (pDevice && pDevice->pDeviceAPI->DeviceClassIndex >= DEVICE_CLASS_MEMDEV) {
    pDevice = pDevice->pNext;
  }
  return pDevice ? (int)pDevice->pDeviceAPI->pfGetDevProp(pDevice, Index) : 0;
}

int LCD_GetXSizeEx(int LayerIndex) { return _Prop(LayerIndex, LCD_DEVPROP_XSIZE); }
int LCD_GetYSizeEx(int LayerIndex) { return _Prop(LayerIndex, LCD_DEVPROP_YSIZE); }
int LCD_GetBitsPerPixelEx(int LayerIndex) { return _Prop(LayerIndex, LCD_DEVPROP_BITSPERPIXEL); }
// Uses the context's selected layer, which _Prop checks for range like any other index.
int LCD_GetXSize(void) { return _Prop(GUI_pContext->SelLayer, LCD_DEVPROP_XSIZE); }
int LCD_GetYSize(void) { return _Prop(GUI_pContext->SelLayer, LCD_DEVPROP_YSIZE); }
// Takes the largest virtual width over all layers. Layers without a display device count as 0, so
// the result is 0 when no layer has one.
int LCD_GetVXSizeMax(void) {
  int Max = 0;
  for (int i = 0; i < GUI_NUM_LAYERS; i++) {
    int v = _Prop(i, LCD_DEVPROP_VXSIZE);
    if (v > Max) Max = v;
  }
  return Max;
}

void LCD_InitLUT(void) {}
