/*
 * Window manager of the target GUI core: handles, the message record and the calls that
 * modules use. Without windows the selected window is the whole screen.
 *
 * Conventions every call follows:
 * - Window handles are handles of the core's allocator (WM_HWIN = GUI_HMEM); 0 is none.
 *   A handle that is 0, dead (its window was deleted) or not a window at all is ignored
 *   by every call: setters do nothing, queries return 0 (or an empty rectangle).
 * - Coordinates: WM_GetWindowOrgX/Y, WM_GetWindowRectEx, WM_MoveTo, WM_SetWindowPos and
 *   WM_Screen2hWin use screen coordinates. WM_CreateWindowAsChild(x0, y0) and
 *   WM_MoveChildTo are relative to the parent's origin; WM_InvalidateRect, user clip
 *   rectangles and pointer message data are relative to the window's own origin. The
 *   paint message carries the screen rectangle being painted.
 * - Locking: every call except WM_Exec expects the caller to hold the GUI lock (callbacks
 *   run inside it). WM_Exec takes the lock itself. SIM_SetStrictLock (simulation) turns
 *   a missing lock into a test failure.
 * - Messages go out synchronously through WM_SendMessage. A window deleted from inside
 *   one of its own messages is unlinked at once (WM_IsWindow returns 0) and its memory is
 *   freed when the outermost of its callbacks returns.
 */
#ifndef WM_H
#define WM_H

#include "GUI.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef GUI_HMEM WM_HWIN;
typedef GUI_HMEM WM_HMEM;
/* Timer handle; any non-zero value, 0 is none. */
typedef GUI_HMEM WM_HTIMER;

/* Message numbers. */
#define WM_SIZE               5
#define WM_DELETE            11
#define WM_KEY               14
#define WM_PAINT             15
#define WM_TOUCH             17
#define WM_INIT_DIALOG       29
#define WM_SET_FOCUS         30   /* Data.v 1 gets focus, 0 loses it; answer Data.v = 0 to accept */
#define WM_GET_ID            31   /* answer in Data.v */
#define WM_SET_ID            32   /* Data.v = new id */
#define WM_GET_CLIENT_WINDOW 33   /* answer the client window's handle in Data.v */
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

/*---- Creation flags and status bits (WM_Obj.Status) ----
   The creation flags are stored in the status word as given. */

#define WM_CF_HIDE        0x0000u
#define WM_CF_HASTRANS    0x0001u  /* the parent shows through: the parent repaints first */
#define WM_CF_SHOW        0x0002u  /* visible */
#define WM_CF_STAYONTOP   0x0004u  /* kept above siblings without it */
#define WM_CF_DISABLED    0x0008u  /* gets no pointer or key input */
#define WM_CF_STATIC      0x10000u /* has a static memory device (WM_Obj.hMemStatic) */
#define WM_CF_MOTION_X    0x20000u /* follows horizontal pointer motion */
#define WM_CF_MOTION_Y    0x40000u /* follows vertical pointer motion */
#define WM_CF_GESTURE     0x80000u /* receives gesture messages */
#define WM_CF_ZOOM        0x100000u/* gestures zoom it automatically */

#define WM_SF_HASTRANS    WM_CF_HASTRANS
#define WM_SF_ISVIS       WM_CF_SHOW
#define WM_SF_DISABLED    WM_CF_DISABLED
#define WM_SF_INVALID     0x0010u  /* core-owned: InvalidRect holds an area to repaint */
#define WM_SF_DELETED     0x0020u  /* core-owned: deletion has begun */
#define WM_SF_CORE_MASK   (WM_SF_INVALID | WM_SF_DELETED)

/* The window record at the start of every window object (widgets put their header after
   it, user bytes follow the widget's data). Modules may read Status and read/clear
   hMemStatic with the WM_CF_STATIC bit; everything else belongs to the core. */
typedef struct WM_Obj {
  GUI_RECT Rect;              /* screen, inclusive */
  GUI_RECT InvalidRect;       /* screen; meaningful while WM_SF_INVALID is set */
  WM_CALLBACK *cb;
  WM_HWIN hParent;
  WM_HWIN hFirstChild;        /* bottom of the children's z-order */
  WM_HWIN hNext;              /* next sibling, drawn above this one */
  U32 Status;
  GUI_MEMDEV_Handle hMemStatic;
  U32 Magic;                  /* core-owned: marks a live window object */
  I32 NumCallbacks;           /* core-owned: callbacks of this window running now */
} WM_Obj;

/*---- Creation and deletion ----*/

/* Creates a window at (x0, y0) relative to the parent's origin (hParent 0: the desktop),
   of xSize by ySize pixels, above its siblings (below those with WM_CF_STAYONTOP).
   NumBytes is the size of the whole object (window record, widget data and user bytes;
   at least sizeof(WM_Obj) is taken); it is zero-filled. A visible window is invalidated.
   Returns 0 when out of memory. */
WM_HWIN WM_CreateWindowAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 Style,
                               WM_CALLBACK *cb, int NumBytes);
/* As above with screen coordinates and the desktop as parent. */
WM_HWIN WM_CreateWindow(int x0, int y0, int xSize, int ySize, U32 Style, WM_CALLBACK *cb,
                        int NumBytes);
/* Sends WM_DELETE, deletes the remaining children, the window's timers and its focus and
   capture, clears critical handles that name it, unlinks it and invalidates the area it
   covered. Re-entrant: children may be deleted from inside the window's WM_DELETE. The
   desktop cannot be deleted. */
void WM_DeleteWindow(WM_HWIN hWin);
/* Non-zero for a live window. */
int  WM_IsWindow(WM_HWIN hWin);
/* The desktop: the root of all windows, the screen's size when first used. */
WM_HWIN WM_GetDesktopWindow(void);
/* Background colour the desktop paints with (GUI_INVALID_COLOR: it paints nothing,
   the default). Returns the previous one. */
#define GUI_INVALID_COLOR 0xFFFFFFFu
GUI_COLOR WM_SetDesktopColor(GUI_COLOR Color);

/*---- Tree ----*/

WM_HWIN WM_GetParent(WM_HWIN hWin);
WM_HWIN WM_GetFirstChild(WM_HWIN hWin);
WM_HWIN WM_GetNextSibling(WM_HWIN hWin);
WM_HWIN WM_GetPrevSibling(WM_HWIN hWin);
WM_HWIN WM_GetLastChild(WM_HWIN hWin);
/* Makes hWin a child of hParent (0: the desktop), on top of its new siblings, keeping its
   screen position; invalidates old and new place. Refused (no change) when hParent is
   hWin or one of its descendants. */
void WM_AttachWindow(WM_HWIN hWin, WM_HWIN hParent);
/* Attaches and moves to (x, y) relative to the new parent. */
void WM_AttachWindowAt(WM_HWIN hWin, WM_HWIN hParent, int x, int y);
/* Moves the window under the desktop. */
void WM_DetachWindow(WM_HWIN hWin);
void WM_BringToTop(WM_HWIN hWin);
void WM_BringToBottom(WM_HWIN hWin);
/* Depth-first search of the descendants for the window whose id (WM_GetId) is Id. */
WM_HWIN WM_GetDialogItem(WM_HWIN hParent, int Id);
/* Topmost visible window containing the screen point (inside all its ancestors); the
   desktop when no other, 0 without a desktop. */
WM_HWIN WM_Screen2hWin(int x, int y);

/*---- Geometry ----*/

int  WM_GetWindowOrgX(WM_HWIN hWin);   /* screen */
int  WM_GetWindowOrgY(WM_HWIN hWin);
int  WM_GetWindowSizeX(WM_HWIN hWin);
int  WM_GetWindowSizeY(WM_HWIN hWin);
void WM_GetWindowRectEx(WM_HWIN hWin, GUI_RECT *pRect);   /* screen */
/* Screen rectangle of the selected window (the device without one). */
void WM_GetWindowRect(GUI_RECT *pRect);
/* (0, 0, x size - 1, y size - 1). */
void WM_GetClientRectEx(WM_HWIN hWin, GUI_RECT *pRect);
/* Of the selected window (the device's rectangle without one). */
void WM_GetClientRect(GUI_RECT *pRect);
/* Moves by (dx, dy) with the children. */
void WM_MoveWindow(WM_HWIN hWin, int dx, int dy);
void WM_MoveTo(WM_HWIN hWin, int x, int y);          /* screen */
void WM_MoveChildTo(WM_HWIN hWin, int x, int y);     /* parent's origin */
/* Size changes send WM_SIZE after the new size is in place. */
void WM_SetSize(WM_HWIN hWin, int xSize, int ySize);
void WM_SetXSize(WM_HWIN hWin, int xSize);
void WM_SetYSize(WM_HWIN hWin, int ySize);
void WM_SetWindowPos(WM_HWIN hWin, int x, int y, int xSize, int ySize);  /* screen */

/*---- State ----*/

void WM_ShowWindow(WM_HWIN hWin);
void WM_HideWindow(WM_HWIN hWin);
/* Its own visible bit (not whether an ancestor hides it). */
int  WM_IsVisible(WM_HWIN hWin);
void WM_EnableWindow(WM_HWIN hWin);
void WM_DisableWindow(WM_HWIN hWin);
int  WM__IsEnabled(WM_HWIN hWin);
int  WM_IsEnabled(WM_HWIN hWin);
int  WM_GetHasTrans(WM_HWIN hWin);
void WM_SetHasTrans(WM_HWIN hWin);
void WM_ClrHasTrans(WM_HWIN hWin);
/* Whole status word (0 for a dead handle). */
U32  WM_GetStatus(WM_HWIN hWin);
/* Sets or clears the given WM_CF_STATIC/MOTION/GESTURE/ZOOM bits (others are ignored). */
void WM_SetStatusBits(WM_HWIN hWin, U32 Mask, int OnOff);
/* Replaces the callback; returns the old one. */
WM_CALLBACK *WM_SetCallback(WM_HWIN hWin, WM_CALLBACK *cb);
WM_CALLBACK *WM_GetCallback(WM_HWIN hWin);
/* Id through WM_GET_ID (0 when the window does not answer). */
int  WM_GetId(WM_HWIN hWin);
void WM_SetId(WM_HWIN hWin, int Id);
/* The client child of a frame window (WM_GET_CLIENT_WINDOW), 0 when none. */
WM_HWIN WM_GetClientWindow(WM_HWIN hWin);
/* Child scroll bars by id. */
#define GUI_ID_VSCROLL 254
#define GUI_ID_HSCROLL 255
WM_HWIN WM_GetScrollbarV(WM_HWIN hWin);
WM_HWIN WM_GetScrollbarH(WM_HWIN hWin);

/* User bytes: the bytes after the first SizeOfObj bytes of the object. Copy at most
   NumBytes and at most the user area; return the number copied. */
int WM__SetUserDataEx(WM_HWIN hWin, const void *pSrc, int NumBytes, int SizeOfObj);
int WM__GetUserDataEx(WM_HWIN hWin, void *pDest, int NumBytes, int SizeOfObj);
/* WM_Obj only (no widget data). */
int WM_SetUserData(WM_HWIN hWin, const void *pSrc, int NumBytes);
int WM_GetUserData(WM_HWIN hWin, void *pDest, int NumBytes);

/* A handle variable the core clears (hWin = 0) when its window is deleted. Adding a
   record twice is harmless; records are not copied, so they must stay alive. */
typedef struct WM_CRITICAL_HANDLE {
  struct WM_CRITICAL_HANDLE *pNext;
  volatile WM_HWIN hWin;
} WM_CRITICAL_HANDLE;
void WM__AddCriticalHandle(WM_CRITICAL_HANDLE *pCH);
void WM__RemoveCriticalHandle(WM_CRITICAL_HANDLE *pCH);

/*---- Messages ----*/

/* Calls the window's callback with pMsg (hWin set to the target). */
void WM_SendMessage(WM_HWIN hWin, WM_MESSAGE *pMsg);
void WM_SendMessageNoPara(WM_HWIN hWin, int MsgId);
/* WM_NOTIFY_PARENT to the parent, hWinSrc = hWin, Data.v = Notification. */
void WM_NotifyParent(WM_HWIN hWin, int Notification);
/* Sends *pMsg to the parent with hWinSrc = hWin. */
void WM_SendToParent(WM_HWIN hWin, WM_MESSAGE *pMsg);
/* Neutral handling: WM_KEY goes on to the parent, WM_GET_ID answers 0, the rest is
   ignored (pointer, motion and pointer-notification messages included). */
void WM_DefaultProc(WM_MESSAGE *pMsg);

/*---- Focus ----*/

/* Sends WM_SET_FOCUS(0) to the old and WM_SET_FOCUS(1) to the new window. Returns 0
   when the window accepted (answered Data.v = 0), 1 otherwise (it still becomes the
   focus target of key messages). */
int     WM_SetFocus(WM_HWIN hWin);
WM_HWIN WM_GetFocusedWindow(void);

/*---- Invalidation and paint ----*/

/* The rectangle is relative to the window's origin and inclusive; NULL is the whole
   window. Areas accumulate as their bounding box. Windows drawn above the area (children,
   later siblings) are invalidated too; a window with WM_CF_HASTRANS invalidates its
   first opaque ancestor. */
void WM_InvalidateRect(WM_HWIN hWin, const GUI_RECT *pRect);
void WM_InvalidateWindow(WM_HWIN hWin);
/* Clears the window's invalid area. */
void WM_ValidateWindow(WM_HWIN hWin);
void WM_ValidateRect(WM_HWIN hWin, const GUI_RECT *pRect);
/* Paints the window now if it is invalid (not its children). Returns 1 when painted. */
int  WM_Update(WM_HWIN hWin);
/* Paints the window and its visible descendants completely into the device that drawing
   goes to now (typically a selected memory device), invalid or not; validates nothing. */
void WM_PaintWindowAndDescs(WM_HWIN hWin);

/* One pass of the window manager (re-entrant): key queue, pointer queue, the gesture
   hook, pointer states stored by the hook, due timers, paint of every invalid window
   (bottom to top), then GUI_pfUpdateSoftLayer. Returns 1 when it did anything. */
int  WM_Exec(void);
/* One pass; the same as WM_Exec. */
int  WM_Exec1(void);

/*---- Drawing context ----*/

/* Drawing goes to the window: origin = its screen origin, clip = its visible area (the
   window within all its ancestors) and the user clip. Returns the previous window. */
WM_HWIN WM_SelectWindow(WM_HWIN hWin);
WM_HWIN WM_GetActiveWindow(void);
/* Deactivate: drawing ignores windows (screen origin, whole device) until Activate. */
void WM_Activate(void);
void WM_Deactivate(void);
/* Extra clip for the selected window in its coordinates; NULL removes it. The record is
   read whenever the clip is computed, so it must stay alive while set. Returns the
   previous record. Each paint message starts with none. */
const GUI_RECT *WM_SetUserClipRect(const GUI_RECT *pRect);

/*---- Timers (virtual clock) ----*/

/* One-shot: when GUI_GetTime() reaches now + Period, WM_Exec sends WM_TIMER to hWin with
   Data.v = the timer handle. Mode is ignored. 0 when out of memory or hWin is no window. */
WM_HTIMER WM_CreateTimer(WM_HWIN hWin, int UserId, int Period, int Mode);
/* Arms it again for now + Period (Period 0: the previous period). */
void WM_RestartTimer(WM_HTIMER hTimer, int Period);
/* 0 or an unknown handle is ignored; allowed inside the timer's own message. */
void WM_DeleteTimer(WM_HTIMER hTimer);
int  WM_GetTimerId(WM_HTIMER hTimer);

/*---- Pointer, keys, motion ----*/

/* Routing of the pointer states queued by GUI_PID_StoreState: the target is the capture
   window, else the topmost enabled window under the point. A press captures its target
   until the release (implicit capture). WM_TOUCH (Data.p = GUI_PID_STATE in the target's
   coordinates) goes out only when the pressed state changes; WM_PID_STATE_CHANGED (same
   data) goes once to the window the pointer leaves. */
WM_HWIN WM_SetCapture(WM_HWIN hWin, int AutoRelease);
void    WM_ReleaseCapture(void);
int     WM_HasCaptured(WM_HWIN hWin);

/* Key message data (WM_KEY, Data.p). */
typedef struct {
  int Key;
  int PressedCnt;
} WM_KEY_INFO;
/* Queues a key for the focused window (WM_KEY in the next WM_Exec). */
void GUI_StoreKeyMsg(int Key, int PressedCnt);
/* Sends WM_KEY to the focused window now. */
void GUI_SendKeyMsg(int Key, int PressedCnt);

/* Motion: a press on a window with WM_CF_MOTION_X/Y (or inside one) starts tracking
   that window: WM_MOTION with Cmd WM_MOTION_INIT first; when the window answers Flags
   |= WM_MOTION_MANAGE_BY_WINDOW it gets WM_MOTION_MOVE with the deltas of its axes for
   every pressed move, otherwise the core moves the window itself. */
#define WM_MOTION_INIT    0
#define WM_MOTION_MOVE    1
#define WM_MOTION_GETPOS  2
#define WM_MOTION_MANAGE_BY_WINDOW 1u
typedef struct {
  int Cmd;
  int dx, dy;
  int xPos, yPos;     /* pointer (MOVE) or answer (GETPOS) */
  U32 Flags;
  int IsDragging;
} WM_MOTION_INFO;
/* Returns the previous state. */
int WM_MOTION_Enable(int OnOff);

/* Called by WM_Exec after the pointer queue when set (the gesture module's hook). */
extern int (*WM__pExecGestures)(void);

/*---- Multi-touch support of the core ----*/

/* 1 (default): with multi-touch enabled and no gesture hook, WM_Exec turns the first
   point of every multi-touch event into a pointer state itself. 0: whoever drains the
   queue (the gesture module) does it. */
void GUI_MTOUCH__ManagePID(int OnOff);

/* Angle of the vector (x, y) (y up) in 1/1024 degree, in (-184320, 184320] (that is
   (-180, 180] degrees), 0 for (0, 0); within one unit of the rounded exact value.
   *pDist (when not NULL) receives the length rounded to an integer (within 1). Integer
   arithmetic only; |x| and |y| up to 2^28. */
#define GUI_ATAN2_UNITS_PER_DEGREE 1024
I32 GUI__ATan2(I32 x, I32 y, I32 *pDist);

/*---- Alpha buffer (line buffer of 32-bit pixels for alpha drawing) ----*/

/* Pixels per buffer; set before GUI__AllocAlphaBuffer. */
extern int GUI__BufferSize;
/* OnOff 1: (re)allocates the buffer of GUI__BufferSize U32 values from the core's
   allocator (0 success, 1 failure or size < 1); 0: frees it (returns 0). */
int  GUI__AllocAlphaBuffer(int OnOff);
/* The buffer (NULL when none) and its size in pixels. */
U32 *GUI__GetAlphaBuffer(int *pNumPixels);

#ifdef __cplusplus
}
#endif

#endif /* WM_H */
