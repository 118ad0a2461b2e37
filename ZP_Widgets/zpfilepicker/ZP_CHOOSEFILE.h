/*
 * File chooser of the chip vendor's add-ons: the dialog of CHOOSEFILE.h (same record and
 * behaviour) built from the same source with the ZP_ prefix, settable button size and
 * bitmaps, classic colours (0x00BBGGRR) and the GUI lock taken by Create, SetButtonText and
 * SetDefaultButtonText.
 */
#ifndef ZP_CHOOSEFILE_H
#define ZP_CHOOSEFILE_H

#include "CHOOSEFILE.h"

#ifdef __cplusplus
extern "C" {
#endif

WM_HWIN ZP_CHOOSEFILE_Create(WM_HWIN hParent, int xPos, int yPos, int xSize, int ySize, const char *apRoot[],
                             int NumRoot, int SelRoot, const char *sCaption, int Flags, CHOOSEFILE_INFO *pInfo);
void ZP_CHOOSEFILE_Callback(WM_MESSAGE *pMsg);
void ZP_CHOOSEFILE_SetDelim(char Delim);
void ZP_CHOOSEFILE_SetTopMode(unsigned OnOff);
void ZP_CHOOSEFILE_EnableToolTips(void);
void ZP_CHOOSEFILE_SetToolTips(const TOOLTIP_INFO *pInfo, int NumItems);
void ZP_CHOOSEFILE_SetDefaultButtonText(unsigned ButtonIndex, const char *pText);
void ZP_CHOOSEFILE_SetButtonText(WM_HWIN hWin, unsigned ButtonIndex, const char *pText);
/* For dialogs created afterwards: bitmaps of a button (normal and pressed, disabled). */
void ZP_CHOOSEFILE_SetButtonBitmaps(unsigned ButtonIndex, const GUI_BITMAP *pBmEnabled,
                                    const GUI_BITMAP *pBmDisabled);
void ZP_CHOOSEFILE_SetButtonSize(int xSize, int ySize);
void ZP_CHOOSEFILE__SizeToString(U32 SizeH, U32 SizeL, char *pBuffer);
int  ZP_CHOOSEFILE__CompareSize(const void *p0, const void *p1);

#ifdef __cplusplus
}
#endif

#endif /* ZP_CHOOSEFILE_H */
