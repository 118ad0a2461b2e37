/*
 * Widget base: id, focus and effect shared by every widget. A widget object is reached by
 * locking its window handle, since windows are blocks of the core's allocator.
 */
#include "WIDGET.h"
#include "GUI.h"
#include "sim_internal.h"

// Default effect of size 0, so the client rect covers the whole widget.
const WIDGET_EFFECT WIDGET_Effect_None = {0, NULL};

void WIDGET__Init(WIDGET *pWidget, int Id, U16 State) {
  pWidget->pEffect = &WIDGET_Effect_None;
  pWidget->Id = static_cast<I16>(Id);
  pWidget->State = State;
}

/* Locked widget of a live window, NULL otherwise; the caller unlocks. */
static WIDGET *_Lock(WM_HWIN hWin) {
  if (!WM_IsWindow(hWin)) return NULL;
  return static_cast<WIDGET *>(GUI_ALLOC_LockH(hWin));
}

// Returns 0 when the message was answered here or the window is not live, and 1 when the caller
// should go on handling it.
int WIDGET_HandleActive(WM_HWIN hWin, WM_MESSAGE *pMsg) {
  WIDGET *p = _Lock(hWin);
  if (!p) return 0;
  int Result = 1;
  int Invalidate = 0;
  switch (pMsg->MsgId) {
    case WM_GET_ID:
      pMsg->Data.v = p->Id;
      Result = 0;
      break;
    case WM_SET_ID:
      p->Id = static_cast<I16>(pMsg->Data.v);
      Result = 0;
      break;
    case WM_SET_FOCUS:
      if (pMsg->Data.v) {
        if (p->State & WIDGET_STATE_FOCUSSABLE) {
          p->State |= WIDGET_STATE_FOCUS;
          // Clearing Data.v tells the sender the focus was taken; a widget that is not focussable
          // leaves it set.
          pMsg->Data.v = 0;
          Invalidate = 1;
        }
      } else if (p->State & WIDGET_STATE_FOCUS) {
        p->State &= static_cast<U16>(~WIDGET_STATE_FOCUS);
        Invalidate = 1;
      }
      Result = 0;
      break;
    default:
      break;
  }
  // The lock is dropped before invalidating, so WM_InvalidateWindow never runs while this block is
  // held.
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
  if (Invalidate) WM_InvalidateWindow(hWin);
  return Result;
}

void WIDGET_SetFocusable(WM_HWIN hWin, int OnOff) {
  WIDGET *p = _Lock(hWin);
  if (!p) return;
  if (OnOff) {
    p->State |= WIDGET_STATE_FOCUSSABLE;
  } else {
    p->State &= static_cast<U16>(~WIDGET_STATE_FOCUSSABLE);
  }
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
}

int WIDGET_GetState(WM_HWIN hWin) {
  WIDGET *p = _Lock(hWin);
  if (!p) return 0;
  int State = p->State;
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
  return State;
}

void WIDGET_SetEffect(WM_HWIN hWin, const WIDGET_EFFECT *pEffect) {
  WIDGET *p = _Lock(hWin);
  if (!p) return;
  p->pEffect = pEffect ? pEffect : &WIDGET_Effect_None;
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
  WM_InvalidateWindow(hWin);
}

/*---- Own orientation ----*/

static int _IsVertical(const WIDGET *pWidget) { return (pWidget->State & WIDGET_STATE_VERTICAL) != 0; }

// Y non-zero gives the window height, otherwise its width; both are inclusive, so x0 0 and x1 19
// gives 20.
static int _WinSize(const WIDGET *pWidget, int Y) {
  const GUI_RECT &r = pWidget->Win.Rect;
  return Y ? r.y1 - r.y0 + 1 : r.x1 - r.x0 + 1;
}

// Sizes are in the widget's own orientation: a vertical widget with a window 20 wide and 100 high
// has an X size of 100 and a Y size of 20.
int WIDGET__GetXSize(const WIDGET *pWidget) { return _WinSize(pWidget, _IsVertical(pWidget)); }
int WIDGET__GetYSize(const WIDGET *pWidget) { return _WinSize(pWidget, !_IsVertical(pWidget)); }

void WIDGET__GetClientRect(const WIDGET *pWidget, GUI_RECT *pRect) {
  // The effect border is taken off each side: with EffectSize 2 and sizes 100 by 20 the client
  // rect is 2..97 by 2..17.
  int e = pWidget->pEffect ? pWidget->pEffect->EffectSize : 0;
  pRect->x0 = static_cast<I16>(e);
  pRect->y0 = static_cast<I16>(e);
  pRect->x1 = static_cast<I16>(WIDGET__GetXSize(pWidget) - 1 - e);
  pRect->y1 = static_cast<I16>(WIDGET__GetYSize(pWidget) - 1 - e);
}

// Maps a rect from the widget's own orientation to window coordinates; for a vertical widget 20
// wide (xMax 19), source x 0..9, y 2..5 becomes x 14..17, y 0..9.
void WIDGET__RotateRect90(const WIDGET *pWidget, GUI_RECT *pDest, const GUI_RECT *pSrc) {
  GUI_RECT r = *pSrc;
  if (_IsVertical(pWidget)) {
    int xMax = _WinSize(pWidget, 0) - 1;
    r.x0 = static_cast<I16>(xMax - pSrc->y1);
    r.x1 = static_cast<I16>(xMax - pSrc->y0);
    r.y0 = pSrc->x0;
    r.y1 = pSrc->x1;
  }
  *pDest = r;
}

void WIDGET__FillRectEx(const WIDGET *pWidget, const GUI_RECT *pRect) {
  GUI_RECT r;
  WIDGET__RotateRect90(pWidget, &r, pRect);
  GUI_FillRectEx(&r);
}

void WIDGET__DrawVLine(const WIDGET *pWidget, int x, int y0, int y1) {
  GUI_RECT r = {static_cast<I16>(x), static_cast<I16>(y0), static_cast<I16>(x), static_cast<I16>(y1)};
  WIDGET__FillRectEx(pWidget, &r);
}

/*---- Skinned widgets ----*/

static const WIDGET_SKIN **_SkinSlot(void *pObj, unsigned Offset) {
  // The skin pointer lives Offset bytes into the locked widget object, so each widget type can
  // keep it at its own place.
  return reinterpret_cast<const WIDGET_SKIN **>(static_cast<char *>(pObj) + Offset);
}

void SIM__SkinCallback(WM_MESSAGE *pMsg, unsigned Offset) {
  WM_HWIN h = pMsg->hWin;
  // Messages answered by the widget base end here; other non-paint messages go to the default
  // handler.
  if (!WIDGET_HandleActive(h, pMsg)) return;
  if (pMsg->MsgId != WM_PAINT) {
    WM_DefaultProc(pMsg);
    return;
  }
  WIDGET *p = _Lock(h);
  if (!p) return;
  const WIDGET_SKIN *pSkin = *_SkinSlot(p, Offset);
  // The skin is read under the lock but painted after unlocking, so the paint routine may lock the
  // window itself.
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
  pSkin->pfPaint(h);
}

const WIDGET_SKIN *SIM__SetSkin(GUI_HMEM hWin, unsigned Offset, const WIDGET_SKIN *pSkin, const WIDGET_SKIN *pPlain) {
  WIDGET *p = _Lock(hWin);
  if (!p) return NULL;
  // NULL picks the plain skin, which is also what is returned.
  if (!pSkin) pSkin = pPlain;
  *_SkinSlot(p, Offset) = pSkin;
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
  // pfCreate runs after the skin is stored and the block unlocked, so it sees the new skin.
  if (pSkin->pfCreate) pSkin->pfCreate(hWin);
  WM_InvalidateWindow(hWin);
  return pSkin;
}
