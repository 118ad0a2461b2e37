/*
 * Header: columns in a dynamic array (each record carries its text) and a plain skin
 * (grey face, texts within the default borders, a line after each column).
 */
#include <stddef.h>
#include <string.h>

#include "GUI.h"
#include "HEADER.h"
#include "sim_internal.h"

// Horizontal inset of each column's text, restored by SIM__ResetHeader.
int HEADER__DefaultBorderH = 2;
int HEADER__DefaultBorderV = 0;

static HEADER_OBJ *_Lock(HEADER_Handle h) {
  return WM_IsWindow(h) ? static_cast<HEADER_OBJ *>(GUI_ALLOC_LockH(h)) : NULL;
}
#define UNLOCK(p) GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&(p)))

static void _PlainPaint(WM_HWIN h) {
  HEADER_OBJ *p = _Lock(h);
  if (!p) return;
  // Works on a copy, so the object is unlocked while drawing.
  HEADER_OBJ Obj = *p;
  UNLOCK(p);
  GUI_SetBkColor(SIM__ColorOut(0xD0D0D0));
  GUI_Clear();
  GUI_SetFont(Obj.pFont);
  GUI_SetTextMode(GUI_TM_TRANS);
  // x starts at -ScrollPos. With ScrollPos 30 and widths 50 and 40, the first column spans -30 to
  // 19 with its line at 19, and the second spans 20 to 59.
  int n = static_cast<int>(GUI_ARRAY_GetNumItems(Obj.hColumns)), x = -Obj.ScrollPos, ySize = WM_GetWindowSizeY(h);
  for (int i = 0; i < n; i++) {
    HEADER_COLUMN *c = static_cast<HEADER_COLUMN *>(GUI_ARRAY_GetpItemLocked(Obj.hColumns, static_cast<unsigned>(i)));
    // With BorderH 2, the text rectangle runs from x + 2 to x + Width - 3.
    GUI_RECT r = {static_cast<I16>(x + HEADER__DefaultBorderH), static_cast<I16>(HEADER__DefaultBorderV),
                  static_cast<I16>(x + c->Width - 1 - HEADER__DefaultBorderH),
                  static_cast<I16>(ySize - 1 - HEADER__DefaultBorderV)};
    GUI_SetColor(Obj.TextColor);
    GUI_DispStringInRect(c->acText, &r, c->Align);
    GUI_SetColor(SIM__ColorOut(0x808080));
    GUI_DrawVLine(x + c->Width - 1, 0, ySize - 1);
    x += c->Width;
    // Each column is unlocked after use, and x has already moved past it.
    UNLOCK(c);
  }
}

static const WIDGET_SKIN _SkinPlain = {_PlainPaint, NULL, NULL};
const WIDGET_SKIN *HEADER__pSkinDefault = &_SkinPlain;

static void _OnDelete(HEADER_Handle h) {
  HEADER_OBJ *p = _Lock(h);
  if (!p) return;
  int n = static_cast<int>(GUI_ARRAY_GetNumItems(p->hColumns));
  for (int i = 0; i < n; i++) {
    HEADER_COLUMN *c = static_cast<HEADER_COLUMN *>(GUI_ARRAY_GetpItemLocked(p->hColumns, static_cast<unsigned>(i)));
    // Each column's draw object is freed before the array that holds the column records.
    GUI_ALLOC_FreePtr(&c->hDrawObj);
    UNLOCK(c);
  }
  GUI_ARRAY_Delete(p->hColumns);
  p->hColumns = 0;
  UNLOCK(p);
}

void HEADER_Callback(WM_MESSAGE *pMsg) {
  // WM_DELETE is handled here and not handed to the skin callback.
  if (pMsg->MsgId == WM_DELETE) {
    _OnDelete(pMsg->hWin);
    return;
  }
  SIM__SkinCallback(pMsg, offsetof(HEADER_OBJ, pSkin));
}

void HEADER_SetSkin(HEADER_Handle h, const WIDGET_SKIN *pSkin) {
  SIM__SetSkin(h, offsetof(HEADER_OBJ, pSkin), pSkin, &_SkinPlain);
}

HEADER_Handle HEADER_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int WinFlags, int ExFlags,
                              int Id) {
  (void)ExFlags;
  // The array is made first, and deleted again if the window cannot be created.
  GUI_ARRAY hColumns = GUI_ARRAY_Create();
  if (!hColumns) return 0;
  HEADER_Handle h = WM_CreateWindowAsChild(x0, y0, xSize, ySize, hParent, static_cast<U32>(WinFlags), HEADER_Callback,
                                           static_cast<int>(sizeof(HEADER_OBJ)));
  if (!h) {
    GUI_ARRAY_Delete(hColumns);
    return 0;
  }
  HEADER_OBJ *p = _Lock(h);
  WIDGET__Init(&p->Widget, Id, 0);
  p->hColumns = hColumns;
  p->pFont = &GUI_Font13_1;
  // -1 means no column is marked as sorted.
  p->Sel = -1;
  UNLOCK(p);
  // The skin is set only after the object is fully initialised.
  HEADER_SetSkin(h, HEADER__pSkinDefault);
  return h;
}

int HEADER_AddItem(HEADER_Handle h, int Width, const char *s, int Align) {
  HEADER_OBJ *p = _Lock(h);
  if (!p) return 1;
  GUI_ARRAY hColumns = p->hColumns;
  UNLOCK(p);
  // A null text is stored as an empty string.
  if (!s) s = "";
  size_t Len = strlen(s);
  // The record holds the fixed fields plus the text and its terminator, never less than
  // sizeof(HEADER_COLUMN). For "Name" that is offsetof(acText) + 5.
  int Size = static_cast<int>(offsetof(HEADER_COLUMN, acText) + Len + 1);
  if (Size < static_cast<int>(sizeof(HEADER_COLUMN))) Size = sizeof(HEADER_COLUMN);
  int r = GUI_ARRAY_AddItem(hColumns, NULL, Size);
  if (r) return r;
  // The column just added is the last item.
  HEADER_COLUMN *c = static_cast<HEADER_COLUMN *>(GUI_ARRAY_GetpItemLocked(hColumns, GUI_ARRAY_GetNumItems(hColumns) - 1));
  c->Width = Width;
  c->Align = Align;
  memcpy(c->acText, s, Len + 1);
  UNLOCK(c);
  WM_InvalidateWindow(h);
  return 0;
}

/* Locked column (NULL for a bad index). */
static HEADER_COLUMN *_LockColumn(HEADER_Handle h, unsigned Index) {
  HEADER_OBJ *p = _Lock(h);
  if (!p) return NULL;
  GUI_ARRAY hColumns = p->hColumns;
  UNLOCK(p);
  return static_cast<HEADER_COLUMN *>(GUI_ARRAY_GetpItemLocked(hColumns, Index));
}

int HEADER_GetNumItems(HEADER_Handle h) {
  HEADER_OBJ *p = _Lock(h);
  if (!p) return 0;
  int n = static_cast<int>(GUI_ARRAY_GetNumItems(p->hColumns));
  UNLOCK(p);
  return n;
}

void HEADER_SetItemWidth(HEADER_Handle h, unsigned Index, int Width) {
  HEADER_COLUMN *c = _LockColumn(h, Index);
  if (!c) return;
  // Negative widths are stored as 0.
  c->Width = Width < 0 ? 0 : Width;
  UNLOCK(c);
  WM_InvalidateWindow(h);
}

int HEADER_GetItemWidth(HEADER_Handle h, unsigned Index) {
  HEADER_COLUMN *c = _LockColumn(h, Index);
  if (!c) return 0;
  int w = c->Width;
  UNLOCK(c);
  return w;
}

void HEADER_SetBitmap(HEADER_Handle h, unsigned Index, const GUI_BITMAP *pBitmap) {
  HEADER_COLUMN *c = _LockColumn(h, Index);
  if (!c) return;
  UNLOCK(c);
  // The draw object is created with no column locked; the column is then locked again to free the
  // old object and install the new one.
  GUI_DRAW_HANDLE hNew = GUI_DRAW_BITMAP_Create(pBitmap, 0, 0);
  if (!hNew) return;
  c = _LockColumn(h, Index);
  GUI_ALLOC_FreePtr(&c->hDrawObj);
  c->hDrawObj = hNew;
  UNLOCK(c);
  WM_InvalidateWindow(h);
}

/* Field 0 scroll, 1 fixed, 2 sorted column and direction, 3 text colour, 4 font. */
static void _Set(HEADER_Handle h, int Which, I32 a, I32 b, const GUI_FONT *pFont) {
  HEADER_OBJ *p = _Lock(h);
  if (!p) return;
  switch (Which) {
    case 0: p->ScrollPos = a; break;
    // Negative counts become 0.
    case 1: p->Fixed = a < 0 ? 0 : a; break;
    // The comma expression sets both fields.
    case 2: p->Sel = a, p->DirIndicator = b; break;
    case 3: p->TextColor = static_cast<GUI_COLOR>(a); break;
    default: p->pFont = pFont; break;
  }
  UNLOCK(p);
  WM_InvalidateWindow(h);
}

void HEADER_SetScrollPos(HEADER_Handle h, int ScrollPos) { _Set(h, 0, ScrollPos, 0, NULL); }
void HEADER_SetFixed(HEADER_Handle h, int NumFixed) { _Set(h, 1, NumFixed, 0, NULL); }
void HEADER_SetDirIndicator(HEADER_Handle h, int Column, int Reverse) { _Set(h, 2, Column, Reverse, NULL); }
void HEADER_SetTextColor(HEADER_Handle h, GUI_COLOR Color) { _Set(h, 3, static_cast<I32>(Color), 0, NULL); }
void HEADER_SetFont(HEADER_Handle h, const GUI_FONT *pFont) { _Set(h, 4, 0, 0, pFont); }

// Restores the default skin and borders that later headers start from.
void SIM__ResetHeader(void) {
  HEADER__pSkinDefault = &_SkinPlain;
  HEADER__DefaultBorderH = 2;
  HEADER__DefaultBorderV = 0;
}

void HEADER_SetTextAlign(HEADER_Handle h, unsigned Index, int Align) {
  HEADER_COLUMN *c = _LockColumn(h, Index);
  if (!c) return;
  c->Align = Align;
  UNLOCK(c);
  WM_InvalidateWindow(h);
}
