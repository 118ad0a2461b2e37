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

#define SCREEN_XSIZE       480
#define SCREEN_YSIZE       272
#define SCREEN_BKCOLOR     0x503818 /* 0xBBGGRR: a dark blue */
#define SCREEN_HEADCOLOR   0x7A5A2E /* the header band across the top */
#define SCREEN_HEADYSIZE   28
#define SCREEN_PANELCOLOR  0x6E5030 /* the panel behind each bitmap */
#define SCREEN_PANELBORDER 6
#define SCREEN_TEXTCOLOR   0xFFFFFF
#define SCREEN_TITLE       "Generated assets on the simulated display"
#define SCREEN_TITLE_X     12
#define SCREEN_TITLE_Y     6

typedef struct {
  const GUI_BITMAP *pBitmap;
  int x, y;
  const char *sSource; /* sample image it was converted from */
  const char *sSteps;  /* conversion before saving, as given to target_asset_image */
} SCREEN_ITEM;

extern const SCREEN_ITEM Screen_aItem[];
extern const int Screen_NumItems;
extern const char Screen_acGreetings[]; /* the translated texts, one literal per line */
extern GUI_CONST_STORAGE GUI_FONT GUI_FontDejaVuSans16; /* the title's font, made from its file */

/* Clears the current display to SCREEN_BKCOLOR, fills the header band and writes the title
   on it (transparent text), and draws every item on a panel SCREEN_PANELBORDER pixels wider
   on each side. */
void Screen_Draw(void);

#ifdef __cplusplus
}
#endif

#endif /* SCREEN_H */
