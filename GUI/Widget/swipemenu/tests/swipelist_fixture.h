// Shared set-up of the swipe list tests (host and emulated Cortex-M4): a display, a parent
// window that logs the notifications it gets, and the messages the core would send.
#ifndef SWIPELIST_FIXTURE_H
#define SWIPELIST_FIXTURE_H

#include "SWIPELIST_Private.h"
#include "Sim.h"

#define SL_MAX_NOTES 64
typedef struct {
  int aCode[SL_MAX_NOTES];
  int NumCodes;
} SL_NOTES;
static SL_NOTES SL_Notes;

static inline void SL_ParentCallback(WM_MESSAGE *pMsg) {
  if (pMsg->MsgId == WM_NOTIFY_PARENT) {
    if (SL_Notes.NumCodes < SL_MAX_NOTES) SL_Notes.aCode[SL_Notes.NumCodes++] = pMsg->Data.v;
    return;
  }
  WM_DefaultProc(pMsg);
}

/* Display xSize x ySize (32 bpp), a parent covering it, the ARGB colour convention. */
static inline GUI_DEVICE *SL_Start(int xSize, int ySize, WM_HWIN *phParent) {
  SIM_Reset();
  SIM_SetColorARGB(1);
  GUI_DEVICE *pDevice = SIM_CreateDisplay(0, xSize, ySize, 32, NULL);
  *phParent = WM_CreateWindowAsChild(0, 0, xSize, ySize, 0, WM_CF_SHOW, SL_ParentCallback, (int)sizeof(WM_Obj));
  SL_Notes.NumCodes = 0;
  return pDevice;
}

static inline void SL_Touch(WM_HWIN hList, int y, int Pressed) {
  GUI_PID_STATE State = {5, y, (U8)Pressed, 0};
  WM_MESSAGE Msg = {WM_TOUCH, hList, 0, {0}};
  Msg.Data.p = &State;
  WM_SendMessage(hList, &Msg);
}

static inline void SL_Leave(WM_HWIN hList, const GUI_PID_STATE *pState) {
  WM_MESSAGE Msg = {WM_PID_STATE_CHANGED, hList, 0, {0}};
  Msg.Data.p = pState;
  WM_SendMessage(hList, &Msg);
}

/* WM_MOTION; returns the record as the list left it. */
static inline WM_MOTION_INFO SL_Motion(WM_HWIN hList, int Cmd, int dy) {
  WM_MOTION_INFO Info = {Cmd, 0, dy, 0, 0, 0, 0};
  WM_MESSAGE Msg = {WM_MOTION, hList, 0, {0}};
  Msg.Data.p = &Info;
  WM_SendMessage(hList, &Msg);
  return Info;
}

/* A copy of the list's object record. */
static inline SWIPELIST_OBJ SL_Obj(WM_HWIN hList) {
  SWIPELIST_OBJ Obj;
  SWIPELIST_OBJ *p = SWIPELIST__LockH(hList);
  Obj = *p;
  GUI_ALLOC_UnlockH((void **)&p);
  return Obj;
}

static inline SWIPELIST_ITEM SL_Item(WM_HWIN hList, int i) {
  SWIPELIST_ITEM It;
  SWIPELIST__GetItem(SL_Obj(hList).hItemArray, (unsigned)i, &It);
  return It;
}

#endif /* SWIPELIST_FIXTURE_H */
