// The benchmark picture: a 480 x 272 888 device of pseudo-random colours.
#ifndef BLUR_SOURCE_H
#define BLUR_SOURCE_H

#include "GUI.h"

static inline GUI_MEMDEV_Handle BlurBenchSource(void) {
  GUI_MEMDEV_Handle h = GUI_MEMDEV_CreateFixed(0, 0, 480, 272, GUI_MEMDEV_NOTRANS,
                                               &GUI_MEMDEV_DEVICE_32, &LCD_API_ColorConv_888);
  U32 *p = static_cast<U32 *>(GUI_MEMDEV_GetDataPtr(h));
  // A fixed seed of 1 gives the same picture on every run.
  U32 Seed = 1;
  for (int i = 0; i < 480 * 272; i++) {
    // Linear congruential step; bits 8-23 of the seed become the pixel, so bits 24-31 stay zero.
    Seed = Seed * 1664525u + 1013904223u;
    p[i] = (Seed >> 8) & 0xFFFFFF;
  }
  return h;
}

#endif
