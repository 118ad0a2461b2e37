/*
 * Touch gestures: pan with one finger, zoom and rotate with two, and double tap, made
 * from the core's multi-touch queue and sent to windows as WM_GESTURE messages.
 *
 * The window manager calls WM_GESTURE_Exec once per pass (WM__pExecGestures) under the
 * GUI lock. Touches that form no gesture go on as pointer input (GUI_PID_StoreState).
 * The gesture window is the first window with WM_CF_GESTURE from the window under the
 * first finger upwards; it is chosen again at every touch-down and lift.
 *
 * Behaviour the callers can rely on beyond the plain algorithm:
 * - A double tap is one message (WM_GF_DTAP | WM_GF_BEGIN, no end message) and needs a
 *   gesture window; without one both taps stay ordinary pointer input. Tap positions: a down that
 * does not pair with the previous one becomes the new previous one; both are forgotten after a
 * double tap.
 * - Pressed pointer states are always released again: when a gesture takes over, when a
 *   third finger arrives, and when several fingers lift in one event.
 * - A window deleted while it has the gesture ends it silently: no end message, and its
 *   zoom record is never touched again.
 * - Zoom factors are 16.16 fixed point and the first zoom message starts from 65536
 *   (or what the window answered to the begin message); a start factor of 0 leaves the
 *   window as it is. Angles are in the units of GUI__ATan2 (1/1024 degree); angle
 *   changes are normalised into (-180, 180] degrees.
 */
#ifndef WM_GESTURE_H
#define WM_GESTURE_H

#include "WM.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Flags of WM_GESTURE_INFO. */
#define WM_GF_BEGIN  0x01u
#define WM_GF_END    0x02u
#define WM_GF_PAN    0x04u
#define WM_GF_ZOOM   0x08u
#define WM_GF_ROTATE 0x10u
#define WM_GF_DTAP   0x20u

/* Zoom record, owned by the window that answers a zoom begin message. Sizes of 0 are
   filled in from the window and its parent; positions are screen coordinates. */
typedef struct {
  I32 FactorMin;    /* 0: no lower limit */
  I32 FactorMax;    /* 0: no upper limit */
  I32 xSize, ySize; /* window size at factor 65536 */
  I32 xSizeParent, ySizeParent;
  I32 Factor0;       /* factor at the begin message */
  I32 xPos, yPos;    /* window position, moved with the centre */
  GUI_POINT Center0; /* centre at the begin message */
} WM_ZOOM_INFO;

/* Data of WM_GESTURE (Data.p points to it). */
typedef struct {
  U32 Flags;
  GUI_POINT Point;         /* movement since the previous message */
  GUI_POINT Center;        /* centre between two fingers (screen) */
  I32 Angle;               /* change of angle since the previous rotate message */
  I32 Factor;              /* zoom factor, 16.16 */
  WM_ZOOM_INFO *pZoomInfo; /* NULL when sent; a zoom begin answer may set it */
} WM_GESTURE_INFO;

/* Enables (1) or disables (0) gesture processing: the multi-touch queue, the window
   manager's hook and who makes pointer input of touches. */
void WM_GESTURE_Enable(int OnOff);
/* As WM_GESTURE_Enable; n > 0 also allocates an alpha buffer of n screen lines.
   Returns 1 when that allocation failed, else 0. */
int WM_GESTURE_EnableEx(int OnOff, int NumLines);
/* Processes every queued multi-touch event. Returns 1 when there was one, else 0. */
int WM_GESTURE_Exec(void);
/* Set a threshold; return the previous one. Defaults: angle 32768 (GUI__ATan2 units),
   distance 8 pixels. */
I32 WM_GESTURE_SetThresholdAngle(I32 ThresholdAngle);
I32 WM_GESTURE_SetThresholdDist(I32 ThresholdDist);
/* Sets or clears the window's WM_CF_GESTURE bit; 0 is ignored. */
void WM_EnableGestures(WM_HWIN hWin, int OnOff);

#ifdef __cplusplus
}
#endif

#endif /* WM_GESTURE_H */
