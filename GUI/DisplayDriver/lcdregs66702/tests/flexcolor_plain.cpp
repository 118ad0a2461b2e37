// FlexColor modes and the 66702 function set against a model of the controller: the model
// rebuilds the picture from the bus traffic, which must equal the same drawing calls on
// the simulation's framebuffer, in every orientation and both set-up orders; register
// sequences of the documented examples; the set-up and drawing faults that are mended.
// Runs on the host and on the emulated Cortex-M4.
#include <string.h>

#include "GUIDRV_FlexColor_16bppC1B8.h"
#include "GUIDRV_FlexColor_18bppC0B9.h"
#include "GUIDRV_FlexColor_66702.h"
#include "Sim.h"
#include "SimLcd66702.h"
#include "plaintest.h"

namespace {
constexpr int kW = 40, kH = 30;

struct Setup {
  int Mode16;       // 1: 16 bpp cached on 8 bits; 0: 18 bpp on 9 bits
  int Orientation;
  int ModeFirst;    // install the mode before the function set
  int FirstSEG;
};

GUI_DEVICE *Create(const Setup &s, int xSize = kW, int ySize = kH) {
  SIM_Reset();
  int Swap = s.Orientation & GUI_SWAP_XY;
  SIM_66702_Reset(Swap ? ySize : xSize, Swap ? xSize : ySize, s.Mode16 ? 1 : 2, 2);
  const LCD_API_COLOR_CONV *pConv = s.Mode16 ? &LCD_API_ColorConv_565 : &LCD_API_ColorConv_888;
  GUI_DEVICE *pDev = GUI_DEVICE_CreateAndLink(&GUIDRV_FlexColor_API, pConv, 0, 0);
  if (!pDev) return NULL;
  LCD_SetSizeEx(0, xSize, ySize);
  CONFIG_FLEXCOLOR Config = {s.FirstSEG, 0, s.Orientation, 2};
  int r = GUIDRV_FlexColor_SetPort(pDev, &SIM_66702_Port) | GUIDRV_FlexColor_Config(pDev, &Config);
  int (*pfMode)(GUI_DEVICE *) = s.Mode16 ? GUIDRV_FlexColor_SetMode16bppC1B8 : GUIDRV_FlexColor_SetMode18bppC0B9;
  if (s.ModeFirst) {
    r |= pfMode(pDev) | GUIDRV_FlexColor_SetFunc66702(pDev);
  } else {
    r |= GUIDRV_FlexColor_SetFunc66702(pDev) | pfMode(pDev);
  }
  GUI_SelectLayer(0);
  return r ? NULL : pDev;
}

void PhysOf(int Orientation, int x, int y, int *px, int *py) {
  int w = kW, h = kH;
  if (Orientation & 4) { int t = x; x = y; y = t; t = w; w = h; h = t; }
  if (Orientation & 1) x = w - 1 - x;
  if (Orientation & 2) y = h - 1 - y;
  *px = x;
  *py = y;
}

// The drawing script: fills, XOR, pixels, bitmaps of every depth with palettes, clipped
// on the left so that a first-pixel offset is used, transparent lines with several runs.
void Script(int Mode16) {
  static const U8 a1[] = {0xC3, 0x5A, 0x81, 0xFF, 0x00, 0x3C, 0xA5, 0x18, 0xE7, 0x42};
  static const GUI_COLOR aPal[16] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x808080,
                                     0x00FFFF, 0xFF00FF, 0x123456, 0x654321, 0xABCDEF, 0x0F0F0F,
                                     0xF0F0F0, 0x777777, 0x3366CC, 0xCC6633};
  static const GUI_LOGPALETTE Pal1 = {2, 0, aPal + 3}, Pal4 = {16, 0, aPal}, Pal1T = {2, 1, aPal + 1};
  static const GUI_BITMAP Bm1 = {16, 5, 2, 1, a1, &Pal1, NULL};
  static const GUI_BITMAP Bm1T = {16, 5, 2, 1, a1, &Pal1T, NULL};
  static const GUI_BITMAP Bm2 = {8, 5, 2, 2, a1, &Pal4, NULL};
  static const GUI_BITMAP Bm4 = {4, 5, 2, 4, a1, &Pal4, NULL};
  static const GUI_BITMAP Bm8 = {2, 5, 2, 8, a1, &Pal4, NULL};
  static const U16 a16[6] = {0x1234, 0xF800, 0x07E0, 0x001F, 0xFFFF, 0x8410};
  static const U32 a32[6] = {0x123456, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080};
  static const GUI_BITMAP Bm16 = {3, 2, 6, 16, reinterpret_cast<const U8 *>(a16), NULL, NULL};
  static const GUI_BITMAP Bm32 = {3, 2, 12, 32, reinterpret_cast<const U8 *>(a32), NULL, NULL};
  GUI_SetColor(0x204080);
  GUI_FillRect(0, 0, kW - 1, kH - 1);
  GUI_SetColor(0x00C0FF);
  GUI_FillRect(3, 2, 20, 9);
  GUI_DrawBitmap(&Bm1, -3, 12);  // clipped: starts 3 pixels into the first byte
  GUI_DrawBitmap(&Bm1T, 15, 12);
  GUI_DrawBitmap(&Bm2, 30, 1);
  GUI_DrawBitmap(&Bm4, 30, 8);
  GUI_DrawBitmap(&Bm8, 35, 8);
  GUI_DrawBitmap(Mode16 ? &Bm16 : &Bm32, 33, 20);
  GUI_SetDrawMode(GUI_DRAWMODE_XOR);
  GUI_FillRect(10, 5, 25, 14);
  GUI_DrawBitmap(&Bm1, 5, 20);
  GUI_SetDrawMode(GUI_DRAWMODE_TRANS);
  GUI_DrawBitmap(&Bm1, 20, 24);
  GUI_SetDrawMode(GUI_DRAWMODE_XOR | GUI_DRAWMODE_TRANS);
  GUI_DrawBitmap(&Bm1, 22, 18);
  GUI_SetDrawMode(0);
  GUI_SetColor(0xFFFFFF);
  GUI_DrawPixel(0, 0);
  GUI_DrawPixel(kW - 1, kH - 1);
  GUI_DrawHLine(28, 1, 38);
  GUI_DrawVLine(39, 1, 28);
}

// Same script on the controller (layer 0) and a framebuffer (layer 1): the picture the
// model rebuilt from the bus, and the driver's own pixel reads, must equal the framebuffer.
void ComparePicture(const Setup &s) {
  GUI_DEVICE *pDev = Create(s);
  PT_CHECK(pDev != NULL);
  if (!pDev) return;
  GUI_DEVICE *pFB = SIM_CreateDisplay(1, kW, kH, s.Mode16 ? 16 : 24, pDev->pColorConvAPI);
  GUI_SelectLayer(0);
  Script(s.Mode16);
  GUI_SelectLayer(1);
  Script(s.Mode16);
  GUI_SelectLayer(0);
  const U32 *pRef = SIM_FB_GetPixels(pFB);
  int Bad = 0;
  for (int y = 0; y < kH && !Bad; y++) {
    for (int x = 0; x < kW && !Bad; x++) {
      int px, py;
      PhysOf(s.Orientation, x, y, &px, &py);
      U32 Want = pRef[y * kW + x];
      if (SIM_66702_GetPixel(px, py) != Want || LCD_GetPixelIndex(x, y) != Want) {
        printf("mode16 %d orientation %d mode first %d at (%d, %d): GRAM %08lx, read %08lx, want %08lx\n",
               s.Mode16, s.Orientation, s.ModeFirst, x, y, (unsigned long)SIM_66702_GetPixel(px, py),
               (unsigned long)LCD_GetPixelIndex(x, y), (unsigned long)Want);
        Bad = 1;
      }
    }
  }
  PT_CHECK(!Bad);
}

void Pictures(void) {
  for (int Mode16 = 0; Mode16 < 2; Mode16++) {
    for (int o = 0; o < 8; o++) ComparePicture({Mode16, o, 0, 0});
    ComparePicture({Mode16, 0, 1, 0});  // mode before function set
    ComparePicture({Mode16, 5, 1, 0});
  }
}

int LastRegWrite(int Reg) {
  int Last = -1;
  for (int i = 0; i < SIM_66702_GetNumRegWrites(); i++) {
    U16 r, v;
    SIM_66702_GetRegWrite(i, &r, &v);
    if (r == Reg) Last = v;
  }
  return Last;
}

void RegisterSequences(void) {
  // 300 pixels in the 18 bpp mode: chunks of 124, 124 and 52 pixels.
  GUI_DEVICE *pDev = Create({0, 0, 0, 0});
  int n0 = SIM_66702_GetNumBursts();
  GUI_SetColor(0x123456);
  GUI_FillRect(0, 0, 29, 9);
  PT_CHECK_EQ(SIM_66702_GetNumBursts() - n0, 3);
  PT_CHECK_EQ(SIM_66702_GetBurst(n0), 248);
  PT_CHECK_EQ(SIM_66702_GetBurst(n0 + 1), 248);
  PT_CHECK_EQ(SIM_66702_GetBurst(n0 + 2), 104);
  PT_CHECK_EQ(SIM_66702_GetPixel(29, 9), 0x123456u);  // the 888 index, as written
  // Set rectangle writes 0x44..0x46, 0x4E, 0x4F in this order.
  int w0 = SIM_66702_GetNumRegWrites();
  GUI_FillRect(2, 3, 7, 8);
  static const U16 aWant[5][2] = {{0x44, 0x0702}, {0x45, 3}, {0x46, 8}, {0x4E, 2}, {0x4F, 3}};
  PT_CHECK_EQ(SIM_66702_GetNumRegWrites() - w0, 5);
  for (int i = 0; i < 5; i++) {
    U16 r, v;
    SIM_66702_GetRegWrite(w0 + i, &r, &v);
    PT_CHECK(r == aWant[i][0] && v == aWant[i][1]);
  }
  // Orientation 4 writes (shadow & ~0x38) | 0x6838; above 7 is refused without traffic.
  CONFIG_FLEXCOLOR Config = {0, 0, 4, 2};
  PT_CHECK_EQ(GUIDRV_FlexColor_Config(pDev, &Config), 0);
  PT_CHECK_EQ(LastRegWrite(0x11), 0x6838);
  long t = SIM_66702_GetNumTransfers();
  Config.Orientation = 8;
  PT_CHECK_EQ(GUIDRV_FlexColor_Config(pDev, &Config), 1);
  PT_CHECK_EQ(GUIDRV_FlexColor__GetContext(pDev)->pfSetOrientation(GUIDRV_FlexColor__GetContext(pDev), 8), 1);
  PT_CHECK_EQ(SIM_66702_GetNumTransfers(), t);
  PT_CHECK_EQ(GUIDRV_FlexColor__GetContext(pDev)->Orientation, 4);
  // The horizontal range holds two 8-bit fields: an offset that pushes x past 255 is
  // clipped, not carried into the other field.
  Create({1, 0, 0, 250});
  GUI_FillRect(1, 0, 39, 0);
  PT_CHECK_EQ(LastRegWrite(0x44), (255 << 8) | 251);
  PT_CHECK_EQ(LastRegWrite(0x4E), 251);
}

void CacheLock(void) {
  GUI_DEVICE *pDev = Create({1, 3, 0, 0});
  GUI_SetColor(0x0000FF);
  GUI_FillRect(0, 0, kW - 1, kH - 1);
  long t = SIM_66702_GetNumTransfers();
  PT_CHECK_EQ(GUIDRV_FlexColor_ControlCache(pDev, LCD_CC_LOCK), 0);
  GUI_SetColor(0x00FF00);
  GUI_FillRect(5, 5, 9, 7);
  GUI_DrawPixel(30, 20);
  static const U8 aBits[] = {0xA5};
  static const GUI_BITMAP Bm = {8, 1, 1, 1, aBits, NULL, NULL};
  GUI_SetDrawMode(GUI_DRAWMODE_TRANS);
  GUI_DrawBitmap(&Bm, 12, 25);
  GUI_SetDrawMode(0);
  PT_CHECK_EQ(SIM_66702_GetNumTransfers(), t);  // nothing on the bus while locked
  LCD_PIXELINDEX Green = LCD_API_ColorConv_565.pfColor2Index(0x00FF00);
  PT_CHECK_EQ(LCD_GetPixelIndex(30, 20), Green);  // the cache already has it
  PT_CHECK_EQ(GUIDRV_FlexColor_ControlCache(pDev, LCD_CC_UNLOCK), 1);
  PT_CHECK(SIM_66702_GetNumTransfers() > t);
  int px, py;
  PhysOf(3, 30, 20, &px, &py);
  PT_CHECK_EQ(SIM_66702_GetPixel(px, py), Green);
  PhysOf(3, 9, 7, &px, &py);
  PT_CHECK_EQ(SIM_66702_GetPixel(px, py), Green);
  PhysOf(3, 12, 25, &px, &py);  // first set bit of the transparent line
  PT_CHECK_EQ(SIM_66702_GetPixel(px, py), 1u);
  // The cache keeps the bus byte order: a value comes back as stored on any host.
  LCD_SetPixelIndex(1, 1, 0x1234);
  PT_CHECK_EQ(LCD_GetPixelIndex(1, 1), 0x1234);
  PhysOf(3, 1, 1, &px, &py);
  PT_CHECK_EQ(SIM_66702_GetPixel(px, py), 0x1234u);
  PT_CHECK_EQ(GUIDRV_FlexColor__GetContext(pDev)->pCache[2 * (1 * kW + 1)], 0x12);
}

// Set-up faults: size not known, allocation failures, a 1 bpp line without colour table.
void SetupFaults(void) {
  for (int Mode16 = 0; Mode16 < 2; Mode16++) {
    SIM_Reset();
    SIM_66702_Reset(kW, kH, 1, 0);
    GUI_DEVICE *pDev = GUI_DEVICE_CreateAndLink(&GUIDRV_FlexColor_API, &LCD_API_ColorConv_565, 0, 0);
    PT_CHECK_EQ(GUIDRV_FlexColor_SetPort(pDev, &SIM_66702_Port), 0);
    PT_CHECK_EQ(GUIDRV_FlexColor_SetFunc66702(pDev), 0);
    PT_CHECK_EQ((Mode16 ? GUIDRV_FlexColor_SetMode16bppC1B8 : GUIDRV_FlexColor_SetMode18bppC0B9)(pDev), 1);
    LCD_SetSizeEx(0, kW, kH);
    GUI_SelectLayer(0);
    GUI_FillRect(0, 0, 5, 5);  // no drawing routines: nothing happens
    PT_CHECK_EQ(SIM_66702_GetNumPixelsWritten(), 0);
    // Every allocation of the set-up failing in turn: set-up reports it, nothing crashes.
    for (int n = 0;; n++) {
      SIM_AllocFailAfter(n);
      int f = SIM_AllocFailures();
      GUI_DEVICE *p = Create({Mode16, 0, 0, 0});
      int Failed = SIM_AllocFailures() != f;
      SIM_AllocFailAfter(-1);
      PT_CHECK_EQ(p == NULL, Failed);
      if (!Failed) break;
      GUI_FillRect(0, 0, 3, 3);
    }
    // A 1 bpp line without colour table draws the bit values as indices.
    pDev = Create({Mode16, 0, 0, 0});
    static const U8 aBits[] = {0xF0};
    for (int m = 0; m < 4; m++) {
      GUI_SetDrawMode(m);
      pDev->pDeviceAPI->pfDrawBitmap(pDev, 0, m, 8, 1, 1, 1, aBits, 0, NULL);
    }
    GUI_SetDrawMode(0);
    PT_CHECK_EQ(SIM_66702_GetPixel(0, 0), 1u);
    PT_CHECK_EQ(SIM_66702_GetPixel(7, 0), 0u);
    PT_CHECK_EQ(SIM_66702_GetPixel(0, 2), 1u);
  }
}
}  // namespace

int main(void) {
  Pictures();
  RegisterSequences();
  CacheLock();
  SetupFaults();
  SIM_Reset();
  return PT_RESULT();
}
