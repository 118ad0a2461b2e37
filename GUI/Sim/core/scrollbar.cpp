/*
 * Scroll bar: value logic and a plain skin (grey track, dark thumb) whose positions are
 * the thumb's share of the length; other skins paint and may install their own positions.
 */
#include "SCROLLBAR.h"

#include <stddef.h>

#include "GUI.h"
#include "sim_internal.h"

// The thumb is never shorter than this many pixels along the bar; the reset sets it back to 4.
int SCROLLBAR__ThumbSizeMin = 4;
// Thickness of bars made by SCROLLBAR_CreateAttached; the reset restores 11.
int SCROLLBAR__DefaultWidth = 11;

// Locks only a live window. Every non-NULL result must be released with UNLOCK.
static SCROLLBAR_OBJ *_Lock(SCROLLBAR_Handle h) {
  return WM_IsWindow(h) ? static_cast<SCROLLBAR_OBJ *>(GUI_ALLOC_LockH(h)) : NULL;
}
#define UNLOCK(p) GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&(p)))

// For vertical bars it swaps x and y, so position code can always work along x. Applying it twice
// restores the original rectangle.
void SCROLLBAR__Rect2VRect(const WIDGET *pWidget, GUI_RECT *pRect) {
  if (!(pWidget->State & WIDGET_STATE_VERTICAL)) return;
  GUI_RECT r = {pRect->y0, pRect->x0, pRect->y1, pRect->x1};
  *pRect = r;
}

// Worked case: length 100, NumItems 100, PageSize 10, v 45 gives Size = 10, Range = 90, Start = 90
// * 45 / 90 = 45, so the thumb covers 45 to 54.
static void _PlainPositions(WM_HWIN h, SCROLLBAR_POSITIONS *pPos) {
  SCROLLBAR_OBJ *p = _Lock(h);
  if (!p) return;
  GUI_RECT r = {0, 0, static_cast<I16>(p->Widget.Win.Rect.x1 - p->Widget.Win.Rect.x0),
                static_cast<I16>(p->Widget.Win.Rect.y1 - p->Widget.Win.Rect.y0)};
  SCROLLBAR__Rect2VRect(&p->Widget, &r);
  // N is at least 1, so an empty bar does not divide by zero.
  long long L = r.x1 + 1, N = p->NumItems > 0 ? p->NumItems : 1;
  long long Size = L * p->PageSize / N;
  if (Size < SCROLLBAR__ThumbSizeMin) Size = SCROLLBAR__ThumbSizeMin;
  if (Size > L) Size = L;
  long long Range = p->NumItems - p->PageSize;
  // When everything fits on one page (Range <= 0), the thumb sits at the start.
  long long Start = Range > 0 ? (L - Size) * p->v / Range : 0;
  *pPos = SCROLLBAR_POSITIONS{0, -1, static_cast<int>(Start), static_cast<int>(Start + Size - 1),
                              static_cast<int>(L), static_cast<int>(L - 1), static_cast<int>(L - 1),
                              static_cast<int>(L - Size), static_cast<int>(Size)};
  UNLOCK(p);
}

static void _PlainPaint(WM_HWIN h) {
  SCROLLBAR_OBJ *p = _Lock(h);
  if (!p) return;
  // Copies the widget and the position function, then unlocks before calling pf, because
  // _PlainPositions locks the object itself.
  WIDGET W = p->Widget;
  SCROLLBAR_CALC_POSITIONS *pf = p->pfCalcPositions;
  UNLOCK(p);
  SCROLLBAR_POSITIONS Pos;
  pf(h, &Pos);
  GUI_RECT r;
  WIDGET__GetClientRect(&W, &r);
  GUI_SetColor(SIM__ColorOut(0xC0C0C0));
  WIDGET__FillRectEx(&W, &r);
  // Only the x range is replaced, so the thumb spans the whole thickness of the client rectangle.
  r.x0 = static_cast<I16>(Pos.x0_Thumb);
  r.x1 = static_cast<I16>(Pos.x1_Thumb);
  GUI_SetColor(SIM__ColorOut(0x606060));
  WIDGET__FillRectEx(&W, &r);
}

static const WIDGET_SKIN _SkinPlain = {_PlainPaint, NULL, NULL};
const WIDGET_SKIN *SCROLLBAR__pSkinDefault = &_SkinPlain;

void SCROLLBAR_Callback(WM_MESSAGE *pMsg) { SIM__SkinCallback(pMsg, offsetof(SCROLLBAR_OBJ, pSkin)); }

/* The plain positions first: a skin's create operation may install its own. */
void SCROLLBAR_SetSkin(SCROLLBAR_Handle h, const WIDGET_SKIN *pSkin) {
  SCROLLBAR_OBJ *p = _Lock(h);
  if (!p) return;
  p->pfCalcPositions = _PlainPositions;
  UNLOCK(p);
  SIM__SetSkin(h, offsetof(SCROLLBAR_OBJ, pSkin), pSkin, &_SkinPlain);
}

SCROLLBAR_Handle SCROLLBAR_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int WinFlags, int ExFlags,
                                    int Id) {
  SCROLLBAR_Handle h = WM_CreateWindowAsChild(x0, y0, xSize, ySize, hParent, static_cast<U32>(WinFlags),
                                              SCROLLBAR_Callback, static_cast<int>(sizeof(SCROLLBAR_OBJ)));
  if (!h) return 0;
  SCROLLBAR_OBJ *p = _Lock(h);
  // Of ExFlags, only the vertical flag reaches the widget state.
  WIDGET__Init(&p->Widget, Id, static_cast<U16>(ExFlags & SCROLLBAR_CF_VERTICAL));
  p->NumItems = 100;
  p->PageSize = 10;
  UNLOCK(p);
  // Called after UNLOCK because SCROLLBAR_SetSkin locks the object again.
  SCROLLBAR_SetSkin(h, SCROLLBAR__pSkinDefault);
  return h;
}

SCROLLBAR_Handle SCROLLBAR_CreateAttached(WM_HWIN hParent, int SpecialFlags) {
  int W = WM_GetWindowSizeX(hParent), H = WM_GetWindowSizeY(hParent), d = SCROLLBAR__DefaultWidth;
  if (SpecialFlags & SCROLLBAR_CF_VERTICAL) {
    return SCROLLBAR_CreateEx(W - d, 0, d, H, hParent, WM_CF_SHOW, SCROLLBAR_CF_VERTICAL, GUI_ID_VSCROLL);
  }
  return SCROLLBAR_CreateEx(0, H - d, W, d, hParent, WM_CF_SHOW, 0, GUI_ID_HSCROLL);
}

/* Sets one field and keeps the value in range. */
static void _Set(SCROLLBAR_Handle h, int Which, int v) {
  SCROLLBAR_OBJ *p = _Lock(h);
  if (!p) return;
  if (Which == 0) p->NumItems = v < 0 ? 0 : v;
  if (Which == 1) p->PageSize = v < 0 ? 0 : v;
  if (Which == 2) p->v = v;
  I32 Max = p->NumItems - p->PageSize;
  if (p->v > Max) p->v = Max;
  // This clamp runs last, so when PageSize exceeds NumItems (Max < 0) the value ends at 0.
  if (p->v < 0) p->v = 0;
  UNLOCK(p);
  WM_InvalidateWindow(h);
}

void SCROLLBAR_SetNumItems(SCROLLBAR_Handle h, int NumItems) { _Set(h, 0, NumItems); }
void SCROLLBAR_SetPageSize(SCROLLBAR_Handle h, int PageSize) { _Set(h, 1, PageSize); }
void SCROLLBAR_SetValue(SCROLLBAR_Handle h, int v) { _Set(h, 2, v); }

int SCROLLBAR_GetValue(SCROLLBAR_Handle h) {
  SCROLLBAR_OBJ *p = _Lock(h);
  // An invalid handle returns 0, the same as a real value of 0.
  if (!p) return 0;
  int v = p->v;
  UNLOCK(p);
  return v;
}

// Only the defaults change; bars that already exist keep their own skin.
void SIM__ResetScrollbar(void) {
  SCROLLBAR__pSkinDefault = &_SkinPlain;
  SCROLLBAR__ThumbSizeMin = 4;
  SCROLLBAR__DefaultWidth = 11;
}

int SCROLLBAR_GetDefaultWidth(void) { return SCROLLBAR__DefaultWidth; }
