/*
 * Flat header skin: columns from left to right, fixed columns first at their place and
 * the scrolling ones clipped to the right of them.
 */
#include "HEADER_ZPSkin.h"

#include "GUI.h"

#define SKIN_BLUE 0xFF39A9DCu
#define SKIN_WHITE 0xFFFFFFFFu

// Clamps to ±0x3FFF so far-scrolled edges fit the I16 rectangle fields without wrapping.
static I16 _C16(long v) { return static_cast<I16>(v < -0x3FFF ? -0x3FFF : (v > 0x3FFF ? 0x3FFF : v)); }

// Skips inverted ranges, which the shortened separator lines have on headers lower than 11 pixels.
static void _VLine(int x, int y0, int y1) {
  if (y0 <= y1) GUI_DrawVLine(x, y0, y1);
}

/* The sort triangle: a rows, widest 2a - 1 pixels, right end at xr, top row at y. */
static void _DrawArrow(int xr, int y, int a, int Up) {
  for (int k = 0; k < a; k++) {
    // Up 0 points down: with a 6 and xr 36, row 0 spans 26..36 and row 5 only 31.
    int Inset = Up ? a - 1 - k : k;
    GUI_DrawHLine(y + k, xr - (2 * a - 2) + Inset, xr - Inset);
  }
}

static void _DrawObj(const HEADER_COLUMN *pCol, WM_HWIN hObj, const GUI_RECT *pClip, long x, const GUI_RECT *pC) {
  int w = GUI_DRAW__GetXSize(pCol->hDrawObj), h = GUI_DRAW__GetYSize(pCol->hDrawObj);
  int Height = pC->y1 - pC->y0 + 1, dx = 0, dy = 0;
  // Align bits 0-1 select right (1) or centre (2), and bits 2-3 select bottom (4) or centre
  // (0x0C); any other value stays left or top.
  if ((pCol->Align & 3) == 1) dx = pCol->Width - w;
  if ((pCol->Align & 3) == 2) dx = (pCol->Width - w) / 2;
  if ((pCol->Align & 0x0C) == 4) dy = Height - h;
  if ((pCol->Align & 0x0C) == 0x0C) dy = (Height - h) / 2;
  GUI_RECT r = {_C16(x), pC->y0, _C16(x + pCol->Width), pC->y1};
  GUI__IntersectRect(&r, pClip);
  WM_SetUserClipRect(&r);
  GUI_DRAW__Draw(pCol->hDrawObj, hObj, static_cast<int>(x + dx), pC->y0 + dy);
  WM_SetUserClipRect(pClip);
}

static void _Paint(WM_HWIN hObj) {
  HEADER_OBJ *p = static_cast<HEADER_OBJ *>(GUI_ALLOC_LockH(hObj));
  HEADER_OBJ Obj = *p;
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
  WM_SetUserClipRect(NULL);
  GUI_SetBkColor(SKIN_BLUE);
  GUI_Clear();
  GUI_SetFont(Obj.pFont);
  GUI_SetTextMode(GUI_TM_TRANS);
  int e = Obj.Widget.pEffect ? Obj.Widget.pEffect->EffectSize : 0;
  GUI_RECT C;
  WM_GetClientRectEx(hObj, &C);
  // Triangle height: a 21-pixel header without effect gives 20 / 3 = 6; a 3-pixel one gives 0, so
  // no triangle is drawn.
  int a = (C.y1 - C.y0 - 2 * e) / 3;
  long x = -static_cast<long>(Obj.ScrollPos);
  int n = static_cast<int>(GUI_ARRAY_GetNumItems(Obj.hColumns));
  for (int i = 0; i < n; i++) {
    HEADER_COLUMN *pCol = static_cast<HEADER_COLUMN *>(GUI_ARRAY_GetpItemLocked(Obj.hColumns, static_cast<unsigned>(i)));
    int Fixed = i < Obj.Fixed;
    // Fixed columns cancel the scroll offset while drawn: with ScrollPos 10, column 0 keeps its
    // separator at 41 and column 1's moves to 61.
    if (Fixed) x += Obj.ScrollPos;
    long w = pCol->Width;
    WM_SetUserClipRect(&C);
    if (pCol->hDrawObj) _DrawObj(pCol, hObj, &C, x, &C);
    GUI_SetColor(SKIN_WHITE);
    // The middle separator line is full height; the two beside it are 5 pixels short at each end.
    _VLine(_C16(x + w), C.y0 + 5, C.y1 - 5);
    _VLine(_C16(x + w + 1), C.y0, C.y1);
    _VLine(_C16(x + w + 2), C.y0 + 5, C.y1 - 5);
    GUI_RECT t = {_C16(x + e), static_cast<I16>(C.y0 + e), _C16(x + w - e), static_cast<I16>(C.y1 - e)};
    int Sorted = i == Obj.Sel && a >= 1;
    // Right-aligned text of the sorted column gives up 2a - 1 pixels, the triangle's width.
    if (Sorted && (pCol->Align & 3) == 1) t.x1 = _C16(t.x1 - (2 * a - 1));
    GUI_SetColor(Obj.TextColor);
    GUI_DispStringInRect(pCol->acText, &t, pCol->Align);
    if (Sorted) {
      GUI_SetColor(SKIN_WHITE);
      int y = (t.y1 - t.y0) / 2;
      _DrawArrow(_C16(x + w - 4), y, a, Obj.DirIndicator != 0);
    }
    if (Fixed) {
      // Later scrolling columns are clipped to the right of this fixed column's separator.
      C.x0 = _C16(x + w + 1);
      x -= Obj.ScrollPos;
    }
    x += w;
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pCol));
  }
  // C is a local record, so the user clip must be cleared before returning.
  WM_SetUserClipRect(NULL);
}

extern "C" const WIDGET_SKIN HEADER_ZPSkin = {_Paint, NULL, NULL};

extern "C" void HEADER_SetZPSkin(HEADER_Handle hObj) {
  if (!hObj) return;
  GUI_Lock();
  HEADER_SetSkin(hObj, &HEADER_ZPSkin);
  GUI_Unlock();
}

extern "C" void HEADER_SetDefaultZPSkin(void) { HEADER__pSkinDefault = &HEADER_ZPSkin; }
