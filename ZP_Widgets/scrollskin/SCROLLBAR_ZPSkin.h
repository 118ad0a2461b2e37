/*
 * Flat scroll-bar skin: white track with a blue (0xDCA939, classic colour order) outline
 * and thumb, three white grip lines on thumbs longer than 5 pixels. Its positions keep the
 * two bars of one window out of each other's corner: a horizontal bar (id 255) ends left of
 * a vertical bar (id 254) with the same right edge, a vertical bar ends above a horizontal
 * bar with the same bottom edge.
 */
#ifndef SCROLLBAR_ZPSKIN_H
#define SCROLLBAR_ZPSKIN_H

#include "SCROLLBAR.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const WIDGET_SKIN SCROLLBAR_ZPSkin;
/* Under the GUI lock: the skin and its positions on one bar; nothing for 0. */
void SCROLLBAR_SetZPSkin(SCROLLBAR_Handle hObj);
/* The skin of bars created afterwards. */
void SCROLLBAR_SetDefaultZPSkin(void);
/* Outline of a rectangle given in the widget's own orientation. */
void WIDGET__DrawRectEx(const WIDGET *pWidget, const GUI_RECT *pRect);

#ifdef __cplusplus
}
#endif

#endif /* SCROLLBAR_ZPSKIN_H */
