// The example program's PNG against pixels recomputed from the image model: every bitmap
// of the layout is the sample image put through the same conversion as at build time, its
// transparent entry showing the panel behind it; elsewhere the header band, the panels and
// the background, and in the title's box antialiased ink over the band.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "best_palette.h"
#include "cvt_load.h"
#include "document.h"
#include "screen.h"
#include "Sim.h"

namespace {

struct Picture {
  int xSize = 0, ySize = 0;
  std::vector<uint8_t> rgba;
  uint32_t Rgb(int x, int y) const {  // 0xRRGGBB
    const uint8_t *p = &rgba[(size_t(y) * xSize + x) * 4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
};

bool ReadPng(const std::string &path, Picture *pic) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  pic->xSize = int(image.width);
  pic->ySize = int(image.height);
  pic->rgba.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, pic->rgba.data(), 0, nullptr) != 0;
}

// The sample after the layout's conversion, or nullptr.
CVT_BITMAP *Converted(const SCREEN_ITEM &item) {
  CVT_BITMAP *loaded = CvtBitmap_Load((std::string(SAMPLES_DIR) + "/" + item.sSource).c_str());
  CVT_BITMAP *p = CvtBitmap_Copy(loaded);
  std::string steps = item.sSteps;
  CVT_BITMAP *r = p;
  if (steps == "BESTPALETTE")
    r = CvtBitmap_ConvertToBestPalette(p);
  else if (steps == "TRANSPALETTE")
    r = CvtBitmap_ConvertToBestPaletteTrans(p);
  else if (steps == "REDUCE 16")
    r = CvtBitmap_ReduceColors(p, 16);
  else if (!steps.empty())
    r = nullptr;
  if (!r) CvtBitmap_Delete(p);
  return r;
}

// 0xBBGGRR (the image model's and the core's colour word) as 0xRRGGBB.
uint32_t Rgb(uint32_t c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

TEST(ScreenExample, PngMatchesTheImageModel) {
  std::string png = std::string(::testing::TempDir()) + "screen_test.png";
  std::remove(png.c_str());
  ASSERT_EQ(std::system((std::string(SCREEN_EXE) + " '" + png + "' > /dev/null").c_str()), 0);
  Picture pic;
  ASSERT_TRUE(ReadPng(png, &pic));
  ASSERT_EQ(pic.xSize, SCREEN_XSIZE);
  ASSERT_EQ(pic.ySize, SCREEN_YSIZE);

  std::vector<uint32_t> expected(size_t(SCREEN_XSIZE) * SCREEN_YSIZE, Rgb(SCREEN_BKCOLOR));
  auto fill = [&](int x0, int y0, int x1, int y1, uint32_t color) {
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++) expected[size_t(y) * SCREEN_XSIZE + x] = color;
  };
  fill(0, 0, SCREEN_XSIZE - 1, SCREEN_HEADYSIZE - 1, Rgb(SCREEN_HEADCOLOR));
  for (int i = 0; i < Screen_NumItems; i++) {
    const SCREEN_ITEM &item = Screen_aItem[i];
    const int b = SCREEN_PANELBORDER;
    fill(item.x - b, item.y - b, item.x + item.pBitmap->XSize + b - 1,
         item.y + item.pBitmap->YSize + b - 1, Rgb(SCREEN_PANELCOLOR));
  }
  int transparent = 0;
  for (int i = 0; i < Screen_NumItems; i++) {
    const SCREEN_ITEM &item = Screen_aItem[i];
    SCOPED_TRACE(item.sSource);
    CVT_BITMAP *p = Converted(item);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->xSize, item.pBitmap->XSize);
    ASSERT_EQ(p->ySize, item.pBitmap->YSize);
    for (int y = 0; y < p->ySize; y++) {
      for (int x = 0; x < p->xSize; x++) {
        if (p->HasTrans && CvtBitmap_GetPixel(p, x, y) == 0) {
          ++transparent;
          continue;
        }
        expected[size_t(item.y + y) * SCREEN_XSIZE + item.x + x] = Rgb(CvtBitmap_GetColor(p, x, y));
      }
    }
    CvtBitmap_Delete(p);
  }
  CvtDoc_Reset();
  EXPECT_GT(transparent, 0) << "the layout should show transparency";
  // The title: inside its box every pixel lies between the band and the text colour, channel
  // by channel (antialiased ink over the band), and there is ink.
  SIM_Reset();
  GUI_SetFont(&GUI_FontDejaVuSans16);
  const int tx1 = SCREEN_TITLE_X + GUI_GetStringDistX(SCREEN_TITLE) - 1;
  const int ty1 = SCREEN_TITLE_Y + GUI_GetFontSizeY() - 1;
  SIM_Reset();
  ASSERT_GT(tx1, SCREEN_TITLE_X + 100);
  int ink = 0, offBlend = 0;
  for (int y = SCREEN_TITLE_Y; y <= ty1; y++) {
    for (int x = SCREEN_TITLE_X; x <= tx1; x++) {
      uint32_t band = expected[size_t(y) * SCREEN_XSIZE + x], got = pic.Rgb(x, y);
      uint32_t text = Rgb(SCREEN_TEXTCOLOR);
      for (int k = 0; k < 24; k += 8) {
        uint32_t lo = std::min(band >> k & 0xFF, text >> k & 0xFF);
        uint32_t hi = std::max(band >> k & 0xFF, text >> k & 0xFF);
        if ((got >> k & 0xFF) < lo || (got >> k & 0xFF) > hi) ++offBlend;
      }
      if (got != band) ++ink;
      expected[size_t(y) * SCREEN_XSIZE + x] = got;  // checked here, not below
    }
  }
  EXPECT_EQ(offBlend, 0);
  EXPECT_GT(ink, 200);
  int wrong = 0;
  for (int y = 0; y < SCREEN_YSIZE; y++) {
    for (int x = 0; x < SCREEN_XSIZE; x++) {
      uint32_t want = expected[size_t(y) * SCREEN_XSIZE + x], got = pic.Rgb(x, y);
      if (want != got && ++wrong <= 5)
        ADD_FAILURE() << "pixel " << x << "," << y << ": 0x" << std::hex << got << " instead of 0x"
                      << want;
    }
  }
  EXPECT_EQ(wrong, 0);
  std::remove(png.c_str());
}

}  // namespace
