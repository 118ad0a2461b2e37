// Flat header skin against pixel maps worked out in the test: separators, the sort triangle
// in both directions (drawn on its own column, since x advances only after it), no triangle
// on a header too low for one, the text kept clear of the triangle, fixed columns.
#include "GUI.h"
#include "HEADER_ZPSkin.h"
#include "Sim.h"
#include "plaintest.h"

#define BLUE 0xDCA939u
#define WHITE 0xFFFFFFu

static GUI_DEVICE *_pDisplay;

static HEADER_Handle _Start(int ySize, const char *pText0) {
  SIM_Reset();
  SIM_SetColorARGB(1);
  _pDisplay = SIM_CreateDisplay(0, 100, 24, 32, NULL);
  HEADER_SetDefaultZPSkin();
  HEADER_Handle h = HEADER_CreateEx(0, 0, 100, ySize, 0, WM_CF_SHOW, 0, 3);
  HEADER_AddItem(h, 40, pText0, GUI_TA_RIGHT);
  HEADER_AddItem(h, 30, "", GUI_TA_LEFT);
  HEADER_SetTextColor(h, 0xFF000000u);
  return h;
}

static U32 _Pix(int x, int y) { return SIM_FB_GetPixels(_pDisplay)[y * 100 + x] & 0xFFFFFF; }

/* White where the model says: separators after each column end x, the triangle. */
static int _IsWhite(int x, int y, int ySize, const int *pEnds, int NumEnds, int a, int Up) {
  for (int i = 0; i < NumEnds; i++) {
    int e = pEnds[i];
    if (x == e + 1) return 1;
    if ((x == e || x == e + 2) && y >= 5 && y <= ySize - 1 - 5) return 1;
  }
  int yTop = (ySize - 1) / 2, xr = 36;
  if (a >= 1 && y >= yTop && y < yTop + a) {
    int k = y - yTop, Inset = Up ? a - 1 - k : k;
    return x >= xr - (2 * a - 2) + Inset && x <= xr - Inset;
  }
  return 0;
}

static void _CheckMap(int ySize, int Up) {
  HEADER_Handle h = _Start(ySize, "");
  HEADER_SetDirIndicator(h, 0, Up);
  WM_Exec();
  int Ends[2] = {40, 70}, a = (ySize - 1) / 3, Bad = 0;
  for (int y = 0; y < ySize; y++) {
    for (int x = 0; x < 100; x++) {
      U32 Expect = _IsWhite(x, y, ySize, Ends, 2, a, Up) ? WHITE : BLUE;
      Bad += _Pix(x, y) != Expect;
    }
  }
  PT_CHECK_EQ(Bad, 0);
#ifdef SKIN_PNG_DIR
  if (ySize == 21 && !Up) SIM_DumpLayerPNG(SKIN_PNG_DIR "/header_sorted.png", 0);
#endif
}

/* Rightmost text pixel (black) of column 0. */
static int _TextRight(int Sorted) {
  HEADER_Handle h = _Start(21, "WWWWWWWW");
  HEADER_SetDirIndicator(h, Sorted ? 0 : -1, 0);
  WM_Exec();
  int xMax = -1;
  for (int y = 0; y < 21; y++) {
    for (int x = 0; x < 40; x++) {
      if (_Pix(x, y) == 0) xMax = x > xMax ? x : xMax;
    }
  }
  return xMax;
}

static void _CheckFixed(void) {
  HEADER_Handle h = _Start(21, "");
  HEADER_SetDirIndicator(h, -1, 0);
  HEADER_SetFixed(h, 1);
  HEADER_SetScrollPos(h, 10);
  WM_Exec();
  PT_CHECK_EQ(_Pix(41, 0), WHITE);  // the fixed column stays in place
  PT_CHECK_EQ(_Pix(61, 0), WHITE);  // the next one scrolled by 10
  PT_CHECK_EQ(_Pix(71, 0), BLUE);
  HEADER_SetFixed(h, 0);
  WM_Exec();
  PT_CHECK_EQ(_Pix(31, 0), WHITE);
  PT_CHECK_EQ(_Pix(41, 0), BLUE);
}

int main(void) {
  _CheckMap(21, 0);
  _CheckMap(21, 1);
  _CheckMap(3, 0);   // a = 0: no triangle
  int Right = _TextRight(1);
  PT_CHECK(Right >= 0 && Right <= 40 - (2 * 6 - 1));
  PT_CHECK(_TextRight(0) > 40 - (2 * 6 - 1));
  _CheckFixed();
  SIM_Reset();
  return PT_RESULT();
}
