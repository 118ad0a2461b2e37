/*
 * Reference curves of the window animations, recomputed from their definitions (64-bit
 * integers for move and fade, single precision for shift and swap), and a checker that
 * walks the simulation's log of memory device calls frame by frame. Shared by the host
 * test and the plain test on the emulated Cortex-M4.
 */
#ifndef WINANIM_REF_H
#define WINANIM_REF_H

#include "GUI_MEMDEV_WinAnim.h"
#include "Sim.h"

enum {
  REF_FADE_IN,
  REF_FADE_OUT,
  REF_MOVE_IN,
  REF_MOVE_OUT,
  REF_SHIFT_IN,
  REF_SHIFT_OUT,
  REF_SWAP
};

struct RefAnim {
  int Kind;
  int Period;
  int x, y, a;  /* move */
  int Edge;     /* shift, swap */
  GUI_RECT Win; /* the window's screen rectangle before the animation */
  int xScreen, yScreen;
  GUI_TIMER_TIME T0;
};

static inline int Ref_Min(int a, int b) { return a < b ? a : b; }

static inline int Ref_IsIn(int Kind) {
  return Kind == REF_FADE_IN || Kind == REF_MOVE_IN || Kind == REF_SHIFT_IN || Kind == REF_SWAP;
}

/* The record of an animation of hWin that starts now. */
static inline RefAnim Ref_Make(WM_HWIN hWin, int Kind, int Period, int Edge, int x, int y, int a) {
  RefAnim r = {};
  r.Kind = Kind;
  r.Period = Period;
  r.Edge = Edge;
  r.x = x;
  r.y = y;
  r.a = a;
  WM_GetWindowRectEx(hWin, &r.Win);
  r.xScreen = LCD_GetXSize();
  r.yScreen = LCD_GetYSize();
  r.T0 = GUI_GetTime();
  return r;
}

/* Runs the animation the record describes. */
static inline int Ref_Run(const RefAnim *r, WM_HWIN hWin) {
  switch (r->Kind) {
    case REF_FADE_IN:
      return GUI_MEMDEV_FadeInWindow(hWin, r->Period);
    case REF_FADE_OUT:
      return GUI_MEMDEV_FadeOutWindow(hWin, r->Period);
    case REF_MOVE_IN:
      return GUI_MEMDEV_MoveInWindow(hWin, r->x, r->y, r->a, r->Period);
    case REF_MOVE_OUT:
      return GUI_MEMDEV_MoveOutWindow(hWin, r->x, r->y, r->a, r->Period);
    case REF_SHIFT_IN:
      return GUI_MEMDEV_ShiftInWindow(hWin, r->Period, r->Edge);
    case REF_SHIFT_OUT:
      return GUI_MEMDEV_ShiftOutWindow(hWin, r->Period, r->Edge);
    default:
      return GUI_MEMDEV_SwapWindow(hWin, r->Period, r->Edge);
  }
}

static inline int Ref_FadeIntens(int In, int P, int t) {
  if (P == 0) return In ? 255 : 0;
  long long v = 255LL * t / P;
  if (v > 255) v = 255;
  return In ? (int)v : (int)(255 - v);
}

/* v t / P, the whole of v when P is 0 (the end state). */
static inline long long Ref_Part(long long v, int t, int P) { return P ? v * t / P : v; }

static inline float Ref_Ease(int P, int t) {
  float h = (float)(P >> 1);
  if (h == 0.0f) return 1.0f;
  float p =
      (float)t < h
          ? 0.5f * ((float)t / h) * ((float)t / h) * ((float)t / h)
          : 0.5f * (2.0f - ((float)(P - t) / h) * ((float)(P - t) / h) * ((float)(P - t) / h));
  return p < 0.0f ? 0.0f : p > 1.0f ? 1.0f : p;
}

/* Start and travel of shift (In or out) and swap. */
static inline void Ref_ShiftPara(const RefAnim *r, int *xs, int *ys, int *xt, int *yt) {
  int X = r->Win.x0, Y = r->Win.y0, W = r->Win.x1 - X + 1, H = r->Win.y1 - Y + 1;
  int Sx = r->xScreen, Sy = r->yScreen, e = r->Edge;
  *xs = *ys = *xt = *yt = 0;
  if (r->Kind == REF_SWAP) {
    *xs = X;
    *ys = Y;
    if (e == 0) {
      *xs = X >= 0 ? X - W : -W;
      *xt = X >= 0 ? W : X + W;
    }
    if (e == 1) {
      *xs = X + W <= Sx ? X + W : Sx;
      *xt = X + W <= Sx ? -W : X - Sx;
    }
    if (e == 2) {
      *ys = Y >= 0 ? Y - H : -H;
      *yt = Y >= 0 ? H : Y + H;
    }
    if (e == 3) {
      *ys = Y + H <= Sy ? Y + H : Sy;
      *yt = Y + H <= Sy ? -H : Y - Sy;
    }
    return;
  }
  if (e < 0 || e > 3) return;
  if (r->Kind == REF_SHIFT_IN) {
    const int t[4][4] = {
        {-W, Y, X + W, 0}, {Sx, Y, X - Sx, 0}, {X, -H, 0, Y + H}, {X, Sy, 0, Y - Sy}};
    *xs = t[e][0];
    *ys = t[e][1];
    *xt = t[e][2];
    *yt = t[e][3];
  } else {
    const int t[4][2] = {{-W - X, 0}, {Sx - X, 0}, {0, -H - Y}, {0, Sy - Y}};
    *xs = X;
    *ys = Y;
    *xt = t[e][0];
    *yt = t[e][1];
  }
}

/* Frames a full run draws: move and fade one per period step from T0 + frame time
   (at least one), shift and swap one per step after T0 (none for period 0). */
static inline int Ref_NumFrames(const RefAnim *r, int TimePerFrame) {
  int n = (r->Period + TimePerFrame - 1) / TimePerFrame;
  if (r->Kind <= REF_MOVE_OUT && n < 1) n = 1;
  return n;
}

/* Checks the logged frames from log entry First on against the curves. Returns the
   number of frames found, or -1 - (frame index) at the first frame that differs;
   *pWhat names the value. */
static inline int Ref_CheckLog(const RefAnim *r, int First, int TimePerFrame, const char **pWhat) {
  int Frame = 0;
  *pWhat = "";
  for (int i = First; i < SIM_MemdevLogGetNum(); i++) {
    const SIM_MEMDEV_CALL *c = SIM_MemdevLogGet(i);
    int IsFrame =
        (r->Kind <= REF_FADE_OUT && c->Op == SIM_MEMDEV_FADE) ||
        ((r->Kind == REF_MOVE_IN || r->Kind == REF_MOVE_OUT) && c->Op == SIM_MEMDEV_ROTATE) ||
        (r->Kind >= REF_SHIFT_IN && c->Op == SIM_MEMDEV_WRITEAT && c->hSelected &&
         c->xSizeSrc == r->Win.x1 - r->Win.x0 + 1 && c->ySizeSrc == r->Win.y1 - r->Win.y0 + 1 &&
         (i == First || SIM_MemdevLogGet(i - 1)->Op != SIM_MEMDEV_WRITEAT));
    if (!IsFrame) continue;
    GUI_TIMER_TIME Want = r->T0 + (Frame + 1) * TimePerFrame;
    if (c->Time != Want) {
      *pWhat = "time";
      return -1 - Frame;
    }
    int t = Ref_Min(c->Time - r->T0, r->Period);
    if (r->Kind <= REF_FADE_OUT) {
      if (c->Intens != Ref_FadeIntens(r->Kind == REF_FADE_IN, r->Period, t)) {
        *pWhat = "intensity";
        return -1 - Frame;
      }
      if (c->x != r->Win.x0 || c->y != r->Win.y0) {
        *pWhat = "fade position";
        return -1 - Frame;
      }
    } else if (r->Kind <= REF_MOVE_OUT) {
      long long a = r->a > 2147483 ? 2147483 : r->a < -2147483 ? -2147483 : r->a;
      long long a1000 = 1000LL * a;
      int dx = r->x - ((r->Win.x0 + r->Win.x1) >> 1), dy = r->y - ((r->Win.y0 + r->Win.y1) >> 1);
      long long Angle, Mag, ox, oy;
      if (r->Kind == REF_MOVE_IN) {
        Angle = a1000 - Ref_Part(a1000, t, r->Period);
        Mag = Ref_Part(1000, t, r->Period);
        ox = dx - Ref_Part(dx, t, r->Period);
        oy = dy - Ref_Part(dy, t, r->Period);
      } else {
        Angle = Ref_Part(a1000, t, r->Period);
        Mag = 1000 - Ref_Part(1000, t, r->Period);
        ox = Ref_Part(dx, t, r->Period);
        oy = Ref_Part(dy, t, r->Period);
      }
      if (c->a != Angle) {
        *pWhat = "angle";
        return -1 - Frame;
      }
      if (c->Mag != Mag) {
        *pWhat = "magnification";
        return -1 - Frame;
      }
      if (c->x != r->Win.x0 + ox || c->y != r->Win.y0 + oy) {
        *pWhat = "offset";
        return -1 - Frame;
      }
      if (c->Mask != 0xFF000000u) {
        *pWhat = "mask";
        return -1 - Frame;
      }
    } else {
      int xs, ys, xt, yt;
      Ref_ShiftPara(r, &xs, &ys, &xt, &yt);
      float p = Ref_Ease(r->Period, t);
      if (c->x != (int)((float)xs + (float)xt * p) || c->y != (int)((float)ys + (float)yt * p)) {
        *pWhat = "position";
        return -1 - Frame;
      }
      if (r->Kind == REF_SWAP) {
        const SIM_MEMDEV_CALL *o = SIM_MemdevLogGet(i + 1);
        int ox0 = r->Win.x0 < 0 ? 0 : r->Win.x0, oy0 = r->Win.y0 < 0 ? 0 : r->Win.y0;
        if (!o || o->Op != SIM_MEMDEV_WRITEAT || o->x != ox0 + (int)((float)xt * p) ||
            o->y != oy0 + (int)((float)yt * p)) {
          *pWhat = "old content position";
          return -1 - Frame;
        }
      }
    }
    Frame++;
  }
  return Frame;
}

#endif /* WINANIM_REF_H */
