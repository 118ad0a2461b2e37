// Shared set-up of the icon view tests (host and emulated Cortex-M4): a 200 x 150 display,
// a parent that logs notifications, one-colour 8 x 8 frame bitmaps.
#ifndef ICONVIEW_FIXTURE_H
#define ICONVIEW_FIXTURE_H

#include "BUTTON.h"
#include "Sim.h"
#include "ZP_AnimatedIconView_Private.h"

#define IV_MAX_NOTES 64
static int IV_aNote[IV_MAX_NOTES];
static int IV_NumNotes;

static inline void IV_ParentCallback(WM_MESSAGE *pMsg) {
  if (pMsg->MsgId == WM_NOTIFY_PARENT) {
    if (IV_NumNotes < IV_MAX_NOTES) IV_aNote[IV_NumNotes++] = pMsg->Data.v;
    return;
  }
  WM_DefaultProc(pMsg);
}

/* Frame bitmaps: 8 x 8, every pixel index 1, palette entry 1 = the frame's colour. */
static const U8 IV_acOnes[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
static const GUI_COLOR IV_aPal[3][2] = {{0xFF000000u, 0xFFFF0000u}, {0xFF000000u, 0xFF00FF00u}, {0xFF000000u, 0xFF0000FFu}};
static const GUI_LOGPALETTE IV_aLogPal[3] = {{2, 0, IV_aPal[0]}, {2, 0, IV_aPal[1]}, {2, 0, IV_aPal[2]}};
static const GUI_BITMAP IV_aBm[3] = {{8, 8, 1, 1, IV_acOnes, &IV_aLogPal[0], NULL},
                                     {8, 8, 1, 1, IV_acOnes, &IV_aLogPal[1], NULL},
                                     {8, 8, 1, 1, IV_acOnes, &IV_aLogPal[2], NULL}};
static const GUI_BITMAP *const IV_apFrames[3] = {&IV_aBm[0], &IV_aBm[1], &IV_aBm[2]};

/* 3 x 2 cells of 50 x 50 (margins and gaps 5) in a 200 x 150 view at (0, 0). */
static inline WM_HWIN IV_Start(GUI_DEVICE **ppDisplay, WM_HWIN *phParent, int NumItems) {
  SIM_Reset();
  SIM_SetColorARGB(1);
  *ppDisplay = SIM_CreateDisplay(0, 200, 150, 32, NULL);
  *phParent = WM_CreateWindowAsChild(0, 0, 200, 150, 0, WM_CF_SHOW, IV_ParentCallback, (int)sizeof(WM_Obj));
  WM_HWIN h = ZP_AnimatedIconView_CreateEx(0, 0, 200, 150, *phParent, WM_CF_SHOW, 0, 9, 50, 50, 100, 3);
  for (int i = 0; i < NumItems; i++) ZP_AnimatedIconView_AddIcon(h, IV_apFrames, NULL, "Icon");
  IV_NumNotes = 0;
  return h;
}

/* A pointer state through the window manager (screen coordinates), then one pass. */
static inline void IV_Pointer(int x, int y, int Pressed) {
  GUI_PID_STATE State = {x, y, (U8)Pressed, 0};
  GUI_PID_StoreState(&State);
  WM_Exec();
}

#endif /* ICONVIEW_FIXTURE_H */
