/*
 * Frame window of the target GUI core: a border, a title bar with a caption and a client
 * window (WM_GetClientWindow) that fills the rest and follows the frame's size. User bytes
 * follow the frame object.
 */
#ifndef FRAMEWIN_H
#define FRAMEWIN_H

#include "WIDGET.h"

#ifdef __cplusplus
extern "C" {
#endif

#define FRAMEWIN_TITLE_HEIGHT 17

/* Caption from pName, window flags from Flags, user bytes from NumExtraBytes; cb is the
   client window's callback. 0 when out of memory. */
WM_HWIN FRAMEWIN_CreateIndirect(const GUI_WIDGET_CREATE_INFO *pCreateInfo, WM_HWIN hParent, int x0, int y0,
                                WM_CALLBACK *cb);
void FRAMEWIN_Callback(WM_MESSAGE *pMsg);
int  FRAMEWIN_SetUserData(WM_HWIN hObj, const void *pSrc, int NumBytes);
int  FRAMEWIN_GetUserData(WM_HWIN hObj, void *pDest, int NumBytes);

#ifdef __cplusplus
}
#endif

#endif /* FRAMEWIN_H */
