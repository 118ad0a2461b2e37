/*
 * Header widget of the target GUI core: a row of column titles (width, alignment, text,
 * optional draw object), a horizontal scroll position, fixed (non-scrolling) leading
 * columns and a sorted column with its direction, painted by a skin (the core's plain one
 * unless another is set).
 */
#ifndef HEADER_H
#define HEADER_H

#include "GUI_Text.h"
#include "WIDGET.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef WM_HWIN HEADER_Handle;

/* One column, stored by value with its text. */
typedef struct {
  I32 Width;
  I32 Align;                  /* text alignment word */
  GUI_DRAW_HANDLE hDrawObj;   /* 0: none; freed with the column */
  char acText[4];             /* NUL-terminated; the record is as long as the text needs */
} HEADER_COLUMN;

typedef struct {
  WIDGET Widget;
  const WIDGET_SKIN *pSkin;
  const GUI_FONT *pFont;
  GUI_COLOR TextColor;
  GUI_ARRAY hColumns;
  I32 ScrollPos;
  I32 Sel;            /* sorted column, -1: none */
  I32 DirIndicator;   /* 0 ascending (arrow down), else descending */
  I32 Fixed;          /* number of leading columns that do not scroll */
} HEADER_OBJ;

/* Borders around column texts of the plain skin (2 and 0 at start). */
extern int HEADER__DefaultBorderH;
extern int HEADER__DefaultBorderV;
/* The skin of headers created afterwards (the core's plain one at start). */
extern const WIDGET_SKIN *HEADER__pSkinDefault;

HEADER_Handle HEADER_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int WinFlags, int ExFlags,
                              int Id);
void HEADER_Callback(WM_MESSAGE *pMsg);
/* Appends a column; 0 or the array's error code (nothing added). s NULL is "". */
int  HEADER_AddItem(HEADER_Handle hObj, int Width, const char *s, int Align);
int  HEADER_GetNumItems(HEADER_Handle hObj);
void HEADER_SetItemWidth(HEADER_Handle hObj, unsigned Index, int Width);
int  HEADER_GetItemWidth(HEADER_Handle hObj, unsigned Index);
/* The bitmap (not copied) as the column's draw object. */
void HEADER_SetTextAlign(HEADER_Handle hObj, unsigned Index, int Align);
void HEADER_SetBitmap(HEADER_Handle hObj, unsigned Index, const GUI_BITMAP *pBitmap);
void HEADER_SetScrollPos(HEADER_Handle hObj, int ScrollPos);
void HEADER_SetFixed(HEADER_Handle hObj, int NumFixed);
/* Column -1: no sorted column. */
void HEADER_SetDirIndicator(HEADER_Handle hObj, int Column, int Reverse);
void HEADER_SetTextColor(HEADER_Handle hObj, GUI_COLOR Color);
void HEADER_SetFont(HEADER_Handle hObj, const GUI_FONT *pFont);
/* Stores the skin, calls its create operation, invalidates. NULL: the plain skin. */
void HEADER_SetSkin(HEADER_Handle hObj, const WIDGET_SKIN *pSkin);

#ifdef __cplusplus
}
#endif

#endif /* HEADER_H */
