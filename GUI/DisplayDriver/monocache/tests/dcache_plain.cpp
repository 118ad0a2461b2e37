// Display-cache 1 bpp mode: the same drawing calls on a 1 bpp framebuffer are the
// reference for the colour target behind the cache, immediately and after deferred
// flushes; the runs a flush sends and the range-hook calls; the mended faults. Runs on the
// host and on the emulated Cortex-M4.
#include "GUIDRV_DCache_1bpp.h"
#include "Sim.h"
#include "plaintest.h"

namespace {
constexpr int kW = 40, kH = 21;  // height not a multiple of 8

GUI_DEVICE *Create(int TargetBpp, const LCD_API_COLOR_CONV *pConv, GUI_DEVICE **ppTarget) {
  SIM_Reset();
  GUI_DEVICE *pTarget = SIM_CreateDisplay(0, kW, kH, TargetBpp, pConv);
  GUI_DEVICE *pDev = GUI_DEVICE_CreateAndLink(&GUIDRV_DCache_API, &LCD_API_ColorConv_1, 0, 0);
  if (ppTarget) *ppTarget = pTarget;
  if (!pTarget || !pDev || GUIDRV_DCache_SetTarget(pDev, pTarget) || GUIDRV_DCache_SetMode1bpp(pDev)) {
    return NULL;
  }
  GUI_DEVICE *p = pDev;
  int (*pfInit)(GUI_DEVICE *) = reinterpret_cast<int (*)(GUI_DEVICE *)>(pDev->pDeviceAPI->pfGetDevFunc(&p, LCD_DEVFUNC_INIT));
  int r = pfInit(pDev);
  GUI_SelectLayer(0);
  return r ? NULL : pDev;
}

void Script(void) {
  static const U8 aBits[] = {0xC3, 0x5A, 0x81, 0xFF, 0x3C, 0xA5, 0x18, 0xE7, 0x42, 0x99};
  static const GUI_COLOR aPal[4] = {0x000000, 0xFFFFFF, 0x202020, 0xE0E0E0};
  static const GUI_LOGPALETTE Pal1 = {2, 0, aPal}, Pal1Inv = {2, 0, aPal + 0}, Pal4 = {4, 0, aPal};
  static const GUI_BITMAP Bm1 = {16, 5, 2, 1, aBits, &Pal1, NULL};
  static const GUI_BITMAP Bm2 = {8, 5, 2, 2, aBits, &Pal4, NULL};
  static const GUI_BITMAP Bm4 = {4, 5, 2, 4, aBits, &Pal4, NULL};
  static const GUI_BITMAP Bm8 = {2, 5, 2, 8, aBits, NULL, NULL};  // values as indices
  (void)Pal1Inv;
  GUI_SetColor(0xFFFFFF);
  GUI_FillRect(0, 0, kW - 1, kH - 1);
  GUI_SetColor(0x000000);
  GUI_FillRect(2, 3, 30, 5);
  GUI_FillRect(5, 7, 12, 20);
  GUI_SetDrawMode(GUI_DRAWMODE_XOR);
  GUI_FillRect(10, 1, 35, 17);
  GUI_DrawBitmap(&Bm1, 20, 14);
  GUI_SetDrawMode(GUI_DRAWMODE_TRANS);
  GUI_DrawBitmap(&Bm1, -3, 9);
  GUI_DrawBitmap(&Bm2, 30, 0);
  GUI_SetDrawMode(0);
  GUI_DrawBitmap(&Bm1, 22, 2);
  GUI_DrawBitmap(&Bm4, 33, 10);
  GUI_DrawBitmap(&Bm8, 1, 15);
  GUI_SetColor(0xFFFFFF);
  GUI_DrawPixel(0, 20);
  GUI_DrawPixel(39, 0);
}

// Target pixels against the 1 bpp reference through the two target indexes.
int Matches(GUI_DEVICE *pTarget, GUI_DEVICE *pRef) {
  const U32 *t = SIM_FB_GetPixels(pTarget), *r = SIM_FB_GetPixels(pRef);
  U32 White = pTarget->pColorConvAPI->pfColor2Index(0xFFFFFF);
  U32 Black = pTarget->pColorConvAPI->pfColor2Index(0x000000);
  for (int i = 0; i < kW * kH; i++) {
    if (t[i] != (r[i] ? White : Black)) {
      printf("at (%d, %d): %08lx, reference bit %lu\n", i % kW, i / kW, (unsigned long)t[i], (unsigned long)r[i]);
      return 0;
    }
  }
  return 1;
}

void Pictures(void) {
  static const struct {
    int Bpp;
    const LCD_API_COLOR_CONV *pConv;
  } aTarget[] = {{16, &LCD_API_ColorConv_565}, {12, &LCD_API_ColorConv_444_12}};
  for (const auto &tc : aTarget) {
    for (int Defer = 0; Defer < 2; Defer++) {
      GUI_DEVICE *pTarget;
      GUI_DEVICE *pDev = Create(tc.Bpp, tc.pConv, &pTarget);
      PT_CHECK(pDev != NULL);
      if (!pDev) continue;
      GUI_DEVICE *pRef = SIM_CreateDisplay(1, kW, kH, 1, NULL);
      SIM_FB_Record(pTarget, 1);
      GUIDRV_DCache_Defer(pDev, Defer);
      Script();
      GUIDRV_DCache_Defer(pDev, 0);  // ends deferral: flushes
      GUI_SelectLayer(1);
      Script();
      GUI_SelectLayer(0);
      PT_CHECK(Matches(pTarget, pRef));
      for (int i = 0; i < SIM_FB_GetNumRecords(pTarget); i++) {
        const SIM_RECORD *r = SIM_FB_GetRecord(pTarget, i);
        PT_CHECK(r->y1 <= kH - 1);
        if (r->Op == SIM_OP_DRAWBITMAP) PT_CHECK_EQ(r->BitsPerPixel, 16);  // 16-bit items
      }
      // Once flushed, a further flush finds nothing to send.
      SIM_FB_Record(pTarget, 1);
      GUIDRV_DCache__AddDirtyRect(GUIDRV_DCache__GetContext(pDev), 0, 0, kW - 1, kH - 1);
      GUIDRV_DCache_Flush(pDev);
      PT_CHECK_EQ(SIM_FB_GetNumRecords(pTarget), 0);
    }
  }
}

struct HookCall {
  GUI_DEVICE *pTarget;
  int x0, y0, x1, y1, OnOff;
};
HookCall aHook[64];
int NumHook;
void Hook(GUI_DEVICE *pTarget, int x0, int y0, int x1, int y1, int OnOff) {
  if (NumHook < 64) aHook[NumHook++] = {pTarget, x0, y0, x1, y1, OnOff};
}

// Runs of one flush: differing columns 3, 5, 10, 11, 20, 22, 36, 39 of page 0 and 7 of
// page 2 (rows 16..20 only: the display ends at row 20). An equal column followed by a
// differing one two further is bridged; an equal column with another equal one two
// further ends the run one column later (3..5, 10..13, 7..9); the last run reaches x1.
void Runs(void) {
  GUI_DEVICE *pTarget;
  GUI_DEVICE *pDev = Create(16, &LCD_API_ColorConv_565, &pTarget);
  GUIDRV_DCache_SetRangeHook(pDev, Hook);
  NumHook = 0;
  GUIDRV_DCache_Defer(pDev, 1);
  GUI_SetColor(0xFFFFFF);
  static const int aX[] = {3, 5, 10, 11, 20, 22, 36, 39};
  for (int x : aX) GUI_DrawPixel(x, 2);
  GUI_DrawPixel(7, 20);
  SIM_FB_Record(pTarget, 1);
  GUIDRV_DCache_Flush(pDev);  // still deferred: nothing sent, nothing dropped
  PT_CHECK_EQ(SIM_FB_GetNumRecords(pTarget), 0);
  GUIDRV_DCache_Defer(pDev, 0);
  static const int aRun[][4] = {{3, 5, 0, 7}, {10, 13, 0, 7}, {20, 22, 0, 7}, {36, 39, 0, 7}, {7, 9, 16, 20}};
  int i = 0;
  for (const auto &r : aRun) {
    for (int y = r[2]; y <= r[3]; y++, i++) {
      const SIM_RECORD *p = SIM_FB_GetRecord(pTarget, i);
      if (!PT_CHECK(p && p->Op == SIM_OP_DRAWBITMAP && p->x0 == r[0] && p->x1 == r[1] && p->y0 == y && p->y1 == y) && p) printf("  record %d: %d..%d row %d\n", i, p->x0, p->x1, p->y0);
    }
  }
  PT_CHECK_EQ(SIM_FB_GetNumRecords(pTarget), i);
  PT_CHECK_EQ(NumHook, 10);
  for (int k = 0; k < 5 && k * 2 + 1 < NumHook; k++) {
    const HookCall &On = aHook[2 * k], &Off = aHook[2 * k + 1];
    PT_CHECK(On.pTarget == pTarget && On.OnOff == 1 && On.x0 == aRun[k][0] && On.y0 == aRun[k][2] &&
             On.x1 == aRun[k][1] && On.y1 == aRun[k][3]);
    PT_CHECK(Off.pTarget == pTarget && Off.OnOff == 0 && Off.x0 == 0 && Off.y1 == 0);
  }
  PT_CHECK_EQ(SIM_FB_GetPixels(pTarget)[2 * kW + 39], 0xFFFFu);  // column x1 arrived
}

void Faults(void) {
  // Targets the mode cannot send to are refused at init, fills included.
  GUI_DEVICE *pTarget;
  PT_CHECK(Create(24, NULL, &pTarget) == NULL);
  SIM_FB_Record(pTarget, 1);
  GUI_SelectLayer(0);
  GUI_FillRect(0, 0, 5, 5);
  GUI_DrawPixel(7, 7);
  PT_CHECK_EQ(SIM_FB_GetNumRecords(pTarget), 0);
  PT_CHECK(Create(8, NULL, NULL) == NULL);
  // No target: init fails.
  SIM_Reset();
  GUI_DEVICE *pDev = GUI_DEVICE_CreateAndLink(&GUIDRV_DCache_API, &LCD_API_ColorConv_1, 0, 0);
  PT_CHECK_EQ(GUIDRV_DCache_SetMode1bpp(pDev), 0);
  GUI_DEVICE *p = pDev;
  PT_CHECK_EQ(reinterpret_cast<int (*)(GUI_DEVICE *)>(pDev->pDeviceAPI->pfGetDevFunc(&p, LCD_DEVFUNC_INIT))(pDev), 1);
  // Every allocation failing in turn: set-up reports it and nothing crashes.
  for (int n = 0;; n++) {
    SIM_AllocFailAfter(n);
    int f = SIM_AllocFailures();
    GUI_DEVICE *pOk = Create(16, NULL, NULL);
    int Failed = SIM_AllocFailures() != f;
    SIM_AllocFailAfter(-1);
    PT_CHECK_EQ(pOk == NULL, Failed);
    if (!Failed) break;
    GUI_FillRect(0, 0, 3, 3);
  }
  // Bitmaps without colour table: the value is the bit, in every depth.
  pDev = Create(16, NULL, &pTarget);
  static const U8 aData[] = {0x80, 0x40, 0x10, 0x01};  // first pixel 1 at 1/2/4/8 bpp
  static const int aBpp[] = {1, 2, 4, 8};
  for (int k = 0; k < 4; k++) {
    pDev->pDeviceAPI->pfDrawBitmap(pDev, 0, k, 1, 1, aBpp[k], 1, aData + k, 0, NULL);
    PT_CHECK_EQ(LCD_GetPixelIndex(0, k), 1);
  }
  // Fill masks: rows 3..5 are bits 3..5 of one byte; rows 0..15 two full bytes.
  DRIVER_CONTEXT_DCACHE *c = GUIDRV_DCache__GetContext(pDev);
  GUI_SetColor(0xFFFFFF);
  GUI_FillRect(10, 3, 10, 5);
  PT_CHECK_EQ(c->pCache[10], 0x38);
  GUI_FillRect(11, 0, 11, 15);
  PT_CHECK(c->pCache[11] == 0xFF && c->pCache[kW + 11] == 0xFF && c->pCache[2 * kW + 11] == 0);
  // Properties of the mode, the size from the target.
  static const int aProp[][2] = {{LCD_DEVPROP_BITSPERPIXEL, 1}, {LCD_DEVPROP_NUMCOLORS, 2},
                                 {LCD_DEVPROP_XMAG, 1},         {LCD_DEVPROP_YMAG, 1},
                                 {LCD_DEVPROP_MIRROR_X, 0},     {LCD_DEVPROP_SWAP_XY, 0},
                                 {LCD_DEVPROP_XSIZE, kW},       {LCD_DEVPROP_YSIZE, kH}};
  for (const auto &a : aProp) PT_CHECK_EQ(pDev->pDeviceAPI->pfGetDevProp(pDev, a[0]), a[1]);
  PT_CHECK(pDev->pDeviceAPI->pfGetDevData(pDev, LCD_DEVDATA_MEMDEV) == &GUI_MEMDEV_DEVICE_1);
}
}  // namespace

int main(void) {
  Pictures();
  Runs();
  Faults();
  SIM_Reset();
  return PT_RESULT();
}
