/*
 * Drop-down of the target GUI core (closed box only): a list of texts and the selected
 * one. Up/left keys select the previous entry and down/right the next, each with
 * notification 4; a press notifies 7 (the list would open) and 1, a release 2.
 * DROPDOWN_SetSel is programmatic and sends no notification.
 */
#ifndef DROPDOWN_H
#define DROPDOWN_H

#include "GUI_Text.h"
#include "WIDGET.h"

#ifdef __cplusplus
extern "C" {
#endif

#define DROPDOWN_NOTIFICATION_EXPANDED 7

WM_HWIN DROPDOWN_CreateIndirect(const GUI_WIDGET_CREATE_INFO *pCreateInfo, WM_HWIN hParent, int x0, int y0,
                                WM_CALLBACK *cb);
void DROPDOWN_Callback(WM_MESSAGE *pMsg);
/* 0, or 1 when out of memory (nothing added). */
int  DROPDOWN_AddString(WM_HWIN hObj, const char *s);
int  DROPDOWN_InsertString(WM_HWIN hObj, const char *s, unsigned Index);
void DROPDOWN_DeleteItem(WM_HWIN hObj, unsigned Index);
int  DROPDOWN_GetNumItems(WM_HWIN hObj);
int  DROPDOWN_GetSel(WM_HWIN hObj);   /* -1 when empty or no window */
void DROPDOWN_SetSel(WM_HWIN hObj, int Sel);
/* 0 and at most MaxSize - 1 characters and a NUL; 1 for a bad index. */
int  DROPDOWN_GetItemText(WM_HWIN hObj, unsigned Index, char *pBuffer, int MaxSize);
void DROPDOWN_SetUpMode(WM_HWIN hObj, int OnOff);
void DROPDOWN_SetTextAlign(WM_HWIN hObj, int Align);
const GUI_FONT *DROPDOWN_GetDefaultFont(void);

#ifdef __cplusplus
}
#endif

#endif /* DROPDOWN_H */
