/*
 * Draw objects of the target GUI core (a bitmap or a drawing callback with an offset,
 * kept in one memory block) and the owner-draw record that widgets pass to the item
 * drawing callbacks of their users.
 */
#ifndef GUI_DRAWOBJ_H
#define GUI_DRAWOBJ_H

#include "GUI_Type.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One block of the core's allocator: free it with GUI_ALLOC_Free or GUI_ALLOC_FreePtr. */
typedef GUI_HMEM GUI_DRAW_HANDLE;

/* Drawing callback of a self-drawn object: draws with its top-left at window (x, y). */
typedef void GUI_DRAW_SELF_CB(GUI_HMEM hWin, int x, int y);

/* The bitmap (not copied: it must outlive the object) drawn at (x, y) from the position
   the object is drawn at. 0 when memory runs out or pBitmap is NULL. */
GUI_DRAW_HANDLE GUI_DRAW_BITMAP_Create(const GUI_BITMAP *pBitmap, int x, int y);
/* A callback drawn at (x, y) from the drawing position; its size is 0 x 0. */
GUI_DRAW_HANDLE GUI_DRAW_SELF_Create(GUI_DRAW_SELF_CB *pfDraw, int x, int y);
/* Draws the object with the drawing position (x, y) in window coordinates of the
   selected window; hWin is handed to a self-drawn object's callback. h = 0: nothing. */
void GUI_DRAW__Draw(GUI_DRAW_HANDLE h, GUI_HMEM hWin, int x, int y);
/* Size of the object's picture, without its offset (0 for h = 0 and self-drawn ones). */
int GUI_DRAW__GetXSize(GUI_DRAW_HANDLE h);
int GUI_DRAW__GetYSize(GUI_DRAW_HANDLE h);
/* The bitmap of an object made by GUI_DRAW_BITMAP_Create; NULL for h = 0 and for
   self-drawn objects. */
const GUI_BITMAP *GUI_DRAW__GetBitmap(GUI_DRAW_HANDLE h);

/*---- Owner drawing of widget items ----*/

#define WIDGET_ITEM_DRAW_BACKGROUND 5
#define WIDGET_ITEM_DRAW_BITMAP     6
#define WIDGET_ITEM_DRAW_SEP        14
#define WIDGET_ITEM_DRAW_TEXT       18
#define WIDGET_ITEM_GET_XSIZE       26
#define WIDGET_ITEM_GET_YSIZE       27

/* What an item drawing callback receives: the widget, the command, the item and column,
   and the item's rectangle (window coordinates, inclusive). For the two GET commands the
   callback returns the size instead of drawing. */
typedef struct {
  GUI_HMEM hWin;
  int Cmd;
  int ItemIndex;
  int Col;
  int x0, y0, x1, y1;
} WIDGET_ITEM_DRAW_INFO;

typedef int WIDGET_DRAW_ITEM_FUNC(const WIDGET_ITEM_DRAW_INFO *pDrawItemInfo);

#ifdef __cplusplus
}
#endif

#endif /* GUI_DRAWOBJ_H */
