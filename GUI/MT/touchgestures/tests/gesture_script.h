/*
 * Scripted multi-touch input for the gesture tests (host and emulated Cortex-M4, C++): events
 * go through the core's queue and one window-manager pass each; gesture windows log
 * every gesture message and count pointer presses and releases.
 */
#ifndef GESTURE_SCRIPT_H
#define GESTURE_SCRIPT_H

#include <string.h>

#include "Sim.h"
#include "WM_Gesture.h"

#define GS_DOWN GUI_MTOUCH_FLAG_DOWN
#define GS_MOVE GUI_MTOUCH_FLAG_MOVE
#define GS_UP   GUI_MTOUCH_FLAG_UP

typedef struct {
  I32 x, y;
  U32 Id;
  U16 Flags;
} GS_POINT;

/* One gesture message as received. */
typedef struct {
  WM_HWIN hWin;
  U32 Flags;
  int px, py, cx, cy;
  I32 Angle, Factor;
} GS_MSG;

typedef struct {
  GS_MSG aMsg[64];
  int NumMsg;
  int NumPress, NumRelease; /* WM_TOUCH transitions, all windows */
  int NumZoomBegin, NumZoomEnd;
} GS_LOG;

static GS_LOG GS_Log;
/* Answer to gesture messages (e.g. a zoom record for the begin message); may be NULL. */
static void (*GS_pfAnswer)(WM_MESSAGE *pMsg, WM_GESTURE_INFO *pInfo);

static void GS_Callback(WM_MESSAGE *pMsg) {
  if (pMsg->MsgId == WM_PAINT) { /* for the screenshots: zoom, gesture, plain windows */
    U32 Status = WM_GetStatus(pMsg->hWin);
    GUI_SetBkColor((Status & WM_CF_ZOOM)      ? 0x0080FFu
                   : (Status & WM_CF_GESTURE) ? 0x00C000u
                                              : 0x808080u);
    GUI_Clear();
    GUI_RECT r;
    WM_GetClientRect(&r);
    GUI_SetColor(0xFFFFFF);
    GUI_DrawRectEx(&r);
  }
  if (pMsg->MsgId == WM_TOUCH && pMsg->Data.p) {
    const GUI_PID_STATE *s = static_cast<const GUI_PID_STATE *>(pMsg->Data.p);
    if (s->Pressed)
      GS_Log.NumPress++;
    else
      GS_Log.NumRelease++;
  }
  if (pMsg->MsgId != WM_GESTURE) return;
  WM_GESTURE_INFO *p =
      const_cast<WM_GESTURE_INFO *>(static_cast<const WM_GESTURE_INFO *>(pMsg->Data.p));
  if (GS_Log.NumMsg < 64) {
    GS_MSG *m = &GS_Log.aMsg[GS_Log.NumMsg++];
    m->hWin = pMsg->hWin;
    m->Flags = p->Flags;
    m->px = p->Point.x;
    m->py = p->Point.y;
    m->cx = p->Center.x;
    m->cy = p->Center.y;
    m->Angle = p->Angle;
    m->Factor = p->Factor;
  }
  if ((p->Flags & WM_GF_ZOOM) && (p->Flags & WM_GF_BEGIN)) GS_Log.NumZoomBegin++;
  if ((p->Flags & WM_GF_ZOOM) && (p->Flags & WM_GF_END)) GS_Log.NumZoomEnd++;
  if (GS_pfAnswer) GS_pfAnswer(pMsg, p);
}

/* Fresh core with a display and gestures on, at virtual time 1000; returns the display. */
static GUI_DEVICE *GS_Start(int xSize, int ySize) {
  SIM_Reset();
  memset(&GS_Log, 0, sizeof(GS_Log));
  GS_pfAnswer = NULL;
  GUI_DEVICE *p = SIM_CreateDisplay(0, xSize, ySize, 32, NULL);
  WM_GESTURE_Enable(1);
  WM_SetDesktopColor(0x202020);
  SIM_SetTime(1000);
  return p;
}

static WM_HWIN GS_Window(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 Flags) {
  return WM_CreateWindowAsChild(x0, y0, xSize, ySize, hParent, WM_CF_SHOW | Flags, GS_Callback, 0);
}

/* Queues one event of n points and runs one window-manager pass. */
static void GS_Touch(const GS_POINT *pPoints, int n) {
  GUI_MTOUCH_EVENT Event;
  GUI_MTOUCH_INPUT a[GUI_MTOUCH_MAX_POINTS];
  memset(&Event, 0, sizeof(Event));
  Event.NumPoints = (unsigned)n;
  for (int i = 0; i < n; i++) {
    a[i].x = pPoints[i].x;
    a[i].y = pPoints[i].y;
    a[i].Id = pPoints[i].Id;
    a[i].Flags = pPoints[i].Flags;
  }
  GUI_MTOUCH_StoreEvent(&Event, a);
  WM_Exec();
}

static void GS_Touch1(I32 x, I32 y, U32 Id, U16 Flags) {
  GS_POINT p = {x, y, Id, Flags};
  GS_Touch(&p, 1);
}

static void GS_Touch2(I32 x0, I32 y0, U32 Id0, U16 f0, I32 x1, I32 y1, U32 Id1, U16 f1) {
  GS_POINT a[2] = {{x0, y0, Id0, f0}, {x1, y1, Id1, f1}};
  GS_Touch(a, 2);
}

#endif /* GESTURE_SCRIPT_H */
