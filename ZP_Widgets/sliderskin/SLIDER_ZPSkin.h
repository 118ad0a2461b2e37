/*
 * Flat slider skin: background, the inner rectangle outlined in the bar colour, and a
 * thumb (or, with thumb width 0, a bar from the start to the value) in the bar colour.
 * Arithmetic in 64 bits, so any int range works.
 */
#ifndef SLIDER_ZPSKIN_H
#define SLIDER_ZPSKIN_H

#include "SLIDER.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const WIDGET_SKIN SLIDER__ZPSkin;
/* Under the GUI lock: the skin on one slider; nothing for 0. */
void SLIDER_SetZPSkin(SLIDER_Handle hObj);
/* The skin of sliders created afterwards. */
void SLIDER_SetDefaultZPSkin(void);

#ifdef __cplusplus
}
#endif

#endif /* SLIDER_ZPSKIN_H */
