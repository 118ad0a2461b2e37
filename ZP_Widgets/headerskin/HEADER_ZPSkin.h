/*
 * Flat header skin: light blue face (0xFF39A9DC), white column separators, texts in the
 * header's text colour, and a white triangle on the sorted column (pointing down for
 * ascending, up for descending; none when the header is too low for one).
 */
#ifndef HEADER_ZPSKIN_H
#define HEADER_ZPSKIN_H

#include "HEADER.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const WIDGET_SKIN HEADER_ZPSkin;
/* Under the GUI lock: the skin on one header; nothing for 0. */
void HEADER_SetZPSkin(HEADER_Handle hObj);
/* The skin of headers created afterwards. */
void HEADER_SetDefaultZPSkin(void);

#ifdef __cplusplus
}
#endif

#endif /* HEADER_ZPSKIN_H */
