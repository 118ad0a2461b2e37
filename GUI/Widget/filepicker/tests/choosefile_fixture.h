// Shared set-up of the file chooser tests, compiled for both builds (CHOOSEFILE_ZP): the
// entry names, the colour convention, a fake file system with 64-bit sizes and NULL
// extensions, and a parent window that logs the record pointers it gets.
#ifndef CHOOSEFILE_FIXTURE_H
#define CHOOSEFILE_FIXTURE_H

#include <string.h>

#include "Sim.h"
#if CHOOSEFILE_ZP
#include "ZP_CHOOSEFILE.h"
#define CF(Name) ZP_CHOOSEFILE_##Name
#define CF_ARGB 0
#else
#include "CHOOSEFILE.h"
#define CF(Name) CHOOSEFILE_##Name
#define CF_ARGB 1
#endif
#include "BUTTON.h"
#include "HEADER.h"
#include "LISTVIEW.h"

typedef struct {
  const char *pDir;
  const char *pName, *pExt, *pAttrib;
  U32 SizeH, SizeL, Flags;
} CF_ENTRY;

static const CF_ENTRY CF_aEntry[] = {
    {"C:\\", ".", NULL, NULL, 0, 0, 1},
    {"C:\\", "..", NULL, NULL, 0, 0, 1},
    {"C:\\", "Docs", NULL, "D", 0, 0, 1},
    {"C:\\", "a", "txt", "A", 0, 1536, 0},
    {"C:\\", "big", "bin", "A", 255, 0xFFFFFFFFu, 0},
    {"C:\\", "huge", NULL, "A", 256, 0, 0},
    {"C:\\", "noext", NULL, NULL, 0, 0, 0},
    {"C:\\", "k", "..dat", "A", 0, 3000000, 0},
    {"C:\\", "m", "dat", "A", 0, 1048577, 0},
    {"C:\\", "b", "dat", "A", 0, 1048576, 0},
    {"C:\\Docs\\", "inner", "txt", "A", 0, 10, 0},
};

/* Extra entries a test may add (directory given at run time). */
#define CF_MAX_EXTRA 4
static CF_ENTRY CF_aExtra[CF_MAX_EXTRA];
static int CF_NumExtra;
static int CF_Index;

static inline const CF_ENTRY *CF_EntryAt(int i) {
  int n = (int)(sizeof(CF_aEntry) / sizeof(CF_aEntry[0]));
  return i < n ? &CF_aEntry[i] : (i < n + CF_NumExtra ? &CF_aExtra[i - n] : NULL);
}

static inline int CF_GetData(CHOOSEFILE_INFO *pInfo) {
  if (pInfo->Cmd == CHOOSEFILE_FINDFIRST) CF_Index = 0;
  for (const CF_ENTRY *p; (p = CF_EntryAt(CF_Index)) != NULL;) {
    CF_Index++;
    if (strcmp(p->pDir, pInfo->pRoot)) continue;
    pInfo->pName = (char *)p->pName;
    pInfo->pExt = (char *)p->pExt;
    pInfo->pAttrib = (char *)p->pAttrib;
    pInfo->SizeH = p->SizeH;
    pInfo->SizeL = p->SizeL;
    pInfo->Flags = p->Flags;
    return 0;
  }
  return 1;
}

#define CF_MAX_LOG 8
static const void *CF_apLog[CF_MAX_LOG];
static char CF_acPathAtLog[CF_MAX_LOG][CHOOSEFILE_MAXPATH];  /* the record's path when notified */
static int CF_NumLog;

static inline void CF_ParentCallback(WM_MESSAGE *pMsg) {
  if (pMsg->MsgId == WM_NOTIFY_PARENT) {
    if (CF_NumLog < CF_MAX_LOG) {
      memcpy(CF_acPathAtLog[CF_NumLog], ((const CHOOSEFILE_INFO *)pMsg->Data.p)->pRoot, CHOOSEFILE_MAXPATH);
      CF_apLog[CF_NumLog++] = pMsg->Data.p;
    }
    return;
  }
  WM_DefaultProc(pMsg);
}

static inline GUI_DEVICE *CF_Start(WM_HWIN *phParent) {
  SIM_Reset();
  SIM_SetColorARGB(CF_ARGB);
  GUI_DEVICE *pDisplay = SIM_CreateDisplay(0, 320, 240, 32, NULL);
  *phParent = WM_CreateWindowAsChild(0, 0, 320, 240, 0, WM_CF_SHOW, CF_ParentCallback, (int)sizeof(WM_Obj));
  CF_NumLog = 0;
  CF_NumExtra = 0;
  return pDisplay;
}

static inline void CF_InitInfo(CHOOSEFILE_INFO *pInfo, const char *pMask) {
  memset(pInfo, 0, sizeof(*pInfo));
  pInfo->pMask = pMask;
  pInfo->pfGetData = CF_GetData;
}

static inline WM_HWIN CF_Client(WM_HWIN hDialog) { return WM_GetClientWindow(hDialog); }
static inline WM_HWIN CF_List(WM_HWIN hDialog) { return WM_GetDialogItem(CF_Client(hDialog), CHOOSEFILE_ID_LIST); }

/* Press and release at a screen point through the window manager. */
static inline void CF_Click(int x, int y) {
  GUI_PID_STATE s = {x, y, 1, 0};
  GUI_PID_StoreState(&s);
  WM_Exec();
  s.Pressed = 0;
  GUI_PID_StoreState(&s);
  WM_Exec();
}

/* Screen point in the middle of the row at displayed place k. */
static inline void CF_ClickRow(WM_HWIN hDialog, int k) {
  WM_HWIN hList = CF_List(hDialog);
  CF_Click(WM_GetWindowOrgX(hList) + 10,
           WM_GetWindowOrgY(hList) + LISTVIEW_GetHeaderHeight(hList) + k * LISTVIEW_GetRowHeight(hList) + 3);
}

static inline void CF_ClickButton(WM_HWIN hDialog, int Id) {
  WM_HWIN h = WM_GetDialogItem(CF_Client(hDialog), Id);
  CF_Click(WM_GetWindowOrgX(h) + 3, WM_GetWindowOrgY(h) + 3);
}

static inline void CF_Key(int Key) {
  GUI_SendKeyMsg(Key, 1);
  GUI_SendKeyMsg(Key, 0);
}

#endif /* CHOOSEFILE_FIXTURE_H */
