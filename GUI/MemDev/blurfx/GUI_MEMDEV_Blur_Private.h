/*
 * Shared between the blur and blend files of this module.
 */
#ifndef GUI_MEMDEV_BLUR_PRIVATE_H
#define GUI_MEMDEV_BLUR_PRIVATE_H

#include "GUI_MEMDEV_Blur.h"
#include "GUI_Private.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Colour conversion of a memory device (selects it for a moment). */
const LCD_API_COLOR_CONV *GUI_MEMDEV__BlurGetColorConv(GUI_MEMDEV_Handle hMem);

#ifdef __cplusplus
}
#endif

#endif /* GUI_MEMDEV_BLUR_PRIVATE_H */
