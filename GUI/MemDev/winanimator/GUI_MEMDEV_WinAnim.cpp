/*
 * Window animations: the common set-up of the window, background and work devices, the
 * frame loops of move, fade, shift and swap, and their parameter curves.
 *
 * Ownership: GUI_MEMDEV_GetWindowDevice hands the static device to the animation, which
 * deletes the window and background devices exactly once at the end;
 * GUI_MEMDEV__RemoveStaticDevice then removes whatever static devices remain below the
 * desktop.
 */
#include <string.h>

#include "GUI_MEMDEV_WinAnim.h"

#define ROTATE_ALPHA_MASK    0xFF000000u
#define MAX_ANGLE            2147483 /* degrees whose thousandths fit 32 bits */

namespace {

/* What one animation holds. */
struct ANIM {
  WM_HWIN hWin;
  GUI_MEMDEV_Handle hMemWin;  /* the window's picture */
  GUI_MEMDEV_Handle hMemBk;   /* the desktop without the window */
  GUI_MEMDEV_Handle hMemWork; /* the frame */
  int LastFrameDrawn;         /* the frame at t = period reached the display */
};

/* Shift and swap parameters. */
struct PARA_SHIFT {
  I32 Period;
  I32 xStart, yStart;
  I32 xTravel, yTravel;
};

}  // namespace

/*---- Parameter curves ----*/

int GUI_MEMDEV__CalcParaFadeIn(int Period, int TimeUsed) {
  if (Period <= 0) return 255;
  if (TimeUsed < 0) TimeUsed = 0;
  long long v = 255LL * TimeUsed / Period;
  return v > 255 ? 255 : (int)v;
}

static int _CalcParaFadeOut(int Period, int TimeUsed) {
  if (Period <= 0) return 0;
  return 255 - GUI_MEMDEV__CalcParaFadeIn(Period, TimeUsed);
}

/* v * t / P truncated, in 64 bits; P = 0 counts as the end of the period (v). */
static long long _Part(long long v, int t, int Period) { return Period ? v * t / Period : v; }

/* Eased share of the way after t of Period ms (float, as the positions are): a cubic
   in, then a cubic out around the half period. At least 0 and at most 1; 1 when the
   half period is 0 (periods 0 and 1). */
static float _Ease(int Period, int t) {
  float h = (float)(Period >> 1);
  if (h == 0.0f) return 1.0f;
  float p;
  if ((float)t < h) {
    float q = (float)t / h;
    p = 0.5f * q * q * q;
  } else {
    float q = (float)(Period - t) / h;
    p = 0.5f * (2.0f - q * q * q);
  }
  return p < 0.0f ? 0.0f : p > 1.0f ? 1.0f : p;
}

/*---- Desktop ----*/

void GUI_MEMDEV__ClipBK(GUI_MEMDEV_CLIPBK *pContext) {
  WM_HWIN hDesktop = WM_GetDesktopWindow();
  int xs = WM_GetWindowSizeX(hDesktop), ys = WM_GetWindowSizeY(hDesktop);
  pContext->xSize = xs;
  pContext->ySize = ys;
  int xScreen = LCD_GetXSize(), yScreen = LCD_GetYSize();
  if (xs > xScreen || ys > yScreen) {
    /* Each axis separately: a desktop smaller than the screen in one axis keeps it. */
    WM_SetSize(hDesktop, xs > xScreen ? xScreen : xs, ys > yScreen ? yScreen : ys);
  }
}

void GUI_MEMDEV__UndoClipBK(const GUI_MEMDEV_CLIPBK *pContext) {
  WM_SetSize(WM_GetDesktopWindow(), pContext->xSize, pContext->ySize);
}

void GUI_MEMDEV__RemoveStaticDevice(WM_HWIN hWin) {
  if (!hWin) return;
  /* Taking the device clears the window's handle and static-device bit. */
  GUI_MEMDEV_Delete(GUI_MEMDEV_GetWindowDevice(hWin));
  for (WM_HWIN hChild = WM_GetFirstChild(hWin); hChild; hChild = WM_GetNextSibling(hChild)) {
    GUI_MEMDEV__RemoveStaticDevice(hChild);
  }
}

/*---- Devices and frames ----*/

/* Window and background devices; 1 when either is missing (what was had is in pAnim). */
static int _GetDevices(ANIM *pAnim) {
  WM_HWIN hWin = pAnim->hWin;
  WM_ShowWindow(hWin);
  GUI_MEMDEV__CreateStatic(hWin);
  pAnim->hMemWin = GUI_MEMDEV_GetWindowDevice(hWin);
  WM_HideWindow(hWin);
  if (!pAnim->hMemWin) return 1;
  WM_HWIN hDesktop = WM_GetDesktopWindow();
  GUI_MEMDEV__CreateStatic(hDesktop);
  WM_SelectWindow(hDesktop);
  pAnim->hMemBk = GUI_MEMDEV_GetWindowDevice(hDesktop);
  return pAnim->hMemBk ? 0 : 1;
}

static void _ReleaseDevices(ANIM *pAnim) {
  GUI_MEMDEV_Delete(pAnim->hMemWork);
  GUI_MEMDEV_Delete(pAnim->hMemBk);
  GUI_MEMDEV_Delete(pAnim->hMemWin);
  pAnim->hMemWork = pAnim->hMemBk = pAnim->hMemWin = 0;
  GUI_MEMDEV__RemoveStaticDevice(WM_GetDesktopWindow());
}

static GUI_MEMDEV_Handle _CreateWork(int x0, int y0, int xSize, int ySize,
                                     const LCD_API_COLOR_CONV *pColorConv) {
  return GUI_MEMDEV_CreateFixed(x0, y0, xSize, ySize, GUI_MEMDEV_NOTRANS, &GUI_MEMDEV_DEVICE_32,
                                pColorConv);
}

/* Copies the background into the work device where they overlap, row by row; the rest of
   the work device is cleared. Neither needs to cover the screen exactly. */
static void _CopyBk(GUI_MEMDEV_Handle hMemBk, GUI_MEMDEV_Handle hMemWork) {
  U32 *pWork = static_cast<U32 *>(GUI_MEMDEV_GetDataPtr(hMemWork));
  const U32 *pBk = static_cast<const U32 *>(GUI_MEMDEV_GetDataPtr(hMemBk));
  int wx = GUI_MEMDEV_GetXPos(hMemWork), wy = GUI_MEMDEV_GetYPos(hMemWork);
  int ws = GUI_MEMDEV_GetXSize(hMemWork), wh = GUI_MEMDEV_GetYSize(hMemWork);
  int bx = GUI_MEMDEV_GetXPos(hMemBk), by = GUI_MEMDEV_GetYPos(hMemBk);
  int bs = GUI_MEMDEV_GetXSize(hMemBk), bh = GUI_MEMDEV_GetYSize(hMemBk);
  int x0 = wx > bx ? wx : bx, x1 = wx + ws < bx + bs ? wx + ws : bx + bs;
  int y0 = wy > by ? wy : by, y1 = wy + wh < by + bh ? wy + wh : by + bh;
  for (int y = wy; y < wy + wh; y++) {
    U32 *pRow = pWork + (long)(y - wy) * ws;
    if (y < y0 || y >= y1 || x0 >= x1) {
      memset(pRow, 0, (size_t)ws * 4);
      continue;
    }
    memset(pRow, 0, (size_t)(x0 - wx) * 4);
    memcpy(pRow + (x0 - wx), pBk + (long)(y - by) * bs + (x0 - bx), (size_t)(x1 - x0) * 4);
    memset(pRow + (x1 - wx), 0, (size_t)(wx + ws - x1) * 4);
  }
}

static void _Output(GUI_MEMDEV_Handle hMemWork) {
  WM_Deactivate();
  GUI_MEMDEV__pfMEMDEV_Write(hMemWork);
  WM_Activate();
}

/* Delays what is left of the frame period since Start; returns the time after it. */
static GUI_TIMER_TIME _WaitFrame(GUI_TIMER_TIME Start) {
  GUI_TIMER_TIME Now = GUI_GetTime();
  int Used = Now - Start;
  if (Used < GUI_MEMDEV__TimePerFrame) {
    GUI_X_Delay(GUI_MEMDEV__TimePerFrame - Used);
    Now = GUI_GetTime();
  }
  return Now;
}

static int _Min(int a, int b) { return a < b ? a : b; }

/*---- Move ----*/

static int _MoveWindow(ANIM *pAnim, int x, int y, int a, int Period, int In) {
  pAnim->hMemWork = _CreateWork(0, 0, LCD_GetXSize(), LCD_GetYSize(), &LCD_API_ColorConv_M888);
  if (!pAnim->hMemWork) return 1;
  if (a > MAX_ANGLE) a = MAX_ANGLE;
  if (a < -MAX_ANGLE) a = -MAX_ANGLE;
  GUI_RECT r;
  WM_GetWindowRectEx(pAnim->hWin, &r);
  int dx = x - ((r.x0 + r.x1) >> 1), dy = y - ((r.y0 + r.y1) >> 1);
  long long a1000 = 1000LL * a;
  GUI_TIMER_TIME T0 = GUI_GetTime(), Now;
  GUI_X_Delay(GUI_MEMDEV__TimePerFrame);
  do {
    Now = GUI_GetTime();
    int t = _Min(Now - T0, Period);
    int Angle, Mag, xOff, yOff;
    if (In) {
      Angle = (int)(a1000 - _Part(a1000, t, Period));
      Mag = (int)_Part(1000, t, Period);
      xOff = (int)(dx - _Part(dx, t, Period));
      yOff = (int)(dy - _Part(dy, t, Period));
    } else {
      Angle = (int)_Part(a1000, t, Period);
      Mag = (int)(1000 - _Part(1000, t, Period));
      xOff = (int)_Part(dx, t, Period);
      yOff = (int)_Part(dy, t, Period);
    }
    _CopyBk(pAnim->hMemBk, pAnim->hMemWork);
    GUI_MEMDEV__Rotate(pAnim->hMemWin, pAnim->hMemWork, r.x0 + xOff, r.y0 + yOff, Angle, Mag,
                       ROTATE_ALPHA_MASK);
    _Output(pAnim->hMemWork);
    pAnim->LastFrameDrawn = t == Period;
    _WaitFrame(Now);
  } while (Now - T0 < Period);
  return 0;
}

/*---- Fade ----*/

static int _FadeWindow(ANIM *pAnim, int Period, int In) {
  int xPos = GUI_MEMDEV_GetXPos(pAnim->hMemWin), yPos = GUI_MEMDEV_GetYPos(pAnim->hMemWin);
  GUI_RECT r;
  WM_GetWindowRectEx(pAnim->hWin, &r);
  pAnim->hMemWork =
      _CreateWork(r.x0, r.y0, r.x1 - r.x0 + 1, r.y1 - r.y0 + 1, &LCD_API_ColorConv_M888);
  if (!pAnim->hMemWork) return 1;
  GUI_TIMER_TIME T0 = GUI_GetTime(), Now;
  GUI_X_Delay(GUI_MEMDEV__TimePerFrame);
  int Stop;
  do {
    Now = GUI_GetTime();
    int t = _Min(Now - T0, Period);
    int Intens = In ? GUI_MEMDEV__CalcParaFadeIn(Period, t) : _CalcParaFadeOut(Period, t);
    GUI_MEMDEV__FadeDeviceEx(pAnim->hMemWin, pAnim->hMemBk, pAnim->hMemWork, (U8)Intens, xPos,
                             yPos);
    _Output(pAnim->hMemWork);
    pAnim->LastFrameDrawn = t == Period;
    Stop = 0;
    if (GUI_MEMDEV__pCbAnimation) {
      Stop = GUI_MEMDEV__pCbAnimation(T0 + Period - Now, GUI_MEMDEV__pVoid);
    }
    _WaitFrame(Now);
  } while (!Stop && Now - T0 < Period);
  return 0;
}

/*---- Shift and swap ----*/

typedef void DRAW_FRAME(ANIM *pAnim, const PARA_SHIFT *pPara, float p, const void *pData);

/* The loop of shift and swap: a frame for every t > 0 until the period is over or the
   callback stops. */
static void _ShiftLoop(ANIM *pAnim, const PARA_SHIFT *pPara, DRAW_FRAME *pfDraw,
                       const void *pData) {
  int Period = pPara->Period;
  GUI_TIMER_TIME T0 = GUI_GetTime(), Now = T0;
  for (;;) {
    int t = _Min(Now - T0, Period);
    if (t > 0) {
      pfDraw(pAnim, pPara, _Ease(Period, t), pData);
      _Output(pAnim->hMemWork);
      pAnim->LastFrameDrawn = t == Period;
    }
    if (Now - T0 >= Period) break;
    if (GUI_MEMDEV__pCbAnimation &&
        GUI_MEMDEV__pCbAnimation(T0 + Period - Now, GUI_MEMDEV__pVoid)) {
      break;
    }
    /* The next frame's time is read after the delay; the time before it would never
       move on while drawing takes no time. */
    Now = _WaitFrame(Now);
  }
}

static int _Pos(I32 Start, I32 Travel, float p) { return (int)((float)Start + (float)Travel * p); }

static void _InitParaShift(PARA_SHIFT *pPara, GUI_MEMDEV_Handle hMem, int Period, int Direction,
                           int In) {
  int X = GUI_MEMDEV_GetXPos(hMem), Y = GUI_MEMDEV_GetYPos(hMem);
  int W = GUI_MEMDEV_GetXSize(hMem), H = GUI_MEMDEV_GetYSize(hMem);
  int Sx = LCD_GetXSize(), Sy = LCD_GetYSize();
  memset(pPara, 0, sizeof(*pPara));
  pPara->Period = Period;
  if (Direction < 0 || Direction > 3) return;
  if (!In) {
    pPara->xStart = X;
    pPara->yStart = Y;
  }
  switch (Direction) {
    case GUI_MEMDEV_EDGE_LEFT:
      if (In) {
        pPara->xStart = -W;
        pPara->yStart = Y;
        pPara->xTravel = X + W;
      } else
        pPara->xTravel = -W - X;
      break;
    case GUI_MEMDEV_EDGE_RIGHT:
      if (In) {
        pPara->xStart = Sx;
        pPara->yStart = Y;
        pPara->xTravel = X - Sx;
      } else
        pPara->xTravel = Sx - X;
      break;
    case GUI_MEMDEV_EDGE_TOP:
      if (In) {
        pPara->xStart = X;
        pPara->yStart = -H;
        pPara->yTravel = Y + H;
      } else
        pPara->yTravel = -H - Y;
      break;
    default:
      if (In) {
        pPara->xStart = X;
        pPara->yStart = Sy;
        pPara->yTravel = Y - Sy;
      } else
        pPara->yTravel = Sy - Y;
      break;
  }
}

static void _DrawShift(ANIM *pAnim, const PARA_SHIFT *pPara, float p, const void *) {
  _CopyBk(pAnim->hMemBk, pAnim->hMemWork);
  GUI_MEMDEV_Handle hOld = GUI_MEMDEV_Select(pAnim->hMemWork);
  GUI_MEMDEV_WriteAt(pAnim->hMemWin, _Pos(pPara->xStart, pPara->xTravel, p),
                     _Pos(pPara->yStart, pPara->yTravel, p));
  GUI_MEMDEV_Select(hOld);
}

static int _ShiftWindow(ANIM *pAnim, int Period, int Direction, int In) {
  pAnim->hMemWork = _CreateWork(0, 0, LCD_GetXSize(), LCD_GetYSize(), &LCD_API_ColorConv_M888);
  if (!pAnim->hMemWork) return 1;
  PARA_SHIFT Para;
  _InitParaShift(&Para, pAnim->hMemWin, Period, Direction, In);
  _ShiftLoop(pAnim, &Para, _DrawShift, NULL);
  return 0;
}

static void _InitParaSwap(PARA_SHIFT *pPara, GUI_MEMDEV_Handle hMem, int Period, int Edge) {
  int X = GUI_MEMDEV_GetXPos(hMem), Y = GUI_MEMDEV_GetYPos(hMem);
  int W = GUI_MEMDEV_GetXSize(hMem), H = GUI_MEMDEV_GetYSize(hMem);
  int Sx = LCD_GetXSize(), Sy = LCD_GetYSize();
  memset(pPara, 0, sizeof(*pPara));
  pPara->Period = Period;
  pPara->xStart = X;
  pPara->yStart = Y;
  switch (Edge) {
    case GUI_MEMDEV_EDGE_LEFT:
      pPara->xStart = X >= 0 ? X - W : -W;
      pPara->xTravel = X >= 0 ? W : X + W;
      break;
    case GUI_MEMDEV_EDGE_RIGHT:
      pPara->xStart = X + W <= Sx ? X + W : Sx;
      pPara->xTravel = X + W <= Sx ? -W : X - Sx;
      break;
    case GUI_MEMDEV_EDGE_TOP:
      pPara->yStart = Y >= 0 ? Y - H : -H;
      pPara->yTravel = Y >= 0 ? H : Y + H;
      break;
    case GUI_MEMDEV_EDGE_BOTTOM:
      pPara->yStart = Y + H <= Sy ? Y + H : Sy;
      pPara->yTravel = Y + H <= Sy ? -H : Y - Sy;
      break;
    default:
      break;
  }
}

namespace {
struct SWAP_DATA {
  GUI_MEMDEV_Handle hMemOld; /* the content the window pushes out */
  GUI_RECT Rect;             /* the window's rectangle cut to the screen */
};
}  // namespace

static void _DrawSwap(ANIM *pAnim, const PARA_SHIFT *pPara, float p, const void *pData) {
  const SWAP_DATA *pSwap = static_cast<const SWAP_DATA *>(pData);
  _CopyBk(pAnim->hMemBk, pAnim->hMemWork);
  int xOld = GUI_MEMDEV_GetXPos(pSwap->hMemOld) + (int)((float)pPara->xTravel * p);
  int yOld = GUI_MEMDEV_GetYPos(pSwap->hMemOld) + (int)((float)pPara->yTravel * p);
  WM_SetUserClipRect(&pSwap->Rect);
  GUI_MEMDEV_Handle hOld = GUI_MEMDEV_Select(pAnim->hMemWork);
  GUI_MEMDEV_WriteAt(pAnim->hMemWin, _Pos(pPara->xStart, pPara->xTravel, p),
                     _Pos(pPara->yStart, pPara->yTravel, p));
  GUI_MEMDEV_WriteAt(pSwap->hMemOld, xOld, yOld);
  WM_SetUserClipRect(NULL);
  GUI_MEMDEV_Select(hOld);
}

/* Origin and size of the window cut to the screen; 0 when nothing is left. */
static int _ClipToScreen(WM_HWIN hWin, GUI_RECT *pRect) {
  int x = WM_GetWindowOrgX(hWin), y = WM_GetWindowOrgY(hWin);
  int xs = WM_GetWindowSizeX(hWin), ys = WM_GetWindowSizeY(hWin);
  int Sx = LCD_GetXSize(), Sy = LCD_GetYSize();
  if (x < 0) {
    xs += x;
    x = 0;
  }
  if (y < 0) {
    ys += y;
    y = 0;
  }
  if (x >= Sx) xs = 0;
  if (y >= Sy) ys = 0;
  if (x + xs > Sx) xs = Sx - x;
  if (y + ys > Sy) ys = Sy - y;
  if (xs < 1 || ys < 1) return 0;
  pRect->x0 = (I16)x;
  pRect->y0 = (I16)y;
  pRect->x1 = (I16)(x + xs - 1);
  pRect->y1 = (I16)(y + ys - 1);
  return 1;
}

static int _SwapWindow(ANIM *pAnim, int Period, int Edge) {
  SWAP_DATA Swap;
  if (!_ClipToScreen(pAnim->hWin, &Swap.Rect)) return 1;
  int x = Swap.Rect.x0, y = Swap.Rect.y0;
  int xs = Swap.Rect.x1 - x + 1, ys = Swap.Rect.y1 - y + 1;
  Swap.hMemOld = _CreateWork(x, y, xs, ys, &LCD_API_ColorConv_M8888I);
  if (!Swap.hMemOld) return 1;
  GUI_MEMDEV_Handle hPrev = GUI_MEMDEV_Select(Swap.hMemOld);
  GUI_MEMDEV_Write(pAnim->hMemBk);
  GUI_MEMDEV_Select(hPrev);
  pAnim->hMemWork = _CreateWork(x, y, xs, ys, &LCD_API_ColorConv_M8888I);
  if (pAnim->hMemWork) {
    PARA_SHIFT Para;
    _InitParaSwap(&Para, pAnim->hMemWin, Period, Edge);
    _ShiftLoop(pAnim, &Para, _DrawSwap, &Swap);
  }
  GUI_MEMDEV_Delete(Swap.hMemOld);
  return pAnim->hMemWork ? 0 : 1;
}

/*---- Public calls ----*/

enum { ANIM_FADE, ANIM_MOVE, ANIM_SHIFT, ANIM_SWAP };

static int _Animate(WM_HWIN hWin, int Kind, int In, int Period, int x, int y, int a, int Edge) {
  GUI_Lock();
  if (Period < 0) Period = 0;
  ANIM Anim;
  memset(&Anim, 0, sizeof(Anim));
  Anim.hWin = hWin;
  GUI_MEMDEV_CLIPBK ClipBK;
  GUI_MEMDEV__ClipBK(&ClipBK);
  WM_HWIN hSelPrev = WM_SelectWindow(WM_GetDesktopWindow());
  int r = _GetDevices(&Anim);
  if (r == 0) {
    switch (Kind) {
      case ANIM_FADE:
        r = _FadeWindow(&Anim, Period, In);
        break;
      case ANIM_MOVE:
        r = _MoveWindow(&Anim, x, y, a, Period, In);
        break;
      case ANIM_SHIFT:
        r = _ShiftWindow(&Anim, Period, Edge, In);
        break;
      default:
        r = _SwapWindow(&Anim, Period, Edge);
        break;
    }
  }
  _ReleaseDevices(&Anim);
  GUI_MEMDEV__UndoClipBK(&ClipBK);
  if (In) {
    WM_ShowWindow(hWin);
  } else {
    WM_HideWindow(hWin);
  }
  if (r == 0 && Anim.LastFrameDrawn) {
    WM_ValidateWindow(WM_GetDesktopWindow());
    if (Kind == ANIM_MOVE && In) WM_ValidateWindow(hWin);
  }
  WM_SelectWindow(hSelPrev);
  GUI_Unlock();
  return r;
}

int GUI_MEMDEV_FadeInWindow(WM_HWIN hWin, int Period) {
  return _Animate(hWin, ANIM_FADE, 1, Period, 0, 0, 0, 0);
}
int GUI_MEMDEV_FadeOutWindow(WM_HWIN hWin, int Period) {
  return _Animate(hWin, ANIM_FADE, 0, Period, 0, 0, 0, 0);
}
int GUI_MEMDEV_MoveInWindow(WM_HWIN hWin, int x, int y, int a, int Period) {
  return _Animate(hWin, ANIM_MOVE, 1, Period, x, y, a, 0);
}
int GUI_MEMDEV_MoveOutWindow(WM_HWIN hWin, int x, int y, int a, int Period) {
  return _Animate(hWin, ANIM_MOVE, 0, Period, x, y, a, 0);
}
int GUI_MEMDEV_ShiftInWindow(WM_HWIN hWin, int Period, int Direction) {
  return _Animate(hWin, ANIM_SHIFT, 1, Period, 0, 0, 0, Direction);
}
int GUI_MEMDEV_ShiftOutWindow(WM_HWIN hWin, int Period, int Direction) {
  return _Animate(hWin, ANIM_SHIFT, 0, Period, 0, 0, 0, Direction);
}
int GUI_MEMDEV_SwapWindow(WM_HWIN hWin, int Period, int Edge) {
  return _Animate(hWin, ANIM_SWAP, 1, Period, 0, 0, 0, Edge);
}
