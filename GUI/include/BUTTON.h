/*
 * Button widget of the target GUI core, as far as modules use it: press and release
 * notifications to the parent, a text or a bitmap, focus. Plain in looks.
 */
#ifndef BUTTON_H
#define BUTTON_H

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
/* Index 0 (unpressed) only; the bitmap is not copied. */
void BUTTON_SetBitmap(BUTTON_Handle hObj, unsigned Index, const GUI_BITMAP *pBitmap);
int  BUTTON_IsPressed(BUTTON_Handle hObj);

#ifdef __cplusplus
}
#endif

#endif /* BUTTON_H */
