/*
 * Flat scroll-bar skin: positions (thumb arithmetic in 64 bits) and paint.
 */
#include "SCROLLBAR_ZPSkin.h"

#include "GUI.h"

#define SKIN_BLUE 0xDCA939u
#define SKIN_WHITE 0xFFFFFFu

// The rectangle is turned from the widget's orientation by WIDGET__RotateRect90 before it is
// outlined.
extern "C" void WIDGET__DrawRectEx(const WIDGET *pWidget, const GUI_RECT *pRect) {
  GUI_RECT r;
  WIDGET__RotateRect90(pWidget, &r, pRect);
  GUI_DrawRectEx(&r);
}

// Returns a copy, so the lock is released before any other call.
static SCROLLBAR_OBJ _Get(WM_HWIN hObj) {
  SCROLLBAR_OBJ *p = static_cast<SCROLLBAR_OBJ *>(GUI_ALLOC_LockH(hObj));
  SCROLLBAR_OBJ Obj = *p;
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
  return Obj;
}

/* Rounded a / b for b > 0. */
static long long _DivRound(long long a, long long b) { return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b); }

static void _CalcPositions(WM_HWIN hObj, SCROLLBAR_POSITIONS *pPos) {
  SCROLLBAR_OBJ Obj = _Get(hObj);
  int Vertical = (Obj.Widget.State & WIDGET_STATE_VERTICAL) != 0;
  GUI_RECT r;
  WM_GetWindowRectEx(hObj, &r);
  // x1 takes the screen end before the corner trim below.
  pPos->x1 = Vertical ? r.y1 : r.x1;
  WM_HWIN hParent = WM_GetParent(hObj);
  GUI_RECT rOther;
  if (Obj.Widget.Id == GUI_ID_HSCROLL) {
    WM_HWIN hV = WM_GetScrollbarV(hParent);
    WM_GetWindowRectEx(hV, &rOther);
    // A 0 handle yields an empty rectangle, hence the hV check; the bar then ends one pixel left
    // of the vertical bar.
    if (hV && rOther.x1 == r.x1) r.x1 = static_cast<I16>(rOther.x0 - 1);
  } else if (Obj.Widget.Id == GUI_ID_VSCROLL) {
    WM_HWIN hH = WM_GetScrollbarH(hParent);
    WM_GetWindowRectEx(hH, &rOther);
    if (hH && rOther.y1 == r.y1) r.y1 = static_cast<I16>(rOther.y0 - 1);
  }
  GUI_MoveRect(&r, -r.x0, -r.y0);
  SCROLLBAR__Rect2VRect(&Obj.Widget, &r);
  // After moving to the local origin and into horizontal form, L is the bar's length and T its
  // thickness.
  long long L = r.x1 - r.x0 + 1, T = r.y1 - r.y0 + 1;
  // Arrow length: T 17 and L 100 give min(13, 95) = 13, so the arrows are 0..12 and 87..99 when
  // r.x0 is 0.
  long long s = T / 2 + 5 < L - 5 ? T / 2 + 5 : L - 5;
  if (s < 0) s = 0;
  pPos->x0_LeftArrow = r.x0;
  pPos->x1_LeftArrow = static_cast<int>(s - 1);
  pPos->x0_RightArrow = static_cast<int>(L - s);
  pPos->x1_RightArrow = r.x1 - r.x0;
  // Thumb length is proportional: L 100, PageSize 10 and NumItems 40 give 25, then it is kept at
  // least SCROLLBAR__ThumbSizeMin and at most L.
  long long h = Obj.NumItems > 0 ? _DivRound(L * Obj.PageSize, Obj.NumItems) : L;
  if (h < SCROLLBAR__ThumbSizeMin) h = SCROLLBAR__ThumbSizeMin;
  if (h > L) h = L;
  long long Range = static_cast<long long>(Obj.NumItems) - Obj.PageSize;
  // With v 15, Range 30 and L - h 75, m = 37.5, rounded to 38; with no scroll range the thumb sits
  // at 0.
  long long m = Range > 0 ? _DivRound(static_cast<long long>(Obj.v) * (L - h), Range) : 0;
  if (m > L - h) m = L - h;
  if (m < 0) m = 0;
  pPos->ThumbSize = static_cast<int>(h);
  pPos->xSizeMoveable = static_cast<int>(L - h);
  pPos->x0_Thumb = static_cast<int>(m);
  pPos->x1_Thumb = static_cast<int>(m + h - 1);
}

static void _Paint(WM_HWIN hObj) {
  SCROLLBAR_OBJ Obj = _Get(hObj);
  SCROLLBAR_POSITIONS Pos;
  _CalcPositions(hObj, &Pos);
  WM_SetUserClipRect(NULL);
  GUI_SetPenSize(1);
  GUI_RECT r;
  WIDGET__GetClientRect(&Obj.Widget, &r);
  GUI_SetColor(SKIN_WHITE);
  WIDGET__FillRectEx(&Obj.Widget, &r);
  GUI_SetColor(SKIN_BLUE);
  WIDGET__DrawRectEx(&Obj.Widget, &r);
  GUI_RECT Thumb = {static_cast<I16>(Pos.x0_Thumb), r.y0, static_cast<I16>(Pos.x1_Thumb), r.y1};
  WIDGET__FillRectEx(&Obj.Widget, &Thumb);
  if (Pos.ThumbSize > 5) {
    GUI_SetColor(SKIN_WHITE);
    // Three lines two pixels apart, centred on the thumb: a thumb of 38..62 gives x 48, so lines
    // at 48, 50 and 52.
    int x = (Pos.x0_Thumb + Pos.x1_Thumb - 4) / 2;
    for (int i = 0; i < 3; i++) WIDGET__DrawVLine(&Obj.Widget, x + 2 * i, r.y0 + 2, r.y1 - 2);
  }
}

static void _Create(WM_HWIN hObj) {
  SCROLLBAR_OBJ *p = static_cast<SCROLLBAR_OBJ *>(GUI_ALLOC_LockH(hObj));
  // Installs this file's geometry in the object's position hook.
  p->pfCalcPositions = _CalcPositions;
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
}

extern "C" const WIDGET_SKIN SCROLLBAR_ZPSkin = {_Paint, _Create, NULL};

extern "C" void SCROLLBAR_SetZPSkin(SCROLLBAR_Handle hObj) {
  if (!hObj) return;
  GUI_Lock();
  SCROLLBAR_SetSkin(hObj, &SCROLLBAR_ZPSkin);
  GUI_Unlock();
}

extern "C" void SCROLLBAR_SetDefaultZPSkin(void) { SCROLLBAR__pSkinDefault = &SCROLLBAR_ZPSkin; }
