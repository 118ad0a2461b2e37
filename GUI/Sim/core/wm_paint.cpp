/*
 * Invalidation, paint and the window manager's pass.
 *
 * Paint is a painter's algorithm: windows are painted bottom to top (a parent before its
 * children, siblings in list order), each clipped to its rectangle within all its
 * ancestors and to its invalid area. So that the result is right without clip regions,
 * invalidating an area also invalidates it in every window drawn later that overlaps it,
 * and a window with transparency hands the area to its first opaque ancestor.
 */
#include "wm_internal.h"

static int _Active = 1;
static const GUI_RECT *_pUserClip;
static const GUI_RECT *_pPaintClip; /* screen area of the paint message in progress */

void WM__ForgetWindowPaint(WM_HWIN h) {
  if (GUI_pContext->hAWin == h) {
    GUI_pContext->hAWin = 0;
    _pUserClip = NULL;
    SIM__UpdateContext();
  }
}

/*---- Drawing context ----*/

void SIM__WMApplyClip(void) {
  WM_HWIN h = GUI_pContext->hAWin;
  if (!_Active) {
    GUI_pContext->xOff = GUI_pContext->yOff = 0;
    return;
  }
  if (!h) {
    /* No window selected: a user clip is still honoured, relative to the origin. */
    if (_pUserClip) {
      GUI_RECT u = *_pUserClip;
      GUI_MoveRect(&u, GUI_pContext->xOff, GUI_pContext->yOff);
      GUI__IntersectRect(&GUI_pContext->ClipRect, &u);
    }
    return;
  }
  GUI_RECT r;
  if (!WM__GetVisibleRect(h, &r)) {
    r.x0 = r.y0 = 0;
    r.x1 = r.y1 = -1;
  }
  GUI_pContext->xOff = WM_GetWindowOrgX(h);
  GUI_pContext->yOff = WM_GetWindowOrgY(h);
  GUI__IntersectRect(&GUI_pContext->ClipRect, &r);
  if (_pPaintClip) GUI__IntersectRect(&GUI_pContext->ClipRect, _pPaintClip);
  if (_pUserClip) {
    GUI_RECT u = *_pUserClip;
    GUI_MoveRect(&u, GUI_pContext->xOff, GUI_pContext->yOff);
    GUI__IntersectRect(&GUI_pContext->ClipRect, &u);
  }
}

WM_HWIN WM_SelectWindow(WM_HWIN hWin) {
  WM__ENTER();
  WM_HWIN hOld = GUI_pContext->hAWin;
  if (!WM_IsWindow(hWin)) hWin = WM__GetDesktop();
  GUI_pContext->hAWin = hWin;
  SIM__UpdateContext();
  return hOld;
}

WM_HWIN WM_GetActiveWindow(void) { return GUI_pContext->hAWin; }

void WM_Activate(void) {
  WM__ENTER();
  _Active = 1;
  SIM__UpdateContext();
}

void WM_Deactivate(void) {
  WM__ENTER();
  _Active = 0;
  SIM__UpdateContext();
}

const GUI_RECT *WM_SetUserClipRect(const GUI_RECT *pRect) {
  WM__ENTER();
  const GUI_RECT *pOld = _pUserClip;
  _pUserClip = pRect;
  SIM__UpdateContext();
  return pOld;
}

/*---- Visible area ----*/

int WM__GetVisibleRect(WM_HWIN h, GUI_RECT *pRect) {
  int First = 1;
  while (h) {
    WM__Ptr w(h);
    if (!w || !(w->Status & WM_SF_ISVIS)) return 0;
    if (First) {
      *pRect = w->Rect;
      First = 0;
    } else if (!WM__Intersect(pRect, &w->Rect)) {
      return 0;
    }
    h = w->hParent;
  }
  return !First && pRect->x0 <= pRect->x1 && pRect->y0 <= pRect->y1;
}

/*---- Invalidation ----*/

static void _MarkInvalid(WM_HWIN h, const GUI_RECT *pRect) {
  WM__Ptr w(h);
  if (!w) return;
  GUI_RECT r = *pRect;
  if (!WM__Intersect(&r, &w->Rect)) return;
  if (w->Status & WM_SF_INVALID) {
    GUI_RECT *p = &w->InvalidRect;
    if (r.x0 < p->x0) p->x0 = r.x0;
    if (r.y0 < p->y0) p->y0 = r.y0;
    if (r.x1 > p->x1) p->x1 = r.x1;
    if (r.y1 > p->y1) p->y1 = r.y1;
  } else {
    w->InvalidRect = r;
    w->Status |= WM_SF_INVALID;
  }
}

void WM__InvalidateScreenRect(WM_HWIN h, const GUI_RECT *pRect) {
  /* The parent shows through a transparent window: it has to paint first. */
  for (;;) {
    WM__Ptr w(h);
    if (!w) return;
    if (!(w->Status & WM_SF_HASTRANS) || !w->hParent) break;
    h = w->hParent;
  }
  _MarkInvalid(h, pRect);
  for (WM_HWIN hi = WM__NextInPaintOrder(h); hi; hi = WM__NextInPaintOrder(hi)) {
    _MarkInvalid(hi, pRect);
  }
}

void WM_InvalidateRect(WM_HWIN hWin, const GUI_RECT *pRect) {
  WM__ENTER();
  GUI_RECT r;
  {
    WM__Ptr w(hWin);
    if (!w) return;
    r = w->Rect;
    if (pRect) {
      GUI_RECT s = *pRect;
      GUI_MoveRect(&s, w->Rect.x0, w->Rect.y0);
      if (!WM__Intersect(&r, &s)) return;
    }
  }
  WM__InvalidateScreenRect(hWin, &r);
}

void WM_InvalidateWindow(WM_HWIN hWin) { WM_InvalidateRect(hWin, NULL); }

void WM_ValidateWindow(WM_HWIN hWin) {
  WM__ENTER();
  WM__Ptr w(hWin);
  if (w) w->Status &= ~WM_SF_INVALID;
}

void WM_ValidateRect(WM_HWIN hWin, const GUI_RECT *pRect) {
  WM__ENTER();
  WM__Ptr w(hWin);
  if (!w || !(w->Status & WM_SF_INVALID)) return;
  if (!pRect) {
    w->Status &= ~WM_SF_INVALID;
    return;
  }
  /* Only an area that covers the invalid box completely (or one full side of it) can be
     taken off a bounding box. */
  GUI_RECT v = *pRect;
  GUI_MoveRect(&v, w->Rect.x0, w->Rect.y0);
  GUI_RECT *p = &w->InvalidRect;
  int CoversX = v.x0 <= p->x0 && v.x1 >= p->x1, CoversY = v.y0 <= p->y0 && v.y1 >= p->y1;
  if (CoversX && CoversY) {
    w->Status &= ~WM_SF_INVALID;
  } else if (CoversX && v.y0 <= p->y0 && v.y1 >= p->y0) {
    p->y0 = (I16)(v.y1 + 1);
  } else if (CoversX && v.y1 >= p->y1 && v.y0 <= p->y1) {
    p->y1 = (I16)(v.y0 - 1);
  } else if (CoversY && v.x0 <= p->x0 && v.x1 >= p->x0) {
    p->x0 = (I16)(v.x1 + 1);
  } else if (CoversY && v.x1 >= p->x1 && v.x0 <= p->x1) {
    p->x1 = (I16)(v.x0 - 1);
  }
}

/*---- Paint ----*/

/* Sends WM_PAINT for the screen area pClip (already within the window's visible area)
   with the window selected; restores selection and user clip afterwards. */
static void _SendPaint(WM_HWIN h, const GUI_RECT *pClip) {
  WM_HWIN hOldWin = GUI_pContext->hAWin;
  const GUI_RECT *pOldUser = _pUserClip, *pOldPaint = _pPaintClip;
  GUI_RECT Clip = *pClip;
  _pUserClip = NULL;
  _pPaintClip = &Clip;
  GUI_pContext->hAWin = h;
  SIM__UpdateContext();
  WM_MESSAGE Msg = {};
  Msg.MsgId = WM_PAINT;
  Msg.Data.p = &Clip;
  WM_SendMessage(h, &Msg);
  _pUserClip = pOldUser;
  _pPaintClip = pOldPaint;
  GUI_pContext->hAWin = WM_IsWindow(hOldWin) ? hOldWin : 0;
  SIM__UpdateContext();
}

/* Validates and paints one invalid window. */
static int _Paint1(WM_HWIN h) {
  GUI_RECT Inv;
  {
    WM__Ptr w(h);
    if (!w || !(w->Status & WM_SF_INVALID)) return 0;
    w->Status &= ~WM_SF_INVALID;
    Inv = w->InvalidRect;
  }
  GUI_RECT Clip;
  if (!WM__GetVisibleRect(h, &Clip) || !WM__Intersect(&Clip, &Inv)) return 0;
  _SendPaint(h, &Clip);
  return 1;
}

int WM_Update(WM_HWIN hWin) {
  WM__ENTER();
  return _Paint1(hWin);
}

/* Next invalid window that is shown (with all its ancestors) in paint order. Searched
   from the start each time: callbacks may change the tree in any way. */
static WM_HWIN _FindInvalid(void) {
  WM_HWIN h = WM__Desktop();
  while (h) {
    U32 Status = WM_GetStatus(h);
    if (!(Status & WM_SF_ISVIS)) {
      /* Skip the hidden subtree: next sibling or an ancestor's next sibling. */
      WM_HWIN hNext = 0;
      for (WM_HWIN hi = h; hi && !hNext; hi = WM_GetParent(hi)) hNext = WM_GetNextSibling(hi);
      h = hNext;
      continue;
    }
    if (Status & WM_SF_INVALID) return h;
    h = WM__NextInPaintOrder(h);
  }
  return 0;
}

int WM__ExecPaint(void) {
  int Done = 0;
  /* A window that invalidates itself while painting is painted again in the next pass,
     not endlessly in this one. */
  int Budget = 4 * WM__CountWindows() + 16;
  for (WM_HWIN h = _FindInvalid(); h && Budget-- > 0; h = _FindInvalid()) {
    Done |= _Paint1(h);
  }
  return Done;
}

static void _PaintTree(WM_HWIN h) {
  GUI_RECT Clip;
  if (!WM__GetVisibleRect(h, &Clip)) return;
  _SendPaint(h, &Clip);
  for (WM_HWIN c = WM_GetFirstChild(h); c; c = WM_GetNextSibling(c)) _PaintTree(c);
}

void WM_PaintWindowAndDescs(WM_HWIN hWin) {
  WM__ENTER();
  _PaintTree(hWin);
}

/*---- The pass ----*/

int WM_Exec1(void) {
  GUI_Lock();
  int Done = WM__ExecKeys();
  Done |= WM__ExecPointer();
  Done |= WM__ExecTimers();
  Done |= WM__ExecPaint();
  if (GUI_pfUpdateSoftLayer) GUI_pfUpdateSoftLayer();
  GUI_Unlock();
  return Done;
}

int WM_Exec(void) { return WM_Exec1(); }

void WM__ResetPaint(void) {
  _Active = 1;
  _pUserClip = NULL;
  _pPaintClip = NULL;
}
