/*
 * Window manager of the target GUI core: handles, the message record and the calls that
 * modules use. Without windows the selected window is the whole screen.
 */
#ifndef WM_H
#define WM_H

#include "GUI.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef GUI_HMEM WM_HWIN;
typedef GUI_HMEM WM_HMEM;

/* Message numbers. */
#define WM_SIZE               5
#define WM_DELETE            11
#define WM_KEY               14
#define WM_PAINT             15
#define WM_TOUCH             17
#define WM_INIT_DIALOG       29
#define WM_NOTIFY_PARENT     38
#define WM_MOTION            48
#define WM_TIMER            275
#define WM_GESTURE          281
#define WM_PID_STATE_CHANGED 576

/* Notification codes (WM_NOTIFY_PARENT, Data.v). */
#define WM_NOTIFICATION_CLICKED             1
#define WM_NOTIFICATION_RELEASED            2
#define WM_NOTIFICATION_MOVED_OUT           3
#define WM_NOTIFICATION_SEL_CHANGED         4

typedef struct WM_MESSAGE {
  int MsgId;
  WM_HWIN hWin;
  WM_HWIN hWinSrc;
  union {
    const void *p;
    int v;
    GUI_COLOR Color;
  } Data;
} WM_MESSAGE;

typedef void WM_CALLBACK(WM_MESSAGE *pMsg);

/* Screen rectangle of the selected window. */
void WM_GetWindowRect(GUI_RECT *pRect);

#ifdef __cplusplus
}
#endif

#endif /* WM_H */
