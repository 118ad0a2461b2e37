/*
 * Window animations: a top-level window faded, moved (with zoom and rotation), shifted
 * from or to a screen edge, or swapped in over the old screen content, with memory
 * devices. Every call blocks for the animation period, holding the GUI lock; frames are
 * paced to GUI_MEMDEV__TimePerFrame and the application callback (GUI_MEMDEV__pCbAnimation,
 * not called by the moves) may stop fade, shift and swap after any frame.
 *
 * Each call returns 0 when the animation ran, 1 when a memory device could not be had;
 * the window is shown (in) or hidden (out) in both cases and the desktop keeps its size.
 * The desktop (and for move in the window) is validated only when the last frame, the
 * one at the end of the period, reached the display: after a failure, a stop by the
 * callback, or a shift or swap of period 0 the window manager repaints what is needed.
 */
#ifndef GUI_MEMDEV_WINANIM_H
#define GUI_MEMDEV_WINANIM_H

#include "GUI_MemDevWin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Directions and edges. */
#define GUI_MEMDEV_EDGE_LEFT   0
#define GUI_MEMDEV_EDGE_RIGHT  1
#define GUI_MEMDEV_EDGE_TOP    2
#define GUI_MEMDEV_EDGE_BOTTOM 3

int GUI_MEMDEV_FadeInWindow(WM_HWIN hWin, int Period);
int GUI_MEMDEV_FadeOutWindow(WM_HWIN hWin, int Period);
/* (x, y): screen point the window is centred on at the far end of the movement; a:
   turns in degrees (limited to +-2147483 so that thousandths fit 32 bits). */
int GUI_MEMDEV_MoveInWindow(WM_HWIN hWin, int x, int y, int a, int Period);
int GUI_MEMDEV_MoveOutWindow(WM_HWIN hWin, int x, int y, int a, int Period);
int GUI_MEMDEV_ShiftInWindow(WM_HWIN hWin, int Period, int Direction);
int GUI_MEMDEV_ShiftOutWindow(WM_HWIN hWin, int Period, int Direction);
/* The window pushes the old content of its (on-screen) rectangle out over Edge. */
int GUI_MEMDEV_SwapWindow(WM_HWIN hWin, int Period, int Edge);

/*---- Shared with the rest of the library ----*/

/* Fade-in intensity after TimeUsed of Period ms: 255 when Period <= 0, else
   min(255, 255 * TimeUsed / Period) (64-bit, TimeUsed < 0 counts as 0). */
int GUI_MEMDEV__CalcParaFadeIn(int Period, int TimeUsed);

/* The desktop size saved around an animation. */
typedef struct {
  I32 xSize;
  I32 ySize;
} GUI_MEMDEV_CLIPBK;

/* Saves the desktop size and cuts each axis that is larger than the screen to it. */
void GUI_MEMDEV__ClipBK(GUI_MEMDEV_CLIPBK *pContext);
/* Sets the desktop back to the saved size. */
void GUI_MEMDEV__UndoClipBK(const GUI_MEMDEV_CLIPBK *pContext);
/* Deletes the static devices of the window and of all its descendants (status bit
   0x10000 and handle cleared). */
void GUI_MEMDEV__RemoveStaticDevice(WM_HWIN hWin);

#ifdef __cplusplus
}
#endif

#endif /* GUI_MEMDEV_WINANIM_H */
