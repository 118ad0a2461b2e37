/*
 * FlexColor operation mode: 18 bits per pixel, no cache, 9-bit bus.
 */
#ifndef GUIDRV_FLEXCOLOR_18BPPC0B9_H
#define GUIDRV_FLEXCOLOR_18BPPC0B9_H

#include "GUIDRV_FlexColor.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Installs the mode's drawing routines and the core's uncached pixel access and asks for
   a 9-bit bus. Each 32-bit colour index goes to the bus as two items, bits 16-31 first.
   Pixels are batched 125 per transfer (fills: 124). Call it after LCD_SetSizeEx: the
   line buffer is allocated here. Returns 0, or 1 (nothing installed) when the size is not
   known yet or memory runs out. */
int GUIDRV_FlexColor_SetMode18bppC0B9(GUI_DEVICE *pDevice);

#ifdef __cplusplus
}
#endif

#endif /* GUIDRV_FLEXCOLOR_18BPPC0B9_H */
