/*
 * Scroll bar widget of the target GUI core: value, page size and item count, painted by a
 * skin (the core's plain one unless another is set). Bars attached to a window have the
 * ids GUI_ID_HSCROLL (255, horizontal) and GUI_ID_VSCROLL (254, vertical).
 */
#ifndef SCROLLBAR_H
#define SCROLLBAR_H

#include "WIDGET.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef WM_HWIN SCROLLBAR_Handle;

#define SCROLLBAR_CF_VERTICAL WIDGET_STATE_VERTICAL

/* Along the bar in its own coordinates (0 = its start). */
typedef struct {
  int x0_LeftArrow, x1_LeftArrow;
  int x0_Thumb, x1_Thumb;
  int x0_RightArrow, x1_RightArrow;
  int x1;               /* end coordinate (screen) */
  int xSizeMoveable;    /* length minus thumb size */
  int ThumbSize;
} SCROLLBAR_POSITIONS;
typedef void SCROLLBAR_CALC_POSITIONS(WM_HWIN hObj, SCROLLBAR_POSITIONS *pPos);

typedef struct {
  WIDGET Widget;
  const WIDGET_SKIN *pSkin;
  SCROLLBAR_CALC_POSITIONS *pfCalcPositions;
  I32 NumItems, PageSize, v;
} SCROLLBAR_OBJ;

/* The skin of bars created afterwards (the core's plain skin at start). */
extern const WIDGET_SKIN *SCROLLBAR__pSkinDefault;
/* Smallest thumb in pixels (4 at start). */
extern int SCROLLBAR__ThumbSizeMin;
/* Width of attached bars (11 at start). */
extern int SCROLLBAR__DefaultWidth;

int SCROLLBAR_GetDefaultWidth(void);
/* ExFlags: SCROLLBAR_CF_VERTICAL. Starts with 100 items, page 10, value 0. */
SCROLLBAR_Handle SCROLLBAR_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int WinFlags,
                                    int ExFlags, int Id);
/* Along the right (vertical, id 254) or bottom (horizontal, id 255) edge of hParent. */
SCROLLBAR_Handle SCROLLBAR_CreateAttached(WM_HWIN hParent, int SpecialFlags);
void SCROLLBAR_Callback(WM_MESSAGE *pMsg);
/* The value is kept in [0, NumItems - PageSize]. */
void SCROLLBAR_SetNumItems(SCROLLBAR_Handle hObj, int NumItems);
void SCROLLBAR_SetPageSize(SCROLLBAR_Handle hObj, int PageSize);
void SCROLLBAR_SetValue(SCROLLBAR_Handle hObj, int v);
int  SCROLLBAR_GetValue(SCROLLBAR_Handle hObj);
/* Stores the skin, calls its create operation, invalidates. NULL: the plain skin. */
void SCROLLBAR_SetSkin(SCROLLBAR_Handle hObj, const WIDGET_SKIN *pSkin);
/* Turns a rectangle into the bar's own orientation (x and y swapped for a vertical bar). */
void SCROLLBAR__Rect2VRect(const WIDGET *pWidget, GUI_RECT *pRect);

#ifdef __cplusplus
}
#endif

#endif /* SCROLLBAR_H */
