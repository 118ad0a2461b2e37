/*
 * Swipe list callback: painting through the owner-draw function, press and release with
 * notifications, scrolling by pointer motion and the scroll-position calls.
 */
#include "GUI_Private.h"
#include "SWIPELIST_Private.h"

// Casts the locked pointer to the allocator's void ** form for unlocking.
#define UNLOCK(p) GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&(p)))

/* Motion since it was last cleared, shared by every list; the exit handler clears it so
   that one run cannot leak a half-crossed threshold into the next. */
static I32 _MoveValue;
static void _OnExit(void) { _MoveValue = 0; }
// Exit record, registered from the motion handler at its first move so the clearing above runs
// when the library exits.
static GUI_REGISTER_EXIT _RegisterExit = {NULL, _OnExit};

// Copies the whole object record out under a short lock, so callers read fields without holding
// the block; returns 0 and leaves *pObj untouched when the handle does not lock.
static int _GetObj(SWIPELIST_Handle hObj, SWIPELIST_OBJ *pObj) {
  SWIPELIST_OBJ *p = SWIPELIST__LockH(hObj);
  if (!p) return 0;
  *pObj = *p;
  UNLOCK(p);
  return 1;
}

/*---- Default owner draw ----*/

static void _DrawTexts(const WIDGET_ITEM_DRAW_INFO *pInfo, const SWIPELIST_OBJ *pObj, const SWIPELIST_ITEM *pIt) {
  // Draws the item's texts top to bottom. With both bits of 0x0C set, the TextHeight block is
  // centred: a rectangle from y 0 to 40 with TextHeight 20 gives rows 10..30. With only 0x04 set,
  // it sits at the bottom. Those bits are then cleared, so the wrap call starts at the rectangle's
  // top.
  I32 y0 = pInfo->y0, y1 = pInfo->y1;
  U32 Align = pIt->TextAlign;
  if ((Align & 0x0Cu) == 0x0Cu) {
    y0 += ((y1 - y0) - pIt->TextHeight) / 2;
    y1 = y0 + pIt->TextHeight;
    Align &= ~0x0Cu;
  } else if (Align & 0x04u) {
    y0 = y1 - pIt->TextHeight;
    Align &= ~0x04u;
  }
  GUI_RECT r;
  SWIPELIST__SetRect(&r, pInfo->x0, y0, pInfo->x1, y1);
  int Pressed = pInfo->ItemIndex == pObj->Sel;
  int n = static_cast<int>(GUI_ARRAY_GetNumItems(pIt->hTextArray));
  for (int i = 0; i < n; i++) {
    const char *s = static_cast<const char *>(GUI_ARRAY_GetpItemLocked(pIt->hTextArray, static_cast<unsigned>(i)));
    if (!s) continue;
    // Separator items use font 0; ordinary items use font 1 for their first text and font 2 for
    // the rest.
    const GUI_FONT *pFont = pObj->Props.apFont[pIt->Ordinary ? (i ? 2 : 1) : 0];
    GUI_SetFont(pFont);
    // Line count at the item width; it is 0 when the width is not positive, and then the rectangle
    // does not move.
    int Lines = pInfo->x1 - pInfo->x0 + 1 > 0 ? GUI_WrapGetNumLines(s, pInfo->x1 - pInfo->x0 + 1, 1) : 0;
    int Step = GUI_GetFontDistY();
    // Colour index 0 or 2 for the first or a later text of an ordinary item, plus 1 while it is
    // the pressed item; 4 for separator items.
    int ci = pIt->Ordinary ? ((i ? 2 : 0) + Pressed) : 4;
    GUI_SetColor(pObj->Props.aTextColor[ci]);
    GUI_DispStringInRectWrap(s, &r, static_cast<int>(Align), 1);
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(const_cast<char **>(&s)));
    // The next text starts lower by the font's line distance times its line count, which can
    // differ from the font height used to size the item.
    GUI_MoveRect(&r, 0, Step * Lines);
  }
}

// Works on copies of the object and item and returns 0 for a null record, a dead handle or an
// index out of range; only the size queries return a value.
int SWIPELIST_OwnerDraw(const WIDGET_ITEM_DRAW_INFO *pInfo) {
  SWIPELIST_OBJ Obj;
  SWIPELIST_ITEM It;
  if (!pInfo || !_GetObj(pInfo->hWin, &Obj) ||
      !SWIPELIST__GetItem(Obj.hItemArray, static_cast<unsigned>(pInfo->ItemIndex), &It)) {
    return 0;
  }
  GUI_COLOR c;
  switch (pInfo->Cmd) {
    case WIDGET_ITEM_DRAW_BACKGROUND:
      // Index 1 for the pressed ordinary item, 0 for other ordinary items and 2 for separator
      // items; the background colour is set as well, so text drawn later uses it.
      c = Obj.Props.aBkColor[It.Ordinary ? (pInfo->ItemIndex == Obj.Sel ? 1 : 0) : 2];
      GUI_SetColor(c);
      GUI_SetBkColor(c);
      GUI_FillRect(pInfo->x0, pInfo->y0, pInfo->x1, pInfo->y1);
      break;
    case WIDGET_ITEM_DRAW_BITMAP:
      if (It.hDrawObj) GUI_DRAW__Draw(It.hDrawObj, pInfo->hWin, pInfo->x0, pInfo->y0);
      break;
    case WIDGET_ITEM_DRAW_SEP:
      GUI_SetColor(It.SepColor);
      GUI_FillRect(pInfo->x0, pInfo->y0, pInfo->x1, pInfo->y1);
      break;
    case WIDGET_ITEM_DRAW_TEXT:
      _DrawTexts(pInfo, &Obj, &It);
      break;
    case WIDGET_ITEM_GET_XSIZE:
    case WIDGET_ITEM_GET_YSIZE:
      // With flag bit 0 set, both size queries give the window width; otherwise they give the item
      // size.
      return (Obj.Props.Flags & 1u) ? WM_GetWindowSizeX(pInfo->hWin) : It.Size;
    default:
      break;
  }
  return 0;
}

/*---- Paint ----*/

static void _Cmd(const SWIPELIST_OBJ *pObj, WIDGET_ITEM_DRAW_INFO *pInfo, int Cmd, I32 x0, I32 y0, I32 x1, I32 y1) {
  // Fills the one record the caller reuses with the command and rectangle, then hands it to the
  // object's draw function.
  pInfo->Cmd = Cmd;
  pInfo->x0 = x0;
  pInfo->y0 = y0;
  pInfo->x1 = x1;
  pInfo->y1 = y1;
  pObj->pfDrawItem(pInfo);
}

// Works out the item rectangle, the text area and the bitmap position, then issues background,
// text, bitmap and separator in that order.
static void _PaintItem(SWIPELIST_Handle hObj, const SWIPELIST_OBJ *pObj, int i, int xSize, int ySize) {
  SWIPELIST_ITEM It;
  if (!SWIPELIST__GetItem(pObj->hItemArray, static_cast<unsigned>(i), &It)) return;
  const I32 *b = pObj->Props.aBorderSize;
  I32 Space = pObj->Props.BitmapSpace;
  U32 Ba = It.BitmapAlign;
  int bx = 0, by = 0;
  I32 R[4];
  // Window coordinate of the item start: content position plus the zero-or-negative scroll
  // position.
  I32 p0 = pObj->ScrollPos + It.Pos;
  if (pObj->Props.Flags & 1u) {
    // Flag bit 0 gives rows as wide as the window. Their end lies one row past the item, so the
    // background also covers the first band row.
    R[0] = 0, R[1] = p0, R[2] = xSize - 1, R[3] = p0 + It.Size;
  } else {
    R[0] = p0, R[1] = 0, R[2] = p0 + It.Size - 1, R[3] = ySize;
  }
  // Text area inset by the borders: index 0 left, 1 right, 2 top, 3 bottom.
  I32 T[4] = {R[0] + b[0], R[1] + b[2], R[2] - b[1], R[3] - b[3]};
  if (It.hDrawObj) {
    bx = GUI_DRAW__GetXSize(It.hDrawObj);
    by = GUI_DRAW__GetYSize(It.hDrawObj);
    // With bit 1 clear, the bitmap sits left or right (bit 0), and the text gives up its width
    // plus the spacing: a 12-wide bitmap with spacing 5 takes 17 columns. Otherwise, unless
    // centred by 0x0C, it sits above or below (bit 2).
    if (!(Ba & 2u)) {
      if (Ba & 1u) T[2] -= bx + Space; else T[0] += bx + Space;
    } else if ((Ba & 0x0Cu) != 0x0Cu) {
      if (Ba & 4u) T[3] -= by + Space; else T[1] += by + Space;
    }
  }
  GUI_RECT Clip;
  SWIPELIST__SetRect(&Clip, R[0], R[1], R[2], R[3]);
  // Owner drawing is clipped to the item; the clip is cleared before the separator, which lies
  // below it.
  WM_SetUserClipRect(&Clip);
  WIDGET_ITEM_DRAW_INFO Info = {hObj, 0, i, 0, 0, 0, 0, 0};
  _Cmd(pObj, &Info, WIDGET_ITEM_DRAW_BACKGROUND, R[0], R[1], R[2], R[3]);
  // With all of 0x0E set, the bitmap is centred both ways and no text command is issued.
  if ((Ba & 0x0Eu) != 0x0Eu) _Cmd(pObj, &Info, WIDGET_ITEM_DRAW_TEXT, T[0], T[1], T[2], T[3]);
  // x is centred, inside the right border or at the left border, and y follows the same rule
  // vertically; rows 21..61 with a 12-high centred bitmap give y = (21 + 61 - 12) / 2 = 35.
  I32 x = (Ba & 2u) ? (R[0] + R[2] - bx) / 2 : ((Ba & 1u) ? R[2] - bx - b[1] : b[0]);
  I32 y = ((Ba & 0x0Cu) == 0x0Cu) ? (R[1] + R[3] - by) / 2 : ((Ba & 4u) ? R[3] - b[3] - by : R[1] + b[2]);
  // Issued even without a draw object, with a zero-size rectangle.
  _Cmd(pObj, &Info, WIDGET_ITEM_DRAW_BITMAP, x, y, x + bx, y + by);
  WM_SetUserClipRect(NULL);
  if (It.SepSize) _Cmd(pObj, &Info, WIDGET_ITEM_DRAW_SEP, R[0], R[3], R[2], R[3] + It.SepSize - 1);
}

// Clears to colour 0, then paints the visible range cut to existing items; with LastVisible at -1
// nothing is painted.
static void _Paint(SWIPELIST_Handle hObj) {
  SWIPELIST_OBJ Obj;
  if (!_GetObj(hObj, &Obj)) return;
  int xSize = WM_GetWindowSizeX(hObj), ySize = WM_GetWindowSizeY(hObj);
  GUI_SetBkColor(0);
  GUI_Clear();
  int n = static_cast<int>(GUI_ARRAY_GetNumItems(Obj.hItemArray));
  int Last = Obj.LastVisible < n ? Obj.LastVisible : n - 1;
  for (int i = Obj.FirstVisible < 0 ? 0 : Obj.FirstVisible; i <= Last; i++) {
    _PaintItem(hObj, &Obj, i, xSize, ySize);
  }
}

/*---- Pointer ----*/

/* Item under window y (separator bands belong to the next item), -1 when none. */
static int _HitTest(const SWIPELIST_OBJ *pObj, int y, int *pOrdinary) {
  *pOrdinary = 0;
  if (pObj->LastVisible < 0) return -1;
  SWIPELIST_ITEM It;
  if (!SWIPELIST__GetItem(pObj->hItemArray, static_cast<unsigned>(pObj->FirstVisible), &It)) return -1;
  // Each band is added after the test, so a y on a band selects the next item. With 20-row items
  // and 1-row bands, y 20 is not below item 0's end at 20; the band makes 21, and item 1 ends at
  // 41 and is returned.
  I32 yEnd = pObj->ScrollPos + It.Pos;
  for (int i = pObj->FirstVisible; i <= pObj->LastVisible; i++) {
    if (!SWIPELIST__GetItem(pObj->hItemArray, static_cast<unsigned>(i), &It)) break;
    yEnd += It.Size;
    if (y < yEnd) {
      *pOrdinary = It.Ordinary;
      return i;
    }
    yEnd += It.SepSize;
  }
  return -1;
}

// Writes the pressed item, the released item only when SetReleased, and the pressed flag under one
// lock.
static void _SetSel(SWIPELIST_Handle hObj, int Sel, int Released, int SetReleased, int IsPressed) {
  SWIPELIST_OBJ *p = SWIPELIST__LockH(hObj);
  if (!p) return;
  p->Sel = Sel;
  if (SetReleased) p->ReleasedItem = Released;
  p->IsPressed = static_cast<U8>(IsPressed);
  UNLOCK(p);
}

// The notification goes out only when the item under the pointer at this message is ordinary.
static void _OnTouch(SWIPELIST_Handle hObj, const GUI_PID_STATE *pState) {
  SWIPELIST_OBJ Obj;
  if (!pState || !_GetObj(hObj, &Obj)) return;
  int Ordinary, Code;
  int Hit = _HitTest(&Obj, pState->y, &Ordinary);
  if (pState->Pressed) {
    // Repeated press messages keep the first press; only the first one selects.
    if (Obj.IsPressed) return;  /* still the same press */
    _SetSel(hObj, Hit, -1, 1, 1);
    SWIPELIST__InvalidateItem(hObj, Hit);
    Code = SWIPELIST_NOTIFICATION_CLICKED;
  } else {
    // The pressed item becomes the released one, so a press cancelled by motion releases -1; the
    // release code differs for that case.
    _SetSel(hObj, -1, Obj.Sel, 1, 0);
    SWIPELIST__InvalidateItem(hObj, Obj.Sel);
    Code = Obj.Sel >= 0 ? SWIPELIST_NOTIFICATION_RELEASED : SWIPELIST_NOTIFICATION_SEL_CHANGED;
  }
  if (Ordinary) WM_NotifyParent(hObj, Code);
}

// A pointer no longer down, or no state at all, drops the press without notification and keeps the
// released item.
static void _OnPidStateChanged(SWIPELIST_Handle hObj, const GUI_PID_STATE *pState) {
  SWIPELIST_OBJ Obj;
  if ((pState && pState->Pressed) || !_GetObj(hObj, &Obj)) return;
  _SetSel(hObj, -1, 0, 0, 0);
  SWIPELIST__InvalidateItem(hObj, Obj.Sel);
}

/*---- Motion ----*/

static void _OnMotion(SWIPELIST_Handle hObj, WM_MOTION_INFO *pInfo) {
  SWIPELIST_OBJ Obj;
  if (!pInfo || !_GetObj(hObj, &Obj)) return;
  switch (pInfo->Cmd & 0xFF) {
    case WM_MOTION_INIT:
      pInfo->Flags |= WM_MOTION_MANAGE_BY_WINDOW;
      break;
    case WM_MOTION_MOVE: {
      I32 d = pInfo->dy, H = WM_GetWindowSizeY(hObj);
      SWIPELIST_OBJ *p = SWIPELIST__LockH(hObj);
      // Scrolls only when the content is taller than the window, clamped to [H - ContentHeight,
      // 0]; 240 rows in 100 give [-140, 0].
      if (Obj.ContentHeight > H) {
        I32 s = Obj.ScrollPos + d;
        if (s > 0) s = 0;
        if (s < H - Obj.ContentHeight) s = H - Obj.ContentHeight;
        p->ScrollPos = s;
      }
      GUI__RegisterExit(&_RegisterExit);
      // The sum runs across moves and across lists. Passing the threshold in either direction
      // cancels the press and restarts the sum. With threshold 5, moves totalling 5 keep the press
      // and one more pixel cancels it.
      _MoveValue += d;
      if (_MoveValue < -Obj.Props.Threshold || _MoveValue > Obj.Props.Threshold) {
        p->Sel = -1;
        _MoveValue = 0;
      }
      UNLOCK(p);
      SWIPELIST__CalcVisibleItems(hObj);
      if (d) WM_InvalidateWindow(hObj);
      break;
    }
    case WM_MOTION_GETPOS:
      // The same position is reported on both axes.
      pInfo->xPos = Obj.ScrollPos;
      pInfo->yPos = Obj.ScrollPos;
      break;
    default:
      break;
  }
}

/* Frees what the items hold and the item array; no layout, no redraw. */
static void _OnDelete(SWIPELIST_Handle hObj) {
  // Frees each item's resources from last to first, deletes the array and zeroes its handle, so
  // later lookups find no items.
  SWIPELIST_OBJ Obj;
  if (!_GetObj(hObj, &Obj)) return;
  for (int i = static_cast<int>(GUI_ARRAY_GetNumItems(Obj.hItemArray)) - 1; i >= 0; i--) {
    SWIPELIST_ITEM It;
    if (SWIPELIST__GetItem(Obj.hItemArray, static_cast<unsigned>(i), &It)) SWIPELIST__FreeItem(&It);
  }
  GUI_ARRAY_Delete(Obj.hItemArray);
  SWIPELIST_OBJ *p = SWIPELIST__LockH(hObj);
  if (p) {
    p->hItemArray = 0;
    UNLOCK(p);
  }
}

void SWIPELIST_Callback(WM_MESSAGE *pMsg) {
  SWIPELIST_Handle hObj = pMsg->hWin;
  if (!WIDGET_HandleActive(hObj, pMsg)) return;
  switch (pMsg->MsgId) {
    case WM_DELETE:
      // Delete and paint return without default processing; the other messages go on to
      // WM_DefaultProc.
      _OnDelete(hObj);
      return;
    case WM_PAINT:
      _Paint(hObj);
      return;
    case WM_TOUCH:
      _OnTouch(hObj, static_cast<const GUI_PID_STATE *>(pMsg->Data.p));
      break;
    case WM_PID_STATE_CHANGED:
      _OnPidStateChanged(hObj, static_cast<const GUI_PID_STATE *>(pMsg->Data.p));
      break;
    case WM_MOTION:
      _OnMotion(hObj, static_cast<WM_MOTION_INFO *>(const_cast<void *>(pMsg->Data.p)));
      break;
    default:
      break;
  }
  WM_DefaultProc(pMsg);
}

/*---- Scroll position ----*/

/* Stores the position, updates the range; redraws when Redraw. */
static void _SetScroll(SWIPELIST_Handle hObj, I32 s, int Redraw) {
  // CalcVisibleItems after the store also clamps the position and places attached windows.
  SWIPELIST_OBJ *p = SWIPELIST__LockH(hObj);
  p->ScrollPos = s;
  UNLOCK(p);
  SWIPELIST__CalcVisibleItems(hObj);
  if (Redraw) WM_InvalidateWindow(hObj);
}

// Either sign scrolls to -|Distance|: 30 and -30 both give -30, and 1000 is clamped to H -
// ContentHeight. Content that fits keeps its position and is only redrawn.
void SWIPELIST_SetScrollPos(SWIPELIST_Handle hObj, int Distance) {
  SWIPELIST_OBJ Obj;
  if (!_GetObj(hObj, &Obj)) return;
  I32 H = WM_GetWindowSizeY(hObj);
  I32 Target = Distance < 0 ? Distance : -Distance;
  if (Obj.ContentHeight > H) {
    if (Target < H - Obj.ContentHeight) Target = H - Obj.ContentHeight;
    if (Target != Obj.ScrollPos) _SetScroll(hObj, Target, 1);
  } else if (Target != Obj.ScrollPos) {
    WM_InvalidateWindow(hObj);
  }
}

int SWIPELIST_GetScrollPos(SWIPELIST_Handle hObj) {
  SWIPELIST_OBJ Obj;
  return _GetObj(hObj, &Obj) ? Obj.ScrollPos : 0;
}

// Puts the item at the window top, or as near as the content end allows; items 30 rows apart put
// item 4 at -120.
void SWIPELIST_SetScrollPosItem(SWIPELIST_Handle hObj, unsigned ItemIndex) {
  SWIPELIST_OBJ Obj;
  SWIPELIST_ITEM It;
  if (!_GetObj(hObj, &Obj) || !SWIPELIST__GetItem(Obj.hItemArray, ItemIndex, &It)) return;
  I32 H = WM_GetWindowSizeY(hObj);
  if (Obj.ContentHeight > H) {
    I32 Target = -It.Pos;
    if (Target < H - Obj.ContentHeight) Target = H - Obj.ContentHeight;
    if (Target != Obj.ScrollPos) _SetScroll(hObj, Target, 1);
  } else if (Obj.ScrollPos) {
    WM_InvalidateWindow(hObj);
  }
}

int SWIPELIST_GetSelItem(SWIPELIST_Handle hObj) {
  SWIPELIST_OBJ Obj;
  return _GetObj(hObj, &Obj) ? Obj.Sel : -1;
}

// The item of the last release, or -1 after a cancelled press or for a dead handle.
int SWIPELIST_GetReleasedItem(SWIPELIST_Handle hObj) {
  SWIPELIST_OBJ Obj;
  return _GetObj(hObj, &Obj) ? Obj.ReleasedItem : -1;
}
