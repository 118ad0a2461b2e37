// Writing, turning and fading memory devices, and their log.
#include <gtest/gtest.h>

#include <cmath>

#include "GUI_MemDevWin.h"
#include "Sim.h"

namespace {

class MemdevWin : public ::testing::Test {
 protected:
  static constexpr int W = 40, H = 30;
  void SetUp() override {
    SIM_Reset();
    pDisplay = SIM_CreateDisplay(0, W, H, 32, &LCD_API_ColorConv_8888);
    ASSERT_TRUE(pDisplay);
    GUI_SetBkColor(0x000040);
    GUI_Clear();
  }
  void TearDown() override { SIM_Reset(); }
  U32 At(int x, int y) { return SIM_FB_GetPixels(pDisplay)[y * W + x]; }
  // A 32 bpp device whose pixel (i, j) is opaque colour i + 16 j, except a transparent
  // (undrawn) pixel at (0, 0) and one of alpha 0x80 at (1, 0).
  GUI_MEMDEV_Handle Pattern(int x0, int y0, int w, int h) {
    GUI_MEMDEV_Handle m = GUI_MEMDEV_CreateFixed(x0, y0, w, h, 0, &GUI_MEMDEV_DEVICE_32, nullptr);
    U32 *p = static_cast<U32 *>(GUI_MEMDEV_GetDataPtr(m));
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) p[j * w + i] = 0xFF000000u | U32(i + 16 * j);
    p[0] = 0;
    p[1] = 0x80000010u;
    return m;
  }
  GUI_DEVICE *pDisplay = nullptr;
};

// M8888I 0xAARRGGBB pixel to the classic word of the 8888 display.
U32 Classic(U32 argb) { return ((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF); }

TEST_F(MemdevWin, WriteBlendsByAlphaAtItsPositionOrAnother) {
  GUI_MEMDEV_Handle m = Pattern(5, 6, 4, 3);
  GUI_MEMDEV_Write(m);
  EXPECT_EQ(At(5, 6), 0x000040u);  // alpha 0: untouched
  EXPECT_EQ(At(6, 6), GUI__pfMixColors(0x100000, 0x000040, 0x80));
  EXPECT_EQ(At(7, 6), Classic(2));
  EXPECT_EQ(At(8, 8), Classic(3 + 32));
  EXPECT_EQ(At(9, 8), 0x000040u);
  GUI_MEMDEV_WriteAt(m, 38, -1);  // clipped on two sides
  EXPECT_EQ(At(38, 0), Classic(16));
  EXPECT_EQ(At(39, 1), Classic(1 + 32));
  ASSERT_EQ(SIM_MemdevLogGetNum(), 2);
  EXPECT_EQ(SIM_MemdevLogGet(0)->Op, SIM_MEMDEV_WRITE);
  EXPECT_EQ(SIM_MemdevLogGet(1)->Op, SIM_MEMDEV_WRITEAT);
  EXPECT_EQ(SIM_MemdevLogGet(1)->x, 38);
  EXPECT_EQ(SIM_MemdevLogGet(1)->y, -1);
  // Into a selected device: written at screen positions of that device.
  GUI_MEMDEV_Handle d =
      GUI_MEMDEV_CreateFixed(0, 0, 10, 10, 0, &GUI_MEMDEV_DEVICE_32, &LCD_API_ColorConv_M888);
  GUI_MEMDEV_Select(d);
  GUI_MEMDEV_WriteAt(m, 2, 2);
  GUI_MEMDEV_Select(0);
  EXPECT_EQ(static_cast<U32 *>(GUI_MEMDEV_GetDataPtr(d))[3 * 10 + 4] & 0xFFFFFF, 2u + 16u);
  EXPECT_EQ(SIM_MemdevLogGet(2)->hSelected, d);
  GUI_MEMDEV_Delete(d);
  GUI_MEMDEV_Delete(m);
}

TEST_F(MemdevWin, RotateTurnsAndMagnifiesAroundTheCentre) {
  GUI_MEMDEV_Handle s = Pattern(100, 100, 4, 2);
  GUI_MEMDEV_Handle d =
      GUI_MEMDEV_CreateFixed(0, 0, 20, 20, 0, &GUI_MEMDEV_DEVICE_32, &LCD_API_ColorConv_M888);
  U32 *p = static_cast<U32 *>(GUI_MEMDEV_GetDataPtr(d));
  auto px = [&](int x, int y) { return p[y * 20 + x] & 0xFFFFFF; };
  // Unturned: a copy at (x, y).
  GUI_MEMDEV__Rotate(s, d, 3, 4, 0, 1000, 0xFF000000u);
  for (int j = 0; j < 2; ++j)
    for (int i = 2; i < 4; ++i) EXPECT_EQ(px(3 + i, 4 + j), U32(i + 16 * j));
  EXPECT_EQ(px(3, 4), 0u);  // alpha 0 left out by the mask
  // A quarter turn counter-clockwise around the centre (5, 5): the source's right end
  // ends up on top. Source pixel (i, j) -> (4 + j, 6 - i) with the box at (3, 4).
  memset(p, 0, 20 * 20 * 4);
  GUI_MEMDEV__Rotate(s, d, 3, 4, 90000, 1000, 0xFF000000u);
  for (int j = 0; j < 2; ++j)
    for (int i = 2; i < 4; ++i) EXPECT_EQ(px(4 + j, 6 - i), U32(i + 16 * j)) << i << "," << j;
  // Twice the size: each source pixel becomes 2 x 2.
  memset(p, 0, 20 * 20 * 4);
  GUI_MEMDEV__Rotate(s, d, 8, 8, 0, 2000, 0xFF000000u);
  EXPECT_EQ(px(6 + 2 * 3, 7 + 2 * 1), U32(3 + 16));
  EXPECT_EQ(px(7 + 2 * 3, 8 + 2 * 1), U32(3 + 16));
  memset(p, 0, 20 * 20 * 4);
  GUI_MEMDEV__Rotate(s, d, 8, 8, 45000, 0, 0xFF000000u);  // magnification 0: nothing
  for (int i = 0; i < 400; ++i) ASSERT_EQ(p[i], 0u);
  const SIM_MEMDEV_CALL *c = SIM_MemdevLogGet(3);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Op, SIM_MEMDEV_ROTATE);
  EXPECT_EQ(c->a, 45000);
  EXPECT_EQ(c->Mag, 0);
  EXPECT_EQ(c->Mask, 0xFF000000u);
  EXPECT_EQ(c->hSrc, s);
  EXPECT_EQ(c->hDst, d);
  GUI_MEMDEV_Delete(d);
  GUI_MEMDEV_Delete(s);
}

TEST_F(MemdevWin, FadeMixesTheWindowOverTheBackground) {
  GUI_MEMDEV_Handle win = Pattern(50, 50, 3, 2);  // its own position does not matter
  GUI_MEMDEV_Handle bk = GUI_MEMDEV_CreateFixed(0, 0, 8, 8, 0, &GUI_MEMDEV_DEVICE_32, nullptr);
  U32 *pb = static_cast<U32 *>(GUI_MEMDEV_GetDataPtr(bk));
  for (int i = 0; i < 64; ++i) pb[i] = 0xFF808080u;
  GUI_MEMDEV_Handle dst =
      GUI_MEMDEV_CreateFixed(2, 2, 4, 4, 0, &GUI_MEMDEV_DEVICE_32, &LCD_API_ColorConv_M888);
  U32 *pd = static_cast<U32 *>(GUI_MEMDEV_GetDataPtr(dst));
  for (int intens : {0, 100, 255}) {
    GUI_MEMDEV__FadeDeviceEx(win, bk, dst, U8(intens), 3, 3);
    for (int y = 2; y < 6; ++y)
      for (int x = 2; x < 6; ++x) {
        U32 got = pd[(y - 2) * 4 + (x - 2)] & 0xFFFFFF;
        int i = x - 3, j = y - 3;
        U32 want = 0x808080;
        if (i >= 0 && i < 3 && j >= 0 && j < 2 && !(i == 0 && j == 0)) {
          int a = (i == 1 && j == 0) ? (0x80 * intens + 127) / 255 : intens;
          U32 w = (i == 1 && j == 0) ? 0x10 : U32(i + 16 * j);
          // Per channel (w a + b (255 - a) + 127) / 255, in M888 order.
          want = 0;
          for (int sh = 0; sh < 24; sh += 8) {
            U32 wc = (w >> sh) & 0xFF, bc = 0x80;
            want |= ((wc * a + bc * (255 - a) + 127) / 255) << sh;
          }
        }
        ASSERT_EQ(got, want) << x << "," << y << " intens " << intens;
      }
  }
  EXPECT_EQ(SIM_MemdevLogGet(1)->Intens, 100);
  EXPECT_EQ(SIM_MemdevLogGet(1)->hBk, bk);
  GUI_MEMDEV_Delete(win);
  GUI_MEMDEV_Delete(bk);
  GUI_MEMDEV_Delete(dst);
}

TEST_F(MemdevWin, AnimationGlobalsStartAtTheirDefaults) {
  EXPECT_EQ(GUI_MEMDEV__TimePerFrame, 20);
  EXPECT_EQ(GUI_MEMDEV__pfMEMDEV_Write, &GUI_MEMDEV_Write);
  EXPECT_EQ(GUI_MEMDEV__pCbAnimation, nullptr);
  int x = 0;
  GUI_MEMDEV_SetAnimationCallback([](int, void *) { return 1; }, &x);
  EXPECT_NE(GUI_MEMDEV__pCbAnimation, nullptr);
  EXPECT_EQ(GUI_MEMDEV__pVoid, &x);
  SIM_Reset();
  EXPECT_EQ(GUI_MEMDEV__pCbAnimation, nullptr);
  EXPECT_EQ(SIM_MemdevLogGetNum(), 0);
}

}  // namespace
