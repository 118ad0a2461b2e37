/*
 * Swipe list model: object, items, texts, bitmaps, attached windows and the layout
 * (positions as running sums, content height, the visible range).
 */
#include <string.h>

#include "SWIPELIST_Private.h"

// Copied into each new list by SWIPELIST_CreateUser, so changing it affects only lists created
// later.
SWIPELIST_PROPS SWIPELIST__DefaultProps = {
    {&GUI_Font20_1, &GUI_Font16_1, &GUI_Font13_1},
    {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF808080u, 0xFF808080u, 0xFFFFFFFFu},
    {0xFF000000u, 0xFF0000FFu, 0xFF808080u},
    5,
    {5, 5, 5, 5},
    1,
    5};
// Band colour, band size and text alignment given to every new item by _AddItem.
GUI_COLOR SWIPELIST__DefaultSepColor = 0xFF808080u;
I32 SWIPELIST__DefaultSepSize = 1;
U32 SWIPELIST__DefaultTextAlign = 0x0C;

#define UNLOCK(p) GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&(p)))

/*---- Record access ----*/

SWIPELIST_OBJ *SWIPELIST__LockH(SWIPELIST_Handle hObj) {
  // A zero handle or one that is no longer a window gives NULL, so the calls below do nothing on
  // deleted lists.
  if (!hObj || !WM_IsWindow(hObj)) return NULL;
  return static_cast<SWIPELIST_OBJ *>(GUI_ALLOC_LockH(hObj));
}

// Copies the item record; 0 when the array gives no record for the index. Changes to the copy take
// effect only through SWIPELIST__PutItem.
int SWIPELIST__GetItem(GUI_ARRAY hItems, unsigned Index, SWIPELIST_ITEM *pItem) {
  SWIPELIST_ITEM *p = static_cast<SWIPELIST_ITEM *>(GUI_ARRAY_GetpItemLocked(hItems, Index));
  if (!p) return 0;
  *pItem = *p;
  UNLOCK(p);
  return 1;
}

// Overwrites the whole record. A copy taken before another call changed the item would undo that
// change, so callers read again after such calls.
void SWIPELIST__PutItem(GUI_ARRAY hItems, unsigned Index, const SWIPELIST_ITEM *pItem) {
  SWIPELIST_ITEM *p = static_cast<SWIPELIST_ITEM *>(GUI_ARRAY_GetpItemLocked(hItems, Index));
  if (!p) return;
  *p = *pItem;
  UNLOCK(p);
}

/* A copy of the object's fields (the window may move while unlocked). */
static int _GetObj(SWIPELIST_Handle hObj, SWIPELIST_OBJ *pObj) {
  SWIPELIST_OBJ *p = SWIPELIST__LockH(hObj);
  if (!p) return 0;
  *pObj = *p;
  UNLOCK(p);
  return 1;
}

// Writes back the whole object; the same rule on stale copies holds as for items.
static void _PutObj(SWIPELIST_Handle hObj, const SWIPELIST_OBJ *pObj) {
  SWIPELIST_OBJ *p = SWIPELIST__LockH(hObj);
  if (!p) return;
  *p = *pObj;
  UNLOCK(p);
}

static I32 _Clamp(I32 v, I32 Min, I32 Max) { return v < Min ? Min : (v > Max ? Max : v); }

void SWIPELIST__SetRect(GUI_RECT *pRect, I32 x0, I32 y0, I32 x1, I32 y1) {
  // Clamps to ±16383 so large content positions fit the I16 rectangle fields. Example: y 40000 is
  // stored as 16383.
  const I32 Lim = 0x3FFF;
  pRect->x0 = static_cast<I16>(_Clamp(x0, -Lim, Lim));
  pRect->y0 = static_cast<I16>(_Clamp(y0, -Lim, Lim));
  pRect->x1 = static_cast<I16>(_Clamp(x1, -Lim, Lim));
  pRect->y1 = static_cast<I16>(_Clamp(y1, -Lim, Lim));
}

/*---- Attached windows ----*/

/* Window handles of an item's array, copied so that callbacks run by the window manager
   may change the array; at most MaxWin. */
static int _CopyWins(GUI_ARRAY hWins, SWIPELIST_WIN *pDest, int MaxWin) {
  int n = static_cast<int>(GUI_ARRAY_GetNumItems(hWins));
  // Entries beyond MaxWin are ignored.
  if (n > MaxWin) n = MaxWin;
  for (int i = 0; i < n; i++) {
    SWIPELIST_WIN *p = static_cast<SWIPELIST_WIN *>(GUI_ARRAY_GetpItemLocked(hWins, static_cast<unsigned>(i)));
    pDest[i] = *p;
    UNLOCK(p);
  }
  return n;
}

/* Removes entries of windows that no longer exist. */
static void _DropDeadWins(GUI_ARRAY hWins) {
  // Runs backwards so that a deletion does not shift entries still to be checked.
  for (int i = static_cast<int>(GUI_ARRAY_GetNumItems(hWins)) - 1; i >= 0; i--) {
    SWIPELIST_WIN *p = static_cast<SWIPELIST_WIN *>(GUI_ARRAY_GetpItemLocked(hWins, static_cast<unsigned>(i)));
    WM_HWIN h = p->hWin;
    UNLOCK(p);
    if (!WM_IsWindow(h)) GUI_ARRAY_DeleteItem(hWins, static_cast<unsigned>(i));
  }
}

// The most windows one item can hold; SWIPELIST_ItemAttachWindow refuses more.
#define MAX_WIN 16

/* Cmd 0 hide, 1 show, 2 move to the item's place (content y Pos with scroll s). */
static void _ForEachWin(SWIPELIST_Handle hObj, GUI_ARRAY hWins, int Cmd, I32 Pos, I32 s, int Vertical) {
  // Works on a copy of the entries. It skips windows that died or no longer have the list as
  // parent.
  SWIPELIST_WIN aWin[MAX_WIN];
  int n = _CopyWins(hWins, aWin, MAX_WIN);
  for (int i = 0; i < n; i++) {
    WM_HWIN h = aWin[i].hWin;
    if (!WM_IsWindow(h) || WM_GetParent(h) != hObj) continue;
    if (Cmd == 0) {
      WM_HideWindow(h);
    } else if (Cmd == 1) {
      WM_ShowWindow(h);
    } else if (Vertical) {
      // The item's content position plus the scroll goes on the scrolling axis, and the stored
      // offsets on both. Example: Pos 120, scroll -50, offset y 4 gives child y 74.
      WM_MoveChildTo(h, aWin[i].x, s + Pos + aWin[i].y);
    } else {
      WM_MoveChildTo(h, s + Pos + aWin[i].x, aWin[i].y);
    }
  }
  // Dead entries are pruned only after a move pass.
  if (Cmd == 2) _DropDeadWins(hWins);
}

/* Clamps every entry inside the item (width xSize, height Size). */
static void _ClampWins(GUI_ARRAY hWins, int xSize, I32 Size) {
  int n = static_cast<int>(GUI_ARRAY_GetNumItems(hWins));
  for (int i = 0; i < n; i++) {
    SWIPELIST_WIN *p = static_cast<SWIPELIST_WIN *>(GUI_ARRAY_GetpItemLocked(hWins, static_cast<unsigned>(i)));
    // The lock is released while the window sizes are read and taken again to write the offsets.
    WM_HWIN h = p->hWin;
    UNLOCK(p);
    if (!WM_IsWindow(h)) continue;
    int w = WM_GetWindowSizeX(h), hh = WM_GetWindowSizeY(h);
    p = static_cast<SWIPELIST_WIN *>(GUI_ARRAY_GetpItemLocked(hWins, static_cast<unsigned>(i)));
    // Pulls the offset back so the window ends before the item's edge. Example: width 200, window
    // 60, x 150 becomes 140.
    if (p->x + w >= xSize) p->x = xSize - w;
    if (p->y + hh >= Size) p->y = Size - hh;
    UNLOCK(p);
  }
}

static int _MaxWinHeight(GUI_ARRAY hWins) {
  SWIPELIST_WIN aWin[MAX_WIN];
  // Height of the tallest live window among the first MAX_WIN entries; 0 when there is none.
  int n = _CopyWins(hWins, aWin, MAX_WIN), Max = 0;
  for (int i = 0; i < n; i++) {
    if (WM_IsWindow(aWin[i].hWin)) {
      int h = WM_GetWindowSizeY(aWin[i].hWin);
      if (h > Max) Max = h;
    }
  }
  return Max;
}

void SWIPELIST__FreeItem(SWIPELIST_ITEM *pItem) {
  // Frees the drawing object and every live attached window, then both arrays, and zeroes the
  // handles. The record itself stays in the item array.
  GUI_ALLOC_FreePtr(&pItem->hDrawObj);
  SWIPELIST_WIN aWin[MAX_WIN];
  int n = _CopyWins(pItem->hWinArray, aWin, MAX_WIN);
  for (int i = 0; i < n; i++) {
    if (WM_IsWindow(aWin[i].hWin)) WM_DeleteWindow(aWin[i].hWin);
  }
  GUI_ARRAY_Delete(pItem->hWinArray);
  GUI_ARRAY_Delete(pItem->hTextArray);
  pItem->hWinArray = 0;
  pItem->hTextArray = 0;
}

/*---- Measuring ----*/

static const GUI_FONT *_FontOf(const SWIPELIST_OBJ *pObj, int Ordinary, int TextIndex) {
  // Index 0 for separator items (Ordinary 0), 1 for the first text of an ordinary item, 2 for its
  // later texts.
  return pObj->Props.apFont[Ordinary ? (TextIndex ? 2 : 1) : 0];
}

/* Lines x font height of one text wrapped to Width; a width of 0 or less adds nothing. */
static int _TextHeight(const char *s, const GUI_FONT *pFont, int Width) {
  // A NULL or empty text is also 0. The previous font is set again afterwards.
  if (!s || !*s || Width <= 0) return 0;
  const GUI_FONT *pOld = GUI_SetFont(pFont);
  // Example: 3 wrapped lines in a 20-pixel font give 60.
  int h = GUI_WrapGetNumLines(s, Width, 1) * GUI_GetFontSizeY();
  GUI_SetFont(pOld);
  return h;
}

static void _Redraw(SWIPELIST_Handle hObj) { WM_InvalidateWindow(hObj); }

/*---- Adding ----*/

/* Creates the item's arrays and stores its first text; 0 or an error code (everything
   created is freed again on failure). */
static int _BuildItem(SWIPELIST_ITEM *pItem, const char *s) {
  pItem->hTextArray = GUI_ARRAY_Create();
  pItem->hWinArray = GUI_ARRAY_Create();
  int r = (pItem->hTextArray && pItem->hWinArray) ? 0 : 1;
  // The text is stored with its NUL. A NULL text leaves the text array empty.
  if (!r && s) r = GUI_ARRAY_AddItem(pItem->hTextArray, s, static_cast<int>(strlen(s)) + 1);
  if (r) {
    GUI_ARRAY_Delete(pItem->hTextArray);
    GUI_ARRAY_Delete(pItem->hWinArray);
  }
  return r;
}

// Appends an item at the end of the content and updates the content height and visible count. It
// returns 0 on success; 1 for a dead handle or an empty text.
static int _AddItem(SWIPELIST_Handle hObj, const char *s, int ItemSize, int Ordinary) {
  SWIPELIST_OBJ Obj;
  if (!_GetObj(hObj, &Obj)) return 1;
  if (s && !*s) return 1;
  // A negative size counts as 0, which means the size follows the text.
  if (ItemSize < 0) ItemSize = 0;
  int xSize = WM_GetWindowSizeX(hObj), ySize = WM_GetWindowSizeY(hObj);
  const I32 *b = Obj.Props.aBorderSize;
  SWIPELIST_ITEM Item;
  memset(&Item, 0, sizeof(Item));
  Item.SepColor = SWIPELIST__DefaultSepColor;
  Item.SepSize = SWIPELIST__DefaultSepSize;
  Item.TextAlign = SWIPELIST__DefaultTextAlign;
  Item.Ordinary = static_cast<U8>(Ordinary);
  Item.Pos = Obj.ContentHeight;
  // The text wraps to the width less the left and right borders, b[0] and b[1].
  Item.TextHeight = _TextHeight(s, _FontOf(&Obj, Ordinary, 0), xSize - b[0] - b[1]);
  // Example: width 200, all borders 5: wrap width 190; one 20-pixel line gives size 20 + 5 + 5 =
  // 30.
  Item.Size = ItemSize ? ItemSize : Item.TextHeight + b[2] + b[3];
  unsigned n = GUI_ARRAY_GetNumItems(Obj.hItemArray);
  SWIPELIST_ITEM Prev;
  I32 PrevSep = 0;
  // A separator item covers the band of the item before it. Example: content 100 with a previous
  // band 1 gives Pos 99.
  if (!Ordinary && n && SWIPELIST__GetItem(Obj.hItemArray, n - 1, &Prev)) PrevSep = Prev.SepSize;
  Item.Pos -= PrevSep;
  int r = _BuildItem(&Item, s);
  if (!r) {
    r = GUI_ARRAY_AddItem(Obj.hItemArray, &Item, sizeof(Item));
    if (r) SWIPELIST__FreeItem(&Item);
  }
  // On failure nothing stored has changed, because the previous item's band is cleared only after
  // the add.
  if (r) return r;
  /* The band of the previous item goes only once the new entry is in. */
  if (PrevSep) {
    Prev.SepSize = 0;
    SWIPELIST__PutItem(Obj.hItemArray, n - 1, &Prev);
  }
  SWIPELIST_OBJ *p = SWIPELIST__LockH(hObj);
  // The new item joins the visible range when its content position is at most the window height.
  if (Item.Pos <= ySize) p->LastVisible++;
  // Example: Pos 99, Size 30, band 1, removed band 1: content 100 becomes 100 + 30 + 1 - 1 = 130.
  p->ContentHeight += Item.Size + Item.SepSize - PrevSep;
  UNLOCK(p);
  return 0;
}

int SWIPELIST_AddItem(SWIPELIST_Handle hObj, const char *s, int ItemSize) {
  // Ordinary items use fonts 1 and 2; separator items use font 0 and take over the previous band.
  return _AddItem(hObj, s, ItemSize, 1);
}

int SWIPELIST_AddSepItem(SWIPELIST_Handle hObj, const char *s, int ItemSize) {
  return _AddItem(hObj, s, ItemSize, 0);
}

int SWIPELIST_AddItemText(SWIPELIST_Handle hObj, unsigned ItemIndex, const char *s) {
  SWIPELIST_OBJ Obj;
  SWIPELIST_ITEM Item;
  // NULL or empty texts, dead handles and bad indices return 1 without change.
  if (!s || !*s || !_GetObj(hObj, &Obj) || !SWIPELIST__GetItem(Obj.hItemArray, ItemIndex, &Item)) return 1;
  int r = GUI_ARRAY_AddItem(Item.hTextArray, s, static_cast<int>(strlen(s)) + 1);
  if (r) return r;
  // Item sizes only grow, so Growth is 0 or more. It moves every later item, and the visible range
  // is recomputed only when the size grew. No redraw is started here.
  int Growth = SWIPELIST__CalcItemSize(hObj, ItemIndex);
  SWIPELIST__CalcItemPos(Obj.hItemArray, static_cast<int>(ItemIndex) + 1, 0x7FFFFFFF, Growth);
  if (Growth) SWIPELIST__CalcVisibleItems(hObj);
  return 0;
}

/*---- Layout ----*/

void SWIPELIST__CalcItemPos(GUI_ARRAY hItemArray, int First, int Last, int Delta) {
  // Adds Delta to the Pos of items First to Last, clamped to the array. A Last of 0x7FFFFFFF means
  // through the end; a Delta of 0 changes nothing.
  int n = static_cast<int>(GUI_ARRAY_GetNumItems(hItemArray));
  if (First < 0) First = 0;
  if (Last > n - 1) Last = n - 1;
  for (int i = First; i <= Last && Delta; i++) {
    SWIPELIST_ITEM *p = static_cast<SWIPELIST_ITEM *>(GUI_ARRAY_GetpItemLocked(hItemArray, static_cast<unsigned>(i)));
    p->Pos += Delta;
    UNLOCK(p);
  }
}

/* Height of all texts of the item, with the bitmap's share of the width taken off. */
static int _TextsHeight(const SWIPELIST_OBJ *pObj, const SWIPELIST_ITEM *pItem, int ItemWidth, int *pBy) {
  // Sums the heights of all texts, each wrapped to ItemWidth less the bitmap's share and the left
  // and right borders. *pBy receives the bitmap height.
  int n = static_cast<int>(GUI_ARRAY_GetNumItems(pItem->hTextArray)), h = 0;
  for (int i = 0; i < n; i++) {
    int Share = 0;
    if (pItem->hDrawObj) {
      *pBy = GUI_DRAW__GetYSize(pItem->hDrawObj);
      // With bit 2 of BitmapAlign set, the bitmap takes no width; SWIPELIST__CalcItemSize adds it
      // to the height instead. Example: width 200, bitmap 32, space 5, borders 5 + 5: wrap width
      // 153.
      if (!(pItem->BitmapAlign & 2u)) Share = GUI_DRAW__GetXSize(pItem->hDrawObj) + pObj->Props.BitmapSpace;
    }
    const char *s = static_cast<const char *>(GUI_ARRAY_GetpItemLocked(pItem->hTextArray, static_cast<unsigned>(i)));
    if (!s) continue;
    const I32 *b = pObj->Props.aBorderSize;
    h += _TextHeight(s, _FontOf(pObj, pItem->Ordinary, i), ItemWidth - Share - b[0] - b[1]);
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(const_cast<char **>(&s)));
  }
  return h;
}

// Computes the height the item needs: its texts, the bitmap under bit 2, the top and bottom
// borders, and at least the tallest window. The item only grows. The caller must move the later
// items by the returned growth.
int SWIPELIST__CalcItemSize(SWIPELIST_Handle hObj, unsigned ItemIndex) {
  SWIPELIST_OBJ Obj;
  SWIPELIST_ITEM Item;
  if (!_GetObj(hObj, &Obj) || !SWIPELIST__GetItem(Obj.hItemArray, ItemIndex, &Item)) return 0;
  int Vertical = Obj.Props.Flags & 1u;
  int xSize = WM_GetWindowSizeX(hObj);
  int WinMax = _MaxWinHeight(Item.hWinArray);
  int By = 0;
  // In a list without flag bit 0, the item's own size is the width its texts wrap to.
  Item.TextHeight = _TextsHeight(&Obj, &Item, Vertical ? xSize : Item.Size, &By);
  I32 h = Item.TextHeight;
  if (Item.BitmapAlign & 2u) {
    // With both 0x0C bits set, the height is the bitmap alone; otherwise text, space and bitmap
    // stack up.
    h = ((Item.BitmapAlign & 0x0Cu) == 0x0Cu) ? By : Item.TextHeight + Obj.Props.BitmapSpace + By;
  }
  if (h < By) h = By;
  h += Obj.Props.aBorderSize[2] + Obj.Props.aBorderSize[3];
  if (h < WinMax) h = WinMax;
  int Growth = 0;
  // Example: Size 30, texts 40, borders 5 + 5 gives h 50 and growth 20. A smaller need keeps the
  // size.
  if (h > Item.Size) {
    Growth = h - Item.Size;
    Item.Size = h;
  }
  SWIPELIST__PutItem(Obj.hItemArray, ItemIndex, &Item);
  // The windows are clamped into the final size and moved to the item's place before the content
  // height is updated.
  _ClampWins(Item.hWinArray, xSize, Item.Size);
  _ForEachWin(hObj, Item.hWinArray, 2, Item.Pos, Obj.ScrollPos, Vertical);
  SWIPELIST_OBJ *p = SWIPELIST__LockH(hObj);
  if (p) {
    p->ContentHeight += Growth;
    UNLOCK(p);
  }
  return Growth;
}

/* Every item's growth, each one moved down by the growth of those before it. */
static void _Relayout(SWIPELIST_Handle hObj) {
  SWIPELIST_OBJ Obj;
  if (!_GetObj(hObj, &Obj)) return;
  // Sum is the growth of the earlier items. Each item is moved by it before its own size is
  // computed, so its windows move to the new place. A smaller font or border leaves item sizes as
  // they were.
  int n = static_cast<int>(GUI_ARRAY_GetNumItems(Obj.hItemArray)), Sum = 0;
  for (int i = 0; i < n; i++) {
    SWIPELIST__CalcItemPos(Obj.hItemArray, i, i, Sum);
    Sum += SWIPELIST__CalcItemSize(hObj, static_cast<unsigned>(i));
  }
  SWIPELIST__CalcVisibleItems(hObj);
  _Redraw(hObj);
}

// Example: Pos 30, Size 30, band 1 ends at 61, the first position after the item.
static int _ItemEnd(const SWIPELIST_ITEM *p) { return p->Pos + p->Size + p->SepSize; }

/* Hides, shows or moves the windows of item i. */
static void _Wins(SWIPELIST_Handle hObj, const SWIPELIST_OBJ *pObj, int i, int Cmd) {
  SWIPELIST_ITEM Item;
  // An invalid index does nothing. The scroll offset is read from the caller's snapshot.
  if (SWIPELIST__GetItem(pObj->hItemArray, static_cast<unsigned>(i), &Item)) {
    _ForEachWin(hObj, Item.hWinArray, Cmd, Item.Pos, pObj->ScrollPos, pObj->Props.Flags & 1u);
  }
}

void SWIPELIST__CalcVisibleItems(SWIPELIST_Handle hObj) {
  SWIPELIST_OBJ Obj;
  if (!_GetObj(hObj, &Obj)) return;
  int n = static_cast<int>(GUI_ARRAY_GetNumItems(Obj.hItemArray));
  I32 H = WM_GetWindowSizeY(hObj);
  I32 Min = H - Obj.ContentHeight;
  // The scroll offset stays between min(H - content, 0) and 0. Example: content 500, H 150 allows
  // -350 to 0.
  Obj.ScrollPos = _Clamp(Obj.ScrollPos, Min < 0 ? Min : 0, 0);
  // An empty list resets the range to 0 to -1 and the scroll to 0.
  if (!n) {
    Obj.FirstVisible = 0;
    Obj.LastVisible = -1;
    Obj.ScrollPos = 0;
    _PutObj(hObj, &Obj);
    return;
  }
  I32 s = Obj.ScrollPos;
  SWIPELIST_ITEM It;
  I32 &f = Obj.FirstVisible, &l = Obj.LastVisible;
  f = _Clamp(f, 0, n - 1);
  if (l > n - 1) l = n - 1;
  // Moves the first index forward past items that end above the top and hides their windows. The
  // next loop moves it back while the first item still starts below the top, showing its windows.
  while (f < n - 1 && SWIPELIST__GetItem(Obj.hItemArray, static_cast<unsigned>(f), &It) && s + _ItemEnd(&It) - 1 < 0) {
    _Wins(hObj, &Obj, f++, 0);
  }
  while (f > 0 && SWIPELIST__GetItem(Obj.hItemArray, static_cast<unsigned>(f), &It) && s + It.Pos > 0) {
    _Wins(hObj, &Obj, --f, 1);
  }
  if (l < f) {
    l = f;
    _Wins(hObj, &Obj, l, 1);
  }
  // The last index grows while its item ends above the bottom and shrinks while it starts below
  // it. Example: items 30 high with band 1, s -40, H 150: item 0 ends at -40 + 31 - 1 < 0, so f is
  // 1; l stops at item 6, which starts at 146.
  while (l < n - 1 && SWIPELIST__GetItem(Obj.hItemArray, static_cast<unsigned>(l), &It) && s + _ItemEnd(&It) < H) {
    _Wins(hObj, &Obj, ++l, 1);
  }
  while (l > f && SWIPELIST__GetItem(Obj.hItemArray, static_cast<unsigned>(l), &It) && s + It.Pos > H) {
    _Wins(hObj, &Obj, l--, 0);
  }
  // The object is written back before the visible items' windows are moved to their places.
  _PutObj(hObj, &Obj);
  for (int i = f; i <= l; i++) _Wins(hObj, &Obj, i, 2);
}

void SWIPELIST__InvalidateItem(SWIPELIST_Handle hObj, int Index) {
  SWIPELIST_OBJ Obj;
  SWIPELIST_ITEM It;
  if (Index < 0 || !_GetObj(hObj, &Obj) || !SWIPELIST__GetItem(Obj.hItemArray, static_cast<unsigned>(Index), &It)) return;
  GUI_RECT r;
  // The rectangle covers the item and its band, moved by the scroll offset, along y in lists with
  // flag bit 0 and along x otherwise. Negative indices are ignored.
  I32 p0 = Obj.ScrollPos + It.Pos;
  if (Obj.Props.Flags & 1u) {
    SWIPELIST__SetRect(&r, 0, p0, WM_GetWindowSizeX(hObj), p0 + It.Size + It.SepSize);
  } else {
    SWIPELIST__SetRect(&r, p0, 0, p0 + It.Size + It.SepSize, WM_GetWindowSizeY(hObj));
  }
  WM_InvalidateRect(hObj, &r);
}

/*---- Deleting ----*/

/* After deleting a visible item: the new last visible index (and the pinned end). */
static void _AfterVisibleDelete(SWIPELIST_OBJ *pObj, int n, I32 H) {
  // The content now ends above the bottom. The last item is pinned to the bottom, or the scroll is
  // 0 when everything fits, and the first index walks back over items uncovered above. Example:
  // content 400, H 150 gives scroll -250.
  if (pObj->ContentHeight + pObj->ScrollPos < H) {
    if (!n) {
      pObj->LastVisible = -1;
      pObj->FirstVisible = 0;
      pObj->ScrollPos = 0;
      return;
    }
    pObj->LastVisible = n - 1;
    pObj->ScrollPos = pObj->ContentHeight > H ? H - pObj->ContentHeight : 0;
    int f = _Clamp(pObj->FirstVisible, 0, n - 1);
    SWIPELIST_ITEM It;
    while (f > 0 && SWIPELIST__GetItem(pObj->hItemArray, static_cast<unsigned>(f), &It) && pObj->ScrollPos + It.Pos > 0) f--;
    pObj->FirstVisible = f;
    return;
  }
  // Starts one before the old last index, since the deleted item was in the range and the later
  // indices moved down by one.
  int k = pObj->LastVisible - 1;
  if (k < pObj->FirstVisible) k = pObj->FirstVisible;
  if (k < 0) k = 0;
  SWIPELIST_ITEM It;
  while (k < n - 1 && SWIPELIST__GetItem(pObj->hItemArray, static_cast<unsigned>(k), &It) &&
         pObj->ScrollPos + It.Pos + It.Size < H) {
    k++;
  }
  pObj->LastVisible = k < n ? k : n - 1;
}

/* After a delete that changed the range itself: items that came into view show their
   windows, items that left it hide them (Old..: the previous range in the new indices). */
static void _SyncWins(SWIPELIST_Handle hObj, int OldFirst, int OldLast) {
  SWIPELIST_OBJ Obj;
  if (!_GetObj(hObj, &Obj)) return;
  int n = static_cast<int>(GUI_ARRAY_GetNumItems(Obj.hItemArray));
  for (int i = 0; i < n; i++) {
    // A change in membership hides or shows the item's windows: Is is 0 or 1, the hide or show
    // command. All visible items are then moved.
    int Was = i >= OldFirst && i <= OldLast, Is = i >= Obj.FirstVisible && i <= Obj.LastVisible;
    if (Was != Is) _Wins(hObj, &Obj, i, Is);
  }
  for (int i = Obj.FirstVisible; i <= Obj.LastVisible; i++) _Wins(hObj, &Obj, i, 2);
}

void SWIPELIST_DeleteItem(SWIPELIST_Handle hObj, unsigned ItemIndex) {
  SWIPELIST_OBJ Obj;
  SWIPELIST_ITEM It;
  if (!_GetObj(hObj, &Obj) || !SWIPELIST__GetItem(Obj.hItemArray, ItemIndex, &It)) return;
  // The item's contents are freed first, and the zeroed record is written back while it is still
  // in the array.
  SWIPELIST__FreeItem(&It);
  SWIPELIST__PutItem(Obj.hItemArray, ItemIndex, &It);
  if (!_GetObj(hObj, &Obj)) return;  /* an attached window's deletion may have taken the list */
  // Every later item moves back by the item's size and band, and the content shrinks by as much.
  I32 d = It.Size + It.SepSize;
  int i = static_cast<int>(ItemIndex);
  SWIPELIST__CalcItemPos(Obj.hItemArray, i + 1, 0x7FFFFFFF, -d);
  GUI_ARRAY_DeleteItem(Obj.hItemArray, ItemIndex);
  Obj.ContentHeight -= d;
  int n = static_cast<int>(GUI_ARRAY_GetNumItems(Obj.hItemArray));
  // Deleting before the range shifts the indices down. The scroll grows by d so the visible
  // content stays in place. Example: deleting item 0 of 30 with band 1 at scroll -100 gives -69.
  if (i < Obj.FirstVisible) {
    Obj.FirstVisible--;
    Obj.LastVisible--;
    Obj.ScrollPos += d;
    _PutObj(hObj, &Obj);
  } else if (i <= Obj.LastVisible) {
    int OldFirst = Obj.FirstVisible, OldLast = Obj.LastVisible - 1;
    _AfterVisibleDelete(&Obj, n, WM_GetWindowSizeY(hObj));
    _PutObj(hObj, &Obj);
    SWIPELIST__CalcVisibleItems(hObj);
    _SyncWins(hObj, OldFirst, OldLast);
  } else {
    _PutObj(hObj, &Obj);
  }
  SWIPELIST__CalcVisibleItems(hObj);
  _Redraw(hObj);
}

/*---- Texts ----*/

void SWIPELIST_SetText(SWIPELIST_Handle hObj, unsigned ItemIndex, unsigned TextIndex, const char *s) {
  SWIPELIST_OBJ Obj;
  SWIPELIST_ITEM It;
  // Only an existing text index can be replaced. Unlike adding, an empty text is accepted here.
  if (!s || !_GetObj(hObj, &Obj) || !SWIPELIST__GetItem(Obj.hItemArray, ItemIndex, &It)) return;
  if (TextIndex >= GUI_ARRAY_GetNumItems(It.hTextArray)) return;
  // A zero result from GUI_ARRAY_SetItem stops before any relayout.
  if (!GUI_ARRAY_SetItem(It.hTextArray, TextIndex, s, static_cast<int>(strlen(s)) + 1)) return;
  // Sizes only grow, so a shorter text keeps the item's size.
  int Growth = SWIPELIST__CalcItemSize(hObj, ItemIndex);
  SWIPELIST__CalcItemPos(Obj.hItemArray, static_cast<int>(ItemIndex) + 1, 0x7FFFFFFF, Growth);
  SWIPELIST__CalcVisibleItems(hObj);
  _Redraw(hObj);
}

void SWIPELIST_GetText(SWIPELIST_Handle hObj, unsigned ItemIndex, unsigned TextIndex, char *pBuffer, int MaxSize) {
  SWIPELIST_OBJ Obj;
  SWIPELIST_ITEM It;
  // An invalid handle, index or size leaves the buffer untouched.
  if (!pBuffer || MaxSize < 1 || !_GetObj(hObj, &Obj) || !SWIPELIST__GetItem(Obj.hItemArray, ItemIndex, &It)) return;
  const char *s = static_cast<const char *>(GUI_ARRAY_GetpItemLocked(It.hTextArray, TextIndex));
  if (!s) return;
  int i = 0;
  // At most MaxSize - 1 characters are copied, and the result always ends in a NUL. Example:
  // MaxSize 4 and "Hello" give "Hel".
  for (; i < MaxSize - 1 && s[i]; i++) pBuffer[i] = s[i];
  pBuffer[i] = 0;
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(const_cast<char **>(&s)));
}

int SWIPELIST_GetNumText(SWIPELIST_Handle hObj, unsigned ItemIndex) {
  SWIPELIST_OBJ Obj;
  SWIPELIST_ITEM It;
  // 0 for a dead handle or an invalid index.
  if (!_GetObj(hObj, &Obj) || !SWIPELIST__GetItem(Obj.hItemArray, ItemIndex, &It)) return 0;
  return static_cast<int>(GUI_ARRAY_GetNumItems(It.hTextArray));
}

int SWIPELIST_GetNumItems(SWIPELIST_Handle hObj) {
  SWIPELIST_OBJ Obj;
  if (!_GetObj(hObj, &Obj)) return 0;
  return static_cast<int>(GUI_ARRAY_GetNumItems(Obj.hItemArray));
}

/*---- Item properties ----*/

static int _Get(SWIPELIST_Handle hObj, unsigned ItemIndex, SWIPELIST_OBJ *pObj, SWIPELIST_ITEM *pIt) {
  // Fills both copies; false for a dead handle or an invalid index.
  return _GetObj(hObj, pObj) && SWIPELIST__GetItem(pObj->hItemArray, ItemIndex, pIt);
}

/* Size or band changed by Delta: the following items, the content, the range, a redraw. */
static void _Resized(SWIPELIST_Handle hObj, const SWIPELIST_OBJ *pObj, unsigned ItemIndex, I32 Delta) {
  SWIPELIST__CalcItemPos(pObj->hItemArray, static_cast<int>(ItemIndex) + 1, 0x7FFFFFFF, Delta);
  SWIPELIST_OBJ *p = SWIPELIST__LockH(hObj);
  p->ContentHeight += Delta;
  UNLOCK(p);
  SWIPELIST__CalcVisibleItems(hObj);
  _Redraw(hObj);
}

/* Sets the item's size (Sep 0) or band (Sep 1); a change moves what follows. */
static void _SetSize(SWIPELIST_Handle hObj, unsigned ItemIndex, int Size, int Sep) {
  SWIPELIST_OBJ Obj;
  SWIPELIST_ITEM It;
  // A negative size is refused and an equal one does nothing. Unlike SWIPELIST__CalcItemSize, this
  // can also shrink. Example: 30 to 50 moves every later item by 20.
  if (Size < 0 || !_Get(hObj, ItemIndex, &Obj, &It)) return;
  I32 *pField = Sep ? &It.SepSize : &It.Size;
  I32 Delta = Size - *pField;
  if (!Delta) return;
  *pField = Size;
  SWIPELIST__PutItem(Obj.hItemArray, ItemIndex, &It);
  _Resized(hObj, &Obj, ItemIndex, Delta);
}

void SWIPELIST_SetItemSize(SWIPELIST_Handle hObj, unsigned ItemIndex, int Size) { _SetSize(hObj, ItemIndex, Size, 0); }

int SWIPELIST_GetItemSize(SWIPELIST_Handle hObj, unsigned ItemIndex) {
  SWIPELIST_OBJ Obj;
  SWIPELIST_ITEM It;
  // -1 for a dead handle or an invalid index.
  return _Get(hObj, ItemIndex, &Obj, &It) ? It.Size : -1;
}

void SWIPELIST_SetSepSize(SWIPELIST_Handle hObj, unsigned ItemIndex, int Size) { _SetSize(hObj, ItemIndex, Size, 1); }

int SWIPELIST_GetSepSize(SWIPELIST_Handle hObj, unsigned ItemIndex) {
  SWIPELIST_OBJ Obj;
  SWIPELIST_ITEM It;
  return _Get(hObj, ItemIndex, &Obj, &It) ? It.SepSize : -1;
}

void SWIPELIST_SetSepColor(SWIPELIST_Handle hObj, unsigned ItemIndex, GUI_COLOR Color) {
  SWIPELIST_OBJ Obj;
  SWIPELIST_ITEM It;
  // A new band colour repaints only this item.
  if (!_Get(hObj, ItemIndex, &Obj, &It) || It.SepColor == Color) return;
  It.SepColor = Color;
  SWIPELIST__PutItem(Obj.hItemArray, ItemIndex, &It);
  SWIPELIST__InvalidateItem(hObj, static_cast<int>(ItemIndex));
}

GUI_COLOR SWIPELIST_GetSepColor(SWIPELIST_Handle hObj, unsigned ItemIndex) {
  SWIPELIST_OBJ Obj;
  SWIPELIST_ITEM It;
  // Returned for a dead handle or an invalid index.
  return _Get(hObj, ItemIndex, &Obj, &It) ? It.SepColor : 0x0FFFFFFFu;
}

void SWIPELIST_SetTextAlign(SWIPELIST_Handle hObj, unsigned ItemIndex, int Align) {
  SWIPELIST_OBJ Obj;
  SWIPELIST_ITEM It;
  // Alignment changes repaint only the item; they cause no relayout.
  if (!_Get(hObj, ItemIndex, &Obj, &It) || It.TextAlign == static_cast<U32>(Align)) return;
  It.TextAlign = static_cast<U32>(Align);
  SWIPELIST__PutItem(Obj.hItemArray, ItemIndex, &It);
  SWIPELIST__InvalidateItem(hObj, static_cast<int>(ItemIndex));
}

int SWIPELIST_GetTextAlign(SWIPELIST_Handle hObj, unsigned ItemIndex) {
  SWIPELIST_OBJ Obj;
  SWIPELIST_ITEM It;
  return _Get(hObj, ItemIndex, &Obj, &It) ? static_cast<int>(It.TextAlign) : -1;
}

void SWIPELIST_SetItemUserData(SWIPELIST_Handle hObj, unsigned ItemIndex, U32 UserData) {
  SWIPELIST_OBJ Obj;
  SWIPELIST_ITEM It;
  if (!_Get(hObj, ItemIndex, &Obj, &It)) return;
  // Stored without a repaint.
  It.UserData = UserData;
  SWIPELIST__PutItem(Obj.hItemArray, ItemIndex, &It);
}

U32 SWIPELIST_GetItemUserData(SWIPELIST_Handle hObj, unsigned ItemIndex) {
  SWIPELIST_OBJ Obj;
  SWIPELIST_ITEM It;
  return _Get(hObj, ItemIndex, &Obj, &It) ? It.UserData : 0;
}

/*---- Bitmaps ----*/

int SWIPELIST__SetDrawObj(SWIPELIST_Handle hObj, unsigned ItemIndex, int BitmapAlign, GUI_DRAW_HANDLE hDrawObj) {
  // Takes over hDrawObj: the previous object is freed unless it is the same one, and
  // SWIPELIST__FreeItem frees this one later. It returns 1 without change when the item is
  // invalid.
  SWIPELIST_OBJ Obj;
  SWIPELIST_ITEM It;
  if (!_Get(hObj, ItemIndex, &Obj, &It)) return 1;
  if (It.hDrawObj != hDrawObj) GUI_ALLOC_FreePtr(&It.hDrawObj);
  It.hDrawObj = hDrawObj;
  It.BitmapAlign = static_cast<U32>(BitmapAlign);
  SWIPELIST__PutItem(Obj.hItemArray, ItemIndex, &It);
  // A larger bitmap can make the item grow, and the later items move by that growth.
  int Growth = SWIPELIST__CalcItemSize(hObj, ItemIndex);
  SWIPELIST__CalcItemPos(Obj.hItemArray, static_cast<int>(ItemIndex) + 1, 0x7FFFFFFF, Growth);
  SWIPELIST__CalcVisibleItems(hObj);
  _Redraw(hObj);
  return 0;
}

void SWIPELIST_SetBitmapEx(SWIPELIST_Handle hObj, unsigned ItemIndex, int BitmapAlign, const GUI_BITMAP *pBitmap,
                           int x, int y) {
  SWIPELIST_OBJ Obj;
  SWIPELIST_ITEM It;
  if (!_Get(hObj, ItemIndex, &Obj, &It)) return;
  // The bitmap is drawn at offset x, y. When no drawing object can be created, the item keeps its
  // old bitmap.
  GUI_DRAW_HANDLE h = GUI_DRAW_BITMAP_Create(pBitmap, x, y);
  if (h) SWIPELIST__SetDrawObj(hObj, ItemIndex, BitmapAlign, h);
}

void SWIPELIST_SetBitmap(SWIPELIST_Handle hObj, unsigned ItemIndex, int BitmapAlign, const GUI_BITMAP *pBitmap) {
  SWIPELIST_SetBitmapEx(hObj, ItemIndex, BitmapAlign, pBitmap, 0, 0);
}

const GUI_BITMAP *SWIPELIST_GetBitmap(SWIPELIST_Handle hObj, unsigned ItemIndex) {
  SWIPELIST_OBJ Obj;
  SWIPELIST_ITEM It;
  return _Get(hObj, ItemIndex, &Obj, &It) ? GUI_DRAW__GetBitmap(It.hDrawObj) : NULL;
}

/*---- Widget-wide properties ----*/

void SWIPELIST_SetFont(SWIPELIST_Handle hObj, unsigned Index, const GUI_FONT *pFont) {
  SWIPELIST_OBJ *p = SWIPELIST__LockH(hObj);
  if (!p) return;
  // Indices 0 to 2 only. The value is written under the lock, and the lock is released before
  // _Relayout, which locks again.
  int Changed = Index < 3 && p->Props.apFont[Index] != pFont;
  if (Changed) p->Props.apFont[Index] = pFont;
  UNLOCK(p);
  if (Changed) _Relayout(hObj);
}

const GUI_FONT *SWIPELIST_GetFont(SWIPELIST_Handle hObj, unsigned Index) {
  SWIPELIST_OBJ Obj;
  return (Index < 3 && _GetObj(hObj, &Obj)) ? Obj.Props.apFont[Index] : NULL;
}

/* Sets one colour of an array; redraws when it changed. */
static void _SetColor(SWIPELIST_Handle hObj, unsigned Index, GUI_COLOR Color, int Bk) {
  SWIPELIST_OBJ *p = SWIPELIST__LockH(hObj);
  if (!p) return;
  GUI_COLOR *pc = Bk ? p->Props.aBkColor : p->Props.aTextColor;
  // 3 background and 5 text colours; other indices are ignored. The window is redrawn only on a
  // change.
  int Changed = Index < (Bk ? 3u : 5u) && pc[Index] != Color;
  if (Changed) pc[Index] = Color;
  UNLOCK(p);
  if (Changed) _Redraw(hObj);
}

void SWIPELIST_SetTextColor(SWIPELIST_Handle hObj, unsigned Index, GUI_COLOR Color) { _SetColor(hObj, Index, Color, 0); }
void SWIPELIST_SetBkColor(SWIPELIST_Handle hObj, unsigned Index, GUI_COLOR Color) { _SetColor(hObj, Index, Color, 1); }

GUI_COLOR SWIPELIST_GetTextColor(SWIPELIST_Handle hObj, unsigned Index) {
  SWIPELIST_OBJ Obj;
  return (Index < 5 && _GetObj(hObj, &Obj)) ? Obj.Props.aTextColor[Index] : 0x0FFFFFFFu;
}

GUI_COLOR SWIPELIST_GetBkColor(SWIPELIST_Handle hObj, unsigned Index) {
  SWIPELIST_OBJ Obj;
  return (Index < 3 && _GetObj(hObj, &Obj)) ? Obj.Props.aBkColor[Index] : 0x0FFFFFFFu;
}

void SWIPELIST_SetBorderSize(SWIPELIST_Handle hObj, unsigned Index, int Size) {
  SWIPELIST_OBJ *p = SWIPELIST__LockH(hObj);
  if (!p) return;
  // Indices 0 and 1 take width from the text wrap, 2 and 3 add to the height. Any change lays out
  // every item again.
  int Changed = Index < 4 && Size >= 0 && p->Props.aBorderSize[Index] != Size;
  if (Changed) p->Props.aBorderSize[Index] = Size;
  UNLOCK(p);
  if (Changed) _Relayout(hObj);
}

int SWIPELIST_GetBorderSize(SWIPELIST_Handle hObj, unsigned Index) {
  SWIPELIST_OBJ Obj;
  return (Index < 4 && _GetObj(hObj, &Obj)) ? Obj.Props.aBorderSize[Index] : -1;
}

void SWIPELIST_SetBitmapSpace(SWIPELIST_Handle hObj, int Size) {
  SWIPELIST_OBJ *p = SWIPELIST__LockH(hObj);
  if (!p) return;
  // A change alters the width beside bitmaps, so every item is laid out again.
  int Changed = Size >= 0 && p->Props.BitmapSpace != Size;
  if (Changed) p->Props.BitmapSpace = Size;
  UNLOCK(p);
  if (Changed) _Relayout(hObj);
}

int SWIPELIST_GetBitmapSpace(SWIPELIST_Handle hObj) {
  SWIPELIST_OBJ Obj;
  return _GetObj(hObj, &Obj) ? Obj.Props.BitmapSpace : -1;
}

int SWIPELIST_SetThreshold(SWIPELIST_Handle hObj, int Threshold) {
  // Returns the previous value, or -1 for values below 1 or a dead handle.
  if (Threshold < 1) return -1;
  SWIPELIST_OBJ *p = SWIPELIST__LockH(hObj);
  if (!p) return -1;
  int Old = p->Props.Threshold;
  p->Props.Threshold = Threshold;
  UNLOCK(p);
  return Old;
}

int SWIPELIST_GetThreshold(SWIPELIST_Handle hObj) {
  SWIPELIST_OBJ Obj;
  return _GetObj(hObj, &Obj) ? Obj.Props.Threshold : -1;
}

void SWIPELIST_SetOwnerDraw(SWIPELIST_Handle hObj, WIDGET_DRAW_ITEM_FUNC *pfDrawItem) {
  SWIPELIST_OBJ *p = SWIPELIST__LockH(hObj);
  if (!p) return;
  // NULL sets SWIPELIST_OwnerDraw again.
  p->pfDrawItem = pfDrawItem ? pfDrawItem : SWIPELIST_OwnerDraw;
  UNLOCK(p);
  _Redraw(hObj);
}

int SWIPELIST_SetUserData(SWIPELIST_Handle hObj, const void *pSrc, int NumBytes) {
  // The user bytes follow the list's object in the window's memory; a zero handle gives 0.
  return hObj ? WM__SetUserDataEx(hObj, pSrc, NumBytes, sizeof(SWIPELIST_OBJ)) : 0;
}

int SWIPELIST_GetUserData(SWIPELIST_Handle hObj, void *pDest, int NumBytes) {
  return hObj ? WM__GetUserDataEx(hObj, pDest, NumBytes, sizeof(SWIPELIST_OBJ)) : 0;
}

/*---- Attached windows ----*/

/* Non-zero when hWin is hObj or one of its ancestors (attaching it would make a cycle). */
static int _IsSelfOrAncestor(WM_HWIN hWin, WM_HWIN hObj) {
  // Walks from hObj up through its parents.
  for (WM_HWIN h = hObj; h; h = WM_GetParent(h)) {
    if (h == hWin) return 1;
  }
  return 0;
}

int SWIPELIST_ItemAttachWindow(SWIPELIST_Handle hObj, unsigned ItemIndex, WM_HWIN hWin, int x, int y) {
  SWIPELIST_OBJ Obj;
  SWIPELIST_ITEM It;
  // Returns 1 without change for a NULL or dead window, an invalid item, a window that is already
  // a child of the list, or the list itself or one of its ancestors.
  if (!hWin || !WM_IsWindow(hWin) || !_Get(hObj, ItemIndex, &Obj, &It)) return 1;
  if (WM_GetParent(hWin) == hObj || _IsSelfOrAncestor(hWin, hObj)) return 1;
  int xSize = WM_GetWindowSizeX(hObj), w = WM_GetWindowSizeX(hWin), h = WM_GetWindowSizeY(hWin);
  // The window must be smaller than the item and narrower than the list, and the item may hold at
  // most MAX_WIN entries.
  if (h >= It.Size || w >= xSize || GUI_ARRAY_GetNumItems(It.hWinArray) >= MAX_WIN) return 1;
  if (x + w >= xSize) x = xSize - w;
  // Example: item Size 40, window 20 high at y 30 is moved to y 20.
  if (y + h >= It.Size) y = It.Size - h;
  SWIPELIST_WIN Entry = {hWin, x, y};
  // The entry is stored before the window is moved under the list, so a failed add leaves the
  // window where it was.
  if (GUI_ARRAY_AddItem(It.hWinArray, &Entry, sizeof(Entry))) return 1;
  WM_AttachWindow(hWin, hObj);
  // Outside the visible range the window is hidden; inside it the window goes to its place along
  // the scrolling axis.
  if (static_cast<int>(ItemIndex) < Obj.FirstVisible || static_cast<int>(ItemIndex) > Obj.LastVisible) {
    WM_HideWindow(hWin);
  } else if (Obj.Props.Flags & 1u) {
    WM_MoveChildTo(hWin, x, Obj.ScrollPos + It.Pos + y);
  } else {
    WM_MoveChildTo(hWin, Obj.ScrollPos + It.Pos + x, y);
  }
  return 0;
}

/* Index of the item holding hWin and of its entry, -1 when none. */
static int _FindWin(const SWIPELIST_OBJ *pObj, WM_HWIN hWin, int *pEntry) {
  // Returns the first match in item order.
  int n = static_cast<int>(GUI_ARRAY_GetNumItems(pObj->hItemArray));
  for (int i = 0; i < n; i++) {
    SWIPELIST_ITEM It;
    if (!SWIPELIST__GetItem(pObj->hItemArray, static_cast<unsigned>(i), &It)) continue;
    int m = static_cast<int>(GUI_ARRAY_GetNumItems(It.hWinArray));
    for (int k = 0; k < m; k++) {
      SWIPELIST_WIN *p = static_cast<SWIPELIST_WIN *>(GUI_ARRAY_GetpItemLocked(It.hWinArray, static_cast<unsigned>(k)));
      int Found = p->hWin == hWin;
      UNLOCK(p);
      if (Found) {
        *pEntry = k;
        return i;
      }
    }
  }
  return -1;
}

void SWIPELIST_ItemDetachWindow(SWIPELIST_Handle hObj, WM_HWIN hWin) {
  SWIPELIST_OBJ Obj;
  SWIPELIST_ITEM It;
  int k;
  if (!hWin || !_GetObj(hObj, &Obj)) return;
  int i = _FindWin(&Obj, hWin, &k);
  if (i < 0 || !SWIPELIST__GetItem(Obj.hItemArray, static_cast<unsigned>(i), &It)) return;
  // An unknown window is ignored. Otherwise its entry is removed before the window is detached.
  GUI_ARRAY_DeleteItem(It.hWinArray, static_cast<unsigned>(k));
  WM_DetachWindow(hWin);
}

void SWIPELIST_SetAttachedWindowPos(SWIPELIST_Handle hObj, WM_HWIN hWin, int x, int y) {
  SWIPELIST_OBJ Obj;
  SWIPELIST_ITEM It;
  int k;
  // Only windows whose parent is the list can be moved.
  if (!hWin || !_GetObj(hObj, &Obj) || WM_GetParent(hWin) != hObj) return;
  int i = _FindWin(&Obj, hWin, &k);
  if (i < 0 || !SWIPELIST__GetItem(Obj.hItemArray, static_cast<unsigned>(i), &It)) return;
  int xSize = WM_GetWindowSizeX(hObj), w = WM_GetWindowSizeX(hWin), h = WM_GetWindowSizeY(hWin);
  // Unlike attaching, a window exactly as large as the item is accepted, with its offset then
  // clamped to 0.
  if (w > xSize || h > It.Size) return;
  if (x + w >= xSize) x = xSize - w;
  if (y + h >= It.Size) y = It.Size - h;
  SWIPELIST_WIN *p = static_cast<SWIPELIST_WIN *>(GUI_ARRAY_GetpItemLocked(It.hWinArray, static_cast<unsigned>(k)));
  p->x = x;
  p->y = y;
  UNLOCK(p);
  // Moves every window of the item, not only this one, and prunes dead entries.
  _ForEachWin(hObj, It.hWinArray, 2, It.Pos, Obj.ScrollPos, Obj.Props.Flags & 1u);
}

/*---- Creation ----*/

SWIPELIST_Handle SWIPELIST_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int WinFlags,
                                      int ExFlags, int Id, int NumExtraBytes) {
  (void)ExFlags;
  if (NumExtraBytes < 0) NumExtraBytes = 0;
  // Vertical motion is always added to the window flags, and the extra bytes follow the object.
  WM_HWIN hObj = WM_CreateWindowAsChild(x0, y0, xSize, ySize, hParent, static_cast<U32>(WinFlags) | WM_CF_MOTION_Y,
                                        SWIPELIST_Callback, static_cast<int>(sizeof(SWIPELIST_OBJ)) + NumExtraBytes);
  if (!hObj) return 0;
  GUI_ARRAY hItems = GUI_ARRAY_Create();
  // Without an item array the window is deleted again and 0 is returned.
  if (!hItems) {
    WM_DeleteWindow(hObj);
    return 0;
  }
  SWIPELIST_OBJ *p = SWIPELIST__LockH(hObj);
  WIDGET__Init(&p->Widget, Id, 0);
  p->Props = SWIPELIST__DefaultProps;
  p->hItemArray = hItems;
  p->FirstVisible = 0;
  // An empty list has the range 0 to -1 and no selection.
  p->LastVisible = -1;
  p->Sel = -1;
  p->pfDrawItem = SWIPELIST_OwnerDraw;
  UNLOCK(p);
  // Motion support is turned on in the window manager for every list created.
  WM_MOTION_Enable(1);
  return hObj;
}

SWIPELIST_Handle SWIPELIST_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int WinFlags, int ExFlags,
                                    int Id) {
  return SWIPELIST_CreateUser(x0, y0, xSize, ySize, hParent, WinFlags, ExFlags, Id, 0);
}

SWIPELIST_Handle SWIPELIST_CreateAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int Id, int Flags) {
  return SWIPELIST_CreateUser(x0, y0, xSize, ySize, hParent, Flags, 0, Id, 0);
}

SWIPELIST_Handle SWIPELIST_CreateIndirect(const GUI_WIDGET_CREATE_INFO *pCreateInfo, WM_HWIN hWinParent, int x0, int y0,
                                          WM_CALLBACK *cb) {
  (void)cb;
  if (!pCreateInfo) return 0;
  // The dialog position is offset by x0 and y0. Para goes to ExFlags, which is not used; the
  // callback argument is not used either.
  return SWIPELIST_CreateUser(pCreateInfo->x0 + x0, pCreateInfo->y0 + y0, pCreateInfo->xSize, pCreateInfo->ySize,
                              hWinParent, pCreateInfo->Flags, static_cast<int>(pCreateInfo->Para), pCreateInfo->Id,
                              static_cast<int>(pCreateInfo->NumExtraBytes));
}
