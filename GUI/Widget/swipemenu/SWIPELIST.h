/*
 * Swipe list: a vertically scrolling list widget for touch screens. Entries are ordinary
 * items (word-wrapped texts, an optional bitmap, a separator band below) or separator
 * items (headings); child windows attached to an item move with it and are hidden while
 * it is out of view. Painting goes through an exchangeable owner-draw function.
 *
 * The caller holds the GUI lock for every call. A zero handle makes setters do nothing
 * and getters return their invalid value; item and text indices are unsigned, so a
 * negative index is out of range. Colours are 0xAARRGGBB (alpha 0xFF opaque).
 */
#ifndef SWIPELIST_H
#define SWIPELIST_H

#include "GUI.h"
#include "WIDGET.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef WM_HWIN SWIPELIST_Handle;

#define SWIPELIST_FI_SEP_ITEM  0   /* font indices */
#define SWIPELIST_FI_ITEM_HEADER 1
#define SWIPELIST_FI_ITEM_TEXT 2

#define SWIPELIST_BA_LEFT    0x00u  /* bitmap alignment bits */
#define SWIPELIST_BA_RIGHT   0x01u
#define SWIPELIST_BA_HCENTER 0x02u
#define SWIPELIST_BA_BOTTOM  0x04u
#define SWIPELIST_BA_VCENTER 0x0Cu

/* Notification codes to the parent (WM_NOTIFY_PARENT, Data.v). */
#define SWIPELIST_NOTIFICATION_CLICKED  1
#define SWIPELIST_NOTIFICATION_RELEASED 2
#define SWIPELIST_NOTIFICATION_SEL_CHANGED 4

typedef struct {
  const GUI_FONT *apFont[3];
  GUI_COLOR aTextColor[5];
  GUI_COLOR aBkColor[3];
  I32 BitmapSpace;
  I32 aBorderSize[4];   /* left, right, top, bottom */
  U32 Flags;            /* 1: items stacked vertically */
  I32 Threshold;        /* motion that cancels a press */
} SWIPELIST_PROPS;

/* Defaults for lists created afterwards; per-item defaults read at each add. */
extern SWIPELIST_PROPS SWIPELIST__DefaultProps;
extern GUI_COLOR SWIPELIST__DefaultSepColor;
extern I32 SWIPELIST__DefaultSepSize;
extern U32 SWIPELIST__DefaultTextAlign;

/*---- Creation (0 on failure) ----*/
SWIPELIST_Handle SWIPELIST_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent,
                                    int WinFlags, int ExFlags, int Id);
SWIPELIST_Handle SWIPELIST_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent,
                                      int WinFlags, int ExFlags, int Id, int NumExtraBytes);
SWIPELIST_Handle SWIPELIST_CreateAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent,
                                         int Id, int Flags);
SWIPELIST_Handle SWIPELIST_CreateIndirect(const GUI_WIDGET_CREATE_INFO *pCreateInfo,
                                          WM_HWIN hWinParent, int x0, int y0, WM_CALLBACK *cb);

/*---- Items ----*/
/* 0 on success, 1 for an empty text (NULL is no text), the array's error code when memory
   runs out; a refused add leaves the list unchanged. ItemSize 0 (or negative): from the
   text and the borders. No redraw. */
int  SWIPELIST_AddItem(SWIPELIST_Handle hObj, const char *s, int ItemSize);
int  SWIPELIST_AddSepItem(SWIPELIST_Handle hObj, const char *s, int ItemSize);
/* A further text; 1 for a NULL or empty text or a bad index. No redraw. */
int  SWIPELIST_AddItemText(SWIPELIST_Handle hObj, unsigned ItemIndex, const char *s);
void SWIPELIST_DeleteItem(SWIPELIST_Handle hObj, unsigned ItemIndex);
/* Replaces an existing text (NULL is ignored). */
void SWIPELIST_SetText(SWIPELIST_Handle hObj, unsigned ItemIndex, unsigned TextIndex, const char *s);
/* At most MaxSize - 1 characters and a NUL; MaxSize < 1 or a bad index: untouched. */
void SWIPELIST_GetText(SWIPELIST_Handle hObj, unsigned ItemIndex, unsigned TextIndex, char *pBuffer,
                       int MaxSize);
int  SWIPELIST_GetNumText(SWIPELIST_Handle hObj, unsigned ItemIndex);
int  SWIPELIST_GetNumItems(SWIPELIST_Handle hObj);
/* Negative sizes are ignored. Getters: -1 when invalid. */
void SWIPELIST_SetItemSize(SWIPELIST_Handle hObj, unsigned ItemIndex, int Size);
int  SWIPELIST_GetItemSize(SWIPELIST_Handle hObj, unsigned ItemIndex);
void SWIPELIST_SetSepSize(SWIPELIST_Handle hObj, unsigned ItemIndex, int Size);
int  SWIPELIST_GetSepSize(SWIPELIST_Handle hObj, unsigned ItemIndex);
void SWIPELIST_SetSepColor(SWIPELIST_Handle hObj, unsigned ItemIndex, GUI_COLOR Color);
GUI_COLOR SWIPELIST_GetSepColor(SWIPELIST_Handle hObj, unsigned ItemIndex);  /* 0x0FFFFFFF invalid */
void SWIPELIST_SetTextAlign(SWIPELIST_Handle hObj, unsigned ItemIndex, int Align);
int  SWIPELIST_GetTextAlign(SWIPELIST_Handle hObj, unsigned ItemIndex);
void SWIPELIST_SetItemUserData(SWIPELIST_Handle hObj, unsigned ItemIndex, U32 UserData);
U32  SWIPELIST_GetItemUserData(SWIPELIST_Handle hObj, unsigned ItemIndex);
/* The bitmap (not copied) wrapped in a draw object. A failed create or a bad index keeps
   the item as it was. */
void SWIPELIST_SetBitmap(SWIPELIST_Handle hObj, unsigned ItemIndex, int BitmapAlign,
                         const GUI_BITMAP *pBitmap);
void SWIPELIST_SetBitmapEx(SWIPELIST_Handle hObj, unsigned ItemIndex, int BitmapAlign,
                           const GUI_BITMAP *pBitmap, int x, int y);
/* Takes over the draw object (the item frees it); setting the item's own object again
   keeps it. With a bad index the caller keeps it. Returns 0 when taken over. */
int  SWIPELIST__SetDrawObj(SWIPELIST_Handle hObj, unsigned ItemIndex, int BitmapAlign,
                           GUI_DRAW_HANDLE hDrawObj);
/* NULL when none, invalid, or the draw object is not a bitmap. */
const GUI_BITMAP *SWIPELIST_GetBitmap(SWIPELIST_Handle hObj, unsigned ItemIndex);

/*---- Widget-wide properties ----*/
void SWIPELIST_SetFont(SWIPELIST_Handle hObj, unsigned Index, const GUI_FONT *pFont);
const GUI_FONT *SWIPELIST_GetFont(SWIPELIST_Handle hObj, unsigned Index);
void SWIPELIST_SetTextColor(SWIPELIST_Handle hObj, unsigned Index, GUI_COLOR Color);
GUI_COLOR SWIPELIST_GetTextColor(SWIPELIST_Handle hObj, unsigned Index);
void SWIPELIST_SetBkColor(SWIPELIST_Handle hObj, unsigned Index, GUI_COLOR Color);
GUI_COLOR SWIPELIST_GetBkColor(SWIPELIST_Handle hObj, unsigned Index);
void SWIPELIST_SetBorderSize(SWIPELIST_Handle hObj, unsigned Index, int Size);
int  SWIPELIST_GetBorderSize(SWIPELIST_Handle hObj, unsigned Index);
void SWIPELIST_SetBitmapSpace(SWIPELIST_Handle hObj, int Size);
int  SWIPELIST_GetBitmapSpace(SWIPELIST_Handle hObj);
/* Previous threshold; -1 (no change) for a zero handle or a threshold below 1. */
int  SWIPELIST_SetThreshold(SWIPELIST_Handle hObj, int Threshold);
int  SWIPELIST_GetThreshold(SWIPELIST_Handle hObj);
/* NULL restores SWIPELIST_OwnerDraw. */
void SWIPELIST_SetOwnerDraw(SWIPELIST_Handle hObj, WIDGET_DRAW_ITEM_FUNC *pfDrawItem);
int  SWIPELIST_SetUserData(SWIPELIST_Handle hObj, const void *pSrc, int NumBytes);
int  SWIPELIST_GetUserData(SWIPELIST_Handle hObj, void *pDest, int NumBytes);

/*---- Attached windows ----*/
/* 0 on success, 1 when refused: zero or dead handles, the window already a child of the
   list, the list itself or one of its ancestors, a bad index, a window not strictly lower
   than the item or not strictly narrower than the list, or out of memory. */
int  SWIPELIST_ItemAttachWindow(SWIPELIST_Handle hObj, unsigned ItemIndex, WM_HWIN hWin, int x, int y);
void SWIPELIST_ItemDetachWindow(SWIPELIST_Handle hObj, WM_HWIN hWin);
void SWIPELIST_SetAttachedWindowPos(SWIPELIST_Handle hObj, WM_HWIN hWin, int x, int y);

/*---- Layout entries for other parts of the library ----*/
/* Growth of the item in pixels (heights only grow). */
int  SWIPELIST__CalcItemSize(SWIPELIST_Handle hObj, unsigned ItemIndex);
/* Adds Delta to the position of the items First..Last (bounded by the item count). */
void SWIPELIST__CalcItemPos(GUI_ARRAY hItemArray, int First, int Last, int Delta);

/*---- Callback, painting, scrolling ----*/
void SWIPELIST_Callback(WM_MESSAGE *pMsg);
int  SWIPELIST_OwnerDraw(const WIDGET_ITEM_DRAW_INFO *pDrawItemInfo);
/* The position becomes -|Distance|, clamped to [min(0, window height - content), 0]. */
void SWIPELIST_SetScrollPos(SWIPELIST_Handle hObj, int Distance);
int  SWIPELIST_GetScrollPos(SWIPELIST_Handle hObj);
void SWIPELIST_SetScrollPosItem(SWIPELIST_Handle hObj, unsigned ItemIndex);
int  SWIPELIST_GetSelItem(SWIPELIST_Handle hObj);        /* pressed item, -1 none */
int  SWIPELIST_GetReleasedItem(SWIPELIST_Handle hObj);

#ifdef __cplusplus
}
#endif

#endif /* SWIPELIST_H */
