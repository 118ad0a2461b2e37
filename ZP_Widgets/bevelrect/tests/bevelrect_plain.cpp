// The 11 x 11 bevel of DrawRect3D(0, 0, 10, 10) against a pixel map worked out from the
// rule (B black, W white, . untouched), drawn at an offset on a grey display.
#include "DrawRect3D.h"
#include "Sim.h"
#include "plaintest.h"

static const char *const _apMap[] = {
    "BBBBBBBBBBB.",
    "BWWWWWWWWBB.",
    "BW.......BB.",
    "BW.......BB.",
    "BW.......BB.",
    "BW.......BB.",
    "BW.......BB.",
    "BW.......BB.",
    "BW.......BB.",
    "BBBBBBBBBBB.",
    "BBBBBBBBBBB.",
    "............",
};

int main(void) {
  SIM_Reset();
  GUI_DEVICE *pDisplay = SIM_CreateDisplay(0, 16, 16, 32, NULL);
  GUI_SetBkColor(0x808080);
  GUI_Clear();
  DrawRect3D(2, 3, 10, 10);
  const U32 *pPix = SIM_FB_GetPixels(pDisplay);
  for (int y = 0; y < 12; y++) {
    for (int x = 0; x < 12; x++) {
      char c = _apMap[y][x];
      U32 Expect = c == 'B' ? 0x000000 : (c == 'W' ? 0xFFFFFF : 0x808080);
      PT_CHECK_EQ(pPix[(y + 3) * 16 + x + 2] & 0xFFFFFF, Expect);
    }
  }
  PT_CHECK_EQ(pPix[2 * 16 + 2] & 0xFFFFFF, 0x808080);  // nothing above or left of it
  PT_CHECK_EQ(pPix[3 * 16 + 1] & 0xFFFFFF, 0x808080);
#ifdef SKIN_PNG_DIR
  SIM_DumpLayerPNG(SKIN_PNG_DIR "/bevel.png", 0);
#endif
  SIM_Reset();
  return PT_RESULT();
}
