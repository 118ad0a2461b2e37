/*
 * Text output rotated by 90 degrees counter-clockwise: the operations the core calls to
 * map the text rectangle and to draw each character bitmap turned so that text runs
 * upwards.
 */
#ifndef GUI_ROTATECCW_H
#define GUI_ROTATECCW_H

#include "GUI_Private.h"

#ifdef __cplusplus
extern "C" {
#endif

/* pfDrawBitmap, pfRect2TextRect, pfTransformRect. Coordinates passed in are relative to
   the selected window, like GUI_RectDispString; the window origin (WM_GetWindowRect) is
   added once, so drawing happens in device coordinates clipped to the context's ClipRect.
   The caller holds the GUI lock.
   pfDrawBitmap: 1 bpp through the device's pixel functions with pTrans entries 0 and 1
   (NULL: the bit values); 2, 4 and 8 bpp through the core's anti-aliased pixel functions
   in the current colour, also when magnified (pTrans is not read for them); other depths
   draw nothing. Draw modes: 0 normal, 1 XOR (set bits invert the pixel), 2 transparent
   (clear bits are skipped), 3 = XOR (XOR never touches clear bits, so the transparent bit
   adds nothing). */
extern const tLCD_APIList LCD_APIListCCW;

#ifdef __cplusplus
}
#endif

#endif /* GUI_ROTATECCW_H */
