/*
 * Slider widget of the target GUI core: range, value, thumb width and two colours,
 * painted by a skin (the core's plain one unless another is set).
 */
#ifndef SLIDER_H
#define SLIDER_H

#include "WIDGET.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef WM_HWIN SLIDER_Handle;

#define SLIDER_CF_VERTICAL WIDGET_STATE_VERTICAL

typedef struct {
  WIDGET Widget;
  const WIDGET_SKIN *pSkin;
  GUI_COLOR BkColor, BarColor;   /* in the colour convention of the test binary */
  I32 Min, Max, v;
  I32 Width;                     /* thumb width; 0: a bar from the start to the value */
} SLIDER_OBJ;

/* The skin of sliders created afterwards (the core's plain one at start). */
extern const WIDGET_SKIN *SLIDER__pSkinDefault;

/* ExFlags: SLIDER_CF_VERTICAL. Range 0..100, value 0, thumb width 8, colours grey and blue. */
SLIDER_Handle SLIDER_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int WinFlags, int ExFlags,
                              int Id);
void SLIDER_Callback(WM_MESSAGE *pMsg);
void SLIDER_SetRange(SLIDER_Handle hObj, int Min, int Max);
/* Kept within the range. */
void SLIDER_SetValue(SLIDER_Handle hObj, int v);
int  SLIDER_GetValue(SLIDER_Handle hObj);
void SLIDER_SetWidth(SLIDER_Handle hObj, int Width);
void SLIDER_SetBkColor(SLIDER_Handle hObj, GUI_COLOR Color);
void SLIDER_SetBarColor(SLIDER_Handle hObj, GUI_COLOR Color);
/* Stores the skin, calls its create operation, invalidates. NULL: the plain skin. */
void SLIDER_SetSkin(SLIDER_Handle hObj, const WIDGET_SKIN *pSkin);

#ifdef __cplusplus
}
#endif

#endif /* SLIDER_H */
