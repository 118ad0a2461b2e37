// Flat scroll-bar skin against pixel maps worked out in the test from the thumb rule:
// thumb spans (also with as many items as a page), grip lines on a 6-pixel thumb and none
// on a 5-pixel one, a vertical bar, and the corner rule of two bars in one window.
#include "GUI.h"
#include "SCROLLBAR_ZPSkin.h"
#include "Sim.h"
#include "plaintest.h"
#include <stdio.h>
#include <stdlib.h>

#define BLUE 0xDCA939u
#define WHITE 0xFFFFFFu

static GUI_DEVICE *_pDisplay;
static WM_HWIN _hParent;

static void _Start(void) {
  SIM_Reset();
  _pDisplay = SIM_CreateDisplay(0, 64, 48, 32, NULL);
  _hParent = WM_CreateWindowAsChild(0, 0, 60, 40, 0, WM_CF_SHOW, NULL, (int)sizeof(WM_Obj));
}

/* Expected colour at (along, across) of a bar of length L and thickness T. */
/* Grip lines are drawn last, so they also cross the outline at the bar's ends. */
static U32 _Model(int a, int c, int L, int T, int m, int h) {
  if (h > 5) {
    int g = (m + m + h - 1 - 4) / 2;
    if ((a == g || a == g + 2 || a == g + 4) && c >= 2 && c <= T - 3) return WHITE;
  }
  if (a == 0 || a == L - 1 || c == 0 || c == T - 1) return BLUE;
  return (a >= m && a < m + h) ? BLUE : WHITE;
}

/* A bar at the parent's origin; compares every pixel with the model. */
static void _CheckBar(int Vertical, int NumItems, int PageSize, int v, int m, int h) {
  _Start();
  int L = 40, T = 11;
  SCROLLBAR_Handle hBar = SCROLLBAR_CreateEx(0, 0, Vertical ? T : L, Vertical ? L : T, _hParent, WM_CF_SHOW,
                                             Vertical ? SCROLLBAR_CF_VERTICAL : 0, 7);
  SCROLLBAR_SetZPSkin(hBar);
  SCROLLBAR_SetNumItems(hBar, NumItems);
  SCROLLBAR_SetPageSize(hBar, PageSize);
  SCROLLBAR_SetValue(hBar, v);
  WM_Exec();
  const U32 *pPix = SIM_FB_GetPixels(_pDisplay);
  int Bad = 0;
  for (int a = 0; a < L; a++) {
    for (int c = 0; c < T; c++) {
      int x = Vertical ? T - 1 - c : a, y = Vertical ? a : c;
      int Diff = (pPix[y * 64 + x] & 0xFFFFFF) != _Model(a, c, L, T, m, h);
      if (Diff && getenv("SKIN_DEBUG")) printf("a %d c %d got %06x\n", a, c, (unsigned)(pPix[y * 64 + x] & 0xFFFFFF));
      Bad += Diff;
    }
  }
  PT_CHECK_EQ(Bad, 0);
#ifdef SKIN_PNG_DIR
  char acPath[256];
  snprintf(acPath, sizeof(acPath), "%s/scrollbar_%s_%d_%d.png", SKIN_PNG_DIR, Vertical ? "v" : "h", NumItems, v);
  SIM_DumpLayerPNG(acPath, 0);
#endif
}

static void _CheckCorner(void) {
  _Start();
  SCROLLBAR_SetDefaultZPSkin();
  SCROLLBAR_Handle hV = SCROLLBAR_CreateAttached(_hParent, SCROLLBAR_CF_VERTICAL);
  SCROLLBAR_Handle hH = SCROLLBAR_CreateAttached(_hParent, 0);
  PT_CHECK_EQ(WM_GetScrollbarV(_hParent), hV);
  PT_CHECK_EQ(WM_GetScrollbarH(_hParent), hH);
  SCROLLBAR_POSITIONS Pos;
  SCROLLBAR_OBJ *p = (SCROLLBAR_OBJ *)GUI_ALLOC_LockH(hH);
  SCROLLBAR_CALC_POSITIONS *pf = p->pfCalcPositions;
  GUI_ALLOC_UnlockH((void **)&p);
  pf(hH, &Pos);  // 60 wide, ends left of the vertical bar: 49
  PT_CHECK_EQ(Pos.x1_RightArrow, 48);
  PT_CHECK_EQ(Pos.ThumbSize, 5);  // round(49 x 10 / 100)
  PT_CHECK_EQ(Pos.x1, 59);
  pf(hV, &Pos);  // 40 high, ends above the horizontal bar: 29
  PT_CHECK_EQ(Pos.x1_RightArrow, 28);
  PT_CHECK_EQ(Pos.ThumbSize, 4);  // round(2.9) raised to the minimum
  PT_CHECK_EQ(Pos.x1_LeftArrow, 9);  // min(29 - 5, 11 / 2 + 5) - 1
}

static void _CheckShortBar(void) {
  _Start();
  SCROLLBAR_Handle h = SCROLLBAR_CreateEx(0, 0, 3, 11, _hParent, WM_CF_SHOW, 0, 7);
  SCROLLBAR_SetZPSkin(h);
  SCROLLBAR_POSITIONS Pos;
  SCROLLBAR_OBJ *p = (SCROLLBAR_OBJ *)GUI_ALLOC_LockH(h);
  p->pfCalcPositions(h, &Pos);
  GUI_ALLOC_UnlockH((void **)&p);
  PT_CHECK_EQ(Pos.x1_LeftArrow, -1);  // s clamped to 0 for a length below 5
  PT_CHECK_EQ(Pos.x0_RightArrow, 3);
  WM_Exec();
}

int main(void) {
  _CheckBar(0, 10, 5, 5, 20, 20);    // thumb 20..39
  _CheckBar(0, 10, 10, 0, 0, 40);    // as many items as a page: the whole length
  _CheckBar(0, 80, 10, 70, 35, 5);   // 5 pixels: no grip lines
  _CheckBar(0, 80, 12, 0, 0, 6);     // 6 pixels: grip lines
  _CheckBar(1, 10, 5, 5, 20, 20);    // vertical
  _CheckCorner();
  _CheckShortBar();
  SIM_Reset();
  return PT_RESULT();
}
