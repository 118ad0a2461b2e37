/*
 * Blurred and colour-blended copies of 32-bit memory devices. Pixels are processed as
 * three colour bytes (bits 0-7, 8-15, 16-23); results are new opaque devices of the same
 * size and position, owned by the caller (free them with GUI_MEMDEV_Delete).
 */
#ifndef GUI_MEMDEV_BLUR_H
#define GUI_MEMDEV_BLUR_H

#include "GUI.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Blurred copy with the quality selected by GUI_MEMDEV_SetBlurHQ/LQ (high until changed).
   Radius 1 to 10. Returns 0 for a bad radius, a source that is not a 32 bpp device, or
   when out of memory (nothing is left allocated then). The result has bits 24-31 = 0 and
   keeps the source's channel order: M888/M8888I sources give an M888 device, others an
   888 device. Takes the GUI lock. */
GUI_MEMDEV_Handle GUI_MEMDEV_CreateBlurredDevice32(GUI_MEMDEV_Handle hMem, U8 Radius);
/* Ring kernel: the centre and the squares at distance 1 .. Radius around it, each ring
   weighing less than the one inside it. The source must be at least 20 x 20 pixels. */
GUI_MEMDEV_Handle GUI_MEMDEV_CreateBlurredDevice32HQ(GUI_MEMDEV_Handle hMem, U8 Radius);
/* Eight directions (axes and diagonals) with weights falling linearly along each; any
   source size. */
GUI_MEMDEV_Handle GUI_MEMDEV_CreateBlurredDevice32LQ(GUI_MEMDEV_Handle hMem, U8 Radius);
void GUI_MEMDEV_SetBlurHQ(void);
void GUI_MEMDEV_SetBlurLQ(void);

/* Mixes every pixel towards Color (0xTTBBGGRR; Intens 255 gives Color, 0 leaves the
   pixel) with the core's mixing routine, on colours converted with the device's own
   colour conversion. Returns 1 when hMem is 0 or not 32 bpp, else 0. Takes the GUI lock. */
int  GUI_MEMDEV_BlendColor32(GUI_MEMDEV_Handle hMem, GUI_COLOR Color, U8 Intens);
/* The same without checks and without taking the lock: hMem must be a 32 bpp device. */
void GUI_MEMDEV__BlendColor32(GUI_MEMDEV_Handle hMem, GUI_COLOR Color, U8 Intens);
/* New 32 bpp device over the same area as hMem, zero-filled, in the channel order
   described above; its size and position go to the pointers that are not NULL. 0 when
   out of memory. */
GUI_MEMDEV_Handle GUI_MEMDEV__GetEmptyCopy32(GUI_MEMDEV_Handle hMem, int *pxSize, int *pySize,
                                             int *px, int *py);

#ifdef __cplusplus
}
#endif

#endif /* GUI_MEMDEV_BLUR_H */
