/*
 * Button widget of the target GUI core, as far as modules use it: press and release
 * notifications to the parent, a text or a bitmap, focus. Plain in looks.
 */
#ifndef BUTTON_H
#define BUTTON_H

#include "GUI_Text.h"
#include "WIDGET.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef WM_HWIN BUTTON_Handle;

/* Window flags as WM_CreateWindowAsChild; the button is focusable. 0 when out of memory. */
BUTTON_Handle BUTTON_CreateAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int Id, int Flags);
BUTTON_Handle BUTTON_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int WinFlags, int ExFlags,
                              int Id);
/* Text from pName, window flags from Flags; the callback (when not NULL) replaces BUTTON_Callback. */
BUTTON_Handle BUTTON_CreateIndirect(const GUI_WIDGET_CREATE_INFO *pCreateInfo, WM_HWIN hParent, int x0, int y0,
                                    WM_CALLBACK *cb);
/* Pointer press: WM_NOTIFICATION_CLICKED to the parent; release: WM_NOTIFICATION_RELEASED;
   the pointer leaving while pressed: WM_NOTIFICATION_MOVED_OUT. Keys 13 (enter) and 32
   (space) click and release. Paint: the bitmap when set, else the text, centred. */
void BUTTON_Callback(WM_MESSAGE *pMsg);
/* A copy of the text (NULL: none). Returns 1 when out of memory (text unchanged). */
int  BUTTON_SetText(BUTTON_Handle hObj, const char *s);
/* Copies at most MaxLen - 1 characters and a NUL. */
void BUTTON_GetText(BUTTON_Handle hObj, char *pBuffer, int MaxLen);
/* The bitmap (not copied) of a state (BUTTON_BI_*), centred. */
void BUTTON_SetBitmap(BUTTON_Handle hObj, unsigned Index, const GUI_BITMAP *pBitmap);
int  BUTTON_IsPressed(BUTTON_Handle hObj);
#define BUTTON_BI_UNPRESSED 0
#define BUTTON_BI_PRESSED   1
#define BUTTON_BI_DISABLED  2
/* Bitmap per state drawn at (x, y); the disabled one is used while the window is disabled,
   the pressed one while pressed (each falls back to the unpressed one). */
void BUTTON_SetBitmapEx(BUTTON_Handle hObj, unsigned Index, const GUI_BITMAP *pBitmap, int x, int y);
const GUI_BITMAP *BUTTON_GetBitmap(BUTTON_Handle hObj, unsigned Index);
const GUI_FONT *BUTTON_GetFont(BUTTON_Handle hObj);
/* Text colour per state (0 unpressed, 1 pressed, 2 disabled). */
void BUTTON_SetTextColor(BUTTON_Handle hObj, unsigned Index, GUI_COLOR Color);

#ifdef __cplusplus
}
#endif

#endif /* BUTTON_H */
