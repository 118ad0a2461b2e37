/*
 * FlexColor controller function set of the 66702: window, RAM address and entry-mode
 * registers and the GRAM read routines.
 */
#ifndef GUIDRV_FLEXCOLOR_66702_H
#define GUIDRV_FLEXCOLOR_66702_H

#include "GUIDRV_FlexColor.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Installs set RAM address, set rectangle, set orientation, set interface and the read
   routines. Bus widths: 8 (register numbers and parameters high byte first), 16 and 9
   (one item each; 9 reads pixels as two items, bits 16-31 first). Horizontal RAM
   addresses are 8-bit: coordinates beyond 255 are clipped to 255. Orientations above 7
   are refused. Returns 0, or 1 when the driver context cannot be created. */
int GUIDRV_FlexColor_SetFunc66702(GUI_DEVICE *pDevice);

#ifdef __cplusplus
}
#endif

#endif /* GUIDRV_FLEXCOLOR_66702_H */
