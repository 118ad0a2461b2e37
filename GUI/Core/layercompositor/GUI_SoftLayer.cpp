/*
 * Soft layers: the layer wrapper devices, the dirty rectangle and the banded refresh that
 * composes the layers into a copy of the frame for the real display driver.
 */
#include <string.h>

#include "GUI_SoftLayer.h"

namespace {

struct SOFTLAYER_CONTEXT {
  I32 AlphaMode;
  U32 Alpha;        /* low byte: 0 opaque ... 255 fully transparent */
  U32 *pData;
  I32 xSize, ySize;
  I32 BufferWidth, BufferHeight;
  I32 xPos, yPos;
  I32 Visible;
  I32 ChromaMode;
  U32 Chroma;
};

}  // namespace

static SOFTLAYER_CONTEXT _aContext[GUI_SOFTLAYER_MAX_LAYERS] = {{1, 0, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                                               {0, 0, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0}};

static GUI_DEVICE *_pDevice;
static int _xSize, _ySize;
static int _BitsPerPixel, _BytesPerPixel;
static U8 *_pCompositeHW;
static U32 *pComposite32;
static U32 _CompositeColor;
static int _NumLayers;
static const GUI_MULTIBUF_API_EX *_MULTIBUF__pAPI;
static GUI_DEVICE *pDeviceSic;
static int _IsDirty;
static GUI_RECT _rDirty = {32767, 32767, -32767, -32767};
static I16 xMin, yMax = -1;
static int RefreshInProgress;

/* Back to the state before enabling, for GUI_Exit. The fixed blocks are the core's. */
static void _OnExit(void) {
  static const SOFTLAYER_CONTEXT aInit[GUI_SOFTLAYER_MAX_LAYERS] = {
      {1, 0, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
  memcpy(_aContext, aInit, sizeof(_aContext));
  _pDevice = NULL;
  _xSize = _ySize = _BitsPerPixel = _BytesPerPixel = 0;
  _pCompositeHW = NULL;
  pComposite32 = NULL;
  _CompositeColor = 0;
  _NumLayers = 0;
  _MULTIBUF__pAPI = NULL;
  pDeviceSic = NULL;
  _IsDirty = 0;
  _rDirty.x0 = _rDirty.y0 = 32767;
  _rDirty.x1 = _rDirty.y1 = -32767;
  xMin = 0;
  yMax = -1;
  RefreshInProgress = 0;
}

static GUI_REGISTER_EXIT _RegisterExit = {NULL, _OnExit};

/*---- Dirty rectangle ----*/

static I16 _Clamp16(int v) {
  return (I16)(v < -32767 ? -32767 : v > 32767 ? 32767 : v);
}

static void _AddDirtyRect(int x0, int y0, int x1, int y1) {
  _IsDirty = 1;
  if (x0 < _rDirty.x0) _rDirty.x0 = _Clamp16(x0);
  if (y0 < _rDirty.y0) _rDirty.y0 = _Clamp16(y0);
  if (x1 > _rDirty.x1) _rDirty.x1 = _Clamp16(x1);
  if (y1 > _rDirty.y1) _rDirty.y1 = _Clamp16(y1);
}

static void _ResetDirtyRect(void) {
  _rDirty.x0 = _rDirty.y0 = 32767;
  _rDirty.x1 = _rDirty.y1 = -32767;
}

static SOFTLAYER_CONTEXT *_Context(GUI_DEVICE *pDevice) {
  return static_cast<SOFTLAYER_CONTEXT *>(pDevice->u.pContext);
}

/* Layer-local rectangle to screen. */
static void _AddLayerRect(GUI_DEVICE *pDevice, int x0, int y0, int x1, int y1) {
  SOFTLAYER_CONTEXT *p = _Context(pDevice);
  _AddDirtyRect(p->xPos + x0, p->yPos + y0, p->xPos + x1, p->yPos + y1);
}

static void _AddLayerArea(const SOFTLAYER_CONTEXT *p, int xSize, int ySize) {
  _AddDirtyRect(p->xPos, p->yPos, p->xPos + xSize - 1, p->yPos + ySize - 1);
}

/*---- Layer wrapper: marks what is drawn, forwards everything ----*/

static void _DrawBitmap(GUI_DEVICE *pDevice, int x0, int y0, int xSize, int ySize,
                        int BitsPerPixel, int BytesPerLine, const U8 *pData, int Diff,
                        const LCD_PIXELINDEX *pTrans) {
  _AddLayerRect(pDevice, x0 + Diff, y0, x0 + Diff + xSize - 1, y0 + ySize - 1);
  pDevice = pDevice->pNext;
  pDevice->pDeviceAPI->pfDrawBitmap(pDevice, x0, y0, xSize, ySize, BitsPerPixel, BytesPerLine,
                                    pData, Diff, pTrans);
}

static void _DrawHLine(GUI_DEVICE *pDevice, int x0, int y, int x1) {
  _AddLayerRect(pDevice, x0, y, x1, y);
  pDevice = pDevice->pNext;
  pDevice->pDeviceAPI->pfDrawHLine(pDevice, x0, y, x1);
}

static void _DrawVLine(GUI_DEVICE *pDevice, int x, int y0, int y1) {
  _AddLayerRect(pDevice, x, y0, x, y1);
  pDevice = pDevice->pNext;
  pDevice->pDeviceAPI->pfDrawVLine(pDevice, x, y0, y1);
}

static void _FillRect(GUI_DEVICE *pDevice, int x0, int y0, int x1, int y1) {
  _AddLayerRect(pDevice, x0, y0, x1, y1);
  pDevice = pDevice->pNext;
  pDevice->pDeviceAPI->pfFillRect(pDevice, x0, y0, x1, y1);
}

static LCD_PIXELINDEX _GetPixelIndex(GUI_DEVICE *pDevice, int x, int y) {
  pDevice = pDevice->pNext;
  return pDevice->pDeviceAPI->pfGetPixelIndex(pDevice, x, y);
}

static void _SetPixelIndex(GUI_DEVICE *pDevice, int x, int y, LCD_PIXELINDEX Index) {
  _AddLayerRect(pDevice, x, y, x, y);
  pDevice = pDevice->pNext;
  pDevice->pDeviceAPI->pfSetPixelIndex(pDevice, x, y, Index);
}

static void _XorPixel(GUI_DEVICE *pDevice, int x, int y) {
  _AddLayerRect(pDevice, x, y, x, y);
  pDevice = pDevice->pNext;
  pDevice->pDeviceAPI->pfXorPixel(pDevice, x, y);
}

static void _SetOrg(GUI_DEVICE *pDevice, int x, int y) {
  pDevice = pDevice->pNext;
  pDevice->pDeviceAPI->pfSetOrg(pDevice, x, y);
}

static I32 _GetDevProp(GUI_DEVICE *pDevice, int Index) {
  pDevice = pDevice->pNext;
  return pDevice->pDeviceAPI->pfGetDevProp(pDevice, Index);
}

static void *_GetDevData(GUI_DEVICE *pDevice, int Index) {
  pDevice = pDevice->pNext;
  return pDevice->pDeviceAPI->pfGetDevData(pDevice, Index);
}

static void _GetRect(GUI_DEVICE *pDevice, LCD_RECT *pRect) {
  pDevice = pDevice->pNext;
  pDevice->pDeviceAPI->pfGetRect(pDevice, pRect);
}

/* Calls the next device's function of the same code with two int arguments. */
static void _ForwardInt2(GUI_DEVICE *pDevice, int Code, int a, int b) {
  GUI_DEVICE *pNext = pDevice->pNext;
  GUI_DEVICE_FUNC pf = pNext ? pNext->pDeviceAPI->pfGetDevFunc(&pNext, Code) : NULL;
  if (pf) {
    reinterpret_cast<void (*)(GUI_DEVICE *, int, int)>(pf)(pNext, a, b);
  }
}

static void _SL_SetAlpha(GUI_DEVICE *pDevice, int Alpha) {
  SOFTLAYER_CONTEXT *p = _Context(pDevice);
  p->Alpha = (U32)Alpha & 0xFF;
  _AddLayerArea(p, p->xSize, p->ySize);
}

static void _SL_SetPos(GUI_DEVICE *pDevice, int xPos, int yPos) {
  SOFTLAYER_CONTEXT *p = _Context(pDevice);
  _AddLayerArea(p, p->BufferWidth, p->BufferHeight);
  p->xPos = xPos;
  p->yPos = yPos;
  _AddLayerArea(p, p->BufferWidth, p->BufferHeight);
  _ForwardInt2(pDevice, LCD_DEVFUNC_SETPOS, xPos, yPos);
}

static void _SL_SetVis(GUI_DEVICE *pDevice, int OnOff) {
  SOFTLAYER_CONTEXT *p = _Context(pDevice);
  p->Visible = OnOff;
  _AddLayerArea(p, p->xSize, p->ySize);
}

static void _SL_SetVSize(GUI_DEVICE *pDevice, int xSize, int ySize) {
  SOFTLAYER_CONTEXT *p = _Context(pDevice);
  int Swap = LCD_GetSwapXYEx(pDevice->LayerIndex);
  p->BufferWidth = Swap ? ySize : xSize;
  p->BufferHeight = Swap ? xSize : ySize;
  _ForwardInt2(pDevice, LCD_DEVFUNC_SET_VSIZE, xSize, ySize);
}

static void _SL_SetSize(GUI_DEVICE *pDevice, int xSize, int ySize) {
  SOFTLAYER_CONTEXT *p = _Context(pDevice);
  _AddLayerArea(p, p->BufferWidth, p->BufferHeight);
  p->xSize = xSize;
  p->ySize = ySize;
  _AddLayerArea(p, p->BufferWidth, p->BufferHeight);
  _ForwardInt2(pDevice, LCD_DEVFUNC_SET_SIZE, xSize, ySize);
}

static void _SL_SetAlphaMode(GUI_DEVICE *pDevice, int AlphaMode) {
  _Context(pDevice)->AlphaMode = AlphaMode != 0;
}

static void _SL_SetChromaMode(GUI_DEVICE *pDevice, int ChromaMode) {
  _Context(pDevice)->ChromaMode = ChromaMode != 0;
}

static void _SL_SetChroma(GUI_DEVICE *pDevice, LCD_COLOR ChromaMin, LCD_COLOR ChromaMax) {
  SOFTLAYER_CONTEXT *p = _Context(pDevice);
  (void)ChromaMax;
  p->Chroma = ChromaMin;
  _AddLayerArea(p, p->xSize, p->ySize);
}

static GUI_DEVICE_FUNC _GetDevFunc(GUI_DEVICE **ppDevice, int Index) {
  switch (Index) {
  case LCD_DEVFUNC_SETALPHA: return reinterpret_cast<GUI_DEVICE_FUNC>(_SL_SetAlpha);
  case LCD_DEVFUNC_SETPOS: return reinterpret_cast<GUI_DEVICE_FUNC>(_SL_SetPos);
  case LCD_DEVFUNC_SETVIS: return reinterpret_cast<GUI_DEVICE_FUNC>(_SL_SetVis);
  case LCD_DEVFUNC_SET_VSIZE: return reinterpret_cast<GUI_DEVICE_FUNC>(_SL_SetVSize);
  case LCD_DEVFUNC_SET_SIZE: return reinterpret_cast<GUI_DEVICE_FUNC>(_SL_SetSize);
  case LCD_DEVFUNC_ALPHAMODE: return reinterpret_cast<GUI_DEVICE_FUNC>(_SL_SetAlphaMode);
  case LCD_DEVFUNC_CHROMAMODE: return reinterpret_cast<GUI_DEVICE_FUNC>(_SL_SetChromaMode);
  case LCD_DEVFUNC_CHROMA: return reinterpret_cast<GUI_DEVICE_FUNC>(_SL_SetChroma);
  default: {
    GUI_DEVICE *pNext = (*ppDevice)->pNext;
    if (!pNext) {
      return NULL;
    }
    *ppDevice = pNext;
    return pNext->pDeviceAPI->pfGetDevFunc(ppDevice, Index);
  }
  }
}

static const GUI_DEVICE_API _SoftLayer_API = {
    DEVICE_CLASS_DRIVER, _DrawBitmap, _DrawHLine,   _DrawVLine,  _FillRect,
    _GetPixelIndex,      _SetPixelIndex, _XorPixel, _SetOrg,     _GetDevFunc,
    _GetDevProp,         _GetDevData, _GetRect,
};

/*---- Enabling ----*/

int GUI_SOFTLAYER_Enable(GUI_SOFTLAYER_CONFIG *pConfig, int NumLayers, GUI_COLOR CompositeColor) {
  /* Two contexts exist: more layers would write past them. */
  if (!pConfig || NumLayers < 1 || NumLayers > GUI_SOFTLAYER_MAX_LAYERS) {
    return 1;
  }
  GUI__RegisterExit(&_RegisterExit);
  GUI_DEVICE *pDevice = GUI_DEVICE__GetpDriver(0);
  if (!pDevice) {
    return 1;
  }
  GUI_DEVICE *pInit = pDevice;
  GUI_DEVICE_FUNC pfInit = pDevice->pDeviceAPI->pfGetDevFunc(&pInit, LCD_DEVFUNC_INIT);
  if (pfInit && reinterpret_cast<int (*)(GUI_DEVICE *)>(pfInit)(pInit)) {
    return 1;
  }
  LCD_InitLUT();
  GUI_DEVICE_Unlink(pDevice);
  _pDevice = pDevice;
  _xSize = (int)pDevice->pDeviceAPI->pfGetDevProp(pDevice, LCD_DEVPROP_XSIZE);
  _ySize = (int)pDevice->pDeviceAPI->pfGetDevProp(pDevice, LCD_DEVPROP_YSIZE);
  int Bpp = (int)pDevice->pDeviceAPI->pfGetDevProp(pDevice, LCD_DEVPROP_BITSPERPIXEL);
  _CompositeColor = CompositeColor;
  if (Bpp <= 8) {
    _BitsPerPixel = Bpp;
    _BytesPerPixel = 1;
  } else if (Bpp <= 16) {
    _BitsPerPixel = 16;
    _BytesPerPixel = 2;
  } else {
    _BitsPerPixel = 32;
    _BytesPerPixel = 4;
  }
  if (_xSize <= 0 || _ySize <= 0) {
    return 1;
  }
  _pCompositeHW = static_cast<U8 *>(
      GUI_ALLOC_GetFixedBlock((GUI_ALLOC_DATATYPE)_xSize * _ySize * _BytesPerPixel));
  if (!_pCompositeHW) {
    return 1;
  }
  for (int i = 0; i < NumLayers; i++) {
    const GUI_SOFTLAYER_CONFIG *pc = &pConfig[i];
    if (pc->xSize <= 0 || pc->ySize <= 0) {
      return 1;
    }
    GUI_DEVICE *pDriver = GUI_DEVICE_CreateAndLink(&GUIDRV_SoftLayer_API, &LCD_API_ColorConv_8888, 0, i);
    if (!pDriver) {
      return 1;
    }
    LCD_SetSizeEx(i, pc->xSize, pc->ySize);
    /* The driver makes its context on first use: without it the layer cannot work. */
    if (!pDriver->u.pContext) {
      return 1;
    }
    LCD_SetVSizeEx(i, pc->xSize, pc->ySize);
    LCD_SetPosEx(i, pc->xPos, pc->yPos);
    GUI_DEVICE *pWrapper = GUI_DEVICE_CreateAndLink(&_SoftLayer_API, &LCD_API_ColorConv_8888, 0, i);
    if (!pWrapper) {
      return 1;
    }
    SOFTLAYER_CONTEXT *p = &_aContext[i];
    pWrapper->u.pContext = p;
    int Swap = LCD_GetSwapXYEx(i);
    p->Alpha = 0;
    p->xSize = pc->xSize;
    p->ySize = pc->ySize;
    p->BufferWidth = Swap ? pc->ySize : pc->xSize;
    p->BufferHeight = Swap ? pc->xSize : pc->ySize;
    p->xPos = pc->xPos;
    p->yPos = pc->yPos;
    p->Visible = pc->Visible;
    p->pData = static_cast<U32 *>(
        GUI_ALLOC_GetFixedBlock((GUI_ALLOC_DATATYPE)pc->xSize * pc->ySize * 4));
    if (!p->pData) {
      return 1;
    }
    LCD_SetVRAMAddrEx(i, p->pData);
  }
  _NumLayers = NumLayers;
  _AddDirtyRect(0, 0, _xSize - 1, _ySize - 1);
  GUI_pfUpdateSoftLayer = GUI_SOFTLAYER_Refresh;
  return 0;
}

void GUI_SOFTLAYER_SetCompositeColor(U32 Color) {
  _CompositeColor = Color;
}

int GUI_SOFTLAYER_MULTIBUF_Enable(int OnOff) {
  int WasOn = _MULTIBUF__pAPI != NULL;
  _MULTIBUF__pAPI = OnOff ? &GUI_MULTIBUF_APIListEx : NULL;
  return WasOn;
}

/*---- Composing ----*/

/* Value of layer n at screen (x, y) after visibility, chroma key and layer alpha. */
static U32 _GetPixel(const SOFTLAYER_CONTEXT *p, int x, int y) {
  U32 v;
  int xl = x - p->xPos, yl = y - p->yPos;
  if (!p->Visible || (p->AlphaMode && (p->Alpha & 0xFF) == 255) || xl < 0 || yl < 0 ||
      xl >= p->BufferWidth || yl >= p->BufferHeight) {
    v = 0xFF000000u;
  } else {
    v = p->pData[(long)yl * p->BufferWidth + xl];
    if (p->ChromaMode && v == p->Chroma) {
      v = 0xFF000000u;
    }
  }
  if (p->AlphaMode) {
    U32 a = p->Alpha & 0xFF;
    if ((v & 0xFFFFFFu) == 0) {
      v |= a << 24;
    } else {
      U32 t = v >> 24;
      t = t + (255 - t) * a / 255;
      v = (v & 0xFFFFFFu) | (t << 24);
    }
  }
  return v;
}

/* Q over R with Q's transparency a: colour bytes (Q * (255 - a) + R * a) >> 8, opaque. */
static U32 _Blend(U32 Q, U32 R) {
  U32 a = Q >> 24;
  U32 Result = 0;
  for (int Shift = 0; Shift < 24; Shift += 8) {
    U32 q = (Q >> Shift) & 0xFF, r = (R >> Shift) & 0xFF;
    Result |= (((q * (255 - a) + r * a) >> 8) & 0xFF) << Shift;
  }
  return Result;
}

static void _FillComposite(U32 *p, int n, U32 Color) {
  for (; n >= 8; n -= 8, p += 8) {
    p[0] = p[1] = p[2] = p[3] = p[4] = p[5] = p[6] = p[7] = Color;
  }
  for (; n >= 4; n -= 4, p += 4) {
    p[0] = p[1] = p[2] = p[3] = Color;
  }
  while (n--) {
    *p++ = Color;
  }
}

/* One line of piece r. aList holds layer number + 1, top layer first. Returns 0 when the
   display conversion cannot convert (the rest of the piece is skipped). */
static int _ComposeLine(const GUI_RECT *r, int y, const int *aList, int NumList) {
  int n = r->x1 - r->x0 + 1;
  if (NumList == 0) {
    _FillComposite(pComposite32, n, _CompositeColor);
  } else {
    const SOFTLAYER_CONTEXT *pTop = &_aContext[aList[0] - 1];
    if (pTop->AlphaMode == 1 && (pTop->Alpha & 0xFF) == 0) {
      const U32 *pSrc = pTop->pData + (long)(y - pTop->yPos) * pTop->BufferWidth + (r->x0 - pTop->xPos);
      memcpy(pComposite32, pSrc, sizeof(U32) * (size_t)n);
    } else {
      for (int x = r->x0; x <= r->x1; x++) {
        int Start = -1;
        U32 Result = 0;
        for (int j = 0; j < NumList; j++) {
          Result = _GetPixel(&_aContext[aList[j] - 1], x, y);
          if ((Result >> 24) == 0) {
            Start = j;
            break;
          }
        }
        /* Without an opaque pixel the lowest layer is both the start and the first blend. */
        int First = Start < 0 ? NumList - 1 : Start - 1;
        for (int j = First; j >= 0; j--) {
          U32 Q = _GetPixel(&_aContext[aList[j] - 1], x, y);
          if ((Q >> 24) != 255) {
            Result = _Blend(Q, Result);
          }
        }
        pComposite32[x - r->x0] = Result;
      }
    }
  }
  U8 *pDst = _pCompositeHW + ((long)y * _xSize + r->x0) * _BytesPerPixel;
  const LCD_API_COLOR_CONV *pConv = _pDevice->pColorConvAPI;
  if (!GUI__ConvertColor2Index(pComposite32, n, (U8)_BitsPerPixel, pConv, pDst)) {
    if (!pConv || !pConv->pfColor2IndexBulk) {
      return 0;
    }
    pConv->pfColor2IndexBulk(pComposite32, pDst, (U32)n, (U8)_BytesPerPixel);
  }
  return 1;
}

/* Swaps the real device into layer 0's chain in place of the top driver, or back. A
   failed link puts the chain back as it was, so a later refresh starts from a sane chain. */
static int _SwapChain(void) {
  if (pDeviceSic) {
    GUI_DEVICE_Unlink(_pDevice);
    int r = GUI_DEVICE_Link(pDeviceSic);
    if (r) {
      GUI_DEVICE_Link(_pDevice);
      return 1;
    }
    pDeviceSic = NULL;
    return 0;
  }
  GUI_DEVICE *pAside = GUI_DEVICE__GetpDriver(0);
  GUI_DEVICE_Unlink(pAside);
  if (GUI_DEVICE_Link(_pDevice)) {
    GUI_DEVICE_Link(pAside);
    return 1;
  }
  pDeviceSic = pAside;
  return 0;
}

/* The dirty rectangle clipped to the screen; 0 when nothing on screen needs composing. */
static int _GetDirtyOnScreen(GUI_RECT *pD) {
  GUI_RECT D = _rDirty;
  if (D.x0 < 0) D.x0 = 0;
  if (D.y0 < 0) D.y0 = 0;
  if (D.x1 >= _xSize) D.x1 = (I16)(_xSize - 1);
  if (D.y1 >= _ySize) D.y1 = (I16)(_ySize - 1);
  if (D.x1 < 0 || D.y1 < 0 || D.x0 >= _xSize || D.y0 >= _ySize || D.x0 > D.x1 || D.y0 > D.y1) {
    _IsDirty = 0;
    _ResetDirtyRect();
  }
  *pD = D;
  return _IsDirty;
}

/* Shrinks piece r to where the same layers cover it and lists them in aList (layer number
   + 1, top layer first). Returns the number of layers listed. */
static int _CollectPiece(GUI_RECT *r, int *aList) {
  int NumList = 0;
  for (int n = _NumLayers - 1; n >= 0; n--) {
    const SOFTLAYER_CONTEXT *p = &_aContext[n];
    if (!p->Visible || (p->AlphaMode && (p->Alpha & 0xFF) == 255)) {
      continue;
    }
    GUI_RECT L;
    L.x0 = (I16)p->xPos;
    L.y0 = (I16)p->yPos;
    L.x1 = (I16)(p->xPos + p->xSize - 1);
    L.y1 = (I16)(p->yPos + p->ySize - 1);
    if (!GUI_RectsIntersect(&L, r)) {
      continue;
    }
    I16 y1Before = r->y1;
    if (L.y0 - 1 < r->y1) r->y1 = (I16)(L.y0 - 1);
    if (r->y1 >= r->y0) {
      continue; /* r lies above the layer */
    }
    r->y1 = y1Before < L.y1 ? y1Before : L.y1;
    I16 x1Before = r->x1;
    if (L.x0 - 1 < r->x1) r->x1 = (I16)(L.x0 - 1);
    if (r->x1 >= r->x0) {
      continue; /* r lies left of the layer */
    }
    r->x1 = x1Before < L.x1 ? x1Before : L.x1;
    aList[NumList++] = n + 1;
  }
  return NumList;
}

/* Moves r to the next piece: right of it in the same band, or the start of the next band. */
static void _NextPiece(GUI_RECT *r, const GUI_RECT *D) {
  /* The band is as high as its shortest piece: rows below a shorter piece in the middle
     of the band would otherwise never be composed. Pieces left of it that went deeper
     are composed again by the next band, with the same result. And a band ending on
     row 0 is a band like any other: "no band" is -1, not 0. */
  if (r->y1 < yMax) {
    yMax = r->y1;
  }
  if (r->x1 < D->x1) {
    r->x0 = (I16)(r->x1 + 1);
    r->y1 = yMax >= 0 ? yMax : D->y1;
  } else {
    I16 y1Old = r->y1;
    r->y0 = (I16)(r->y1 + 1);
    if (y1Old == yMax) {
      r->x0 = D->x0;
      r->y1 = D->y1;
      yMax = -1;
      xMin = 0;
    } else {
      r->x0 = xMin;
      r->y1 = yMax;
    }
  }
  r->x1 = D->x1;
}

/* Composes the dirty rectangle D into the frame, band by band. */
static void _ComposeDirty(const GUI_RECT *D) {
  GUI_RECT r = *D;
  int aList[GUI_SOFTLAYER_MAX_LAYERS];
  while (r.y0 <= D->y1) {
    int NumList = _CollectPiece(&r, aList);
    if (r.x0 == D->x0) {
      yMax = r.y1;
      xMin = (I16)(r.x1 + 1);
    }
    for (int y = r.y0; y <= r.y1; y++) {
      if (!_ComposeLine(&r, y, aList, NumList)) {
        break;
      }
    }
    _NextPiece(&r, D);
  }
}

/* Hands the composed rectangle D to the real display, through the multibuffer if enabled.
   Returns 0, or 2 when the device chain cannot be swapped. */
static int _SendFrame(const GUI_RECT *D) {
  if (_MULTIBUF__pAPI) {
    if (_SwapChain()) {
      return 2;
    }
    _MULTIBUF__pAPI->pfBeginBuffer(0);
  }
  /* A frame of 1 to 8 bpp holds one index per byte rather than packed rows of the
     display's own depth: the line composer writes whole bytes, and packed 1/2/4 bpp rows
     would need a second layout of the frame. So it goes out described as 8 bpp, which the
     display's bitmap function reads one index per byte. */
  int SendBpp = _BytesPerPixel == 1 ? 8 : _BitsPerPixel;
  _pDevice->pDeviceAPI->pfDrawBitmap(_pDevice, D->x0, D->y0, D->x1 - D->x0 + 1, D->y1 - D->y0 + 1,
                                     SendBpp, _xSize * _BytesPerPixel,
                                     _pCompositeHW + ((long)D->y0 * _xSize + D->x0) * _BytesPerPixel,
                                     0, NULL);
  if (_MULTIBUF__pAPI) {
    _MULTIBUF__pAPI->pfEndBuffer(0);
    if (_SwapChain()) {
      return 2;
    }
  }
  return 0;
}

int GUI_SOFTLAYER_Refresh(void) {
  /* An enabling that failed half-way leaves the real device set but no frame or layers. */
  if (!_pDevice || !_pCompositeHW || !_NumLayers) {
    return 2;
  }
  GUI_RECT D;
  if (!_GetDirtyOnScreen(&D)) {
    return 0;
  }
  if (!pComposite32) {
    pComposite32 = static_cast<U32 *>(GUI_ALLOC_GetFixedBlock((GUI_ALLOC_DATATYPE)_xSize * 4));
    if (!pComposite32) {
      return 2;
    }
  }
  RefreshInProgress = 1;
  _ComposeDirty(&D);
  RefreshInProgress = 0;
  if (_SendFrame(&D)) {
    return 2;
  }
  _IsDirty = 0;
  _ResetDirtyRect();
  return 1;
}
