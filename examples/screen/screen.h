/*
 * The example screen: the bundled sample images, converted at build time, on a 480 x 272
 * display. The layout table says where each bitmap goes and how it was made, so a check
 * can recompute every pixel from the source image.
 */
#ifndef SCREEN_H
#define SCREEN_H

#include "GUI.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SCREEN_XSIZE   480
#define SCREEN_YSIZE   272
#define SCREEN_BKCOLOR 0x503818 /* 0xBBGGRR: a dark blue */

typedef struct {
  const GUI_BITMAP *pBitmap;
  int x, y;
  const char *sSource; /* sample image it was converted from */
  const char *sSteps;  /* conversion before saving, as given to target_asset_image */
} SCREEN_ITEM;

extern const SCREEN_ITEM Screen_aItem[];
extern const int Screen_NumItems;
extern const char Screen_acGreetings[]; /* the translated texts, one literal per line */

/* Clears the current display to SCREEN_BKCOLOR and draws every item. */
void Screen_Draw(void);

#ifdef __cplusplus
}
#endif

#endif /* SCREEN_H */
