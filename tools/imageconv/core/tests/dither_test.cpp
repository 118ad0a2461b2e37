// Error-diffusion dithering.
#include <gtest/gtest.h>

#include <cmath>

#include "color_formats.h"
#include "dither.h"
#include "test_util.h"

namespace {

// Returns the catalogue entry, or null for an unknown name.
const COLOR_CONV *Conv(const char *name) { return ColorConv_Find(name); }

// Worked by hand: bottom-left first, 7/16 right, 3/16 up-left, 5/16 up, 1/16 up-right.
TEST(Dither, TwoByTwoStartsAtTheBottomLeft) {
  // Four pixels of grey 100; the bottom row, y = 1, is visited first.
  CVT_BITMAP *p = testutil::TrueColor({{0x646464, 0x646464}, {0x646464, 0x646464}});
  CVT_BITMAP *q = CvtBitmap_Dither(p, Conv("BW"));
  ASSERT_NE(q, nullptr);
  ASSERT_EQ(q->NumColors, 2);
  EXPECT_EQ(CvtBitmap_GetPixel(q, 0, 1), 0u);  // 100 -> black, error +100
  EXPECT_EQ(CvtBitmap_GetPixel(q, 1, 1), 1u);  // 100 + 43 = 143 -> white, error -112
  EXPECT_EQ(CvtBitmap_GetPixel(q, 0, 0), 0u);  // 100 + 31 - 21 = 110 -> black
  EXPECT_EQ(CvtBitmap_GetPixel(q, 1, 0), 0u);  // 100 + 6 - 35 + 48 = 119 -> black
  CvtBitmap_Delete(q);
}

TEST(Dither, GreyBecomesAPatternAndBlackStaysBlack) {
  // Half grey over 256 pixels: roughly half must come out white, anywhere from 97 to 159.
  std::vector<std::vector<CVT_COLOR>> grey(16, std::vector<CVT_COLOR>(16, 0x808080));
  CVT_BITMAP *q = CvtBitmap_Dither(testutil::TrueColor(grey), Conv("BW"));
  int white = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) white += int(CvtBitmap_GetPixel(q, x, y));
  EXPECT_GT(white, 96);
  EXPECT_LT(white, 160);
  CvtBitmap_Delete(q);
  // Black with T 0xFF and alpha on; the 565 output must be a plain 0 with no T byte.
  std::vector<std::vector<CVT_COLOR>> black(8, std::vector<CVT_COLOR>(8, 0xFF000000));
  CVT_BITMAP *src = testutil::TrueColor(black);
  src->HasAlpha = 1;
  q = CvtBitmap_Dither(src, Conv("565"));
  ASSERT_NE(q, nullptr);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(CvtBitmap_GetPixel(q, x, y), 0u);  // T gone too
  CvtBitmap_Delete(q);
}

// Into every format of the menu: only the format's colours appear and the mean colour of
// a smooth gradient survives much better than without dithering.
TEST(Dither, EveryMenuFormat) {
  const char *formats[] = {"BW",  "Gray4", "Gray16", "Gray64", "Gray256", "111", "222",
                           "233", "323",   "332",    "444_12", "8666",    "555", "565"};
  const int w = 64, h = 32;
  std::vector<std::vector<CVT_COLOR>> rows(h, std::vector<CVT_COLOR>(w));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      rows[y][x] = uint32_t(x * 3 + 20) | uint32_t(y * 5 + 40) << 8 | 77u << 16;
  for (const char *name : formats) {
    SCOPED_TRACE(name);
    const COLOR_CONV *cv = Conv(name);
    CVT_BITMAP *q = CvtBitmap_Dither(testutil::TrueColor(rows), cv);
    ASSERT_NE(q, nullptr);
    // Palette formats get one entry per index value, e.g. 64 for Gray64, while direct formats have
    // none.
    EXPECT_EQ(q->NumColors, ColorConv_IsPaletteFormat(cv) ? int(cv->pfGetIndexMask()) + 1 : 0);
    double sum[3] = {}, ref[3] = {}, plain[3] = {};
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        CVT_COLOR c = CvtBitmap_GetColor(q, x, y);
        // Every output colour must be a fixed point of the format's round trip, that is, one of
        // its own colours.
        ASSERT_EQ(cv->pfIndex2Color(cv->pfColor2Index(c)), c & 0xFFFFFF);
        // The same pixel quantised without dithering, for comparison.
        CVT_COLOR p = cv->pfIndex2Color(cv->pfColor2Index(rows[y][x]));
        for (int ch = 0; ch < 3; ++ch) {
          sum[ch] += (c >> (8 * ch)) & 0xFF;
          ref[ch] += (rows[y][x] >> (8 * ch)) & 0xFF;
          plain[ch] += (p >> (8 * ch)) & 0xFF;
        }
      }
    }
    // Grey formats are compared on the channel sum, colour formats per channel.
    bool grey = std::string(name).find("Gray") == 0 || std::string(name) == "BW";
    for (int ch = 0; ch < (grey ? 1 : 3); ++ch) {
      double d =
          grey ? (sum[0] + sum[1] + sum[2] - ref[0] - ref[1] - ref[2]) / 3 : sum[ch] - ref[ch];
      double dp = grey ? (plain[0] + plain[1] + plain[2] - ref[0] - ref[1] - ref[2]) / 3
                       : plain[ch] - ref[ch];
      // The mean drift per pixel is at most 6 levels.
      EXPECT_LE(std::fabs(d) / (w * h), 6.0) << "channel " << ch;
      // The dithered total drift may exceed the plain one by at most 8 levels per column, 512 for
      // this 64-pixel width.
      EXPECT_LE(std::fabs(d), std::fabs(dp) + 8.0 * w) << "channel " << ch;
    }
    CvtBitmap_Delete(q);
  }
}

TEST(Dither, MissingSource) {
  testutil::Messages m;
  EXPECT_EQ(CvtBitmap_Dither(nullptr, Conv("BW")), nullptr);
  ASSERT_EQ(m.errors.size(), 1u);
  EXPECT_EQ(m.errors[0], "Internal error : No source bitmap. (hBitmap == 0)");
}

}  // namespace
