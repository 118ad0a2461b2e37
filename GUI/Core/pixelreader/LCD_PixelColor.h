/*
 * Colour of one pixel of the current device (the selected memory device, else the
 * selected layer).
 */
#ifndef LCD_PIXELCOLOR_H
#define LCD_PIXELCOLOR_H

#include "GUI_Type.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Colour word (0xTTBBGGRR) of the pixel at device coordinates (x, y), converted with the
   current device's colour conversion. The caller holds the GUI lock. */
LCD_COLOR LCD_GetPixelColor(int x, int y);

#ifdef __cplusplus
}
#endif

#endif /* LCD_PIXELCOLOR_H */
