/*
 * Dialogs of the target GUI core: a frame window with a client window holding the
 * controls of a resource table, ended with a code, and the tool-tip stub dialogs use.
 * Decisions: the dialog's callback is the client window's; WM_INIT_DIALOG goes to the
 * client window once every control exists; keys that the focused control does not use
 * (8, 13, 27 among them) travel up to the client window through WM_DefaultProc.
 */
#ifndef DIALOG_H
#define DIALOG_H

#include "WIDGET.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Entry 0 must create the frame window (FRAMEWIN_CreateIndirect); the others are created in
   its client window at their positions. cb becomes the client window's callback. Returns
   the frame window (the dialog), 0 when any control could not be created (nothing is left). */
WM_HWIN GUI_CreateDialogBox(const GUI_WIDGET_CREATE_INFO *paWidget, int NumWidgets, WM_CALLBACK *cb,
                            WM_HWIN hParent, int x0, int y0);
/* Deletes the dialog (hDialog: the frame or its client window) and records r as its end code. */
void GUI_EndDialog(WM_HWIN hDialog, int r);
/* Runs the window manager (WM_Exec, 10 ms of virtual time per idle pass) until the dialog
   has ended; returns the end code (-1 for a dialog that does not exist). */
int  GUI_ExecCreatedDialog(WM_HWIN hDialog);
/* 1 when the dialog has ended (its code in *pr), 0 otherwise. Remembers the last 8 ends. */
int  GUI_GetDialogEndCode(WM_HWIN hDialog, int *pr);

/* Tool tips: a stub that keeps the table (not copied) until deleted. */
typedef struct {
  int Id;
  const char *pText;
} TOOLTIP_INFO;
typedef GUI_HMEM WM_TOOLTIP_HANDLE;
/* 0 when out of memory. */
WM_TOOLTIP_HANDLE WM_TOOLTIP_Create(WM_HWIN hDlg, const TOOLTIP_INFO *pInfo, unsigned NumItems);
void WM_TOOLTIP_Delete(WM_TOOLTIP_HANDLE hToolTip);
/* The window and table of a tool tip (test support). */
WM_HWIN WM_TOOLTIP_GetWindow(WM_TOOLTIP_HANDLE hToolTip, const TOOLTIP_INFO **ppInfo, unsigned *pNumItems);

#ifdef __cplusplus
}
#endif

#endif /* DIALOG_H */
