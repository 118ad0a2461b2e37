// Blur and blend against independent models written here: the high-quality blur as a
// gather over the square of radius R (weight by ring distance, clipped at the edges), the
// low-quality blur as a walk over the square that keeps only the axes and diagonals.
// Runs on the host and on the emulated Cortex-M4.
#include <stdlib.h>

#include "GUI_MEMDEV_Blur.h"
#include "Sim.h"
#include "plaintest.h"

namespace {
int Cheb(int dx, int dy) {
  dx = abs(dx);
  dy = abs(dy);
  return dx > dy ? dx : dy;
}

U32 RingWeight(int R, int i) {
  int n = R + 1;
  return i == 0 ? (U32)n * 8192u : (U32)(n - i) * 65536u / (8u * (U32)i);
}

U32 Channel(U32 p, int c) { return (p >> (8 * c)) & 0xFF; }

U32 RefHQ(const U32 *pSrc, int W, int H, int R, int x, int y) {
  unsigned long long aSum[3] = {0, 0, 0}, Weight = 0;  // wide: the model must not wrap
  for (int dy = -R; dy <= R; dy++) {
    for (int dx = -R; dx <= R; dx++) {
      int sx = x + dx, sy = y + dy;
      if (sx < 0 || sy < 0 || sx >= W || sy >= H) continue;
      U32 w = RingWeight(R, Cheb(dx, dy));
      for (int c = 0; c < 3; c++) aSum[c] += (unsigned long long)w * Channel(pSrc[sy * W + sx], c);
      Weight += w;
    }
  }
  return (U32)(aSum[0] / Weight | (aSum[1] / Weight) << 8 | (aSum[2] / Weight) << 16);
}

// Distance to the edge along (sx, sy), capped at R.
int Reach(int W, int H, int R, int x, int y, int sx, int sy) {
  int c = R;
  if (sx < 0 && x < c) c = x;
  if (sx > 0 && W - 1 - x < c) c = W - 1 - x;
  if (sy < 0 && y < c) c = y;
  if (sy > 0 && H - 1 - y < c) c = H - 1 - y;
  return c;
}

U32 RefLQ(const U32 *pSrc, int W, int H, int R, int x, int y) {
  U32 aSum[3] = {0, 0, 0}, Weight = 0;
  for (int dy = -R; dy <= R; dy++) {
    for (int dx = -R; dx <= R; dx++) {
      if (dx != 0 && dy != 0 && abs(dx) != abs(dy)) continue;  // not on an axis or diagonal
      U32 w;
      if (dx == 0 && dy == 0) {
        w = (U32)R + 1;
      } else {
        int k = Cheb(dx, dy);
        int c = Reach(W, H, R, x, y, (dx > 0) - (dx < 0), (dy > 0) - (dy < 0));
        if (k > c) continue;
        w = (U32)(c - k + 1);
      }
      for (int ch = 0; ch < 3; ch++) aSum[ch] += w * Channel(pSrc[(y + dy) * W + x + dx], ch);
      Weight += w;
    }
  }
  return aSum[0] / Weight | (aSum[1] / Weight) << 8 | (aSum[2] / Weight) << 16;
}

GUI_MEMDEV_Handle MakeSource(int W, int H, U32 Seed, const LCD_API_COLOR_CONV *pConv) {
  GUI_MEMDEV_Handle h = GUI_MEMDEV_CreateFixed(3, 5, W, H, GUI_MEMDEV_NOTRANS,
                                               &GUI_MEMDEV_DEVICE_32, pConv);
  U32 *p = static_cast<U32 *>(GUI_MEMDEV_GetDataPtr(h));
  for (int i = 0; i < W * H; i++) {
    Seed = Seed * 1664525u + 1013904223u;
    p[i] = Seed;  // the top byte must not matter
  }
  return h;
}

// Compares the result with the model pixel by pixel; 1 when equal.
int Compare(GUI_MEMDEV_Handle hSrc, GUI_MEMDEV_Handle hDst, int R, int HQ) {
  int W = GUI_MEMDEV_GetXSize(hSrc), H = GUI_MEMDEV_GetYSize(hSrc);
  if (!hDst || GUI_MEMDEV_GetXSize(hDst) != W || GUI_MEMDEV_GetYSize(hDst) != H ||
      GUI_MEMDEV_GetXPos(hDst) != GUI_MEMDEV_GetXPos(hSrc) ||
      GUI_MEMDEV_GetYPos(hDst) != GUI_MEMDEV_GetYPos(hSrc)) {
    return 0;
  }
  const U32 *pSrc = static_cast<const U32 *>(GUI_MEMDEV_GetDataPtr(hSrc));
  const U32 *pDst = static_cast<const U32 *>(GUI_MEMDEV_GetDataPtr(hDst));
  for (int y = 0; y < H; y++) {
    for (int x = 0; x < W; x++) {
      U32 Want = HQ ? RefHQ(pSrc, W, H, R, x, y) : RefLQ(pSrc, W, H, R, x, y);
      if (pDst[y * W + x] != Want) {
        printf("%s R %d at (%d, %d): %08lx, expected %08lx\n", HQ ? "HQ" : "LQ", R, x, y,
               (unsigned long)pDst[y * W + x], (unsigned long)Want);
        return 0;
      }
    }
  }
  return 1;
}

void RandomImages(void) {
  SIM_Reset();
  static const int aSize[][2] = {{20, 20}, {33, 24}};
  for (const auto &s : aSize) {
    GUI_MEMDEV_Handle h = MakeSource(s[0], s[1], (U32)s[0], NULL);
    for (int R = 1; R <= 10; R++) {
      for (int HQ = 0; HQ < 2; HQ++) {
        GUI_MEMDEV_Handle hBlur = HQ ? GUI_MEMDEV_CreateBlurredDevice32HQ(h, (U8)R)
                                     : GUI_MEMDEV_CreateBlurredDevice32LQ(h, (U8)R);
        PT_CHECK(Compare(h, hBlur, R, HQ));
        GUI_MEMDEV_Delete(hBlur);
      }
    }
    GUI_MEMDEV_Delete(h);
  }
  // Low quality on sizes the high-quality blur refuses.
  static const int aSmall[][2] = {{1, 1}, {1, 9}, {7, 2}, {19, 100}};
  for (const auto &s : aSmall) {
    GUI_MEMDEV_Handle h = MakeSource(s[0], s[1], 7, NULL);
    GUI_MEMDEV_Handle hBlur = GUI_MEMDEV_CreateBlurredDevice32LQ(h, 3);
    PT_CHECK(Compare(h, hBlur, 3, 0));
    PT_CHECK_EQ(GUI_MEMDEV_CreateBlurredDevice32HQ(h, 3), 0);
    GUI_MEMDEV_Delete(hBlur);
    GUI_MEMDEV_Delete(h);
  }
  PT_CHECK_EQ(SIM_AllocLive(), 0);
}

// One bright pixel in the middle of a picture large enough that no kernel around it is
// clipped: the result at ring distance i is 255 times that ring's weight over the total,
// so a ring with weight 0 (a 16-bit weight wraps at radius 8) shows as a hole at ring 1.
void Impulses(void) {
  const int W = 41, C = 20;
  for (int R = 1; R <= 10; R++) {
    SIM_Reset();
    GUI_MEMDEV_Handle h = GUI_MEMDEV_CreateFixed(0, 0, W, W, GUI_MEMDEV_NOTRANS,
                                                 &GUI_MEMDEV_DEVICE_32, &LCD_API_ColorConv_888);
    U32 *p = static_cast<U32 *>(GUI_MEMDEV_GetDataPtr(h));
    p[C * W + C] = 0xFFFFFF;
    GUI_MEMDEV_Handle hBlur = GUI_MEMDEV_CreateBlurredDevice32HQ(h, (U8)R);
    PT_CHECK(Compare(h, hBlur, R, 1));
    const U32 *pOut = static_cast<const U32 *>(GUI_MEMDEV_GetDataPtr(hBlur));
    U32 Total = 0;
    for (int i = 0; i <= R; i++) Total += RingWeight(R, i) * (i ? 8u * (U32)i : 1u);
    for (int i = 0; i <= R + 1; i++) {
      U32 v = pOut[(C - i) * W + C + i];  // top-right corner of ring i
      U32 Want = i <= R ? 255u * RingWeight(R, i) / Total : 0;
      PT_CHECK_EQ(v, Want * 0x010101u);
    }
    PT_CHECK(pOut[(C - 1) * W + C] > 0);  // ring 1 is never a hole
  }
}

void Refusals(void) {
  SIM_Reset();
  GUI_MEMDEV_Handle h = MakeSource(20, 20, 1, NULL);
  for (int HQ = 0; HQ < 2; HQ++) {
    auto pf = HQ ? GUI_MEMDEV_CreateBlurredDevice32HQ : GUI_MEMDEV_CreateBlurredDevice32LQ;
    PT_CHECK_EQ(pf(h, 0), 0);
    PT_CHECK_EQ(pf(h, 11), 0);
    PT_CHECK_EQ(pf(0, 3), 0);
  }
  // A 16 bpp source would be read as 32-bit words past its buffer.
  GUI_MEMDEV_Handle h16 = GUI_MEMDEV_CreateFixed(0, 0, 30, 30, 0, &GUI_MEMDEV_DEVICE_16, NULL);
  PT_CHECK_EQ(GUI_MEMDEV_CreateBlurredDevice32HQ(h16, 2), 0);
  PT_CHECK_EQ(GUI_MEMDEV_CreateBlurredDevice32LQ(h16, 2), 0);
  PT_CHECK_EQ(GUI_MEMDEV_BlendColor32(h16, 0xFF, 128), 1);
  PT_CHECK_EQ(GUI_MEMDEV_BlendColor32(0, 0xFF, 128), 1);
  // 20 x 20 is the smallest high-quality source; 19 x 100 and 100 x 19 are refused.
  GUI_MEMDEV_Handle hBlur = GUI_MEMDEV_CreateBlurredDevice32HQ(h, 10);
  PT_CHECK(hBlur != 0);
  GUI_MEMDEV_Delete(hBlur);
  GUI_MEMDEV_Handle hTall = MakeSource(19, 100, 1, NULL), hWide = MakeSource(100, 19, 1, NULL);
  PT_CHECK_EQ(GUI_MEMDEV_CreateBlurredDevice32HQ(hTall, 1), 0);
  PT_CHECK_EQ(GUI_MEMDEV_CreateBlurredDevice32HQ(hWide, 1), 0);
  PT_CHECK_EQ(SIM_LockDepth(), 0);
  PT_CHECK(SIM_LockCount() > 0);  // every public call takes the lock
}

// Red stays red through the swapped formats, and a uniform source stays uniform and opaque.
void Formats(void) {
  static const LCD_API_COLOR_CONV *apConv[] = {&LCD_API_ColorConv_M8888I, &LCD_API_ColorConv_M888,
                                               &LCD_API_ColorConv_888, &LCD_API_ColorConv_8888};
  for (const LCD_API_COLOR_CONV *pConv : apConv) {
    for (int HQ = 0; HQ < 2; HQ++) {
      SIM_Reset();
      GUI_MEMDEV_Handle h = GUI_MEMDEV_CreateFixed(0, 0, 24, 20, GUI_MEMDEV_NOTRANS,
                                                   &GUI_MEMDEV_DEVICE_32, pConv);
      GUI_MEMDEV_Select(h);
      GUI_SetColor(0x0020C0F0);
      GUI_FillRect(0, 0, 23, 19);
      GUI_MEMDEV_Select(0);
      GUI_MEMDEV_Handle hBlur = HQ ? GUI_MEMDEV_CreateBlurredDevice32HQ(h, 5)
                                   : GUI_MEMDEV_CreateBlurredDevice32LQ(h, 5);
      const U32 *pIn = static_cast<const U32 *>(GUI_MEMDEV_GetDataPtr(h));
      const U32 *pOut = static_cast<const U32 *>(GUI_MEMDEV_GetDataPtr(hBlur));
      PT_CHECK_EQ(pOut[0], pIn[0] & 0xFFFFFF);
      PT_CHECK_EQ(pOut[24 * 20 - 1], pIn[0] & 0xFFFFFF);
      GUI_MEMDEV_Select(hBlur);
      PT_CHECK_EQ(LCD_Index2Color(LCD_GetPixelIndex(7, 9)), 0x0020C0F0);
      GUI_MEMDEV_Select(0);
    }
  }
}

// Blending mixes colours in the device's own format; M8888I keeps alpha (opaque).
void Blend(void) {
  static const struct {
    const LCD_API_COLOR_CONV *pConv;
    U32 Fill;      // colour drawn first
    U32 Color;     // blended towards
    U8 Intens;
  } aCase[] = {
      {&LCD_API_ColorConv_M8888I, 0xFF0000, 0x0000FF, 255},
      {&LCD_API_ColorConv_M8888I, 0x204060, 0xFFFFFF, 100},
      {&LCD_API_ColorConv_888, 0x204060, 0x000000, 77},
      {&LCD_API_ColorConv_M888, 0x0000FF, 0xFF0000, 128},
  };
  for (const auto &c : aCase) {
    SIM_Reset();
    SIM_CreateDisplay(0, 16, 16, 16, NULL);
    GUI_MEMDEV_Handle h = GUI_MEMDEV_CreateFixed(0, 0, 4, 3, GUI_MEMDEV_NOTRANS,
                                                 &GUI_MEMDEV_DEVICE_32, c.pConv);
    GUI_MEMDEV_Select(h);
    GUI_SetColor(c.Fill);
    GUI_FillRect(0, 0, 3, 2);
    GUI_MEMDEV_Select(0);
    PT_CHECK_EQ(GUI_MEMDEV_BlendColor32(h, c.Color, c.Intens), 0);
    const U32 *p = static_cast<const U32 *>(GUI_MEMDEV_GetDataPtr(h));
    PT_CHECK_EQ(p[0], c.pConv->pfColor2Index(GUI__pfMixColors(c.Color, c.Fill, c.Intens)));
    PT_CHECK_EQ(p[11], p[0]);
    PT_CHECK_EQ(SIM_LockDepth(), 0);
    // The caller's clip rectangle survives the look-up of the device's format.
    GUI_RECT Clip = {1, 2, 3, 4};
    GUI_pContext->ClipRect = Clip;
    GUI_MEMDEV_BlendColor32(h, c.Color, 0);
    PT_CHECK(GUI_pContext->ClipRect.x0 == 1 && GUI_pContext->ClipRect.y1 == 4);
  }
}

// Out of memory at every allocation of both blurs: 0 and nothing left behind.
void AllocationFailures(void) {
  SIM_Reset();
  GUI_MEMDEV_Handle h = MakeSource(20, 21, 3, NULL);
  int Live = SIM_AllocLive();
  for (int HQ = 0; HQ < 2; HQ++) {
    for (int n = 0;; n++) {
      SIM_AllocFailAfter(n);
      int Failures = SIM_AllocFailures();
      GUI_MEMDEV_Handle hBlur = HQ ? GUI_MEMDEV_CreateBlurredDevice32HQ(h, 4)
                                   : GUI_MEMDEV_CreateBlurredDevice32LQ(h, 4);
      SIM_AllocFailAfter(-1);
      if (SIM_AllocFailures() == Failures) {
        PT_CHECK(Compare(h, hBlur, 4, HQ));
        GUI_MEMDEV_Delete(hBlur);
        PT_CHECK(n > 0);
        break;
      }
      PT_CHECK_EQ(hBlur, 0);
      PT_CHECK_EQ(SIM_AllocLive(), Live);
    }
  }
  PT_CHECK_EQ(SIM_AllocLive(), Live);
  PT_CHECK(SIM_AllocCheckBalanced());
}

void Selection(void) {
  SIM_Reset();
  GUI_MEMDEV_Handle h = MakeSource(22, 20, 9, NULL);
  GUI_MEMDEV_Handle a = GUI_MEMDEV_CreateBlurredDevice32(h, 2);  // high quality by default
  PT_CHECK(Compare(h, a, 2, 1));
  GUI_MEMDEV_SetBlurLQ();
  GUI_MEMDEV_Handle b = GUI_MEMDEV_CreateBlurredDevice32(h, 2);
  PT_CHECK(Compare(h, b, 2, 0));
  GUI_MEMDEV_SetBlurHQ();
  GUI_MEMDEV_Handle c = GUI_MEMDEV_CreateBlurredDevice32(h, 2);
  PT_CHECK(Compare(h, c, 2, 1));
  GUI_MEMDEV_SetBlurLQ();
  SIM_Reset();  // back to high quality
  h = MakeSource(22, 20, 9, NULL);
  a = GUI_MEMDEV_CreateBlurredDevice32(h, 2);
  PT_CHECK(Compare(h, a, 2, 1));
}
}  // namespace

int main(void) {
  RandomImages();
  Impulses();
  Refusals();
  Formats();
  Blend();
  AllocationFailures();
  Selection();
  SIM_Reset();
  return PT_RESULT();
}
