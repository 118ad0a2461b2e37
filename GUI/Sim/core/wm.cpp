/*
 * Window objects: creation, re-entrant deletion, the tree, messages, state bits, user
 * data and critical handles.
 *
 * A window is one block of the core's allocator: the WM_Obj record, then whatever the
 * creator asked for (widget data, user bytes), zero-filled. Handles are checked against
 * the allocator (a freed handle is recognised, not dereferenced) and a magic word, so
 * dead or foreign handles make every call a no-op.
 */
#include <string.h>

#include "GUI_MemDevWin.h"
#include "wm_internal.h"

// Stored in every window record by _Alloc; WM__Ptr refuses blocks that lack it.
static const U32 kMagic = 0x574D4F42u;

static WM_HWIN _hDesktop;
static GUI_COLOR _DesktopColor = GUI_INVALID_COLOR;
static WM_CRITICAL_HANDLE *_pFirstCH;
// Counts blocks made by _Alloc and not yet freed, including deleted windows whose block is kept
// while one of their callbacks is still running.
static int _NumWindows;
// Counts messages sent to handles that were not live windows.
static int _NumDropped;

void SIM__ResetWM(void) {
  _hDesktop = 0;
  _DesktopColor = GUI_INVALID_COLOR;
  _pFirstCH = NULL;
  _NumWindows = 0;
  _NumDropped = 0;
  GUI_pContext->hAWin = 0;
  WM__ResetPaint();
  WM__ResetInput();
}

int SIM_WMNumWindows(void) { return _NumWindows; }
int SIM_WMDroppedMessages(void) { return _NumDropped; }
int WM__CountWindows(void) { return _NumWindows; }

/*---- Locked access ----*/

WM__Ptr::WM__Ptr(WM_HWIN h, Kind k) : p_(nullptr) {
  // A handle must be positive, have a lock count that is not negative, and be large enough for a
  // WM_Obj before it is locked at all.
  if (h <= 0 || SIM_AllocLockCount(h) < 0 ||
      GUI_ALLOC_GetSize(h) < (GUI_ALLOC_DATATYPE)sizeof(WM_Obj)) {
    return;
  }
  WM_Obj *p = static_cast<WM_Obj *>(GUI_ALLOC_LockH(h));
  // kLive also rejects windows marked deleted; kAny still reaches them, which the deletion and
  // message code need while such a block is still allocated.
  if (p->Magic != kMagic || (k == kLive && (p->Status & WM_SF_DELETED))) {
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
    return;
  }
  p_ = p;
}

// Drops the lock before the scope ends, so later calls may lock the same window.
void WM__Ptr::Release() {
  if (p_) {
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p_));
  }
}

int WM__Intersect(GUI_RECT *pDest, const GUI_RECT *pOther) {
  GUI__IntersectRect(pDest, pOther);
  // Non-zero only when the intersection left in pDest is not empty.
  return pDest->x0 <= pDest->x1 && pDest->y0 <= pDest->y1;
}

static I16 _Clamp16(long v) { return (I16)(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// Negative sizes become 0, and size 0 gives x1 = x0 - 1, an empty rect; x0 10 and xSize 5 give
// 10..14. Every corner is clamped to 16 bits.
static void _SetRect(GUI_RECT *r, long x0, long y0, long xSize, long ySize) {
  if (xSize < 0) xSize = 0;
  if (ySize < 0) ySize = 0;
  r->x0 = _Clamp16(x0);
  r->y0 = _Clamp16(y0);
  r->x1 = _Clamp16(x0 + xSize - 1);
  r->y1 = _Clamp16(y0 + ySize - 1);
}

/*---- Tree links ----*/

static WM_HWIN _GetLink(WM_HWIN h, int Which) {
  // Which 0 gives the parent, 1 the first child and anything else the next sibling; a handle that
  // is not live gives 0.
  WM__Ptr w(h);
  if (!w) return 0;
  return Which == 0 ? w->hParent : Which == 1 ? w->hFirstChild : w->hNext;
}

/* Removes h from its parent's list of children. */
static void _Unlink(WM_HWIN h) {
  WM_HWIN hParent = _GetLink(h, 0);
  WM__Ptr p(hParent, WM__Ptr::kAny);
  if (!p) return;
  WM_HWIN hNext;
  {
    WM__Ptr w(h, WM__Ptr::kAny);
    // The removed window's sibling link is cleared so it cannot still point into its old list.
    hNext = w->hNext;
    w->hNext = 0;
  }
  if (p->hFirstChild == h) {
    p->hFirstChild = hNext;
    return;
  }
  // Otherwise the predecessor is found by walking the siblings and is made to skip h.
  for (WM_HWIN hi = p->hFirstChild; hi;) {
    WM__Ptr s(hi, WM__Ptr::kAny);
    if (s->hNext == h) {
      s->hNext = hNext;
      return;
    }
    hi = s->hNext;
  }
}

/* Inserts h (already pointing at hParent) into the parent's children: on top, or below
   the first stay-on-top sibling unless h stays on top itself; OnBottom puts it first. */
static void _Link(WM_HWIN h, WM_HWIN hParent, int OnBottom) {
  // With children A, B and C where B and C stay on top, a plain window goes between A and B while
  // a stay-on-top one goes after C; OnBottom skips the walk and puts h first.
  U32 Status;
  {
    WM__Ptr w(h, WM__Ptr::kAny);
    w->hParent = hParent;
    w->hNext = 0;
    Status = w->Status;
  }
  WM__Ptr p(hParent, WM__Ptr::kAny);
  WM_HWIN hPrev = 0;
  for (WM_HWIN hi = OnBottom ? 0 : p->hFirstChild; hi;) {
    WM__Ptr s(hi, WM__Ptr::kAny);
    if ((s->Status & WM_CF_STAYONTOP) && !(Status & WM_CF_STAYONTOP)) break;
    hPrev = hi;
    hi = s->hNext;
  }
  WM_HWIN *phLink;
  WM__Ptr prev(hPrev, WM__Ptr::kAny);
  // With no predecessor the window becomes the parent's first child.
  phLink = prev ? &prev->hNext : &p->hFirstChild;
  WM__Ptr w(h, WM__Ptr::kAny);
  w->hNext = *phLink;
  *phLink = h;
}

// Pre-order walk: first child, else next sibling, else the next sibling of the nearest ancestor
// that has one; later siblings are painted later and so lie on top.
WM_HWIN WM__NextInPaintOrder(WM_HWIN h) {
  WM_HWIN hChild = _GetLink(h, 1);
  if (hChild) return hChild;
  while (h) {
    WM__Ptr w(h);
    if (!w) return 0;
    if (w->hNext) return w->hNext;
    h = w->hParent;
  }
  return 0;
}

/*---- Desktop ----*/

static void _cbDesktop(WM_MESSAGE *pMsg) {
  // The desktop paints only when a colour has been set.
  if (pMsg->MsgId == WM_PAINT && _DesktopColor != GUI_INVALID_COLOR) {
    GUI_SetBkColor(_DesktopColor);
    GUI_Clear();
  }
}

static WM_HWIN _Alloc(long x0, long y0, long xSize, long ySize, U32 Style, WM_CALLBACK *cb,
                      int NumBytes) {
  // NumBytes counts the whole block, record included; smaller values still get a full WM_Obj, and
  // any extra bytes follow it zero-filled.
  GUI_ALLOC_DATATYPE Size = NumBytes > (int)sizeof(WM_Obj) ? NumBytes : (int)sizeof(WM_Obj);
  WM_HWIN h = GUI_ALLOC_AllocZero(Size);
  if (!h) return 0;
  WM_Obj *p = static_cast<WM_Obj *>(GUI_ALLOC_LockH(h));
  _SetRect(&p->Rect, x0, y0, xSize, ySize);
  // Callers cannot preset the bits the core manages or the deleting mark.
  p->Status = Style & ~(WM_SF_CORE_MASK | WM__SF_DELETING);
  p->cb = cb;
  p->Magic = kMagic;
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
  _NumWindows++;
  return h;
}

WM_HWIN WM__Desktop(void) { return _hDesktop; }

WM_HWIN WM__GetDesktop(void) {
  if (!_hDesktop) {
    // Created on first use at the size of display layer 0 and invalidated so it gets painted.
    _hDesktop = _Alloc(0, 0, LCD_GetXSizeEx(0), LCD_GetYSizeEx(0), WM_CF_SHOW, _cbDesktop, 0);
    if (_hDesktop) WM_InvalidateWindow(_hDesktop);
  }
  return _hDesktop;
}

WM_HWIN WM_GetDesktopWindow(void) {
  WM__ENTER();
  return WM__GetDesktop();
}

GUI_COLOR WM_SetDesktopColor(GUI_COLOR Color) {
  WM__ENTER();
  GUI_COLOR Old = _DesktopColor;
  _DesktopColor = Color;
  if (_hDesktop) WM_InvalidateWindow(_hDesktop);
  return Old;
}

/*---- Creation and deletion ----*/

WM_HWIN WM_CreateWindowAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 Style,
                               WM_CALLBACK *cb, int NumBytes) {
  WM__ENTER();
  if (!hParent) {
    hParent = WM__GetDesktop();
  }
  long px, py;
  {
    WM__Ptr p(hParent);
    // A parent that is being deleted accepts no new children.
    if (!p || (p->Status & WM__SF_DELETING)) return 0;
    px = p->Rect.x0;
    py = p->Rect.y0;
  }
  // Positions are kept in screen coordinates: a parent at (100, 50) and x0 10 give x 110.
  WM_HWIN h = _Alloc(px + x0, py + y0, xSize, ySize, Style, cb, NumBytes);
  if (!h) return 0;
  _Link(h, hParent, 0);
  if (Style & WM_CF_SHOW) WM_InvalidateWindow(h);
  return h;
}

WM_HWIN WM_CreateWindow(int x0, int y0, int xSize, int ySize, U32 Style, WM_CALLBACK *cb,
                        int NumBytes) {
  WM__ENTER();
  WM_HWIN hDesktop = WM__GetDesktop();
  if (!hDesktop) return 0;
  // Screen coordinates are taken; the desktop origin is subtracted because WM_CreateWindowAsChild
  // adds it back.
  return WM_CreateWindowAsChild(x0 - WM_GetWindowOrgX(hDesktop), y0 - WM_GetWindowOrgY(hDesktop),
                                xSize, ySize, hDesktop, Style, cb, NumBytes);
}

int WM_IsWindow(WM_HWIN hWin) {
  WM__Ptr w(hWin);
  return w ? 1 : 0;
}

// Every freed window is taken off the count here.
static void _Free(WM_HWIN h) {
  GUI_ALLOC_Free(h);
  _NumWindows--;
}

/* Deletes the children that are not already being deleted further up the stack. */
static void _DeleteChildren(WM_HWIN h) {
  // After each deletion the walk starts again from the first child, since WM_DELETE handlers may
  // change the list; children already being deleted further up the stack are skipped.
  WM_HWIN hChild = _GetLink(h, 1);
  while (hChild) {
    WM_HWIN hNext = _GetLink(hChild, 2);
    U32 Status;
    {
      WM__Ptr c(hChild);
      // A child that is no longer live is treated as already being deleted, so it is skipped.
      Status = c ? c->Status : WM__SF_DELETING;
    }
    if (!(Status & WM__SF_DELETING)) {
      WM_DeleteWindow(hChild);
      hChild = _GetLink(h, 1);  // the list may have changed in any way
      continue;
    }
    hChild = hNext;
  }
}

static void _ClearCriticalHandles(WM_HWIN h) {
  for (WM_CRITICAL_HANDLE *p = _pFirstCH; p; p = p->pNext) {
    if (p->hWin == h) p->hWin = 0;
  }
}

/* Children that outlive their parent (they were being deleted further up the stack)
   lose the link to it. */
static void _OrphanChildren(WM_HWIN h) {
  // Only children skipped by _DeleteChildren are left here; clearing their links keeps them from
  // reaching this block after it is freed.
  WM_HWIN hChild;
  {
    WM__Ptr w(h, WM__Ptr::kAny);
    hChild = w->hFirstChild;
    w->hFirstChild = 0;
  }
  while (hChild) {
    WM__Ptr c(hChild, WM__Ptr::kAny);
    if (!c) break;
    c->hParent = 0;
    hChild = c->hNext;
    c->hNext = 0;
  }
}

// The deleting mark blocks re-entry, and WM_DELETE is sent while the window is still live and
// linked; after that children, timers, input and paint state, critical handles and the window's
// memory device go, then its area is repainted on the parent.
void WM_DeleteWindow(WM_HWIN hWin) {
  WM__ENTER();
  // The desktop cannot be deleted.
  if (!hWin || hWin == _hDesktop) return;
  {
    WM__Ptr w(hWin);
    if (!w || (w->Status & WM__SF_DELETING)) return;
    w->Status |= WM__SF_DELETING;
  }
  WM_SendMessageNoPara(hWin, WM_DELETE);
  _DeleteChildren(hWin);
  WM__DeleteTimersOf(hWin);
  WM__ForgetWindowInput(hWin);
  WM__ForgetWindowPaint(hWin);
  _ClearCriticalHandles(hWin);
  GUI_MEMDEV_Delete(GUI_MEMDEV_GetWindowDevice(hWin)); /* its static device goes with it */
  GUI_RECT r;
  WM_HWIN hParent;
  U32 Status;
  {
    WM__Ptr w(hWin, WM__Ptr::kAny);
    r = w->Rect;
    hParent = w->hParent;
    Status = w->Status;
  }
  if ((Status & WM_SF_ISVIS) && hParent) WM__InvalidateScreenRect(hParent, &r);
  _Unlink(hWin);
  _OrphanChildren(hWin);
  int Busy;
  {
    WM__Ptr w(hWin, WM__Ptr::kAny);
    w->Status |= WM_SF_DELETED;
    w->hParent = 0;
    Busy = w->NumCallbacks > 0;
  }
  // A window still inside a callback stays allocated; WM_SendMessage frees it when the outermost
  // call returns.
  if (!Busy) _Free(hWin);
}

/*---- Tree queries and changes ----*/

WM_HWIN WM_GetParent(WM_HWIN hWin) { return _GetLink(hWin, 0); }
WM_HWIN WM_GetFirstChild(WM_HWIN hWin) { return _GetLink(hWin, 1); }
WM_HWIN WM_GetNextSibling(WM_HWIN hWin) { return _GetLink(hWin, 2); }

// The last child is the topmost one in paint order.
WM_HWIN WM_GetLastChild(WM_HWIN hWin) {
  WM_HWIN h = _GetLink(hWin, 1);
  while (h) {
    WM_HWIN hNext = _GetLink(h, 2);
    if (!hNext) break;
    h = hNext;
  }
  return h;
}

// Returns 0 for a first child or a handle that is not live.
WM_HWIN WM_GetPrevSibling(WM_HWIN hWin) {
  WM_HWIN hParent = _GetLink(hWin, 0);
  for (WM_HWIN h = _GetLink(hParent, 1); h; h = _GetLink(h, 2)) {
    if (_GetLink(h, 2) == hWin) return h;
  }
  return 0;
}

static int _IsAncestorOrSelf(WM_HWIN hAncestor, WM_HWIN h) {
  for (; h; h = _GetLink(h, 0)) {
    if (h == hAncestor) return 1;
  }
  return 0;
}

// A window is never moved into its own subtree; its screen position is kept, and the old area is
// invalidated on the old parent before relinking.
static void _Reparent(WM_HWIN hWin, WM_HWIN hParent, int OnBottom) {
  if (!WM_IsWindow(hWin) || hWin == _hDesktop) return;
  if (!hParent) hParent = WM__GetDesktop();
  if (!WM_IsWindow(hParent) || _IsAncestorOrSelf(hWin, hParent)) return;
  WM_HWIN hOld = _GetLink(hWin, 0);
  GUI_RECT r;
  WM_GetWindowRectEx(hWin, &r);
  int Vis = WM_IsVisible(hWin);
  if (Vis && hOld) WM__InvalidateScreenRect(hOld, &r);
  _Unlink(hWin);
  _Link(hWin, hParent, OnBottom);
  if (Vis) WM_InvalidateWindow(hWin);
}

void WM_AttachWindow(WM_HWIN hWin, WM_HWIN hParent) {
  WM__ENTER();
  _Reparent(hWin, hParent, 0);
}

void WM_AttachWindowAt(WM_HWIN hWin, WM_HWIN hParent, int x, int y) {
  WM__ENTER();
  _Reparent(hWin, hParent, 0);
  WM_MoveChildTo(hWin, x, y);
}

void WM_DetachWindow(WM_HWIN hWin) {
  WM__ENTER();
  _Reparent(hWin, 0, 0);
}

void WM_BringToTop(WM_HWIN hWin) {
  WM__ENTER();
  // Relinking under the same parent puts the window on top, though still below stay-on-top
  // siblings unless it stays on top itself.
  _Reparent(hWin, _GetLink(hWin, 0), 0);
}

void WM_BringToBottom(WM_HWIN hWin) {
  WM__ENTER();
  _Reparent(hWin, _GetLink(hWin, 0), 1);
}

// Pre-order search: each child is tested, then its subtree is searched before the next sibling.
WM_HWIN WM_GetDialogItem(WM_HWIN hParent, int Id) {
  WM__ENTER();
  for (WM_HWIN h = _GetLink(hParent, 1); h; h = _GetLink(h, 2)) {
    if (WM_GetId(h) == Id) return h;
    WM_HWIN hFound = WM_GetDialogItem(h, Id);
    if (hFound) return hFound;
  }
  return 0;
}

static int _Contains(const GUI_RECT *r, int x, int y) {
  return x >= r->x0 && x <= r->x1 && y >= r->y0 && y <= r->y1;
}

// At each level the last visible child containing the point wins, then the search goes into it;
// the deepest hit is returned, else the desktop.
WM_HWIN WM_Screen2hWin(int x, int y) {
  WM__ENTER();
  WM_HWIN hFound = _hDesktop;
  /* Later in paint order is higher; invisible subtrees and points outside an ancestor
     are skipped by walking only into children that contain the point. */
  WM_HWIN h = _hDesktop;
  while (h) {
    WM_HWIN hHit = 0;
    for (WM_HWIN c = _GetLink(h, 1); c; c = _GetLink(c, 2)) {
      WM__Ptr w(c);
      if ((w->Status & WM_SF_ISVIS) && _Contains(&w->Rect, x, y)) hHit = c;
    }
    if (hHit) hFound = hHit;
    h = hHit;
  }
  return hFound;
}

/*---- Geometry ----*/

static int _GetRect(WM_HWIN h, GUI_RECT *pRect) {
  // A handle that is not live yields the empty rect 0,0,-1,-1, so sizes read from it come out 0.
  WM__Ptr w(h);
  if (!w) {
    pRect->x0 = pRect->y0 = 0;
    pRect->x1 = pRect->y1 = -1;
    return 0;
  }
  *pRect = w->Rect;
  return 1;
}

int WM_GetWindowOrgX(WM_HWIN hWin) {
  GUI_RECT r;
  return _GetRect(hWin, &r) ? r.x0 : 0;
}
int WM_GetWindowOrgY(WM_HWIN hWin) {
  GUI_RECT r;
  return _GetRect(hWin, &r) ? r.y0 : 0;
}
int WM_GetWindowSizeX(WM_HWIN hWin) {
  GUI_RECT r;
  return _GetRect(hWin, &r) ? r.x1 - r.x0 + 1 : 0;
}
int WM_GetWindowSizeY(WM_HWIN hWin) {
  GUI_RECT r;
  return _GetRect(hWin, &r) ? r.y1 - r.y0 + 1 : 0;
}

void WM_GetWindowRectEx(WM_HWIN hWin, GUI_RECT *pRect) {
  if (pRect) _GetRect(hWin, pRect);
}

void WM_GetClientRectEx(WM_HWIN hWin, GUI_RECT *pRect) {
  if (!pRect) return;
  if (_GetRect(hWin, pRect)) GUI_MoveRect(pRect, -pRect->x0, -pRect->y0);
}

// Uses the context's active window when it is live, else the current device's rect, else all
// zeros.
void WM_GetWindowRect(GUI_RECT *pRect) {
  if (!pRect) return;
  if (GUI_pContext->hAWin && WM_IsWindow(GUI_pContext->hAWin)) {
    _GetRect(GUI_pContext->hAWin, pRect);
    return;
  }
  GUI_DEVICE *pDevice = GUI__GetpDevice();
  if (pDevice) {
    pDevice->pDeviceAPI->pfGetRect(pDevice, pRect);
  } else {
    pRect->x0 = pRect->y0 = pRect->x1 = pRect->y1 = 0;
  }
}

void WM_GetClientRect(GUI_RECT *pRect) {
  if (!pRect) return;
  WM_GetWindowRect(pRect);
  GUI_MoveRect(pRect, -pRect->x0, -pRect->y0);
}

/* Moves the window and all its descendants by (dx, dy). */
static void _Shift(WM_HWIN h, int dx, int dy) {
  WM_HWIN hChild;
  {
    WM__Ptr w(h);
    if (!w) return;
    GUI_RECT r = w->Rect;
    _SetRect(&w->Rect, (long)r.x0 + dx, (long)r.y0 + dy, r.x1 - r.x0 + 1, r.y1 - r.y0 + 1);
    if (w->Status & WM_SF_INVALID) GUI_MoveRect(&w->InvalidRect, dx, dy);
    hChild = w->hFirstChild;
  }
  for (; hChild; hChild = _GetLink(hChild, 2)) _Shift(hChild, dx, dy);
}

/* The one place where position and size change: invalidates old and new area and sends
   WM_SIZE when the size changed. */
static void _SetPos(WM_HWIN hWin, long x, long y, long xSize, long ySize) {
  // Moving by (5, 0) with the same size shifts the subtree, invalidates the old area on the parent
  // and the new one on the window, and sends no WM_SIZE.
  GUI_RECT rOld;
  if (!_GetRect(hWin, &rOld)) return;
  if (xSize < 0) xSize = 0;
  if (ySize < 0) ySize = 0;
  long dx = x - rOld.x0, dy = y - rOld.y0;
  int Resized = xSize != rOld.x1 - rOld.x0 + 1 || ySize != rOld.y1 - rOld.y0 + 1;
  if (!dx && !dy && !Resized) return;
  int Vis = WM_IsVisible(hWin);
  WM_HWIN hParent = _GetLink(hWin, 0);
  // The old area is invalidated before the move, while rOld still holds the old coordinates.
  if (Vis && hParent) WM__InvalidateScreenRect(hParent, &rOld);
  if (dx || dy) _Shift(hWin, (int)dx, (int)dy);
  if (Resized) {
    WM__Ptr w(hWin);
    _SetRect(&w->Rect, w->Rect.x0, w->Rect.y0, xSize, ySize);
  }
  if (Vis) WM_InvalidateWindow(hWin);
  // WM_SIZE goes out only after the rect is final and invalidated.
  if (Resized) WM_SendMessageNoPara(hWin, WM_SIZE);
}

void WM_MoveWindow(WM_HWIN hWin, int dx, int dy) {
  WM__ENTER();
  GUI_RECT r;
  if (_GetRect(hWin, &r))
    _SetPos(hWin, (long)r.x0 + dx, (long)r.y0 + dy, r.x1 - r.x0 + 1, r.y1 - r.y0 + 1);
}

void WM_MoveTo(WM_HWIN hWin, int x, int y) {
  WM__ENTER();
  GUI_RECT r;
  if (_GetRect(hWin, &r)) _SetPos(hWin, x, y, r.x1 - r.x0 + 1, r.y1 - r.y0 + 1);
}

void WM_MoveChildTo(WM_HWIN hWin, int x, int y) {
  WM__ENTER();
  GUI_RECT rParent;
  // Without a live parent, x and y are used as screen coordinates.
  if (!_GetRect(_GetLink(hWin, 0), &rParent)) rParent.x0 = rParent.y0 = 0;
  WM_MoveTo(hWin, rParent.x0 + x, rParent.y0 + y);
}

void WM_SetWindowPos(WM_HWIN hWin, int x, int y, int xSize, int ySize) {
  WM__ENTER();
  _SetPos(hWin, x, y, xSize, ySize);
}

void WM_SetSize(WM_HWIN hWin, int xSize, int ySize) {
  WM__ENTER();
  GUI_RECT r;
  if (_GetRect(hWin, &r)) _SetPos(hWin, r.x0, r.y0, xSize, ySize);
}

void WM_SetXSize(WM_HWIN hWin, int xSize) { WM_SetSize(hWin, xSize, WM_GetWindowSizeY(hWin)); }
void WM_SetYSize(WM_HWIN hWin, int ySize) { WM_SetSize(hWin, WM_GetWindowSizeX(hWin), ySize); }

/*---- State ----*/

U32 WM_GetStatus(WM_HWIN hWin) {
  WM__Ptr w(hWin);
  return w ? w->Status : 0;
}

/* Sets or clears bits; returns the status before. */
static U32 _ChangeStatus(WM_HWIN hWin, U32 Mask, int OnOff) {
  WM__Ptr w(hWin);
  if (!w) return 0;
  U32 Old = w->Status;
  w->Status = OnOff ? (Old | Mask) : (Old & ~Mask);
  return Old;
}

void WM_ShowWindow(WM_HWIN hWin) {
  WM__ENTER();
  // Only a hidden to shown change invalidates.
  if (WM_IsWindow(hWin) && !(_ChangeStatus(hWin, WM_SF_ISVIS, 1) & WM_SF_ISVIS)) {
    WM_InvalidateWindow(hWin);
  }
}

void WM_HideWindow(WM_HWIN hWin) {
  WM__ENTER();
  if (hWin == _hDesktop || !WM_IsWindow(hWin)) return;
  // The window no longer paints itself, so its area is invalidated on the parent.
  if (_ChangeStatus(hWin, WM_SF_ISVIS, 0) & WM_SF_ISVIS) {
    GUI_RECT r;
    _GetRect(hWin, &r);
    WM_HWIN hParent = _GetLink(hWin, 0);
    if (hParent) WM__InvalidateScreenRect(hParent, &r);
  }
}

int WM_IsVisible(WM_HWIN hWin) { return (WM_GetStatus(hWin) & WM_SF_ISVIS) ? 1 : 0; }

void WM_EnableWindow(WM_HWIN hWin) {
  WM__ENTER();
  if (_ChangeStatus(hWin, WM_SF_DISABLED, 0) & WM_SF_DISABLED) WM_InvalidateWindow(hWin);
}

void WM_DisableWindow(WM_HWIN hWin) {
  WM__ENTER();
  U32 Old = _ChangeStatus(hWin, WM_SF_DISABLED, 1);
  if (WM_IsWindow(hWin) && !(Old & WM_SF_DISABLED)) WM_InvalidateWindow(hWin);
}

int WM__IsEnabled(WM_HWIN hWin) {
  WM__Ptr w(hWin);
  return w && !(w->Status & WM_SF_DISABLED);
}
int WM_IsEnabled(WM_HWIN hWin) { return WM__IsEnabled(hWin); }

int WM_GetHasTrans(WM_HWIN hWin) { return (WM_GetStatus(hWin) & WM_SF_HASTRANS) ? 1 : 0; }
void WM_SetHasTrans(WM_HWIN hWin) {
  WM__ENTER();
  _ChangeStatus(hWin, WM_SF_HASTRANS, 1);
  WM_InvalidateWindow(hWin);
}
void WM_ClrHasTrans(WM_HWIN hWin) {
  WM__ENTER();
  _ChangeStatus(hWin, WM_SF_HASTRANS, 0);
  WM_InvalidateWindow(hWin);
}

void WM_SetStatusBits(WM_HWIN hWin, U32 Mask, int OnOff) {
  WM__ENTER();
  // Only these style bits can be changed here; others in Mask are ignored.
  _ChangeStatus(
      hWin, Mask & (WM_CF_STATIC | WM_CF_MOTION_X | WM_CF_MOTION_Y | WM_CF_GESTURE | WM_CF_ZOOM),
      OnOff);
}

WM_CALLBACK *WM_SetCallback(WM_HWIN hWin, WM_CALLBACK *cb) {
  WM__ENTER();
  WM__Ptr w(hWin);
  if (!w) return NULL;
  WM_CALLBACK *Old = w->cb;
  w->cb = cb;
  // The lock is dropped before invalidating.
  w.Release();
  WM_InvalidateWindow(hWin);
  return Old;
}

WM_CALLBACK *WM_GetCallback(WM_HWIN hWin) {
  WM__Ptr w(hWin);
  return w ? w->cb : NULL;
}

// Asked by message; a dead handle or a callback that does not answer leaves Data.v at 0.
int WM_GetId(WM_HWIN hWin) {
  WM_MESSAGE Msg = {};
  Msg.MsgId = WM_GET_ID;
  WM_SendMessage(hWin, &Msg);
  return Msg.Data.v;
}

void WM_SetId(WM_HWIN hWin, int Id) {
  WM_MESSAGE Msg = {};
  Msg.MsgId = WM_SET_ID;
  Msg.Data.v = Id;
  WM_SendMessage(hWin, &Msg);
}

WM_HWIN WM_GetClientWindow(WM_HWIN hWin) {
  WM_MESSAGE Msg = {};
  Msg.MsgId = WM_GET_CLIENT_WINDOW;
  WM_SendMessage(hWin, &Msg);
  // The answer is checked, so a reply that is not a live window gives 0.
  return WM_IsWindow(Msg.Data.v) ? Msg.Data.v : 0;
}

// Only direct children are searched.
static WM_HWIN _ChildById(WM_HWIN hWin, int Id) {
  for (WM_HWIN h = _GetLink(hWin, 1); h; h = _GetLink(h, 2)) {
    if (WM_GetId(h) == Id) return h;
  }
  return 0;
}

WM_HWIN WM_GetScrollbarV(WM_HWIN hWin) { return _ChildById(hWin, GUI_ID_VSCROLL); }
WM_HWIN WM_GetScrollbarH(WM_HWIN hWin) { return _ChildById(hWin, GUI_ID_HSCROLL); }

/*---- User data ----*/

static int _UserData(WM_HWIN hWin, void *pDest, const void *pSrc, int NumBytes, int SizeOfObj) {
  // User bytes start SizeOfObj bytes into the block and the copy is cut to what the block holds: a
  // block of 100 bytes with SizeOfObj 80 and NumBytes 30 copies 20 and returns 20.
  if (NumBytes <= 0 || SizeOfObj < 0) return 0;
  WM__Ptr w(hWin);
  if (!w) return 0;
  long Avail = (long)GUI_ALLOC_GetSize(hWin) - SizeOfObj;
  if (Avail <= 0) return 0;
  int n = NumBytes < Avail ? NumBytes : (int)Avail;
  U8 *pUser = reinterpret_cast<U8 *>(w.get()) + SizeOfObj;
  if (pSrc)
    memcpy(pUser, pSrc, (size_t)n);
  else
    memcpy(pDest, pUser, (size_t)n);
  return n;
}

int WM__SetUserDataEx(WM_HWIN hWin, const void *pSrc, int NumBytes, int SizeOfObj) {
  return pSrc ? _UserData(hWin, NULL, pSrc, NumBytes, SizeOfObj) : 0;
}
int WM__GetUserDataEx(WM_HWIN hWin, void *pDest, int NumBytes, int SizeOfObj) {
  return pDest ? _UserData(hWin, pDest, NULL, NumBytes, SizeOfObj) : 0;
}
int WM_SetUserData(WM_HWIN hWin, const void *pSrc, int NumBytes) {
  return WM__SetUserDataEx(hWin, pSrc, NumBytes, (int)sizeof(WM_Obj));
}
int WM_GetUserData(WM_HWIN hWin, void *pDest, int NumBytes) {
  return WM__GetUserDataEx(hWin, pDest, NumBytes, (int)sizeof(WM_Obj));
}

/*---- Critical handles ----*/

void WM__AddCriticalHandle(WM_CRITICAL_HANDLE *pCH) {
  if (!pCH) return;
  for (WM_CRITICAL_HANDLE *p = _pFirstCH; p; p = p->pNext) {
    if (p == pCH) return;
  }
  pCH->pNext = _pFirstCH;
  _pFirstCH = pCH;
}

// Removing a handle not in the list does nothing.
void WM__RemoveCriticalHandle(WM_CRITICAL_HANDLE *pCH) {
  for (WM_CRITICAL_HANDLE **pp = &_pFirstCH; *pp; pp = &(*pp)->pNext) {
    if (*pp == pCH) {
      *pp = pCH->pNext;
      pCH->pNext = NULL;
      return;
    }
  }
}

/*---- Messages ----*/

void WM_SendMessage(WM_HWIN hWin, WM_MESSAGE *pMsg) {
  // A per-window count of running callbacks keeps a window deleted inside its own callback
  // allocated until the outermost send returns; a handle that is not live only counts as dropped.
  if (!pMsg) return;
  WM_CALLBACK *cb;
  {
    WM__Ptr w(hWin);
    if (!w) {
      _NumDropped++;
      return;
    }
    cb = w->cb;
    w->NumCallbacks++;
  }
  // The target handle is always filled in, so callers need not set it.
  pMsg->hWin = hWin;
  if (cb) cb(pMsg);
  int Free;
  {
    // kAny, because the callback may have deleted the window.
    WM__Ptr w(hWin, WM__Ptr::kAny);
    Free = --w->NumCallbacks == 0 && (w->Status & WM_SF_DELETED);
  }
  if (Free) _Free(hWin);
}

void WM_SendMessageNoPara(WM_HWIN hWin, int MsgId) {
  WM_MESSAGE Msg = {};
  Msg.MsgId = MsgId;
  WM_SendMessage(hWin, &Msg);
}

// The child goes in hWinSrc and the code in Data.v; a window without a live parent counts as a
// dropped message.
void WM_NotifyParent(WM_HWIN hWin, int Notification) {
  WM_MESSAGE Msg = {};
  Msg.MsgId = WM_NOTIFY_PARENT;
  Msg.hWinSrc = hWin;
  Msg.Data.v = Notification;
  WM_SendMessage(WM_GetParent(hWin), &Msg);
}

void WM_SendToParent(WM_HWIN hWin, WM_MESSAGE *pMsg) {
  if (!pMsg) return;
  pMsg->hWinSrc = hWin;
  WM_SendMessage(WM_GetParent(hWin), pMsg);
}

// Keys pass up to the parent, and WM_GET_ID is answered with 0.
void WM_DefaultProc(WM_MESSAGE *pMsg) {
  if (!pMsg) return;
  switch (pMsg->MsgId) {
    case WM_KEY:
      WM_SendToParent(pMsg->hWin, pMsg);
      break;
    case WM_GET_ID:
      pMsg->Data.v = 0;
      break;
    default:
      break;
  }
}
