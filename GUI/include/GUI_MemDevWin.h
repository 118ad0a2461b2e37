/*
 * Memory devices of windows: writing devices to the display, the static devices of
 * window subtrees, rotation and fading of devices, and the globals that animations read.
 *
 * Static devices are 32 bpp with LCD_API_ColorConv_M8888I (0xAARRGGBB, undrawn pixels
 * alpha 0), rows top first, stride x size * 4, positioned at the window's screen
 * rectangle. Writing a device blends each pixel over the destination by its alpha (a
 * device without alpha, such as M888, is opaque); alpha 0 leaves the destination.
 */
#ifndef GUI_MEMDEVWIN_H
#define GUI_MEMDEVWIN_H

#include "WM.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Draws the device at its own screen position into the current destination (the
   selected memory device, else the selected layer), clipped to the drawing context. */
void GUI_MEMDEV_Write(GUI_MEMDEV_Handle hMem);
/* The same with the device's top-left at screen (x, y). */
void GUI_MEMDEV_WriteAt(GUI_MEMDEV_Handle hMem, int x, int y);

/* Creates the static device of the window: a device over the window's rectangle into
   which the window and its visible descendants are painted as they show on the screen
   (WM_PaintWindowAndDescs; a hidden window leaves it undrawn). An older static device of
   the window is deleted first. Sets the window's WM_CF_STATIC status bit and hMemStatic.
   Returns the handle, 0 when memory runs out (the window then has none). The drawing
   context (colours, font, modes, selection) is the same afterwards. */
GUI_MEMDEV_Handle GUI_MEMDEV__CreateStatic(WM_HWIN hWin);
/* Hands the window's static device to the caller, who deletes it: the window forgets it
   (handle 0, status bit cleared). 0 when the window has none. */
GUI_MEMDEV_Handle GUI_MEMDEV_GetWindowDevice(WM_HWIN hWin);

/* Draws hSrc into hDst turned by a thousandths of a degree (positive: counter-clockwise
   as seen on the screen) and magnified by Mag thousandths, both around the centre of
   hSrc, where (x, y) is the screen position hSrc's top-left would have unturned and
   unmagnified. Each destination pixel takes the nearest source pixel; source pixels
   whose index has no bit of Mask set (with 0xFF000000: alpha 0) are left out, the others
   are blended by their alpha. Mag <= 0 draws nothing. */
void GUI_MEMDEV__Rotate(GUI_MEMDEV_Handle hSrc, GUI_MEMDEV_Handle hDst, int x, int y, int a,
                        int Mag, U32 Mask);
/* Fills hDst with hWin (its top-left at screen (xPosWin, yPosWin)) over hBk, the window
   weighted by Intens / 255 times its own alpha; where hWin has no pixel, hBk. hBk and
   hDst are read and written at their own screen positions. */
void GUI_MEMDEV__FadeDeviceEx(GUI_MEMDEV_Handle hWin, GUI_MEMDEV_Handle hBk, GUI_MEMDEV_Handle hDst,
                              U8 Intens, int xPosWin, int yPosWin);

/*---- Animation globals ----*/

/* Milliseconds per animation frame (20 at start). */
extern int GUI_MEMDEV__TimePerFrame;
/* Writes a frame to the display; GUI_MEMDEV_Write at start. */
extern void (*GUI_MEMDEV__pfMEMDEV_Write)(GUI_MEMDEV_Handle hMem);
/* Application callback: remaining time in ms and GUI_MEMDEV__pVoid; non-zero stops. */
typedef int GUI_ANIMATION_CALLBACK_FUNC(int TimeRem, void *pVoid);
extern GUI_ANIMATION_CALLBACK_FUNC *GUI_MEMDEV__pCbAnimation;
extern void *GUI_MEMDEV__pVoid;
/* Sets both; NULL removes the callback. */
void GUI_MEMDEV_SetAnimationCallback(GUI_ANIMATION_CALLBACK_FUNC *pCbAnimation, void *pVoid);

#ifdef __cplusplus
}
#endif

#endif /* GUI_MEMDEVWIN_H */
