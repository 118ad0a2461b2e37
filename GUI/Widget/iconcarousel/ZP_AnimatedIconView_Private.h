/*
 * Object and item records of the animated icon view and the grid arithmetic shared by its
 * public calls and its callback.
 */
#ifndef ZP_ANIMATEDICONVIEW_PRIVATE_H
#define ZP_ANIMATEDICONVIEW_PRIVATE_H

#include "ZP_AnimatedIconView.h"

typedef struct {
  WIDGET Widget;
  ICONVIEW_PROPS_ZP Props;
  GUI_ARRAY hItems;
  I32 xSizeItem, ySizeItem;
  I32 Sel;
  U32 Flags;
  U8 Dual;
  U8 NotPressed;
  U8 ListSel;
  I32 Page;
  I32 Period, NumFrames, Frame;
  WM_HTIMER hTimer;
} ZP_ICONVIEW_OBJ;

typedef struct ZP_ICONVIEW_ITEM ZP_ICONVIEW_ITEM;
struct ZP_ICONVIEW_ITEM {
  void (*pfDrawBitmap)(const GUI_BITMAP *pBitmap, int x, int y);
  void (*pfDrawText)(WM_HWIN hObj, const GUI_RECT *pRect, const char *s);
  void (*pfDrawDualText)(WM_HWIN hObj, const GUI_RECT *pRect, const char *s);
  void (*pfGetImageSizes)(const GUI_BITMAP *pBitmap, int *pxSize, int *pySize);
  const GUI_BITMAP *const *ppBitmap1;
  const GUI_BITMAP *const *ppBitmap2;
  U32 UserData;
  char acText[4];   /* the text and its NUL follow; stored with 4 spare bytes */
};

/* The grid of the window: columns, rows per page; 0 when nothing fits. */
typedef struct {
  int Cols, Rows, PerPage, NumPages;
} ZP_ICONVIEW_GRID;

#ifdef __cplusplus
extern "C" {
#endif
ZP_ICONVIEW_OBJ *ZP_AnimatedIconView__Lock(WM_HWIN hObj);
void ZP_AnimatedIconView__GetGrid(WM_HWIN hObj, const ZP_ICONVIEW_OBJ *pObj, ZP_ICONVIEW_GRID *pGrid);
/* Window rectangle of the item's cell on the current page; 0 when it has none. */
int  ZP_AnimatedIconView__GetCell(WM_HWIN hObj, const ZP_ICONVIEW_OBJ *pObj, int Index, GUI_RECT *pRect);
void ZP_AnimatedIconView__SetSel(WM_HWIN hObj, int Sel);
/* Next exists while the page is not the last, Back while it is not the first. */
void ZP_AnimatedIconView__SyncButtons(WM_HWIN hObj);
#ifdef __cplusplus
}
#endif

#endif /* ZP_ANIMATEDICONVIEW_PRIVATE_H */
