/*
 * Display-cache mode with 1 bit per pixel: a monochrome picture in RAM shown through a
 * colour target device of 9 to 16 bits per pixel.
 */
#ifndef GUIDRV_DCACHE_1BPP_H
#define GUIDRV_DCACHE_1BPP_H

#include "GUIDRV_DCache.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Installs drawing into the cache (pages of 8 rows, bit 0 = top row of a page) and the
   conversion of changed areas into target pixels: value 0 becomes the target's index of
   black, 1 of white. The device's init then fails unless a target of 9 to 16 bits per
   pixel is linked and the buffers can be allocated. Without deferral each drawing
   operation reaches the target at once; with deferral it is recorded and the flush sends
   the columns that differ from what the target shows. Returns 0, or 1 when the driver
   context cannot be created. */
int GUIDRV_DCache_SetMode1bpp(GUI_DEVICE *pDevice);

#ifdef __cplusplus
}
#endif

#endif /* GUIDRV_DCACHE_1BPP_H */
