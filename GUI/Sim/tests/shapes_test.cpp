// Pen size, anti-aliased circles and draw objects of the simulated core.
#include <gtest/gtest.h>

#include <cmath>

#include "Sim.h"

namespace {

// Each test starts on a fresh 64 x 64, 32 bpp display cleared to black, with white as the drawing
// colour.
class Shapes : public ::testing::Test {
 protected:
  static constexpr int W = 64, H = 64;
  void SetUp() override {
    SIM_Reset();
    pDisplay = SIM_CreateDisplay(0, W, H, 32, &LCD_API_ColorConv_8888);
    ASSERT_TRUE(pDisplay);
    GUI_SetBkColor(0);
    GUI_Clear();
    GUI_SetColor(0xFFFFFF);
  }
  void TearDown() override { SIM_Reset(); }
  U32 At(int x, int y) { return SIM_FB_GetPixels(pDisplay)[y * W + x]; }
  GUI_DEVICE *pDisplay = nullptr;
};

// Coverage of the circle by 4 x 4 samples, recomputed in floating point.
int Samples(int dx, int dy, int r) {
  int n = 0;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      // The samples sit at offsets of -0.375, -0.125, 0.125 and 0.375 from the pixel centre on
      // each axis.
      double sx = dx - 0.375 + i * 0.25, sy = dy - 0.375 + j * 0.25;
      n += sx * sx + sy * sy <= double(r) * r;
    }
  return n;
}

TEST_F(Shapes, AntiAliasedCircleMixesBySampleCoverage) {
  for (int r : {0, 1, 5, 20}) {
    SCOPED_TRACE(r);
    // Clears the display between radii.
    SetUp();
    GUI_AA_FillCircle(30, 31, r);
    double sum = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        // Radius 0 covers only the centre pixel, with all 16 samples.
        int n = r == 0 ? (x == 30 && y == 31) * 16 : Samples(x - 30, y - 31, r);
        U32 want = n == 16  ? 0xFFFFFF
                   : n == 0 ? 0
                            : 0x010101u * U32((n * 255 / 16 * 255 + 127) / 255);
        ASSERT_EQ(At(x, y), want) << x << "," << y;
        sum += (At(x, y) & 0xFF) / 255.0;
      }
    if (r >= 5) {
      // The summed intensity must be within 2% of the circle's area.
      EXPECT_NEAR(sum, M_PI * r * r, 0.02 * M_PI * r * r);
    }
  }
  SetUp();
  // A negative radius draws nothing.
  GUI_AA_FillCircle(30, 30, -1);
  EXPECT_EQ(At(30, 30), 0u);
}

TEST_F(Shapes, PenSizeWidensLines) {
  EXPECT_EQ(GUI_GetPenSize(), 1);
  EXPECT_EQ(GUI_SetPenSize(3), 1);
  // Pen size 3 adds one pixel on each side and at both ends: x 9 to 41 and y 19 to 21.
  GUI_DrawLine(10, 20, 40, 20);
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < H; ++y)
      ASSERT_EQ(At(x, y) != 0, x >= 9 && x <= 41 && y >= 19 && y <= 21) << x << "," << y;
  GUI_SetPenSize(0);
  // Setting 0 leaves the pen size at 1, not at the earlier 3.
  EXPECT_EQ(GUI_GetPenSize(), 1);
  GUI_Clear();
  GUI_DrawLine(0, 0, 7, 3);  // Bresenham: 8 pixels, one per column
  int n = 0;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 4; ++y) n += At(x, y) != 0;
  EXPECT_EQ(n, 8);
  EXPECT_NE(At(7, 3), 0u);
}

// A 3 x 2, 1 bpp bitmap: row 0 (0xA0) sets columns 0 and 2, row 1 (0x40) sets column 1, and index
// 1 is 0x0000FF.
const GUI_COLOR kPal[] = {0x000000, 0x0000FF};
const GUI_LOGPALETTE kLogPal = {2, 0, kPal};
const U8 kBits[] = {0xA0, 0x40};
const GUI_BITMAP kBitmap = {3, 2, 1, 1, kBits, &kLogPal, nullptr};

int g_SelfX, g_SelfY;
GUI_HMEM g_SelfWin;
// Stores its arguments so the test can check what the self-draw object passed on.
void SelfDraw(GUI_HMEM hWin, int x, int y) {
  g_SelfWin = hWin;
  g_SelfX = x;
  g_SelfY = y;
}

TEST_F(Shapes, DrawObjectsDrawAtTheirOffsetAndFreeAsOneBlock) {
  const int Live = SIM_AllocLive();  // the display
  GUI_DRAW_HANDLE h = GUI_DRAW_BITMAP_Create(&kBitmap, 2, 3);
  ASSERT_NE(h, 0);
  EXPECT_EQ(GUI_DRAW__GetXSize(h), 3);
  EXPECT_EQ(GUI_DRAW__GetYSize(h), 2);
  // The object's offset (2, 3) is added to (10, 10), so the bitmap's top-left pixel lands at (12,
  // 13).
  GUI_DRAW__Draw(h, 0, 10, 10);
  EXPECT_EQ(At(12, 13), 0x0000FFu);
  EXPECT_EQ(At(13, 13), 0u);
  EXPECT_EQ(At(14, 13), 0x0000FFu);
  EXPECT_EQ(At(13, 14), 0x0000FFu);
  // Its offset (-1, 4) is added to (5, 5), so the callback gets (4, 9) together with the handle 77
  // passed to the draw call.
  GUI_DRAW_HANDLE hSelf = GUI_DRAW_SELF_Create(SelfDraw, -1, 4);
  GUI_DRAW__Draw(hSelf, 77, 5, 5);
  EXPECT_EQ(g_SelfWin, 77);
  EXPECT_EQ(g_SelfX, 4);
  EXPECT_EQ(g_SelfY, 9);
  EXPECT_EQ(GUI_DRAW__GetXSize(hSelf), 0);
  // Each object is a single allocation, so both can be freed with plain allocator calls.
  EXPECT_EQ(SIM_AllocLive(), Live + 2);
  GUI_ALLOC_FreePtr(&h);
  GUI_ALLOC_Free(hSelf);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(SIM_AllocLive(), Live);
  // Null inputs and out of memory give 0; a zero handle is ignored.
  EXPECT_EQ(GUI_DRAW_BITMAP_Create(nullptr, 0, 0), 0);
  SIM_AllocFailAfter(0);
  EXPECT_EQ(GUI_DRAW_BITMAP_Create(&kBitmap, 0, 0), 0);
  SIM_AllocFailAfter(-1);
  GUI_DRAW__Draw(0, 0, 0, 0);
  EXPECT_EQ(GUI_DRAW__GetYSize(0), 0);
  EXPECT_TRUE(SIM_AllocCheckBalanced());
}

// Checks that the owner-draw command codes keep these numbers and that the info record takes its
// fields in declaration order.
TEST(OwnerDraw, CommandCodesAndRecord) {
  EXPECT_EQ(WIDGET_ITEM_DRAW_BACKGROUND, 5);
  EXPECT_EQ(WIDGET_ITEM_DRAW_BITMAP, 6);
  EXPECT_EQ(WIDGET_ITEM_DRAW_SEP, 14);
  EXPECT_EQ(WIDGET_ITEM_DRAW_TEXT, 18);
  EXPECT_EQ(WIDGET_ITEM_GET_XSIZE, 26);
  EXPECT_EQ(WIDGET_ITEM_GET_YSIZE, 27);
  WIDGET_ITEM_DRAW_INFO info = {1, WIDGET_ITEM_DRAW_TEXT, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(info.y1, 7);
}

}  // namespace
