/*
 * List view of the target GUI core: a header with columns, rows of texts with a user word,
 * sorting by a compare function per column, a selected row.
 *
 * Row arguments are unsorted indices (the order rows were added); LISTVIEW_GetSel gives the
 * selected row's place in the displayed (sorted) order, LISTVIEW_GetSelUnsorted its unsorted
 * index. Compare functions get two cell texts and return > 0 when the first sorts before the
 * second, < 0 when after, 0 when equal (LISTVIEW_CompareText: byte order, ascending); the
 * reverse sort flips that. Ties keep the unsorted order.
 * A pointer press on a row selects it (notification 4 when the selection changed) before it
 * sends 1; a release sends 2. Keys 16/17 select the row above, 18/19 the row below (4 when it
 * changed); other keys go to the parent. LISTVIEW_SetSel sends no notification.
 */
#ifndef LISTVIEW_H
#define LISTVIEW_H

#include "GUI_Text.h"
#include "WIDGET.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int LISTVIEW_COMPARE(const void *p0, const void *p1);

WM_HWIN LISTVIEW_CreateIndirect(const GUI_WIDGET_CREATE_INFO *pCreateInfo, WM_HWIN hParent, int x0, int y0,
                                WM_CALLBACK *cb);
void LISTVIEW_Callback(WM_MESSAGE *pMsg);
/* 0, or 1 when out of memory (nothing added). */
int  LISTVIEW_AddColumn(WM_HWIN hObj, int Width, const char *s, int Align);
/* ppText: one text per column (NULL entries and a NULL array are ""). 0, or 1 when out of
   memory (nothing added). */
int  LISTVIEW_AddRow(WM_HWIN hObj, const char *const *ppText);
void LISTVIEW_DeleteAllRows(WM_HWIN hObj);
int  LISTVIEW_GetNumRows(WM_HWIN hObj);
int  LISTVIEW_GetNumColumns(WM_HWIN hObj);
void LISTVIEW_SetItemText(WM_HWIN hObj, unsigned Column, unsigned Row, const char *s);
/* At most MaxSize - 1 characters and a NUL ("" for a bad cell). */
void LISTVIEW_GetItemText(WM_HWIN hObj, unsigned Column, unsigned Row, char *pBuffer, unsigned MaxSize);
void LISTVIEW_SetUserDataRow(WM_HWIN hObj, unsigned Row, U32 UserData);
U32  LISTVIEW_GetUserDataRow(WM_HWIN hObj, unsigned Row);
int  LISTVIEW_GetSel(WM_HWIN hObj);          /* displayed place, -1 none */
int  LISTVIEW_GetSelUnsorted(WM_HWIN hObj);  /* unsorted index, -1 none */
void LISTVIEW_SetSel(WM_HWIN hObj, int Sel); /* displayed place */
void LISTVIEW_SetCompareFunc(WM_HWIN hObj, unsigned Column, LISTVIEW_COMPARE *pfCompare);
void LISTVIEW_EnableSort(WM_HWIN hObj);
void LISTVIEW_SetSort(WM_HWIN hObj, unsigned Column, int Reverse);
int  LISTVIEW_CompareText(const void *p0, const void *p1);
void LISTVIEW_SetAutoScrollH(WM_HWIN hObj, int OnOff);
void LISTVIEW_SetAutoScrollV(WM_HWIN hObj, int OnOff);
void LISTVIEW_SetGridVis(WM_HWIN hObj, int OnOff);
void LISTVIEW_SetLBorder(WM_HWIN hObj, int Border);
void LISTVIEW_SetColumnWidth(WM_HWIN hObj, unsigned Column, int Width);
WM_HWIN LISTVIEW_GetHeader(WM_HWIN hObj);
/* Height of a row (font height + 2) and of the header. */
int  LISTVIEW_GetRowHeight(WM_HWIN hObj);
int  LISTVIEW_GetHeaderHeight(WM_HWIN hObj);

#ifdef __cplusplus
}
#endif

#endif /* LISTVIEW_H */
