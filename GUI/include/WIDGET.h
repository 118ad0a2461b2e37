/*
 * Widget base of the target GUI core: the header every widget object puts right after its
 * window record, the message handling all widgets share, effects (frames) and the
 * create-information records of dialogs.
 */
#ifndef WIDGET_H
#define WIDGET_H

#include "GUI_DrawObj.h"
#include "WM.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A frame drawn around the widget's client area; EffectSize pixels on every side. */
typedef struct WIDGET_EFFECT {
  int EffectSize;
  void (*pfDrawUpRect)(const GUI_RECT *pRect);   /* NULL: nothing drawn */
} WIDGET_EFFECT;
extern const WIDGET_EFFECT WIDGET_Effect_None;   /* EffectSize 0 */

/* State bits (WIDGET.State). */
#define WIDGET_STATE_FOCUSSABLE 0x0010u
#define WIDGET_STATE_FOCUS      0x0001u   /* has the key focus */
#define WIDGET_STATE_VERTICAL   0x0008u   /* scroll bars and sliders drawn turned by 90 degrees */

/* The object layout of every widget: window record, this header, the widget's own data,
   then user bytes. */
typedef struct {
  WM_Obj Win;
  const WIDGET_EFFECT *pEffect;
  I16 Id;
  U16 State;
} WIDGET;

/* Fills the header: id, state, the default effect (WIDGET_Effect_None). */
void WIDGET__Init(WIDGET *pWidget, int Id, U16 State);
/* The message handling of the base: answers WM_GET_ID and WM_SET_ID, takes the focus
   when focusable (WM_SET_FOCUS). Returns 0 when it consumed the message, non-zero for
   every other message (the widget handles it). */
int WIDGET_HandleActive(WM_HWIN hWin, WM_MESSAGE *pMsg);
void WIDGET_SetFocusable(WM_HWIN hWin, int OnOff);
int  WIDGET_GetState(WM_HWIN hWin);   /* 0 for a dead handle */
void WIDGET_SetEffect(WM_HWIN hWin, const WIDGET_EFFECT *pEffect);

/* Skin record of a widget type: paint (the whole widget) and create (called when a widget
   is created with the skin as its type's default); the third entry stays NULL. */
typedef struct WIDGET_SKIN {
  void (*pfPaint)(WM_HWIN hObj);
  void (*pfCreate)(WM_HWIN hObj);
  const void *pReserved;
} WIDGET_SKIN;

/* Drawing in the widget's own orientation: for a widget with WIDGET_STATE_VERTICAL the own
   x axis runs down the window and the own y axis from the right edge to the left (turned
   by 90 degrees); otherwise own and window coordinates are the same. */
/* Client rectangle minus the effect size, in own coordinates. */
void WIDGET__GetClientRect(const WIDGET *pWidget, GUI_RECT *pRect);
/* Window size along the own x and y axes. */
int  WIDGET__GetXSize(const WIDGET *pWidget);
int  WIDGET__GetYSize(const WIDGET *pWidget);
/* Own coordinates to window coordinates (a copy for a horizontal widget). */
void WIDGET__RotateRect90(const WIDGET *pWidget, GUI_RECT *pDest, const GUI_RECT *pSrc);
void WIDGET__FillRectEx(const WIDGET *pWidget, const GUI_RECT *pRect);
/* A line across the own x position x, from own y0 to y1. */
void WIDGET__DrawVLine(const WIDGET *pWidget, int x, int y0, int y1);

/* Dialog create-information record: one control of a dialog resource. */
struct GUI_WIDGET_CREATE_INFO;
typedef WM_HWIN GUI_WIDGET_CREATE_FUNC(const struct GUI_WIDGET_CREATE_INFO *pCreateInfo,
                                       WM_HWIN hParent, int x0, int y0, WM_CALLBACK *cb);
typedef struct GUI_WIDGET_CREATE_INFO {
  GUI_WIDGET_CREATE_FUNC *pfCreateIndirect;
  const char *pName;   /* text or title; may be NULL */
  I16 Id;
  I16 x0, y0, xSize, ySize;
  U16 Flags;           /* window flags (WM_CF_*) of the lower 16 bits */
  I32 Para;            /* the widget's extra flags */
  U32 NumExtraBytes;   /* user bytes after the widget object */
} GUI_WIDGET_CREATE_INFO;

#ifdef __cplusplus
}
#endif

#endif /* WIDGET_H */
