/*
 * Object and item records of the swipe list, shared by its model and its callback.
 */
#ifndef SWIPELIST_PRIVATE_H
#define SWIPELIST_PRIVATE_H

#include "SWIPELIST.h"

typedef struct {
  WIDGET Widget;
  SWIPELIST_PROPS Props;
  WIDGET_DRAW_ITEM_FUNC *pfDrawItem;
  GUI_ARRAY hItemArray;
  I32 ScrollPos;       /* 0 or negative: window y = content y + ScrollPos */
  I32 ContentHeight;
  I32 FirstVisible;
  I32 LastVisible;     /* -1: none */
  I32 Sel;             /* pressed item, -1 none */
  I32 ReleasedItem;
  U8 IsPressed;        /* the pointer is down (a second press is no new press) */
} SWIPELIST_OBJ;

typedef struct {
  WM_HWIN hWin;
  I32 x, y;            /* relative to the item's top-left corner */
} SWIPELIST_WIN;

typedef struct {
  GUI_ARRAY hWinArray;
  GUI_ARRAY hTextArray;
  I32 TextHeight;
  GUI_DRAW_HANDLE hDrawObj;
  GUI_COLOR SepColor;
  I32 SepSize;
  I32 Pos;
  I32 Size;
  U32 BitmapAlign;
  U32 TextAlign;
  U8 Ordinary;
  U32 UserData;
} SWIPELIST_ITEM;

#ifdef __cplusplus
extern "C" {
#endif

/* Locked object (NULL for 0 or a dead handle); unlock with GUI_ALLOC_UnlockH. */
SWIPELIST_OBJ *SWIPELIST__LockH(SWIPELIST_Handle hObj);
/* Copies of records: 0 when the index is out of range. */
int  SWIPELIST__GetItem(GUI_ARRAY hItems, unsigned Index, SWIPELIST_ITEM *pItem);
void SWIPELIST__PutItem(GUI_ARRAY hItems, unsigned Index, const SWIPELIST_ITEM *pItem);
/* Visible-range update: clamps the scroll position, adjusts the range step by step from
   the previous one, hides and shows attached windows and moves those in view. */
void SWIPELIST__CalcVisibleItems(SWIPELIST_Handle hObj);
/* Invalidates the item and its separator band (nothing for a bad index). */
void SWIPELIST__InvalidateItem(SWIPELIST_Handle hObj, int Index);
/* Frees the item's draw object, deletes its attached windows and arrays (memory only). */
void SWIPELIST__FreeItem(SWIPELIST_ITEM *pItem);
/* Builds a rectangle from 32-bit values clamped to [-1, limit] so it fits 16 bits. */
void SWIPELIST__SetRect(GUI_RECT *pRect, I32 x0, I32 y0, I32 x1, I32 y1);

#ifdef __cplusplus
}
#endif

#endif /* SWIPELIST_PRIVATE_H */
