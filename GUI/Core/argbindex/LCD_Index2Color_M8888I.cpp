/*
 * M8888I index to colour word.
 */
#include "LCD_M8888I.h"

extern "C" LCD_COLOR LCD_Index2Color_M8888I(LCD_PIXELINDEX Index) {
  /* Inverting the alpha byte is the same as XOR with 0xFF; red and blue change places. */
  return ((Index ^ 0xFF000000u) & 0xFF00FF00u) | ((Index >> 16) & 0xFFu) | ((Index & 0xFFu) << 16);
}
