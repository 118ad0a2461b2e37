// Pixel colour query on an RGB565 display, a 1 bpp display and a 32 bpp memory device,
// against colours worked out from each format's rule.
#include "GUI_Private.h"
#include "LCD_PixelColor.h"
#include "Sim.h"
#include "plaintest.h"

static void _Check565(void) {
  SIM_Reset();
  PT_CHECK(SIM_CreateDisplay(0, 8, 4, 16, &LCD_API_ColorConv_565) != 0);
  LCD_SetPixelIndex(1, 2, 0xF800);  // blue all on
  LCD_SetPixelIndex(2, 2, 0x07E0);  // green all on
  LCD_SetPixelIndex(3, 2, 0x0010);  // red 16 of 31 expands to 132
  PT_CHECK_EQ(LCD_GetPixelColor(1, 2), 0x00FF0000);
  PT_CHECK_EQ(LCD_GetPixelColor(2, 2), 0x0000FF00);
  PT_CHECK_EQ(LCD_GetPixelColor(3, 2), 0x00000084);
  PT_CHECK_EQ(LCD_GetPixelColor(0, 0), 0);
}

static void _Check1bpp(void) {
  SIM_Reset();
  PT_CHECK(SIM_CreateDisplay(0, 16, 2, 1, NULL) != 0);
  GUI_SetColor(0xFFFFFF);
  GUI_FillRect(3, 1, 5, 1);
  PT_CHECK_EQ(LCD_GetPixelColor(4, 1), 0xFFFFFF);
  PT_CHECK_EQ(LCD_GetPixelColor(6, 1), 0);
}

static void _CheckMemdev(void) {
  SIM_Reset();
  PT_CHECK(SIM_CreateDisplay(0, 8, 8, 16, &LCD_API_ColorConv_565) != 0);
  GUI_MEMDEV_Handle h = GUI_MEMDEV_CreateFixed(2, 3, 4, 4, GUI_MEMDEV_NOTRANS,
                                               &GUI_MEMDEV_DEVICE_32, &LCD_API_ColorConv_M8888I);
  PT_CHECK(h != 0);
  GUI_MEMDEV_Select(h);
  GUI_SetColor(0x80336699);  // transparency 0x80: alpha 0x7F in the device
  GUI_FillRect(3, 4, 3, 4);
  // The device sees its own format, not the display's 565.
  PT_CHECK_EQ(LCD_GetPixelIndex(3, 4), 0x7F996633);
  PT_CHECK_EQ(LCD_GetPixelColor(3, 4), 0x80336699);
  // Undrawn pixels have alpha 0: fully transparent black.
  PT_CHECK_EQ(LCD_GetPixelColor(2, 3), 0xFF000000);
  GUI_MEMDEV_Select(0);
  GUI_MEMDEV_Delete(h);
}

int main(void) {
  _Check565();
  _Check1bpp();
  _CheckMemdev();
  SIM_Reset();
  return PT_RESULT();
}
