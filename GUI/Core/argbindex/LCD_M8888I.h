/*
 * Index to colour of the 32-bit M8888I pixel format: index 0xAARRGGBB with alpha
 * (255 opaque) becomes the colour word 0xTTBBGGRR with transparency T = 255 - A.
 */
#ifndef LCD_M8888I_H
#define LCD_M8888I_H

#include "GUI_Type.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Exact inverse of the M8888I colour-to-index rule for every 32-bit index. */
LCD_COLOR LCD_Index2Color_M8888I(LCD_PIXELINDEX Index);

#ifdef __cplusplus
}
#endif

#endif /* LCD_M8888I_H */
