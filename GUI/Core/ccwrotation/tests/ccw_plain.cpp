// Rotated output against an independent model: every source pixel is mapped on its own
// to its rotated block on the device and drawn there with the core's primitives, and the
// two pictures must be equal pixel for pixel. Framebuffer display and memory device, 1, 2,
// 4 and 8 bpp, draw modes 0-3, no magnification and 2 x 3, clipping that starts the
// pixels at bit positions 0, 1, 3 and 5. Runs on the host and on the emulated Cortex-M4.
#include <string.h>

#include "GUI_RotateCCW.h"
#include "Sim.h"
#include "WM.h"
#include "plaintest.h"

namespace {
constexpr int kW = 48, kH = 48;
constexpr int kTextX = 2, kTextY = 9;     // bitmap position in the text rectangle's space
constexpr int kCols = 13, kRows = 6;      // bitmap size before rotation
const GUI_RECT kTextRect = {5, 7, 40, 20};
U8 aBitmap[kRows * 13];                   // up to 8 bpp: 13 bytes per row

unsigned Value(int Bpp, int Row, int Col) {
  const U8 *p = aBitmap + Row * kCols;   // BytesPerLine = kCols covers every depth
  int Bit = Col * Bpp;
  return (p[Bit / 8] >> (8 - Bpp - Bit % 8)) & ((1u << Bpp) - 1);
}

struct Target {
  LCD_PIXELINDEX *pPixels;  // kW x kH indices, or U32 words of a memory device
  GUI_MEMDEV_Handle hMem;
};

void Background(U32 *p) {
  U32 Seed = 99;
  for (int i = 0; i < kW * kH; i++) {
    Seed = Seed * 1664525u + 1013904223u;
    p[i] = (Seed >> 7) & 0xFFFF;  // fits both targets' index ranges
  }
}

bool Inside(int x, int y) {
  const GUI_RECT &c = GUI_pContext->ClipRect;
  return x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
}

// The model: each source pixel's block, drawn pixel by pixel with core calls.
void Model(int Bpp, int xMul, int yMul, const LCD_PIXELINDEX *pTrans) {
  GUI_RECT w;
  WM_GetWindowRect(&w);
  const GUI_RECT &R = GUI_RectDispString;
  int Mode = GUI_pContext->DrawMode;
  GUI_DEVICE *pDev = GUI__GetpDevice();
  LCD_PIXELINDEX Mask = pDev->pColorConvAPI->pfGetIndexMask();
  tLCD_SetPixelAA pfAA = LCD__GetPfSetPixel(Bpp);
  static const U8 aConv[4] = {0, 5, 10, 15};
  for (int r = 0; r < kRows; r++) {
    for (int c = 0; c < kCols; c++) {
      unsigned v = Value(Bpp, r, c);
      for (int j = 0; j < xMul; j++) {
        for (int i = 0; i < yMul; i++) {
          int tx = kTextX + c * xMul + j, ty = kTextY + r * yMul + i;
          int sx = ty + w.x0 + R.x0 - R.y0, sy = w.y0 + R.x0 + R.y1 - tx;
          if (!Inside(sx, sy)) continue;
          if (Bpp == 1 && xMul > 1) {
            // Magnified blocks are the core's fills: one pixel each here.
            if (!v && Mode) continue;
            LCD_PIXELINDEX Old = *GUI_pContext->LCD_pColorIndex;
            LCD_SetColorIndex(pTrans[v]);
            LCD_FillRect(sx, sy, sx, sy);
            LCD_SetColorIndex(Old);
          } else if (Bpp == 1) {
            if (Mode & GUI_DRAWMODE_XOR) {
              if (v) LCD_SetPixelIndex(sx, sy, LCD_GetPixelIndex(sx, sy) ^ Mask);
            } else if (v || !(Mode & GUI_DRAWMODE_TRANS)) {
              LCD_SetPixelIndex(sx, sy, pTrans[v]);
            }
          } else {
            U8 Intens = Bpp == 2 ? aConv[v] : (U8)v;
            if (Intens) pfAA(sx, sy, Intens);
          }
        }
      }
    }
  }
}

U32 *Pixels(GUI_MEMDEV_Handle hMem, GUI_DEVICE *pFB) {
  return hMem ? static_cast<U32 *>(GUI_MEMDEV_GetDataPtr(hMem)) : SIM_FB_GetPixels(pFB);
}

int NumCases, NumDrawn;

// Draws with the module and with the model on the same background and compares.
void RunCase(GUI_MEMDEV_Handle hMem, GUI_DEVICE *pFB, int Bpp, int Mode, int Mul, int Skip,
             int Cut) {
  static const LCD_PIXELINDEX aTrans[2] = {0x1234, 0xBEEF};
  int xMul = Mul ? 2 : 1, yMul = Mul ? 3 : 1;
  U32 *p = Pixels(hMem, pFB);
  static U32 aModule[kW * kH], aBack[kW * kH];
  Background(aBack);
  // Clip: the pixels start Skip below the top-left's row; Cut also trims the other sides.
  GUI_RECT w;
  WM_GetWindowRect(&w);
  const GUI_RECT &R = GUI_RectDispString;
  int xs = kTextY + w.x0 + R.x0 - R.y0, ys = w.y0 + R.x0 + R.y1 - kTextX;
  GUI_RECT Clip = {w.x0, w.y0, w.x1, w.y1};
  Clip.y1 = (I16)(ys - Skip);
  if (Cut) {
    Clip.x0 = (I16)(xs + 1);
    Clip.x1 = (I16)(xs + kRows * yMul - 2);
    Clip.y0 = (I16)(ys - kCols * xMul + 3);
  }
  GUI_pContext->ClipRect = Clip;
  GUI_SetDrawMode(Mode);
  memcpy(p, aBack, sizeof(aBack));
  LCD_APIListCCW.pfDrawBitmap(kTextX, kTextY, kCols, kRows, xMul, yMul, Bpp, kCols, aBitmap, aTrans);
  memcpy(aModule, p, sizeof(aModule));
  memcpy(p, aBack, sizeof(aBack));
  Model(Bpp, xMul, yMul, aTrans);
  NumCases++;
  NumDrawn += memcmp(aModule, aBack, sizeof(aBack)) != 0;
  for (int i = 0; i < kW * kH; i++) {
    if (aModule[i] != p[i]) {
      PT_CHECK_EQ(aModule[i], p[i]);
      printf("  %s bpp %d mode %d mul %d skip %d cut %d at (%d, %d)\n", hMem ? "memdev" : "fb",
             Bpp, Mode, Mul, Skip, Cut, i % kW, i / kW);
      break;
    }
  }
  GUI_SetDrawMode(0);
}

void RunAll(GUI_MEMDEV_Handle hMem, GUI_DEVICE *pFB) {
  static const int aBpp[] = {1, 2, 4, 8};
  static const int aSkip[] = {0, 1, 3, 5};
  for (int Bpp : aBpp) {
    for (int Mode = 0; Mode < 4; Mode++) {
      for (int Mul = 0; Mul < 2; Mul++) {
        for (int Skip : aSkip) {
          for (int Cut = 0; Cut < 2; Cut++) RunCase(hMem, pFB, Bpp, Mode, Mul, Skip, Cut);
        }
      }
    }
  }
}

void Pictures(void) {
  U32 Seed = 5;
  for (U8 &b : aBitmap) {
    Seed = Seed * 1664525u + 1013904223u;
    b = (U8)(Seed >> 24);
  }
  SIM_Reset();
  GUI_DEVICE *pFB = SIM_CreateDisplay(0, kW, kH, 16, &LCD_API_ColorConv_565);
  GUI_RectDispString = kTextRect;
  GUI_SetColor(0x3080F0);
  RunAll(0, pFB);
  // A memory device away from the screen origin: the window origin is added once.
  GUI_MEMDEV_Handle hMem = GUI_MEMDEV_CreateFixed(6, 4, kW, kH, GUI_MEMDEV_NOTRANS,
                                                  &GUI_MEMDEV_DEVICE_32, &LCD_API_ColorConv_888);
  GUI_MEMDEV_Select(hMem);
  GUI_SetColor(0x3080F0);
  RunAll(hMem, NULL);
  GUI_MEMDEV_Select(0);
  GUI_MEMDEV_Delete(hMem);
  PT_CHECK(NumDrawn > NumCases / 2);  // the comparisons were not of empty pictures
}

void Rectangles(void) {
  SIM_Reset();
  SIM_CreateDisplay(0, 100, 100, 16, NULL);
  GUI_RECT R = {10, 20, 10, 20};
  GUI_RectDispString = R;
  GUI_RECT r = R;
  LCD_APIListCCW.pfTransformRect(&r);  // a 1 x 1 text rectangle maps onto itself
  PT_CHECK(r.x0 == 10 && r.y0 == 20 && r.x1 == 10 && r.y1 == 20);
  GUI_RECT t = {2, 3, 5, 10};
  LCD_APIListCCW.pfRect2TextRect(&t);
  PT_CHECK(t.x0 == 2 && t.y0 == 3 && t.x1 == 9 && t.y1 == 6);
  GUI_RectDispString = kTextRect;
  GUI_RECT q = {8, 9, 12, 30};  // corners map to (9 - 2, 25 - 8) and (30 - 2, 25 - 12)
  LCD_APIListCCW.pfTransformRect(&q);
  PT_CHECK(q.x0 == 7 && q.y0 == 13 && q.x1 == 28 && q.y1 == 17);
  // Depths other than 1, 2, 4 and 8 draw nothing.
  static const U8 aData[64] = {0xFF, 0xFF, 0xFF, 0xFF};
  GUI_DEVICE *pFB = GUI_DEVICE__GetpDriver(0);
  SIM_FB_Record(pFB, 1);
  LCD_APIListCCW.pfDrawBitmap(8, 9, 2, 2, 1, 1, 16, 4, aData, NULL);
  LCD_APIListCCW.pfDrawBitmap(8, 9, 2, 2, 2, 3, 16, 4, aData, NULL);
  PT_CHECK_EQ(SIM_FB_GetNumRecords(pFB), 0);
  // A 1 bpp glyph in transparent mode writes only its set bits.
  GUI_SetDrawMode(GUI_DRAWMODE_TRANS);
  static const U8 aGlyph[1] = {0xA0};  // 1 0 1
  static const LCD_PIXELINDEX aTrans[2] = {1, 2};
  LCD_APIListCCW.pfDrawBitmap(8, 9, 3, 1, 1, 1, 1, 1, aGlyph, aTrans);
  PT_CHECK_EQ(SIM_FB_GetNumRecords(pFB), 2);
  GUI_SetDrawMode(0);
}
}  // namespace

int main(void) {
  Rectangles();
  Pictures();
  SIM_Reset();
  return PT_RESULT();
}
