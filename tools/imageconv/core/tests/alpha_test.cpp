// Transparency of true-colour outputs, Create Alpha and Load Alpha mask.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "alpha_ops.h"
#include "report.h"
#include "test_util.h"

namespace {

// Index 0 is the colour marked transparent when HasTrans is set. Entry 2 holds the same colour but
// must stay opaque, so the conversion has to go by index, not by colour. The output is true
// colour, and its HasAlpha follows HasTrans.
TEST(OutputTrueColor, HasTransIndexZeroBecomesTransparent) {
  CVT_BITMAP *p = CvtBitmap_Create(3, 1, 3);
  CvtBitmap_SetPalEntry(p, 0, 0x00FFFFFF);  // as best palette + transparency leaves it
  CvtBitmap_SetPalEntry(p, 1, 0x000000FF);
  CvtBitmap_SetPalEntry(p, 2, 0x00FFFFFF);  // opaque twin of the transparent colour
  for (int x = 0; x < 3; ++x) CvtBitmap_SetPixel(p, x, 0, uint32_t(x));
  for (int trans = 0; trans < 2; ++trans) {
    p->HasTrans = uint8_t(trans);
    CVT_BITMAP *q = CvtAlpha_ToOutputTrueColor(p);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->NumColors, 0);
    EXPECT_EQ(q->HasAlpha, trans);
    // A T byte of 0xFF means fully transparent here, so the transparent white is 0xFFFFFFFF.
    EXPECT_EQ(CvtBitmap_GetPixel(q, 0, 0), trans ? 0xFFFFFFFFu : 0x00FFFFFFu);
    EXPECT_EQ(CvtBitmap_GetPixel(q, 1, 0), 0x000000FFu);
    EXPECT_EQ(CvtBitmap_GetPixel(q, 2, 0), 0x00FFFFFFu);
    CvtBitmap_Delete(q);
  }
  CvtBitmap_Delete(p);
}

TEST(OutputTrueColor, TBytesWithoutHasAlphaAreOpaque) {
  // A 32-bit BMP whose fourth byte is 0 (or anything) without HasAlpha: not transparency.
  CVT_BITMAP *p = testutil::TrueColor({{0xFF102030, 0x00405060, 0x7F000000}});
  // The T bytes of the first and third pixels are nonzero without HasAlpha. The output clears
  // them, so 0x7F000000 becomes 0.
  EXPECT_TRUE(CvtAlpha_HasStrayT(p));
  CVT_BITMAP *q = CvtAlpha_ToOutputTrueColor(p);
  EXPECT_EQ(CvtBitmap_GetPixel(q, 0, 0), 0x00102030u);
  EXPECT_EQ(CvtBitmap_GetPixel(q, 2, 0), 0u);
  EXPECT_FALSE(CvtAlpha_HasStrayT(q));
  p->HasAlpha = 1;  // with HasAlpha the words stay
  EXPECT_FALSE(CvtAlpha_HasStrayT(p));
  CVT_BITMAP *r = CvtAlpha_ToOutputTrueColor(p);
  EXPECT_EQ(CvtBitmap_GetPixel(r, 0, 0), 0xFF102030u);
  EXPECT_EQ(r->HasAlpha, 1);
  CvtBitmap_Delete(p);
  CvtBitmap_Delete(q);
  CvtBitmap_Delete(r);
}

// Composites a straight-alpha colour (r, g, b, a) on a background level.
uint8_t On(int c, int a, int bg) { return uint8_t((c * a + bg * (255 - a) + 127) / 255); }

// Each pixel has a known alpha and random colour, composited on black and on white. The 1024
// pixels cover every alpha level four times. On rounds each channel, so the recovered T may differ
// from 255 - a by one.
TEST(CreateAlpha, RecoversTheAlphaOfAPictureOnBlackAndWhite) {
  std::mt19937 rng(7);
  const int w = 64, h = 16;
  CVT_BITMAP *black = CvtBitmap_Create(w, h, 0), *white = CvtBitmap_Create(w, h, 0);
  std::vector<int> alpha(size_t(w * h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int a = (x + y * w) % 256;  // every alpha level
      int r = int(rng() % 256), g = int(rng() % 256), b = int(rng() % 256);
      alpha[size_t(y * w + x)] = a;
      // Colour words put red in the low byte and blue at bit 16.
      CvtBitmap_SetPixel(black, x, y, On(r, a, 0) | On(g, a, 0) << 8 | uint32_t(On(b, a, 0)) << 16);
      CvtBitmap_SetPixel(white, x, y,
                         On(r, a, 255) | On(g, a, 255) << 8 | uint32_t(On(b, a, 255)) << 16);
    }
  }
  CVT_BITMAP *q = CvtAlpha_Create(black, white);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->HasAlpha, 1);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int a = alpha[size_t(y * w + x)];
      const int t = int(CvtBitmap_GetPixel(q, x, y) >> 24);
      EXPECT_LE(std::abs(t - (255 - a)), 1) << x << "," << y;
    }
  }
  // Identical images: a copy of image 1 with HasAlpha.
  CVT_BITMAP *same = CvtAlpha_Create(black, black);
  EXPECT_EQ(same->HasAlpha, 1);
  EXPECT_EQ(CvtBitmap_GetPixel(same, 5, 5), CvtBitmap_GetPixel(black, 5, 5));
  CvtBitmap_Delete(same);
  // Brighter than its opacity allows: clamped to 255, never wrapped.
  CVT_BITMAP *a = testutil::TrueColor({{0x00FFFFFF}}), *b = testutil::TrueColor({{0x00F0F0F0}});
  CVT_BITMAP *c = CvtAlpha_Create(a, b);
  EXPECT_EQ(CvtBitmap_GetPixel(c, 0, 0), 0x0FFFFFFFu);  // e = 15: 255 * 106 / 100 > 255
  CvtBitmap_Delete(a);
  CvtBitmap_Delete(b);
  CvtBitmap_Delete(c);
  CvtBitmap_Delete(q);
  CvtBitmap_Delete(black);
  CvtBitmap_Delete(white);
}

// In row 0 the mask's grey level x becomes T = x over palette entry 0, which the test never sets
// and expects to be 0. In row 1, red x and blue 255 - x average to (x + 255 - x) / 3 = 85 for
// every pixel. Those pixels therefore keep palette colour 0x0000FF with T 85.
TEST(AlphaMask, GreyRampBecomesTransparencyAndSizesMustMatch) {
  CVT_BITMAP *img = CvtBitmap_Create(256, 2, 2);
  CvtBitmap_SetPalEntry(img, 1, 0x0000FF);
  for (int x = 0; x < 256; ++x) CvtBitmap_SetPixel(img, x, 1, 1);
  CVT_BITMAP *mask = CvtBitmap_Create(256, 2, 0);
  for (int x = 0; x < 256; ++x) {
    CvtBitmap_SetPixel(mask, x, 0, uint32_t(x) * 0x010101u);
    CvtBitmap_SetPixel(mask, x, 1, uint32_t(x) | uint32_t(255 - x) << 16);  // (R+G+B)/3 = 85
  }
  CVT_BITMAP *q = CvtAlpha_ApplyMask(img, mask);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->HasAlpha, 1);
  for (int x = 0; x < 256; ++x) {
    EXPECT_EQ(CvtBitmap_GetPixel(q, x, 0), uint32_t(x) << 24);
    EXPECT_EQ(CvtBitmap_GetPixel(q, x, 1), 85u << 24 | 0x0000FF);
  }
  // A width of 255 against 256 makes both calls fail with a size-mismatch error and return null.
  testutil::Messages m;
  CVT_BITMAP *small = CvtBitmap_Create(255, 2, 0);
  EXPECT_EQ(CvtAlpha_ApplyMask(img, small), nullptr);
  EXPECT_EQ(CvtAlpha_Create(img, small), nullptr);
  EXPECT_EQ(m.errors, std::vector<std::string>(2, "The images are not of the same size."));
  EXPECT_EQ(m.codes, std::vector<int>(2, CVT_ERR_SIZE_MISMATCH));
  CvtBitmap_Delete(small);
  CvtBitmap_Delete(q);
  CvtBitmap_Delete(mask);
  CvtBitmap_Delete(img);
}

// The code travels with the message: a free text that happens to read like a numbered
// message is still a free text, and the hook set last receives the errors.
TEST(Report, CodesTravelWithTheirMessages) {
  // The hooks are captureless lambdas converted to function pointers, so what they record must be
  // static rather than captured.
  static std::vector<std::pair<int, std::string>> coded;
  static std::vector<std::string> plain;
  coded.clear();
  plain.clear();
  CvtReport_SetCodedErrorHook([](int code, const char *t) { coded.emplace_back(code, t); });
  // "Error opening file." is entry 21 of the table, so it arrives as code 21. The same text passed
  // to ShowError arrives as code 0. Code 99 is out of range and arrives as code 0 with "Unknown
  // error.".
  ShowErrorCode(CVT_ERR_OPENING_FILE);
  ShowError("Error opening file.");
  ShowErrorCode(99);
  using Entry = std::pair<int, std::string>;
  EXPECT_EQ(coded, (std::vector<Entry>{{21, "Error opening file."},
                                       {0, "Error opening file."},
                                       {0, "Unknown error."}}));
  CvtReport_SetErrorHook([](const char *t) { plain.push_back(t); });
  ShowErrorCode(CVT_ERR_FILE_NOT_FOUND);
  EXPECT_EQ(plain, std::vector<std::string>{"File not found."});
  EXPECT_EQ(coded.size(), 3u);
  // Clearing the hook keeps later tests from writing into this test's static vector.
  CvtReport_SetErrorHook(nullptr);
}

}  // namespace
