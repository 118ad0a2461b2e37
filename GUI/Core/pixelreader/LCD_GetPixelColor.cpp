/*
 * Pixel colour query.
 */
#include "LCD.h"
#include "LCD_PixelColor.h"

// Reads the pixel's index, then maps it to a colour word via LCD_Index2Color.
extern "C" LCD_COLOR LCD_GetPixelColor(int x, int y) {
  return LCD_Index2Color(LCD_GetPixelIndex(x, y));
}
