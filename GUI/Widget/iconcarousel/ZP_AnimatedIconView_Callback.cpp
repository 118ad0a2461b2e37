/*
 * Animated icon view callback: paint with one animation frame per paint, the timer that
 * plays the frames, pointer and key selection, paging buttons, deletion.
 */
#include "ZP_AnimatedIconView_Private.h"

// Takes the pointer variable itself rather than its value, so the unlock call gets the variable's
// address.
#define UNLOCK(p) GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&(p)))

// Copies the whole object so callers can read it without holding the lock. It returns 0 when the
// handle cannot be locked. Changes to the copy are never written back; writes go through a fresh
// lock.
static int _GetObj(WM_HWIN hObj, ZP_ICONVIEW_OBJ *pObj) {
  ZP_ICONVIEW_OBJ *p = ZP_AnimatedIconView__Lock(hObj);
  if (!p) return 0;
  *pObj = *p;
  UNLOCK(p);
  return 1;
}

/*---- Paint ----*/

static int _Align(int Bits, int a0, int a1, int Size, int LowBit, int HighBit) {
  // Bits equal to LowBit puts the image at the cell's start and HighBit puts its last pixel on a1;
  // any other value centres it. Example: a cell from 5 to 54 with an icon 8 wide centres at 5 +
  // (50 - 8) / 2 = 26.
  if (Bits == LowBit) return a0;
  if (Bits == HighBit) return a1 - Size + 1;
  return a0 + (a1 - a0 + 1 - Size) / 2;
}

// Draws item i with the caller's snapshot; the item record stays locked through the text
// callbacks. Frame 0 gives the size, so every frame lands at the same place, but only the entry at
// pObj->Frame is drawn.
static void _DrawItem(WM_HWIN hObj, const ZP_ICONVIEW_OBJ *pObj, int i, const GUI_RECT *pCell) {
  ZP_ICONVIEW_ITEM *p = static_cast<ZP_ICONVIEW_ITEM *>(GUI_ARRAY_GetpItemLocked(pObj->hItems, static_cast<unsigned>(i)));
  if (!p) return;
  const GUI_BITMAP *const *pp = pObj->ListSel ? p->ppBitmap2 : p->ppBitmap1;
  // A list whose first entry is NULL draws no image, but the text below is still drawn.
  if (pp && pp[0]) {
    int w, h;
    p->pfGetImageSizes(pp[0], &w, &h);
    int x = _Align(pObj->Props.IconAlign & 3, pCell->x0, pCell->x1, w, 1, 2);
    int y = _Align(pObj->Props.IconAlign & 0x0C, pCell->y0, pCell->y1, h, 8, 4);
    if (pp[pObj->Frame]) p->pfDrawBitmap(pp[pObj->Frame], x, y);
  }
  // Colour index 2 wins whenever the window is disabled, then 1 for the selected item, otherwise
  // 0.
  int ci = !WM__IsEnabled(hObj) ? 2 : (i == pObj->Sel ? 1 : 0);
  GUI_SetColor(pObj->Props.aTextColor[ci]);
  /* The drawing functions may lock the array again; the record stays where it is. */
  (pObj->Dual ? p->pfDrawDualText : p->pfDrawText)(hObj, pCell, p->acText);
  UNLOCK(p);
}

// Paints only the current page, from a snapshot of the object, and then advances the animation by
// one frame on the real record.
static void _Paint(WM_HWIN hObj, const GUI_RECT *pScreen) {
  ZP_ICONVIEW_OBJ Obj;
  if (!_GetObj(hObj, &Obj)) return;
  // While the pointer is held down, the last frame is painted. The advance at the end then reaches
  // NumFrames, so the timer is deleted and the animation ends.
  if (!Obj.NotPressed) Obj.Frame = Obj.NumFrames - 1;
  GUI_RECT r, Win;
  WM_GetClientRectEx(hObj, &Win);
  // The invalid rectangle arrives in screen coordinates; it is moved into window coordinates and
  // clipped to the client area. Without one, the whole client area is painted.
  if (pScreen) {
    int dx = WM_GetWindowOrgX(hObj), dy = WM_GetWindowOrgY(hObj);
    r.x0 = static_cast<I16>(pScreen->x0 - dx), r.y0 = static_cast<I16>(pScreen->y0 - dy);
    r.x1 = static_cast<I16>(pScreen->x1 - dx), r.y1 = static_cast<I16>(pScreen->y1 - dy);
    GUI__IntersectRect(&r, &Win);
  } else {
    r = Win;
  }
  if (!WM_GetHasTrans(hObj)) {
    GUI_SetBkColor(Obj.Props.aBkColor[0]);
    GUI_ClearRect(r.x0, r.y0, r.x1, r.y1);
  }
  GUI_SetTextMode(GUI_TM_TRANS);
  GUI_SetFont(Obj.Props.pFont);
  ZP_ICONVIEW_GRID G;
  ZP_AnimatedIconView__GetGrid(hObj, &Obj, &G);
  int n = static_cast<int>(GUI_ARRAY_GetNumItems(Obj.hItems));
  // Example: page 1, 6 cells per page, 7 items gives First 6 and End 7, so only item 6 is drawn.
  int First = Obj.Page * G.PerPage, End = First + G.PerPage < n ? First + G.PerPage : n;
  for (int i = First; i < End; i++) {
    GUI_RECT Cell;
    if (!ZP_AnimatedIconView__GetCell(hObj, &Obj, i, &Cell)) break;
    if (Cell.y0 > r.y1) return;  /* below the area: the frame does not advance */
    // The timer is created at the first paint that reaches a visible cell. It is stored in the
    // record as well, because Obj is only a copy.
    if (!Obj.hTimer) {
      Obj.hTimer = WM_CreateTimer(hObj, 0, Obj.Period, 0);
      ZP_ICONVIEW_OBJ *p = ZP_AnimatedIconView__Lock(hObj);
      p->hTimer = Obj.hTimer;
      UNLOCK(p);
    }
    GUI_RECT Test = Cell;
    GUI__IntersectRect(&Test, &r);
    // A cell outside the invalid area is skipped, but it still counts as painted for the frame
    // advance.
    if (Test.x0 > Test.x1 || Test.y0 > Test.y1) continue;
    _DrawItem(hObj, &Obj, i, &Cell);
  }
  ZP_ICONVIEW_OBJ *p = ZP_AnimatedIconView__Lock(hObj);
  // Example with 3 frames: paints at frames 0 and 1 store 1 and 2; the paint at frame 2 stores 3,
  // which wraps to 0 and deletes the timer, so the frames play once per start.
  p->Frame = Obj.Frame + 1;
  if (p->Frame >= p->NumFrames) {
    p->Frame = 0;
    WM_DeleteTimer(p->hTimer);
    p->hTimer = 0;
  }
  UNLOCK(p);
}

/*---- Input ----*/

static void _SetNotPressed(WM_HWIN hObj, int NotPressed) {
  // Writes the flag straight into the record; snapshots taken earlier keep the old value.
  ZP_ICONVIEW_OBJ *p = ZP_AnimatedIconView__Lock(hObj);
  if (!p) return;
  p->NotPressed = static_cast<U8>(NotPressed);
  UNLOCK(p);
}

/* Item under the window point on the current page, -1 outside the grid. */
static int _HitTest(WM_HWIN hObj, const ZP_ICONVIEW_OBJ *pObj, int x, int y) {
  ZP_ICONVIEW_GRID G;
  ZP_AnimatedIconView__GetGrid(hObj, pObj, &G);
  // The pitch is cell size plus gap, so the gap after a cell counts to that cell. The check below
  // returns before any division when the grid has no columns or rows.
  I32 dx = pObj->xSizeItem + pObj->Props.SpaceX, dy = pObj->ySizeItem + pObj->Props.SpaceY;
  if (G.Cols <= 0 || G.Rows <= 0 || x < pObj->Props.FrameX || y < pObj->Props.FrameY) return -1;
  // Example with margin 5 and pitch 55: x 172 gives Col (172 - 5) / 55 = 3, which is not less than
  // 3 columns, so -1 is returned.
  int Col = static_cast<int>((x - pObj->Props.FrameX) / dx), Row = static_cast<int>((y - pObj->Props.FrameY) / dy);
  if (Col >= G.Cols || Row >= G.Rows) return -1;
  // Example with 3 x 2 cells, page 1, row 0, column 0: 3 * (1 * 2 + 0) + 0 = 6.
  int Index = G.Cols * (pObj->Page * G.Rows + Row) + Col;
  return Index < static_cast<int>(GUI_ARRAY_GetNumItems(pObj->hItems)) ? Index : -1;
}

// Acts only on edges. A press while NotPressed selects the hit item, clears the flag and notifies
// CLICKED, even when nothing was hit. A release while pressed sets the flag and notifies RELEASED.
// Repeated pressed states while held do nothing.
static void _OnTouch(WM_HWIN hObj, const GUI_PID_STATE *pState) {
  ZP_ICONVIEW_OBJ Obj;
  if (!pState || !_GetObj(hObj, &Obj)) return;
  if (pState->Pressed && Obj.NotPressed) {
    int Index = _HitTest(hObj, &Obj, pState->x, pState->y);
    if (Index >= 0 && Index != Obj.Sel) ZP_AnimatedIconView__SetSel(hObj, Index);
    _SetNotPressed(hObj, 0);
    WM_NotifyParent(hObj, WM_NOTIFICATION_CLICKED);
  } else if (!pState->Pressed && !Obj.NotPressed) {
    _SetNotPressed(hObj, 1);
    WM_NotifyParent(hObj, WM_NOTIFICATION_RELEASED);
  }
}

static void _OnPidStateChanged(WM_HWIN hObj, const GUI_PID_STATE *pState) {
  // A state that is still pressed keeps the press. A non-pressed state ends it silently; a NULL
  // state, the pointer leaving, ends it and notifies MOVED_OUT.
  if (pState && pState->Pressed) return;
  _SetNotPressed(hObj, 1);
  if (!pState) WM_NotifyParent(hObj, WM_NOTIFICATION_MOVED_OUT);
}

/* Returns 1 when the key was one of the view's. */
static int _OnKey(WM_HWIN hObj, const WM_KEY_INFO *pKey) {
  ZP_ICONVIEW_OBJ Obj;
  if (!pKey || !_GetObj(hObj, &Obj)) return 0;
  ZP_ICONVIEW_GRID G;
  ZP_AnimatedIconView__GetGrid(hObj, &Obj, &G);
  int n = static_cast<int>(GUI_ARRAY_GetNumItems(Obj.hItems));
  // With no selection, moves start from item 0. With no columns, the row keys move by one.
  int s = Obj.Sel < 0 ? 0 : Obj.Sel, Step = G.Cols > 0 ? G.Cols : 1, New = s;
  switch (pKey->Key) {
    // Keys 16 and 18 step back and forward by one, 17 and 19 by a row, 23 goes to the first item
    // and 24 to the last. Example: 8 items in 3 columns, at 7: key 19 needs 7 + 3 < 8, so the
    // selection stays at 7.
    case 16: if (s > 0) New = s - 1; break;
    case 17: if (s >= Step) New = s - Step; break;
    case 18: if (s < n - 1) New = s + 1; break;
    case 19: if (s + Step < n) New = s + Step; break;
    case 23: New = 0; break;
    case 24: if (n > 0) New = n - 1; break;
    default: return 0;
  }
  // The selection moves only while the key is pressed. The release still returns 1, so the view
  // consumes both.
  if (pKey->PressedCnt > 0 && New != Obj.Sel) ZP_AnimatedIconView__SetSel(hObj, New);
  return 1;
}

static void _OnButton(WM_HWIN hObj, WM_HWIN hButton, int Code) {
  ZP_ICONVIEW_OBJ Obj;
  // Only clicks reach the paging code; the button is told apart by its id.
  if (Code != WM_NOTIFICATION_CLICKED || !_GetObj(hObj, &Obj)) return;
  int Id = WM_GetId(hButton);
  ZP_ICONVIEW_GRID G;
  ZP_AnimatedIconView__GetGrid(hObj, &Obj, &G);
  int Page = Obj.Page;
  if (Id == ZP_ANIMATEDICONVIEW_ID_NEXT && Page < G.NumPages - 1) Page++;
  if (Id == ZP_ANIMATEDICONVIEW_ID_BACK && Page > 0) Page--;
  // The page stays within 0 to NumPages - 1, and an unchanged page skips the button update and
  // redraw. Paging leaves the selection as it is.
  if (Page == Obj.Page) return;
  ZP_ICONVIEW_OBJ *p = ZP_AnimatedIconView__Lock(hObj);
  p->Page = Page;
  UNLOCK(p);
  ZP_AnimatedIconView__SyncButtons(hObj);
  WM_InvalidateWindow(hObj);
}

static void _OnTimer(WM_HWIN hObj) {
  ZP_ICONVIEW_OBJ Obj;
  // A tick after the paint has deleted the timer is ignored.
  if (!_GetObj(hObj, &Obj) || !Obj.hTimer) return;
  // The restart comes before the paint, because the paint of the last frame deletes the timer.
  // WM_Update paints at once, so each tick advances exactly one frame.
  WM_RestartTimer(Obj.hTimer, Obj.Period);
  WM_InvalidateWindow(hObj);
  WM_Update(hObj);
}

static void _OnDelete(WM_HWIN hObj) {
  ZP_ICONVIEW_OBJ *p = ZP_AnimatedIconView__Lock(hObj);
  if (!p) return;
  // Deleting the timer here keeps timer messages from reaching the deleted window. The zeroed
  // handles mean nothing freed is reached again.
  WM_DeleteTimer(p->hTimer);
  p->hTimer = 0;
  GUI_ARRAY_Delete(p->hItems);
  p->hItems = 0;
  UNLOCK(p);
}

void ZP_AnimatedIconView_Callback(WM_MESSAGE *pMsg) {
  WM_HWIN hObj = pMsg->hWin;
  // When WIDGET_HandleActive returns 0, the callback does nothing more with the message.
  if (!WIDGET_HandleActive(hObj, pMsg)) return;
  switch (pMsg->MsgId) {
    case WM_PAINT:
      _Paint(hObj, static_cast<const GUI_RECT *>(pMsg->Data.p));
      break;
    case WM_TOUCH:
      _OnTouch(hObj, static_cast<const GUI_PID_STATE *>(pMsg->Data.p));
      break;
    case WM_PID_STATE_CHANGED:
      _OnPidStateChanged(hObj, static_cast<const GUI_PID_STATE *>(pMsg->Data.p));
      break;
    case WM_KEY:
      // Keys the view does not use go to the default handling.
      if (!_OnKey(hObj, static_cast<const WM_KEY_INFO *>(pMsg->Data.p))) WM_DefaultProc(pMsg);
      break;
    case WM_NOTIFY_PARENT:
      // Notifications from the paging buttons arrive here, with the code in Data.v.
      _OnButton(hObj, pMsg->hWinSrc, pMsg->Data.v);
      break;
    case WM_TIMER:
      _OnTimer(hObj);
      break;
    case WM_DELETE:
      _OnDelete(hObj);
      break;
    default:
      break;
  }
}
