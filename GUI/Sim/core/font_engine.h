/*
 * Font method records of the simulated core: how a font type finds, measures and draws
 * its characters and how its strings are encoded. Shared by the text layout (text.cpp).
 */
#ifndef SIM_FONT_ENGINE_H
#define SIM_FONT_ENGINE_H

#include "GUI_Text.h"
#include "sim_internal.h"

/* The record generated fonts point at (GUI_FONT.pMethods). */
struct GUI_FONT_METHODS {
  U8 BitsPerPixel; /* 1, 2 or 4 */
  U8 Layout;       /* SIM_FONT_PROP, SIM_FONT_EXT or SIM_FONT_FRM */
  U8 ShiftJIS;     /* strings are Shift JIS instead of UTF-8 */
  /* Draws the character's cell with its top-left at device (x, y) in the current text
     mode, clipped to the context; returns the advance (0 when the font lacks it). */
  int (*pfDispChar)(const GUI_FONT *pFont, U16 c, int x, int y);
  /* Advance of the character, 0 when the font lacks it. */
  int (*pfGetCharDistX)(const GUI_FONT *pFont, U16 c);
  int (*pfIsInFont)(const GUI_FONT *pFont, U16 c);
};

enum { SIM_FONT_PROP, SIM_FONT_EXT, SIM_FONT_FRM };

/* Reads the next character of a string in the font's encoding and advances *ps past it.
   At the terminator it returns 0 and leaves *ps. UTF-8: malformed bytes are read one at a
   time as their own value; characters beyond 0xFFFF give 0xFFFD (not in any font). */
U16 SIM__GetCharCode(const GUI_FONT *pFont, const char **ps);

#endif /* SIM_FONT_ENGINE_H */
