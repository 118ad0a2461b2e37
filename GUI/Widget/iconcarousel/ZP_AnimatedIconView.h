/*
 * Animated icon view: a grid of icons with labels for launcher-style menus. Each icon is a
 * list of bitmaps played as an animation whenever the view is redrawn (one frame per timer
 * tick); labels are one text or a dual text (first word and remainder in two fonts and
 * colours). Icons that do not fit page vertically with round "Next >" and "< Back"
 * buttons (ids 368 and 369). Every public call takes the GUI lock. Colours are 0xAARRGGBB.
 *
 * Notifications to the parent: 1 pointer pressed, 2 released, 3 pointer left the view,
 * 4 selection changed.
 */
#ifndef ZP_ANIMATEDICONVIEW_H
#define ZP_ANIMATEDICONVIEW_H

#include "GUI.h"
#include "WIDGET.h"

#ifdef __cplusplus
extern "C" {
#endif

#define ZP_ANIMATEDICONVIEW_ID_NEXT 368
#define ZP_ANIMATEDICONVIEW_ID_BACK 369
#define ZP_ANIMATEDICONVIEW_TEXT_MAX 19   /* characters of a dual text (and of each part) */

typedef struct {
  const GUI_FONT *pFont;
  const GUI_FONT *pFont2;        /* dual text remainder */
  GUI_COLOR aBkColor[3];         /* painting uses 0 */
  GUI_COLOR aTextColor[4];       /* not selected, selected, disabled, dual remainder */
  I32 FrameX, FrameY;            /* margins of the grid */
  I32 SpaceX, SpaceY;            /* gaps after each column and row */
  I32 TextAlign;
  I32 IconAlign;                 /* bits 0-1: 1 left, 2 right; bits 2-3: 8 top, 4 bottom; else centred */
  I32 WrapMode;
} ICONVIEW_PROPS_ZP;
extern ICONVIEW_PROPS_ZP ICONVIEW__DefaultProps_ZP;

/* Frame counts below 1 count as 1. Creation selects item 0 (notification 4). */
WM_HWIN ZP_AnimatedIconView_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int WinFlags,
                                     int ExFlags, int Id, int xSizeItem, int ySizeItem, int Period,
                                     int NumFrames);
WM_HWIN ZP_AnimatedIconView_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int WinFlags,
                                       int ExFlags, int Id, int xSizeItem, int ySizeItem, int NumExtraBytes,
                                       int Period, int NumFrames);
/* Item x size: low 16 bits of Para, item y size: high 16 bits. */
WM_HWIN ZP_AnimatedIconView_CreateIndirect(const GUI_WIDGET_CREATE_INFO *pCreateInfo, WM_HWIN hParent, int x0,
                                           int y0, WM_CALLBACK *cb, int Period, int NumFrames);
void ZP_AnimatedIconView_Callback(WM_MESSAGE *pMsg);

/* Bitmap lists: arrays of NumFrames bitmap pointers (not copied); NULL lists and NULL
   entries are skipped when drawing. Text NULL is "". Returns 0, the array's error code, or
   1 for a zero handle. Creates the Next button when the grid overflows the page. */
int  ZP_AnimatedIconView_AddIcon(WM_HWIN hObj, const GUI_BITMAP *const *ppBitmap1,
                                 const GUI_BITMAP *const *ppBitmap2, const char *pText);
int  ZP_AnimatedIconView_SetIcon(WM_HWIN hObj, int Index, const GUI_BITMAP *const *ppBitmap1,
                                 const GUI_BITMAP *const *ppBitmap2);
/* Single-text mode for all items. */
void ZP_AnimatedIconView_SetItemText(WM_HWIN hObj, int Index, const char *pText);
/* "first second", cut at ZP_ANIMATEDICONVIEW_TEXT_MAX characters; dual mode for all items. */
void ZP_AnimatedIconView_SetDualItemText(WM_HWIN hObj, int Index, const char *pText1, const char *pText2);
/* Characters copied (MaxSize - 1 at most, then a NUL); -1 for a zero handle or a bad index. */
int  ZP_AnimatedIconView_GetItemText(WM_HWIN hObj, int Index, char *pBuffer, int MaxSize);
/* The selected item deleted: no selection (notification 4); an item before it: the
   selection moves with its item. */
void ZP_AnimatedIconView_DeleteItem(WM_HWIN hObj, int Index);
int  ZP_AnimatedIconView_GetNumItems(WM_HWIN hObj);
void ZP_AnimatedIconView_SetItemUserData(WM_HWIN hObj, int Index, U32 UserData);
U32  ZP_AnimatedIconView_GetItemUserData(WM_HWIN hObj, int Index);
int  ZP_AnimatedIconView_GetSel(WM_HWIN hObj);
void ZP_AnimatedIconView_SetSel(WM_HWIN hObj, int Sel);

void ZP_AnimatedIconView_SetBkColor(WM_HWIN hObj, unsigned Index, GUI_COLOR Color);
void ZP_AnimatedIconView_SetTextColor(WM_HWIN hObj, unsigned Index, GUI_COLOR Color);
void ZP_AnimatedIconView_SetDualTextColor(WM_HWIN hObj, unsigned Index, GUI_COLOR Color, GUI_COLOR Color2);
void ZP_AnimatedIconView_SetFont(WM_HWIN hObj, const GUI_FONT *pFont);
void ZP_AnimatedIconView_SetDualFont(WM_HWIN hObj, const GUI_FONT *pFont, const GUI_FONT *pFont2);
void ZP_AnimatedIconView_SetTextAlign(WM_HWIN hObj, int Align);
void ZP_AnimatedIconView_SetIconAlign(WM_HWIN hObj, int Align);
void ZP_AnimatedIconView_SetFrame(WM_HWIN hObj, int Coord, int Value);   /* 0 x, 1 y */
void ZP_AnimatedIconView_SetSpace(WM_HWIN hObj, int Coord, int Value);   /* 0 x, 1 y */
int  ZP_AnimatedIconView_SetUserData(WM_HWIN hObj, const void *pSrc, int NumBytes);
int  ZP_AnimatedIconView_GetUserData(WM_HWIN hObj, void *pDest, int NumBytes);

#ifdef __cplusplus
}
#endif

#endif /* ZP_ANIMATEDICONVIEW_H */
