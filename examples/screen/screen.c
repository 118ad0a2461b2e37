/*
 * The example screen: bitmaps generated from the samples by target_asset_image, the title in
 * the font of target_asset_font, the texts of target_asset_texts linked in.
 */
#include "screen.h"

extern GUI_CONST_STORAGE GUI_BITMAP bmlandscape;
extern GUI_CONST_STORAGE GUI_BITMAP bmgradient;
extern GUI_CONST_STORAGE GUI_BITMAP bmgradient16;
extern GUI_CONST_STORAGE GUI_BITMAP bmbadge_alpha;
extern GUI_CONST_STORAGE GUI_BITMAP bmicon_alpha;
extern GUI_CONST_STORAGE GUI_BITMAP bmblink;

/* Holds the top-left position of each bitmap, with the sample file and conversion steps it came
   from; screen_test.cpp reads these to recompute the pixels. */
const SCREEN_ITEM Screen_aItem[] = {
    {&bmlandscape, 24, 56, "landscape.jpg", "BESTPALETTE"},
    {&bmgradient, 224, 56, "gradient.bmp", "BESTPALETTE"},
    {&bmgradient16, 312, 56, "gradient16.bmp", "REDUCE 16"},
    {&bmbadge_alpha, 224, 128, "badge_alpha.bmp", "TRANSPALETTE"},
    {&bmicon_alpha, 296, 128, "icon_alpha.png", "TRANSPALETTE"},
    {&bmblink, 400, 64, "blink.gif", ""},
};
/* The count comes from the array size, so adding an entry needs no other change; the six entries
   give 6. */
const int Screen_NumItems = (int)(sizeof(Screen_aItem) / sizeof(Screen_aItem[0]));

const char Screen_acGreetings[] =
#include "greetings.c"
    ;

void Screen_Draw(void) {
  int i;
  GUI_SetBkColor(SCREEN_BKCOLOR);
  GUI_Clear();
  GUI_SetColor(SCREEN_HEADCOLOR);
  GUI_FillRect(0, 0, SCREEN_XSIZE - 1, SCREEN_HEADYSIZE - 1);
  GUI_SetFont(&GUI_FontDejaVuSans16);
  /* Transparent text mode keeps the header band colour behind the title's glyphs. */
  GUI_SetTextMode(GUI_TM_TRANS);
  GUI_SetColor(SCREEN_TEXTCOLOR);
  GUI_DispStringAt(SCREEN_TITLE, SCREEN_TITLE_X, SCREEN_TITLE_Y);
  GUI_SetColor(SCREEN_PANELCOLOR);
  for (i = 0; i < Screen_NumItems; i++) {
    const SCREEN_ITEM *p = &Screen_aItem[i];
    /* Each panel reaches SCREEN_PANELBORDER pixels past every edge of its bitmap: the landscape at
       x 24 spans from 18 to 24 + XSize + 5. */
    GUI_FillRect(p->x - SCREEN_PANELBORDER, p->y - SCREEN_PANELBORDER,
                 p->x + p->pBitmap->XSize + SCREEN_PANELBORDER - 1,
                 p->y + p->pBitmap->YSize + SCREEN_PANELBORDER - 1);
  }
  /* All panels are filled before any bitmap is drawn, so no panel overdraws a neighbouring bitmap. */
  for (i = 0; i < Screen_NumItems; i++) {
    GUI_DrawBitmap(Screen_aItem[i].pBitmap, Screen_aItem[i].x, Screen_aItem[i].y);
  }
}
