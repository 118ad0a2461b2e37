/*
 * List view: rows kept in the order they were added (their unsorted index); the displayed
 * place of a row is its rank under the sort column's compare function, computed when asked
 * (fine for the row counts of tests). Up to LV_MAX_COLUMNS columns.
 */
#include <string.h>

#include "GUI.h"
#include "HEADER.h"
#include "LISTVIEW.h"
#include "sim_internal.h"

#define LV_MAX_COLUMNS 8

namespace {
struct Row {
  // An empty text is kept as handle 0 and never allocated; every reader treats 0 as "".
  GUI_HMEM ahText[LV_MAX_COLUMNS];   /* 0: "" */
  U32 UserData;
};
// Widget instance data stored in the window's extra bytes. Copies made by _Get are snapshots and
// do not see later changes.
struct LvObj {
  WIDGET Widget;
  WM_HWIN hHeader;
  GUI_ARRAY hRows;
  LISTVIEW_COMPARE *apCompare[LV_MAX_COLUMNS];
  I32 NumColumns;
  // The selection is held as an unsorted index, so re-sorting keeps the same row selected; -1
  // means no selection.
  I32 SelUnsorted;
  I32 SortColumn;   /* -1: unsorted */
  U8 SortEnabled, Reverse, AutoH, AutoV, Grid;
  I32 LBorder;
};
}  // namespace

#define UNLOCK(p) GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&(p)))

// Returns NULL for a handle that is no longer a window.
static LvObj *_Lock(WM_HWIN h) { return WM_IsWindow(h) ? static_cast<LvObj *>(GUI_ALLOC_LockH(h)) : NULL; }

// Copies the object out and unlocks it at once, so the caller can keep the copy across calls that
// lock the window again.
static int _Get(WM_HWIN h, LvObj *pObj) {
  LvObj *p = _Lock(h);
  if (!p) return 0;
  *pObj = *p;
  UNLOCK(p);
  return 1;
}

static int _NumRows(const LvObj *pObj) { return static_cast<int>(GUI_ARRAY_GetNumItems(pObj->hRows)); }

// Copies row u by value; the text handles in the copy still belong to the array item.
static int _GetRow(const LvObj *pObj, int u, Row *pRow) {
  if (u < 0) return 0;
  Row *p = static_cast<Row *>(GUI_ARRAY_GetpItemLocked(pObj->hRows, static_cast<unsigned>(u)));
  if (!p) return 0;
  *pRow = *p;
  UNLOCK(p);
  return 1;
}

/* Compares the sort column's texts of rows a and b: > 0 when a sorts first. */
static int _Compare(const LvObj *pObj, int a, int b) {
  Row ra, rb;
  // A row that cannot be read compares equal.
  if (!_GetRow(pObj, a, &ra) || !_GetRow(pObj, b, &rb)) return 0;
  GUI_HMEM ha = ra.ahText[pObj->SortColumn], hb = rb.ahText[pObj->SortColumn];
  const char *pa = ha ? static_cast<const char *>(GUI_ALLOC_LockH(ha)) : "";
  const char *pb = hb ? static_cast<const char *>(GUI_ALLOC_LockH(hb)) : "";
  // A column with no compare function set falls back to LISTVIEW_CompareText.
  LISTVIEW_COMPARE *pf = pObj->apCompare[pObj->SortColumn] ? pObj->apCompare[pObj->SortColumn] : LISTVIEW_CompareText;
  int r = pf(pa, pb);
  if (ha) GUI_ALLOC_UnlockH(reinterpret_cast<void **>(const_cast<char **>(&pa)));
  if (hb) GUI_ALLOC_UnlockH(reinterpret_cast<void **>(const_cast<char **>(&pb)));
  // Reverse mirrors the order of unequal texts; ties are still broken by unsorted index in _Rank.
  return pObj->Reverse ? -r : r;
}

static int _Sorted(const LvObj *pObj) {
  // Sorting needs both EnableSort and a sort column below the current column count; otherwise a
  // row's place is its unsorted index.
  return pObj->SortEnabled && pObj->SortColumn >= 0 && pObj->SortColumn < pObj->NumColumns;
}

/* Displayed place of row u. */
static int _Rank(const LvObj *pObj, int u) {
  // The rank is the number of rows that sort before u: rows comparing > 0 against u, plus equal
  // rows with a lower unsorted index, so every place is distinct. Example with text compare: rows
  // "b", "a", "b" get ranks 1, 0, 2.
  if (u < 0 || !_Sorted(pObj)) return u;
  int Rank = 0, n = _NumRows(pObj);
  for (int v = 0; v < n; v++) {
    if (v == u) continue;
    int c = _Compare(pObj, v, u);
    if (c > 0 || (c == 0 && v < u)) Rank++;
  }
  return Rank;
}

/* Row at a displayed place, -1 when none. */
static int _RowAt(const LvObj *pObj, int Place) {
  int n = _NumRows(pObj);
  if (Place < 0 || Place >= n) return -1;
  if (!_Sorted(pObj)) return Place;
  // Each rank costs n compares, so finding the row at a place costs n squared compares, and
  // painting does this for every visible place.
  for (int u = 0; u < n; u++) {
    if (_Rank(pObj, u) == Place) return u;
  }
  return -1;
}

int LISTVIEW_CompareText(const void *p0, const void *p1) {
  int r = strcmp(static_cast<const char *>(p0), static_cast<const char *>(p1));
  // Inverts strcmp so the smaller string gives > 0 and sorts first, which gives ascending order.
  return r < 0 ? 1 : (r > 0 ? -1 : 0);
}

// Both heights come from GUI_Font13_1 only; a handle that is not a window gives 0.
int LISTVIEW_GetRowHeight(WM_HWIN h) { return WM_IsWindow(h) ? GUI_GetYSizeOfFont(&GUI_Font13_1) + 2 : 0; }
int LISTVIEW_GetHeaderHeight(WM_HWIN h) { return WM_IsWindow(h) ? GUI_GetYSizeOfFont(&GUI_Font13_1) + 4 : 0; }

static void _Paint(WM_HWIN h) {
  LvObj o;
  if (!_Get(h, &o)) return;
  GUI_SetBkColor(SIM__ColorOut(0xFFFFFF));
  GUI_Clear();
  GUI_SetFont(&GUI_Font13_1);
  GUI_SetTextMode(GUI_TM_TRANS);
  int n = _NumRows(&o), yRow = LISTVIEW_GetRowHeight(h), y = LISTVIEW_GetHeaderHeight(h);
  int xSize = WM_GetWindowSizeX(h);
  // Rows are drawn by displayed place, starting below the header, until the bottom of the window
  // is reached.
  for (int k = 0; k < n && y < WM_GetWindowSizeY(h); k++, y += yRow) {
    int u = _RowAt(&o, k);
    Row r;
    if (!_GetRow(&o, u, &r)) break;
    // The highlight spans the full window width and is filled before the texts are drawn over it.
    if (u == o.SelUnsorted) {
      GUI_SetColor(SIM__ColorOut(0xC08040));
      GUI_FillRect(0, y, xSize - 1, y + yRow - 1);
    }
    int x = 0;
    for (int c = 0; c < o.NumColumns; c++) {
      int w = HEADER_GetItemWidth(o.hHeader, static_cast<unsigned>(c));
      if (r.ahText[c]) {
        const char *s = static_cast<const char *>(GUI_ALLOC_LockH(r.ahText[c]));
        // The text rectangle starts LBorder pixels in from the column's left edge, and the column
        // width comes from the matching header item.
        GUI_RECT rc = {static_cast<I16>(x + o.LBorder), static_cast<I16>(y), static_cast<I16>(x + w - 1),
                       static_cast<I16>(y + yRow - 1)};
        GUI_SetColor(SIM__ColorOut(0x000000));
        GUI_DispStringInRect(s, &rc, GUI_TA_VCENTER);
        GUI_ALLOC_UnlockH(reinterpret_cast<void **>(const_cast<char **>(&s)));
      }
      x += w;
    }
  }
}

/* Selects row u (unsorted); notifies 4 when it changed. */
static void _SelectRow(WM_HWIN h, int u, int Notify) {
  LvObj *p = _Lock(h);
  if (!p) return;
  // A negative u, such as a place with no row, keeps the current selection; selecting the current
  // row again neither repaints nor notifies.
  int Changed = u >= 0 && u != p->SelUnsorted;
  if (Changed) p->SelUnsorted = u;
  UNLOCK(p);
  if (!Changed) return;
  WM_InvalidateWindow(h);
  if (Notify) WM_NotifyParent(h, WM_NOTIFICATION_SEL_CHANGED);
}

static void _OnTouch(WM_HWIN h, const GUI_PID_STATE *pState) {
  LvObj o;
  if (!pState || !_Get(h, &o)) return;
  if (!pState->Pressed) {
    WM_NotifyParent(h, WM_NOTIFICATION_RELEASED);
    return;
  }
  // Touches on the header band select nothing. Below it, with header height 15 and row height 13,
  // y 40 gives place (40 - 15) / 13 = 1.
  int y = pState->y - LISTVIEW_GetHeaderHeight(h);
  if (y >= 0) _SelectRow(h, _RowAt(&o, y / LISTVIEW_GetRowHeight(h)), 1);
  // The window is checked again because the parent's reaction to the selection notification runs
  // before this point.
  if (WM_IsWindow(h)) WM_NotifyParent(h, WM_NOTIFICATION_CLICKED);
}

static void _FreeRows(const LvObj *pObj) {
  int n = _NumRows(pObj);
  for (int u = 0; u < n; u++) {
    Row r;
    if (!_GetRow(pObj, u, &r)) continue;
    for (GUI_HMEM hText : r.ahText) GUI_ALLOC_Free(hText);
  }
}

void LISTVIEW_Callback(WM_MESSAGE *pMsg) {
  WM_HWIN h = pMsg->hWin;
  // When WIDGET_HandleActive returns 0, message handling stops here.
  if (!WIDGET_HandleActive(h, pMsg)) return;
  LvObj o;
  switch (pMsg->MsgId) {
    case WM_PAINT:
      _Paint(h);
      break;
    case WM_SIZE:
      if (_Get(h, &o)) WM_SetSize(o.hHeader, WM_GetWindowSizeX(h), LISTVIEW_GetHeaderHeight(h));
      break;
    case WM_TOUCH:
      _OnTouch(h, static_cast<const GUI_PID_STATE *>(pMsg->Data.p));
      break;
    case WM_KEY: {
      const WM_KEY_INFO *pKey = static_cast<const WM_KEY_INFO *>(pMsg->Data.p);
      // Keys 16 and 17 move one place up and keys 18 and 19 one place down; other keys go to
      // WM_DefaultProc, and events with PressedCnt 0 are consumed.
      if (pKey && pKey->Key >= 16 && pKey->Key <= 19 && _Get(h, &o)) {
        if (pKey->PressedCnt > 0) {
          int Place = _Rank(&o, o.SelUnsorted) + ((pKey->Key == 16 || pKey->Key == 17) ? -1 : 1);
          // With no selection, these keys select place 0. Moving past either end gives -1 from
          // _RowAt, which leaves the selection unchanged.
          if (o.SelUnsorted < 0) Place = 0;
          _SelectRow(h, _RowAt(&o, Place), 1);
        }
      } else {
        WM_DefaultProc(pMsg);
      }
      break;
    }
    case WM_DELETE:
      if (_Get(h, &o)) {
        // The texts are freed first, because their handles are held only inside the array items.
        _FreeRows(&o);
        GUI_ARRAY_Delete(o.hRows);
      }
      break;
    default:
      WM_DefaultProc(pMsg);
      break;
  }
}

WM_HWIN LISTVIEW_CreateIndirect(const GUI_WIDGET_CREATE_INFO *pInfo, WM_HWIN hParent, int x0, int y0,
                                WM_CALLBACK *cb) {
  if (!pInfo) return 0;
  GUI_ARRAY hRows = GUI_ARRAY_Create();
  if (!hRows) return 0;
  WM_HWIN h = WM_CreateWindowAsChild(pInfo->x0 + x0, pInfo->y0 + y0, pInfo->xSize, pInfo->ySize, hParent,
                                     pInfo->Flags | WM_CF_SHOW, cb ? cb : LISTVIEW_Callback,
                                     static_cast<int>(sizeof(LvObj)));
  if (!h) {
    GUI_ARRAY_Delete(hRows);
    return 0;
  }
  LvObj *p = _Lock(h);
  WIDGET__Init(&p->Widget, pInfo->Id, WIDGET_STATE_FOCUSSABLE);
  p->hRows = hRows;
  // Both start at -1, meaning no selection and no sort column.
  p->SelUnsorted = -1;
  p->SortColumn = -1;
  UNLOCK(p);
  // The header is created as a child after the instance is set up; if that fails, the list view
  // window is deleted and 0 is returned.
  WM_HWIN hHeader = HEADER_CreateEx(0, 0, pInfo->xSize, LISTVIEW_GetHeaderHeight(h), h, WM_CF_SHOW, 0, 0);
  if (!hHeader) {
    WM_DeleteWindow(h);
    return 0;
  }
  p = _Lock(h);
  p->hHeader = hHeader;
  UNLOCK(p);
  return h;
}

int LISTVIEW_AddColumn(WM_HWIN h, int Width, const char *s, int Align) {
  LvObj o;
  // Returns 1 on failure and 0 on success. The header item is added before the count rises, so
  // NumColumns never exceeds the header's items.
  if (!_Get(h, &o) || o.NumColumns >= LV_MAX_COLUMNS) return 1;
  if (HEADER_AddItem(o.hHeader, Width, s, Align)) return 1;
  LvObj *p = _Lock(h);
  p->NumColumns++;
  UNLOCK(p);
  WM_InvalidateWindow(h);
  return 0;
}

int LISTVIEW_AddRow(WM_HWIN h, const char *const *ppText) {
  LvObj o;
  if (!_Get(h, &o)) return 1;
  Row r;
  memset(&r, 0, sizeof(r));
  for (int c = 0; c < o.NumColumns; c++) {
    // A null array or a null entry means an empty text; a non-null ppText must have at least
    // NumColumns entries.
    const char *s = ppText && ppText[c] ? ppText[c] : "";
    if (*s && !GUI__SetText(&r.ahText[c], s)) {
      // Frees the texts already made for this row; slots not yet allocated are still 0.
      for (GUI_HMEM hText : r.ahText) GUI_ALLOC_Free(hText);
      return 1;
    }
  }
  // The row is copied into the array, and on success the array item owns the text handles.
  if (GUI_ARRAY_AddItem(o.hRows, &r, sizeof(r))) {
    for (GUI_HMEM hText : r.ahText) GUI_ALLOC_Free(hText);
    return 1;
  }
  WM_InvalidateWindow(h);
  return 0;
}

void LISTVIEW_DeleteAllRows(WM_HWIN h) {
  LvObj o;
  if (!_Get(h, &o)) return;
  _FreeRows(&o);
  while (GUI_ARRAY_GetNumItems(o.hRows)) GUI_ARRAY_DeleteItem(o.hRows, 0);
  LvObj *p = _Lock(h);
  p->SelUnsorted = -1;
  UNLOCK(p);
  WM_InvalidateWindow(h);
}

int LISTVIEW_GetNumRows(WM_HWIN h) {
  LvObj o;
  return _Get(h, &o) ? _NumRows(&o) : 0;
}

int LISTVIEW_GetNumColumns(WM_HWIN h) {
  LvObj o;
  return _Get(h, &o) ? o.NumColumns : 0;
}

void LISTVIEW_SetItemText(WM_HWIN h, unsigned Column, unsigned Row_, const char *s) {
  LvObj o;
  if (!_Get(h, &o) || Column >= static_cast<unsigned>(o.NumColumns)) return;
  Row *p = static_cast<Row *>(GUI_ARRAY_GetpItemLocked(o.hRows, Row_));
  if (!p) return;
  // A null or empty string stores no text, keeping the rule that empty texts have handle 0.
  GUI__SetText(&p->ahText[Column], s && *s ? s : NULL);
  UNLOCK(p);
  WM_InvalidateWindow(h);
}

void LISTVIEW_GetItemText(WM_HWIN h, unsigned Column, unsigned Row_, char *pBuffer, unsigned MaxSize) {
  if (!pBuffer || !MaxSize) return;
  pBuffer[0] = 0;
  LvObj o;
  Row r;
  // Row_ is an unsorted index here, as in the other item calls.
  if (!_Get(h, &o) || Column >= static_cast<unsigned>(o.NumColumns) || !_GetRow(&o, static_cast<int>(Row_), &r)) return;
  if (!r.ahText[Column]) return;
  const char *s = static_cast<const char *>(GUI_ALLOC_LockH(r.ahText[Column]));
  unsigned i = 0;
  // Copies at most MaxSize - 1 characters and always terminates the buffer: with MaxSize 4,
  // "hello" gives "hel".
  for (; i + 1 < MaxSize && s[i]; i++) pBuffer[i] = s[i];
  pBuffer[i] = 0;
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(const_cast<char **>(&s)));
}

void LISTVIEW_SetUserDataRow(WM_HWIN h, unsigned Row_, U32 UserData) {
  LvObj o;
  if (!_Get(h, &o)) return;
  Row *p = static_cast<Row *>(GUI_ARRAY_GetpItemLocked(o.hRows, Row_));
  if (!p) return;
  p->UserData = UserData;
  UNLOCK(p);
}

U32 LISTVIEW_GetUserDataRow(WM_HWIN h, unsigned Row_) {
  LvObj o;
  Row r;
  return (_Get(h, &o) && _GetRow(&o, static_cast<int>(Row_), &r)) ? r.UserData : 0;
}

int LISTVIEW_GetSel(WM_HWIN h) {
  LvObj o;
  // Returns the displayed place of the selection; -1 when none, because _Rank passes negative
  // indices through.
  return _Get(h, &o) ? _Rank(&o, o.SelUnsorted) : -1;
}

int LISTVIEW_GetSelUnsorted(WM_HWIN h) {
  LvObj o;
  return _Get(h, &o) ? o.SelUnsorted : -1;
}

void LISTVIEW_SetSel(WM_HWIN h, int Sel) {
  LvObj o;
  // Sel is a displayed place. A place with no row leaves the selection unchanged, and no
  // notification is sent.
  if (_Get(h, &o)) _SelectRow(h, _RowAt(&o, Sel), 0);
}

/* Sets one field of the object; invalidates. */
template <typename F>
static void _Modify(WM_HWIN h, F pfSet) {
  // The setter runs under the lock; a handle that is not a window changes nothing and is not
  // invalidated.
  LvObj *p = _Lock(h);
  if (!p) return;
  pfSet(p);
  UNLOCK(p);
  WM_InvalidateWindow(h);
}

void LISTVIEW_SetCompareFunc(WM_HWIN h, unsigned Column, LISTVIEW_COMPARE *pf) {
  // Columns at or past LV_MAX_COLUMNS are ignored; a function can be set for a column that is not
  // yet added.
  _Modify(h, [&](LvObj *p) { if (Column < LV_MAX_COLUMNS) p->apCompare[Column] = pf; });
}
void LISTVIEW_EnableSort(WM_HWIN h) { _Modify(h, [](LvObj *p) { p->SortEnabled = 1; }); }
void LISTVIEW_SetSort(WM_HWIN h, unsigned Column, int Reverse) {
  _Modify(h, [&](LvObj *p) {
    // Column is not range-checked here; a column at or past NumColumns leaves the list unsorted
    // through _Sorted until enough columns exist.
    p->SortColumn = static_cast<I32>(Column);
    p->Reverse = static_cast<U8>(Reverse != 0);
  });
  LvObj o;
  // The header is reached through a fresh copy taken after the change, to set its direction
  // indicator.
  if (_Get(h, &o)) HEADER_SetDirIndicator(o.hHeader, static_cast<int>(Column), Reverse);
}
void LISTVIEW_SetAutoScrollH(WM_HWIN h, int OnOff) { _Modify(h, [&](LvObj *p) { p->AutoH = static_cast<U8>(OnOff); }); }
void LISTVIEW_SetAutoScrollV(WM_HWIN h, int OnOff) { _Modify(h, [&](LvObj *p) { p->AutoV = static_cast<U8>(OnOff); }); }
void LISTVIEW_SetGridVis(WM_HWIN h, int OnOff) { _Modify(h, [&](LvObj *p) { p->Grid = static_cast<U8>(OnOff); }); }
void LISTVIEW_SetLBorder(WM_HWIN h, int Border) { _Modify(h, [&](LvObj *p) { p->LBorder = Border; }); }

void LISTVIEW_SetColumnWidth(WM_HWIN h, unsigned Column, int Width) {
  LvObj o;
  if (_Get(h, &o)) HEADER_SetItemWidth(o.hHeader, Column, Width);
  WM_InvalidateWindow(h);
}

WM_HWIN LISTVIEW_GetHeader(WM_HWIN h) {
  LvObj o;
  return _Get(h, &o) ? o.hHeader : 0;
}
