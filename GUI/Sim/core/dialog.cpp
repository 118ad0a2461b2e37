/*
 * Dialogs from resource tables, their end codes, and the tool-tip stub.
 */
#include "DIALOG.h"

#include "GUI.h"
#include "sim_internal.h"

namespace {
struct EndRecord {
  WM_HWIN hDialog;
  int r;
};
}  // namespace
// A ring of the last eight dialog end codes. _NextEnd is the slot written next. After eight more
// dialogs end, an older code is overwritten and can no longer be found.
static EndRecord _aEnd[8];
static int _NextEnd;

// Entry 0 builds the frame with cb. The other entries become children of its client window, or of
// the frame when it has none, placed at their own offsets with no callback. Any failed child
// deletes the frame and returns 0.
WM_HWIN GUI_CreateDialogBox(const GUI_WIDGET_CREATE_INFO *paWidget, int NumWidgets, WM_CALLBACK *cb,
                            WM_HWIN hParent, int x0, int y0) {
  if (!paWidget || NumWidgets < 1 || !paWidget[0].pfCreateIndirect) return 0;
  WM_HWIN hFrame = paWidget[0].pfCreateIndirect(&paWidget[0], hParent, x0, y0, cb);
  if (!hFrame) return 0;
  WM_HWIN hClient = WM_GetClientWindow(hFrame);
  if (!hClient) hClient = hFrame;
  for (int i = 1; i < NumWidgets; i++) {
    if (!paWidget[i].pfCreateIndirect || !paWidget[i].pfCreateIndirect(&paWidget[i], hClient, 0, 0, NULL)) {
      WM_DeleteWindow(hFrame);
      return 0;
    }
  }
  WM_MESSAGE Msg = {};
  Msg.MsgId = WM_INIT_DIALOG;
  // WM_INIT_DIALOG goes to the client window. If its handler ends the dialog, the frame is gone
  // and 0 is returned.
  WM_SendMessage(hClient, &Msg);
  return WM_IsWindow(hFrame) ? hFrame : 0;
}

/* The frame of a dialog given by its frame or client window. */
static WM_HWIN _Frame(WM_HWIN h) {
  WM_HWIN hParent = WM_GetParent(h);
  return (hParent && WM_GetClientWindow(hParent) == h) ? hParent : h;
}

void GUI_EndDialog(WM_HWIN hDialog, int r) {
  WM_HWIN hFrame = _Frame(hDialog);
  if (!WM_IsWindow(hFrame)) return;
  // The code is saved under the frame handle before the window is deleted, so a waiting
  // GUI_ExecCreatedDialog can still find it once the window no longer exists.
  _aEnd[_NextEnd] = EndRecord{hFrame, r};
  _NextEnd = (_NextEnd + 1) % 8;
  WM_DeleteWindow(hFrame);
}

int GUI_GetDialogEndCode(WM_HWIN hDialog, int *pr) {
  for (const EndRecord &e : _aEnd) {
    // A 0 handle never matches, which keeps cleared slots from being reported.
    if (hDialog && e.hDialog == hDialog) {
      if (pr) *pr = e.r;
      return 1;
    }
  }
  return 0;
}

// The end code is checked before the window test, because GUI_EndDialog deletes the window as it
// records the code. hDialog must be the frame, since records are keyed by frame handle. Returns -1
// when the window vanishes with no record. It sleeps 10 ms whenever WM_Exec reports nothing done.
int GUI_ExecCreatedDialog(WM_HWIN hDialog) {
  int r = -1;
  while (!GUI_GetDialogEndCode(hDialog, &r)) {
    if (!WM_IsWindow(hDialog)) return -1;
    if (!WM_Exec()) GUI_X_Delay(10);
  }
  return r;
}

/*---- Tool tips ----*/

namespace {
struct ToolTip {
  WM_HWIN hWin;
  const TOOLTIP_INFO *pInfo;
  unsigned NumItems;
};
}  // namespace

// Only records the dialog, the table and its count, and returns 0 when allocation fails. Nothing
// in this file shows a tip.
WM_TOOLTIP_HANDLE WM_TOOLTIP_Create(WM_HWIN hDlg, const TOOLTIP_INFO *pInfo, unsigned NumItems) {
  GUI_HMEM h = GUI_ALLOC_AllocZero(sizeof(ToolTip));
  if (!h) return 0;
  ToolTip *p = static_cast<ToolTip *>(GUI_ALLOC_LockH(h));
  *p = ToolTip{hDlg, pInfo, NumItems};
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
  return h;
}

void WM_TOOLTIP_Delete(WM_TOOLTIP_HANDLE hToolTip) { GUI_ALLOC_Free(hToolTip); }

WM_HWIN WM_TOOLTIP_GetWindow(WM_TOOLTIP_HANDLE hToolTip, const TOOLTIP_INFO **ppInfo, unsigned *pNumItems) {
  if (!hToolTip) return 0;
  ToolTip *p = static_cast<ToolTip *>(GUI_ALLOC_LockH(hToolTip));
  ToolTip t = *p;
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
  if (ppInfo) *ppInfo = t.pInfo;
  if (pNumItems) *pNumItems = t.NumItems;
  return t.hWin;
}

void SIM__ResetDialogs(void) {
  for (EndRecord &e : _aEnd) e = EndRecord{0, 0};
  _NextEnd = 0;
}
