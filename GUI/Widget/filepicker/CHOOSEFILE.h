/*
 * File chooser dialog: a drop-down of root paths, a sortable list of the entries of the
 * current directory (name, size, type, attributes), Up, OK and Cancel. The dialog never
 * touches a file system: it asks the application's get-data callback for the entries of
 * the directory in the record's path. On OK or Cancel it fills in the record, sends
 * WM_NOTIFY_PARENT with Data.p = the record to its parent and ends itself (end code 0 after
 * a confirmation, 1 after cancelling). The caller holds the GUI lock for every call.
 * Colours are 0xAARRGGBB. One dialog at a time (settings and double-click state are shared).
 */
#ifndef CHOOSEFILE_H
#define CHOOSEFILE_H

#include "DIALOG.h"
#include "GUI.h"

#ifdef __cplusplus
extern "C" {
#endif

#define CHOOSEFILE_FINDFIRST 0
#define CHOOSEFILE_FINDNEXT  1
#define CHOOSEFILE_FLAG_DIRECTORY 1u
#define CHOOSEFILE_MAXPATH 256

#define CHOOSEFILE_ID_ROOT   384   /* drop-down of root paths */
#define CHOOSEFILE_ID_UP     368
#define CHOOSEFILE_ID_OK     1
#define CHOOSEFILE_ID_CANCEL 2
#define CHOOSEFILE_ID_LIST   512

/* Button indices of the per-button calls. */
#define CHOOSEFILE_BI_CANCEL 0
#define CHOOSEFILE_BI_OK     1
#define CHOOSEFILE_BI_UP     2

typedef struct CHOOSEFILE_INFO {
  int Cmd;              /* set by the dialog: CHOOSEFILE_FINDFIRST, then FINDNEXT */
  int Id;               /* set on closing: 1 confirmed, 2 cancelled */
  const char *pMask;    /* for the callback; containing ".dir": directory mode */
  char *pName;          /* set by the callback (NULL: the entry is skipped) */
  char *pExt;           /* set by the callback (NULL: none); leading dots are not shown */
  char *pAttrib;        /* set by the callback (NULL: none) */
  U32 Reserved;
  U32 SizeL, SizeH;     /* set by the callback: 64-bit size in bytes */
  U32 Flags;            /* set by the callback: CHOOSEFILE_FLAG_DIRECTORY */
  char pRoot[CHOOSEFILE_MAXPATH];  /* current directory; the chosen path; "" after Cancel */
  /* 0 when it delivered an entry, non-zero when there are no (more) entries. */
  int (*pfGetData)(struct CHOOSEFILE_INFO *pInfo);
} CHOOSEFILE_INFO;

/* Sizes below 1: half the display; negative positions: centred. pCaption NULL: "Choose
   File". The roots are copied (bounded to the path size); the initial index is clamped.
   0 when pInfo is NULL, there is no root, or memory runs out (nothing is left then). */
WM_HWIN CHOOSEFILE_Create(WM_HWIN hParent, int xPos, int yPos, int xSize, int ySize, const char *apRoot[],
                          int NumRoot, int SelRoot, const char *sCaption, int Flags, CHOOSEFILE_INFO *pInfo);
void CHOOSEFILE_Callback(WM_MESSAGE *pMsg);
void CHOOSEFILE_SetDelim(char Delim);
void CHOOSEFILE_SetTopMode(unsigned OnOff);
void CHOOSEFILE_EnableToolTips(void);
void CHOOSEFILE_SetToolTips(const TOOLTIP_INFO *pInfo, int NumItems);
void CHOOSEFILE_SetDefaultButtonText(unsigned ButtonIndex, const char *pText);
void CHOOSEFILE_SetButtonText(WM_HWIN hWin, unsigned ButtonIndex, const char *pText);
/* Size text of a 64-bit size ("1.536 B", "2.929 K", "???", "" for 0); at least 16 bytes. */
void CHOOSEFILE__SizeToString(U32 SizeH, U32 SizeL, char *pBuffer);
/* List view compare function of size texts: > 0 when a is the smaller. */
int  CHOOSEFILE__CompareSize(const void *p0, const void *p1);

#ifdef __cplusplus
}
#endif

#endif /* CHOOSEFILE_H */
