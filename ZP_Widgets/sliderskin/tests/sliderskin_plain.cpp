// Flat slider skin against pixel maps worked out in the test from the thumb and bar rules,
// with the ARGB colour convention of the skin; a range of nearly 2^31 needs 64 bits.
#include "GUI.h"
#include "SLIDER_ZPSkin.h"
#include "Sim.h"
#include "plaintest.h"
#include <stdio.h>

#define BK 0xC0C0C0u    /* 0xFFC0C0C0 in the skin's convention */
#define BAR 0xDCA939u   /* 0xFF39A9DC */

/* Fill span [f0, f1] along the slider; compares a 40 x 11 slider pixel by pixel. */
static void _Check(int Vertical, int Min, int Max, int v, int Width, int f0, int f1) {
  SIM_Reset();
  SIM_SetColorARGB(1);
  GUI_DEVICE *pDisplay = SIM_CreateDisplay(0, 48, 48, 32, NULL);
  SLIDER_Handle h = SLIDER_CreateEx(0, 0, Vertical ? 11 : 40, Vertical ? 40 : 11, 0, WM_CF_SHOW,
                                    Vertical ? SLIDER_CF_VERTICAL : 0, 5);
  SLIDER_SetBkColor(h, 0xFFC0C0C0u);
  SLIDER_SetBarColor(h, 0xFF39A9DCu);
  SLIDER_SetRange(h, Min, Max);
  SLIDER_SetValue(h, v);
  SLIDER_SetWidth(h, Width);
  SLIDER_SetZPSkin(h);
  GUI_SetColor(0xFF123456u);  // whatever the context holds, the skin sets its own colours
  WM_Exec();
  const U32 *pPix = SIM_FB_GetPixels(pDisplay);
  int Bad = 0;
  for (int a = 0; a < 40; a++) {
    for (int c = 0; c < 11; c++) {
      int OnR = (a >= 1 && a <= 38 && c >= 1 && c <= 9) && (a == 1 || a == 38 || c == 1 || c == 9);
      int InFill = a >= f0 && a <= f1 && c >= 1 && c <= 9;
      U32 Expect = (OnR || InFill) ? BAR : BK;
      int x = Vertical ? 10 - c : a, y = Vertical ? a : c;
      Bad += (pPix[y * 48 + x] & 0xFFFFFF) != Expect;
    }
  }
  PT_CHECK_EQ(Bad, 0);
#ifdef SKIN_PNG_DIR
  char acPath[256];
  snprintf(acPath, sizeof(acPath), "%s/slider_%s_%d_%d.png", SKIN_PNG_DIR, Vertical ? "v" : "h", v, Width);
  SIM_DumpLayerPNG(acPath, 0);
#endif
}

int main(void) {
  _Check(0, 0, 100, 50, 8, 16, 24);     // centre ((37 - 8) x 50 + 50) / 100 + 1 + 4 = 20
  _Check(0, 0, 100, 0, 8, 1, 9);        // centre 5
  _Check(0, 0, 100, 30, 0, 1, 11);      // bar: to 38 x 30 / 100
  _Check(0, 0, 100, 0, 0, 1, 0);        // value at the minimum: nothing beyond R.x0
  _Check(1, 0, 100, 30, 0, 12, 38);     // vertical bar: from 38 - 38 x 70 / 100
  _Check(0, -1073741824, 1073741823, 1073741823, 8, 31, 39);  // a huge range: centre 30 + 5
  SIM_Reset();
  return PT_RESULT();
}
