// Soft layers on the target instruction set: two layers over an RGB565 display, composed
// and checked against values worked out by hand from the blending rule.
#include "GUI_SoftLayer.h"
#include "Sim.h"
#include "plaintest.h"

extern "C" int LCD_X_DisplayDriver(unsigned, unsigned, void *) { return 0; }

int main(void) {
  SIM_Reset();
  GUI_DEVICE *pReal = SIM_CreateDisplay(0, 8, 4, 16, &LCD_API_ColorConv_565);
  PT_CHECK(pReal != 0);
  GUI_SOFTLAYER_CONFIG aConfig[2] = {{0, 0, 8, 4, 1}, {2, 1, 3, 2, 1}};
  PT_CHECK_EQ(GUI_SOFTLAYER_Enable(aConfig, 2, 0x00FFFFFF), 0);
  GUI_SelectLayer(0);
  LCD_SetColorIndex(0x000000FF);  // opaque red
  GUI_FillRect(0, 0, 7, 3);
  GUI_SelectLayer(1);
  LCD_SetColorIndex(0x80FF0000);  // blue, transparency 128
  GUI_FillRect(0, 0, 2, 1);
  GUI_SelectLayer(0);
  PT_CHECK_EQ(GUI_SOFTLAYER_Refresh(), 1);
  const U32 *pFB = SIM_FB_GetPixels(pReal);
  // Red 565 is 0x001F. Blend: red (0 * 127 + 255 * 128) >> 8 = 127, blue 255 * 127 >> 8 =
  // 126, so 565 fields R 15, G 0, B 15.
  PT_CHECK_EQ(pFB[0], 0x001F);
  PT_CHECK_EQ(pFB[1 * 8 + 2], 0x780F);
  PT_CHECK_EQ(pFB[2 * 8 + 4], 0x780F);
  PT_CHECK_EQ(pFB[2 * 8 + 5], 0x001F);
  // Hiding layer 0 shows the composite colour outside layer 1; under it the lone
  // semi-transparent pixel is blended with itself: 255 * 255 >> 8 = 254 for blue.
  LCD_SetVisEx(0, 0);
  PT_CHECK_EQ(GUI_SOFTLAYER_Refresh(), 1);
  PT_CHECK_EQ(pFB[0], 0xFFFF);
  PT_CHECK_EQ(pFB[1 * 8 + 2], LCD_API_ColorConv_565.pfColor2Index(0x00FE0000));
  PT_CHECK_EQ(GUI_SOFTLAYER_Refresh(), 0);
  return PT_RESULT();
}
