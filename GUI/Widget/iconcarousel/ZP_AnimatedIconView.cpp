/*
 * Animated icon view: creation, items, labels, appearance and the grid arithmetic.
 */
#include <stddef.h>
#include <string.h>

#include "BUTTON.h"
#include "ZP_AnimatedIconView_Private.h"

// Each creation copies these defaults into its own Props, so changing this object later affects
// only views created afterwards. The fields in order are two fonts, three background and four text
// colours, frame 5/5, space 5/5, TextAlign 6, and IconAlign 0, which the header's bit layout
// treats as centred.
ICONVIEW_PROPS_ZP ICONVIEW__DefaultProps_ZP = {
    &GUI_Font13_1, &GUI_Font13_1, {0xFFFFFFFFu, 0xFF0000FFu, 0x00C0C0C0u},
    {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF808080u, 0xFF808080u}, 5, 5, 5, 5, 6, 0, 0};

// Passes the address of the pointer variable, cast to void **, so one macro works for object and
// item pointers alike.
#define UNLOCK(p) GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&(p)))

/* Takes the GUI lock for the life of a public call. */
namespace {
// Scoped lock: the destructor unlocks on every return path, including the early returns after
// failed checks.
struct Locked {
  Locked() { GUI_Lock(); }
  ~Locked() { GUI_Unlock(); }
};
}  // namespace

// Refuses a zero handle or one that is no longer a window with NULL. Every non-NULL result is
// locked and must be released with UNLOCK.
ZP_ICONVIEW_OBJ *ZP_AnimatedIconView__Lock(WM_HWIN hObj) {
  return (hObj && WM_IsWindow(hObj)) ? static_cast<ZP_ICONVIEW_OBJ *>(GUI_ALLOC_LockH(hObj)) : NULL;
}

// Copies the object into *pObj and unlocks at once, so callers can read fields without holding the
// memory locked. Writes to the copy are lost. Returns 0 when the handle is invalid.
static int _GetObj(WM_HWIN hObj, ZP_ICONVIEW_OBJ *pObj) {
  ZP_ICONVIEW_OBJ *p = ZP_AnimatedIconView__Lock(hObj);
  if (!p) return 0;
  *pObj = *p;
  UNLOCK(p);
  return 1;
}

/*---- Grid ----*/

void ZP_AnimatedIconView__GetGrid(WM_HWIN hObj, const ZP_ICONVIEW_OBJ *pObj, ZP_ICONVIEW_GRID *pGrid) {
  // Only the left and top margins are subtracted. Example: width 300, FrameX 5, item 60 wide,
  // SpaceX 5 gives W 295 and dx 65, so 4 columns. With 10 items and 8 per page, NumPages is
  // (10+7)/8 = 2.
  I32 dx = pObj->xSizeItem + pObj->Props.SpaceX, dy = pObj->ySizeItem + pObj->Props.SpaceY;
  I32 W = WM_GetWindowSizeX(hObj) - pObj->Props.FrameX, H = WM_GetWindowSizeY(hObj) - pObj->Props.FrameY;
  pGrid->Cols = (dx > 0 && W > 0) ? static_cast<int>(W / dx) : 0;
  pGrid->Rows = (dy > 0 && H > 0) ? static_cast<int>(H / dy) : 0;
  pGrid->PerPage = pGrid->Cols * pGrid->Rows;
  int n = static_cast<int>(GUI_ARRAY_GetNumItems(pObj->hItems));
  pGrid->NumPages = pGrid->PerPage > 0 ? (n + pGrid->PerPage - 1) / pGrid->PerPage : 1;
  // No items, or a grid with no room (PerPage 0), still counts as one page, so Page - 1 never goes
  // below 0.
  if (pGrid->NumPages < 1) pGrid->NumPages = 1;
}

// Cells on other pages can lie far outside the window, so coordinates are clamped to ±0x3FFF to
// stay within I16.
static I16 _Clip16(I32 v) { return static_cast<I16>(v < -0x3FFF ? -0x3FFF : (v > 0x3FFF ? 0x3FFF : v)); }

// Rows above the current page get negative y and later rows lie below the window. Example: 4
// columns, 2 rows, Page 1, Index 9 gives r 2 and c 1, so y0 = FrameY and x0 = FrameX + dx. The
// index is not checked against the item count.
int ZP_AnimatedIconView__GetCell(WM_HWIN hObj, const ZP_ICONVIEW_OBJ *pObj, int Index, GUI_RECT *pRect) {
  ZP_ICONVIEW_GRID G;
  ZP_AnimatedIconView__GetGrid(hObj, pObj, &G);
  if (Index < 0 || G.Cols <= 0 || G.Rows <= 0) return 0;
  I32 r = Index / G.Cols, c = Index - G.Cols * r;
  I32 x0 = pObj->Props.FrameX + c * (pObj->xSizeItem + pObj->Props.SpaceX);
  I32 y0 = pObj->Props.FrameY + (r - static_cast<I32>(pObj->Page) * G.Rows) * (pObj->ySizeItem + pObj->Props.SpaceY);
  pRect->x0 = _Clip16(x0);
  pRect->y0 = _Clip16(y0);
  pRect->x1 = _Clip16(x0 + pObj->xSizeItem - 1);
  pRect->y1 = _Clip16(y0 + pObj->ySizeItem - 1);
  return 1;
}

// Index -1 (no selection) does nothing, because GetCell refuses negative indexes.
static void _InvalidateItem(WM_HWIN hObj, int Index) {
  ZP_ICONVIEW_OBJ Obj;
  GUI_RECT r;
  if (_GetObj(hObj, &Obj) && ZP_AnimatedIconView__GetCell(hObj, &Obj, Index, &r)) WM_InvalidateRect(hObj, &r);
}

// Sel is not range-checked. The object is unlocked before invalidating and notifying. Setting the
// same value changes nothing and sends no notification.
void ZP_AnimatedIconView__SetSel(WM_HWIN hObj, int Sel) {
  ZP_ICONVIEW_OBJ *p = ZP_AnimatedIconView__Lock(hObj);
  if (!p) return;
  int Old = p->Sel;
  p->Sel = Sel;
  UNLOCK(p);
  if (Old == Sel) return;
  _InvalidateItem(hObj, Old);
  _InvalidateItem(hObj, Sel);
  WM_NotifyParent(hObj, WM_NOTIFICATION_SEL_CHANGED);
}

/*---- Paging buttons ----*/

static void _PaintButton(int xCircle, const char *s, int xText) {
  GUI_SetBkColor(0xFFFFFFFFu);
  GUI_Clear();
  GUI_SetColor(0xFF39A9DCu);
  GUI_AA_FillCircle(xCircle, 50, 50);
  GUI_SetColor(0xFFFFFFFFu);
  GUI_SetBkColor(0xFF39A9DCu);
  const GUI_FONT *pOld = GUI_SetFont(&GUI_Font16B_1);
  GUI_DispStringAt(s, xText, 25);
  GUI_SetFont(pOld);
}

// Only painting is replaced; every other message goes to BUTTON_Callback, so pressing and focus
// still behave as for a button.
static void _cbButtonNext(WM_MESSAGE *pMsg) {
  if (pMsg->MsgId == WM_PAINT) {
    _PaintButton(50, "Next >", 15);
  } else {
    BUTTON_Callback(pMsg);
  }
}

static void _cbButtonBack(WM_MESSAGE *pMsg) {
  if (pMsg->MsgId == WM_PAINT) {
    _PaintButton(10, "< Back", 5);
  } else {
    BUTTON_Callback(pMsg);
  }
}

/* Creates or deletes one button so that it exists exactly when Want says. */
static void _SyncButton(WM_HWIN hObj, int Id, int Want) {
  WM_HWIN hButton = WM_GetDialogItem(hObj, Id);
  if (!Want) {
    if (hButton) WM_DeleteWindow(hButton);
    return;
  }
  if (hButton) return;
  int W = WM_GetWindowSizeX(hObj), H = WM_GetWindowSizeY(hObj);
  int Next = Id == ZP_ANIMATEDICONVIEW_ID_NEXT;
  hButton = BUTTON_CreateAsChild(Next ? W - 60 : 0, H - 60, 60, 60, hObj, Id, Next ? 0x80002 : 2);
  if (!hButton) return;
  WIDGET_SetFocusable(hButton, 1);
  WM_SetCallback(hButton, Next ? _cbButtonNext : _cbButtonBack);
}

// Next exists while a later page exists and Back while Page > 0. Example: 2 pages on page 0 gives
// Next only.
void ZP_AnimatedIconView__SyncButtons(WM_HWIN hObj) {
  ZP_ICONVIEW_OBJ Obj;
  if (!_GetObj(hObj, &Obj)) return;
  ZP_ICONVIEW_GRID G;
  ZP_AnimatedIconView__GetGrid(hObj, &Obj, &G);
  _SyncButton(hObj, ZP_ANIMATEDICONVIEW_ID_NEXT, Obj.Page < G.NumPages - 1);
  _SyncButton(hObj, ZP_ANIMATEDICONVIEW_ID_BACK, Obj.Page > 0);
}

/*---- Creation ----*/

WM_HWIN ZP_AnimatedIconView_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int WinFlags,
                                       int ExFlags, int Id, int xSizeItem, int ySizeItem, int NumExtraBytes,
                                       int Period, int NumFrames) {
  Locked L;
  // Extra bytes are reserved after the object for SetUserData and GetUserData, which use
  // sizeof(ZP_ICONVIEW_OBJ) as their offset.
  if (NumExtraBytes < 0) NumExtraBytes = 0;
  WM_HWIN hObj = WM_CreateWindowAsChild(x0, y0, xSize, ySize, hParent, static_cast<U32>(WinFlags),
                                        ZP_AnimatedIconView_Callback,
                                        static_cast<int>(sizeof(ZP_ICONVIEW_OBJ)) + NumExtraBytes);
  if (!hObj) return 0;
  GUI_ARRAY hItems = GUI_ARRAY_Create();
  // The window is deleted again so that a failed item array leaves nothing allocated.
  if (!hItems) {
    WM_DeleteWindow(hObj);
    return 0;
  }
  ZP_ICONVIEW_OBJ *p = ZP_AnimatedIconView__Lock(hObj);
  WIDGET__Init(&p->Widget, Id, WIDGET_STATE_FOCUSSABLE);
  p->Widget.pEffect = &WIDGET_Effect_None;
  p->Props = ICONVIEW__DefaultProps_ZP;
  p->hItems = hItems;
  // Starting at -1 makes the SetSel(0) below a real change, so the parent receives the selection
  // notification and cell 0 is invalidated.
  p->Sel = -1;
  p->xSizeItem = xSizeItem;
  p->ySizeItem = ySizeItem;
  p->Flags = static_cast<U32>(ExFlags);
  p->Period = Period;
  p->NumFrames = NumFrames < 1 ? 1 : NumFrames;
  p->NotPressed = 1;
  UNLOCK(p);
  ZP_AnimatedIconView__SetSel(hObj, 0);
  // Returns 0 if the window no longer exists after that notification.
  return WM_IsWindow(hObj) ? hObj : 0;
}

WM_HWIN ZP_AnimatedIconView_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int WinFlags,
                                     int ExFlags, int Id, int xSizeItem, int ySizeItem, int Period,
                                     int NumFrames) {
  return ZP_AnimatedIconView_CreateUser(x0, y0, xSize, ySize, hParent, WinFlags, ExFlags, Id, xSizeItem,
                                        ySizeItem, 0, Period, NumFrames);
}

// cb is ignored. Example: Para 0x00500040 gives items 64 wide and 80 high.
WM_HWIN ZP_AnimatedIconView_CreateIndirect(const GUI_WIDGET_CREATE_INFO *pCreateInfo, WM_HWIN hParent, int x0,
                                           int y0, WM_CALLBACK *cb, int Period, int NumFrames) {
  (void)cb;
  if (!pCreateInfo) return 0;
  U32 Para = static_cast<U32>(pCreateInfo->Para);
  return ZP_AnimatedIconView_CreateUser(pCreateInfo->x0 + x0, pCreateInfo->y0 + y0, pCreateInfo->xSize,
                                        pCreateInfo->ySize, hParent, pCreateInfo->Flags, 0, pCreateInfo->Id,
                                        static_cast<int>(Para & 0xFFFFu), static_cast<int>(Para >> 16),
                                        static_cast<int>(pCreateInfo->NumExtraBytes), Period, NumFrames);
}

/*---- Item drawing (stored in each record) ----*/

static void _DrawBitmap(const GUI_BITMAP *pBitmap, int x, int y) { GUI_DrawBitmap(pBitmap, x, y); }

static void _GetImageSizes(const GUI_BITMAP *pBitmap, int *pxSize, int *pySize) {
  *pxSize = pBitmap->XSize;
  *pySize = pBitmap->YSize;
}

// Draws with the view's TextAlign and WrapMode into a local copy of the rectangle. Does nothing
// for an invalid handle.
static void _DrawText(WM_HWIN hObj, const GUI_RECT *pRect, const char *s) {
  ZP_ICONVIEW_OBJ Obj;
  if (!_GetObj(hObj, &Obj)) return;
  GUI_RECT r = *pRect;
  GUI_DispStringInRectWrap(s, &r, Obj.Props.TextAlign, Obj.Props.WrapMode);
}

/* Copies at most ZP_ANIMATEDICONVIEW_TEXT_MAX characters of s[0..Len). */
static void _CopyPart(char *pDest, const char *s, int Len) {
  if (Len > ZP_ANIMATEDICONVIEW_TEXT_MAX) Len = ZP_ANIMATEDICONVIEW_TEXT_MAX;
  memcpy(pDest, s, static_cast<size_t>(Len));
  pDest[Len] = 0;
}

static void _DrawDualText(WM_HWIN hObj, const GUI_RECT *pRect, const char *s) {
  ZP_ICONVIEW_OBJ Obj;
  if (!_GetObj(hObj, &Obj)) return;
  char acFirst[ZP_ANIMATEDICONVIEW_TEXT_MAX + 1], acRest[ZP_ANIMATEDICONVIEW_TEXT_MAX + 1];
  const char *pSpace = strchr(s, ' ');
  // The first part runs up to and including the first space. A leading space forms the first part
  // alone. Example: "Hello big world" splits into "Hello " and "big world". An empty text gives
  // two empty parts.
  int LenFirst = (s[0] == ' ' || !s[0]) ? (s[0] ? 1 : 0) : (pSpace ? static_cast<int>(pSpace - s) + 1 : static_cast<int>(strlen(s)));
  _CopyPart(acFirst, s, LenFirst);
  _CopyPart(acRest, s + LenFirst, static_cast<int>(strlen(s + LenFirst)));
  GUI_RECT r = *pRect;
  int Width = GUI_GetStringDistX(s);
  // Centres the whole string. Example: x0 0, x1 99, width 40 gives x0 = (99 - 40) / 2 = 29. The
  // remainder then starts right after the width of the first part.
  r.x0 = static_cast<I16>(r.x0 + (r.x1 - Width - r.x0) / 2);
  GUI_DispStringInRect(acFirst, &r, GUI_TA_BOTTOM);
  r.x0 = static_cast<I16>(r.x0 + GUI_GetStringDistX(acFirst));
  // The remainder uses the second font and text colour 3. Both settings are restored afterwards,
  // so later items start from the same state.
  const GUI_FONT *pOldFont = GUI_SetFont(Obj.Props.pFont2);
  GUI_COLOR OldColor = GUI_GetColor();
  GUI_SetColor(Obj.Props.aTextColor[3]);
  GUI_DispStringInRect(acRest, &r, GUI_TA_BOTTOM);
  GUI_SetColor(OldColor);
  GUI_SetFont(pOldFont);
}

/*---- Items ----*/

/* Stores the record (fixed part from pHead, then the text and 4 spare bytes): appended
   when Index < 0, else replacing the item. 0 or an error code. */
static int _Store(GUI_ARRAY hItems, int Index, const ZP_ICONVIEW_ITEM *pHead, const char *s) {
  if (!s) s = "";
  size_t Len = strlen(s);
  // Record size is the fixed header plus the text, its NUL and 4 spare bytes. Example: "Mail"
  // needs header + 9 bytes.
  int Size = static_cast<int>(offsetof(ZP_ICONVIEW_ITEM, acText) + Len + 1 + 4);
  void *p;
  if (Index < 0) {
    int r = GUI_ARRAY_AddItem(hItems, NULL, Size);
    if (r) return r;
    p = GUI_ARRAY_GetpItemLocked(hItems, GUI_ARRAY_GetNumItems(hItems) - 1);
  } else {
    // Replacing allocates a new record, so the caller must pass a header copied out of the old
    // one, as _SetText does. A failed SetItem returns 1.
    GUI_HMEM h = GUI_ARRAY_SetItem(hItems, static_cast<unsigned>(Index), NULL, Size);
    if (!h) return 1;
    p = GUI_ALLOC_LockH(h);
  }
  // Only the header up to acText comes from pHead. The text, including its NUL, is copied after
  // it.
  memcpy(p, pHead, offsetof(ZP_ICONVIEW_ITEM, acText));
  memcpy(static_cast<char *>(p) + offsetof(ZP_ICONVIEW_ITEM, acText), s, Len + 1);
  GUI_ALLOC_UnlockH(&p);
  return 0;
}

/* Locked item (NULL for a bad index); unlock with GUI_ALLOC_UnlockH. */
static ZP_ICONVIEW_ITEM *_LockItem(WM_HWIN hObj, int Index) {
  ZP_ICONVIEW_OBJ Obj;
  // Negative indexes are refused here. Any other index is passed on to GUI_ARRAY_GetpItemLocked.
  if (Index < 0 || !_GetObj(hObj, &Obj)) return NULL;
  return static_cast<ZP_ICONVIEW_ITEM *>(GUI_ARRAY_GetpItemLocked(Obj.hItems, static_cast<unsigned>(Index)));
}

int ZP_AnimatedIconView_AddIcon(WM_HWIN hObj, const GUI_BITMAP *const *ppBitmap1, const GUI_BITMAP *const *ppBitmap2,
                                const char *pText) {
  Locked L;
  ZP_ICONVIEW_OBJ Obj;
  if (!_GetObj(hObj, &Obj)) return 1;
  ZP_ICONVIEW_ITEM Head;
  // Zeroing makes UserData start at 0. The drawing functions are stored in each record, not in the
  // view.
  memset(&Head, 0, sizeof(Head));
  Head.pfDrawBitmap = _DrawBitmap;
  Head.pfDrawText = _DrawText;
  Head.pfDrawDualText = _DrawDualText;
  Head.pfGetImageSizes = _GetImageSizes;
  Head.ppBitmap1 = ppBitmap1;
  Head.ppBitmap2 = ppBitmap2;
  int r = _Store(Obj.hItems, -1, &Head, pText);
  if (r) return r;
  // A new item can add a page, so the paging buttons are synced before redrawing.
  ZP_AnimatedIconView__SyncButtons(hObj);
  WM_InvalidateWindow(hObj);
  return 0;
}

int ZP_AnimatedIconView_SetIcon(WM_HWIN hObj, int Index, const GUI_BITMAP *const *ppBitmap1,
                                const GUI_BITMAP *const *ppBitmap2) {
  Locked L;
  ZP_ICONVIEW_ITEM *p = _LockItem(hObj, Index);
  if (!p) return 1;
  p->ppBitmap1 = ppBitmap1;
  p->ppBitmap2 = ppBitmap2;
  UNLOCK(p);
  return 0;
}

/* Replaces the text of an item and sets the text mode of the view. */
static void _SetText(WM_HWIN hObj, int Index, const char *s, int Dual) {
  ZP_ICONVIEW_OBJ Obj;
  ZP_ICONVIEW_ITEM *p = _LockItem(hObj, Index);
  if (!p || !_GetObj(hObj, &Obj)) return;
  // The header is copied and unlocked before _Store, which replaces the whole record. The Dual
  // flag lives in the view, so it switches the mode for every item.
  ZP_ICONVIEW_ITEM Head = *p;
  UNLOCK(p);
  if (_Store(Obj.hItems, Index, &Head, s)) return;
  ZP_ICONVIEW_OBJ *po = ZP_AnimatedIconView__Lock(hObj);
  po->Dual = static_cast<U8>(Dual);
  UNLOCK(po);
  WM_InvalidateWindow(hObj);
}

void ZP_AnimatedIconView_SetItemText(WM_HWIN hObj, int Index, const char *pText) {
  Locked L;
  _SetText(hObj, Index, pText, 0);
}

void ZP_AnimatedIconView_SetDualItemText(WM_HWIN hObj, int Index, const char *pText1, const char *pText2) {
  Locked L;
  char ac[ZP_ANIMATEDICONVIEW_TEXT_MAX + 1];
  if (!pText1) pText1 = "";
  if (!pText2) pText2 = "";
  int n = 0;
  // Example: "Mail" and "Inbox" become "Mail Inbox". If the first text already fills 19
  // characters, neither the space nor the second text is added.
  for (const char *s = pText1; *s && n < ZP_ANIMATEDICONVIEW_TEXT_MAX; s++) ac[n++] = *s;
  if (n < ZP_ANIMATEDICONVIEW_TEXT_MAX) ac[n++] = ' ';
  for (const char *s = pText2; *s && n < ZP_ANIMATEDICONVIEW_TEXT_MAX; s++) ac[n++] = *s;
  ac[n] = 0;
  _SetText(hObj, Index, ac, 1);
}

int ZP_AnimatedIconView_GetItemText(WM_HWIN hObj, int Index, char *pBuffer, int MaxSize) {
  Locked L;
  ZP_ICONVIEW_ITEM *p = _LockItem(hObj, Index);
  if (!p) return -1;
  int n = 0;
  if (pBuffer && MaxSize > 0) {
    // Returns the number of characters copied, not the full length. A NULL buffer or MaxSize <= 0
    // returns 0 for an existing item.
    for (; n < MaxSize - 1 && p->acText[n]; n++) pBuffer[n] = p->acText[n];
    pBuffer[n] = 0;
  }
  UNLOCK(p);
  return n;
}

void ZP_AnimatedIconView_DeleteItem(WM_HWIN hObj, int Index) {
  Locked L;
  ZP_ICONVIEW_OBJ Obj;
  // Obj is a snapshot from before the deletion. Its Sel is still the old selection, while GetGrid
  // below counts the remaining items.
  if (Index < 0 || !_GetObj(hObj, &Obj) || static_cast<unsigned>(Index) >= GUI_ARRAY_GetNumItems(Obj.hItems)) return;
  GUI_ARRAY_DeleteItem(Obj.hItems, static_cast<unsigned>(Index));
  ZP_ICONVIEW_GRID G;
  ZP_AnimatedIconView__GetGrid(hObj, &Obj, &G);
  ZP_ICONVIEW_OBJ *p = ZP_AnimatedIconView__Lock(hObj);
  // Example: 9 items at 8 per page, on page 1; after deleting one, 8 items fit on one page, so
  // Page becomes 0.
  if (p->Page > G.NumPages - 1) p->Page = G.NumPages - 1;
  // A deleted item before the selection shifts it down by one. Deleting the selected item itself
  // skips this and clears the selection through SetSel(-1), which notifies the parent.
  if (Index < p->Sel) p->Sel--;
  UNLOCK(p);
  if (Index == Obj.Sel) ZP_AnimatedIconView__SetSel(hObj, -1);
  ZP_AnimatedIconView__SyncButtons(hObj);
  WM_InvalidateWindow(hObj);
}

// Returns -1 for an invalid handle.
int ZP_AnimatedIconView_GetNumItems(WM_HWIN hObj) {
  Locked L;
  ZP_ICONVIEW_OBJ Obj;
  return _GetObj(hObj, &Obj) ? static_cast<int>(GUI_ARRAY_GetNumItems(Obj.hItems)) : -1;
}

void ZP_AnimatedIconView_SetItemUserData(WM_HWIN hObj, int Index, U32 UserData) {
  Locked L;
  ZP_ICONVIEW_ITEM *p = _LockItem(hObj, Index);
  if (!p) return;
  p->UserData = UserData;
  UNLOCK(p);
}

U32 ZP_AnimatedIconView_GetItemUserData(WM_HWIN hObj, int Index) {
  Locked L;
  ZP_ICONVIEW_ITEM *p = _LockItem(hObj, Index);
  if (!p) return 0;
  U32 v = p->UserData;
  UNLOCK(p);
  return v;
}

int ZP_AnimatedIconView_GetSel(WM_HWIN hObj) {
  Locked L;
  ZP_ICONVIEW_OBJ Obj;
  // An invalid handle returns 0, the same value as a selection of item 0.
  return _GetObj(hObj, &Obj) ? Obj.Sel : 0;
}

void ZP_AnimatedIconView_SetSel(WM_HWIN hObj, int Sel) {
  Locked L;
  ZP_AnimatedIconView__SetSel(hObj, Sel);
}

/*---- Appearance ----*/

/* Applies pfSet to the object under the lock; redraws when it reports a change. */
template <typename F>
static void _Modify(WM_HWIN hObj, F pfSet) {
  Locked L;
  ZP_ICONVIEW_OBJ *p = ZP_AnimatedIconView__Lock(hObj);
  if (!p) return;
  ZP_ICONVIEW_OBJ Old;
  memcpy(&Old, p, sizeof(Old));
  pfSet(p);
  int Changed = memcmp(&Old, p, sizeof(Old)) != 0;
  UNLOCK(p);
  if (Changed) WM_InvalidateWindow(hObj);
}

void ZP_AnimatedIconView_SetBkColor(WM_HWIN hObj, unsigned Index, GUI_COLOR Color) {
  // Indexes 3 and above are ignored.
  _Modify(hObj, [&](ZP_ICONVIEW_OBJ *p) { if (Index < 3) p->Props.aBkColor[Index] = Color; });
}

void ZP_AnimatedIconView_SetTextColor(WM_HWIN hObj, unsigned Index, GUI_COLOR Color) {
  // Even an ignored index switches the view to single-text mode.
  _Modify(hObj, [&](ZP_ICONVIEW_OBJ *p) {
    if (Index < 4) p->Props.aTextColor[Index] = Color;
    p->Dual = 0;
  });
}

void ZP_AnimatedIconView_SetDualTextColor(WM_HWIN hObj, unsigned Index, GUI_COLOR Color, GUI_COLOR Color2) {
  // Colour 3 is always set to Color2, so Index 3 ends up holding Color2.
  _Modify(hObj, [&](ZP_ICONVIEW_OBJ *p) {
    if (Index < 4) p->Props.aTextColor[Index] = Color;
    p->Props.aTextColor[3] = Color2;
    p->Dual = 1;
  });
}

void ZP_AnimatedIconView_SetFont(WM_HWIN hObj, const GUI_FONT *pFont) {
  _Modify(hObj, [&](ZP_ICONVIEW_OBJ *p) { p->Props.pFont = pFont; });
}

void ZP_AnimatedIconView_SetDualFont(WM_HWIN hObj, const GUI_FONT *pFont, const GUI_FONT *pFont2) {
  _Modify(hObj, [&](ZP_ICONVIEW_OBJ *p) {
    p->Props.pFont = pFont;
    p->Props.pFont2 = pFont2;
  });
}

void ZP_AnimatedIconView_SetTextAlign(WM_HWIN hObj, int Align) {
  _Modify(hObj, [&](ZP_ICONVIEW_OBJ *p) { p->Props.TextAlign = Align; });
}

void ZP_AnimatedIconView_SetIconAlign(WM_HWIN hObj, int Align) {
  _Modify(hObj, [&](ZP_ICONVIEW_OBJ *p) { p->Props.IconAlign = Align; });
}

// Coordinates other than 0 and 1 leave the object unchanged, so there is no redraw.
void ZP_AnimatedIconView_SetFrame(WM_HWIN hObj, int Coord, int Value) {
  _Modify(hObj, [&](ZP_ICONVIEW_OBJ *p) {
    if (Coord == 0) p->Props.FrameX = Value;
    if (Coord == 1) p->Props.FrameY = Value;
  });
}

void ZP_AnimatedIconView_SetSpace(WM_HWIN hObj, int Coord, int Value) {
  _Modify(hObj, [&](ZP_ICONVIEW_OBJ *p) {
    if (Coord == 0) p->Props.SpaceX = Value;
    if (Coord == 1) p->Props.SpaceY = Value;
  });
}

int ZP_AnimatedIconView_SetUserData(WM_HWIN hObj, const void *pSrc, int NumBytes) {
  Locked L;
  // The user data sits after the object, at offset sizeof(ZP_ICONVIEW_OBJ). Returns 0 for a handle
  // that is not a window.
  return WM_IsWindow(hObj) ? WM__SetUserDataEx(hObj, pSrc, NumBytes, sizeof(ZP_ICONVIEW_OBJ)) : 0;
}

int ZP_AnimatedIconView_GetUserData(WM_HWIN hObj, void *pDest, int NumBytes) {
  Locked L;
  return WM_IsWindow(hObj) ? WM__GetUserDataEx(hObj, pDest, NumBytes, sizeof(ZP_ICONVIEW_OBJ)) : 0;
}
