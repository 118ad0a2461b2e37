/*
 * Widget base: id, focus and effect shared by every widget. A widget object is reached by
 * locking its window handle, since windows are blocks of the core's allocator.
 */
#include "WIDGET.h"
#include "sim_internal.h"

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
