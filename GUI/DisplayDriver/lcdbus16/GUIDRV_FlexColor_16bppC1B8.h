/*
 * FlexColor operation mode: 16 bits per pixel, RAM cache, 8-bit bus.
 */
#ifndef GUIDRV_FLEXCOLOR_16BPPC1B8_H
#define GUIDRV_FLEXCOLOR_16BPPC1B8_H

#include "GUIDRV_FlexColor.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Installs the mode's drawing routines and the core's cached pixel access, cache control
   and refresh, asks for an 8-bit bus and allocates the cache (x size * y size pixels, two
   bytes each, high byte first as on the bus) and a line buffer as one fixed block.
   Drawing goes into the cache and sends the changed rectangle line by line; while the
   cache is locked nothing is sent and the area is kept as pending. Call it after
   LCD_SetSizeEx. Returns 0, or 1 (nothing installed) when the size is not known yet or
   memory runs out. Called under the GUI lock during configuration. */
int GUIDRV_FlexColor_SetMode16bppC1B8(GUI_DEVICE *pDevice);

#ifdef __cplusplus
}
#endif

#endif /* GUIDRV_FLEXCOLOR_16BPPC1B8_H */
