// The preview picture: colours through the chosen format, alpha and the transparent entry
// over the checkerboard, format checks; and the command writing a PNG that libpng reads.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <string>

#include "cvt_bitmap.h"
#include "preview_command.h"
#include "support/test_support.h"

namespace {

// 0xRRGGBB of pixel (x, y) of the rendered rows.
uint32_t At(const std::string &rgb, int xSize, int x, int y) {
  const uint8_t *p = reinterpret_cast<const uint8_t *>(&rgb[(size_t(y) * xSize + x) * 3]);
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

struct Case {
  const char *what;
  CVT_COLOR color;  // 0xTTBBGGRR of the true-colour pixel at (0, 0) and (8, 0)
  int format;
  uint32_t at0, at8;  // expected 0xRRGGBB over a white tile and over a grey tile
};

TEST(Preview, TrueColourThroughTheFormat) {
  // clang-format off
  const Case cases[] = {
      {"opaque 8888", 0x00123456, 16, 0x563412, 0x563412},
      {"transparent 8888 shows the tiles", 0xFF0000FF, 16, 0xFFFFFF, 0xCCCCCC},
      {"half alpha blends", 0x800000FF, 16, 0xFF8080, 0xE56666},
      {"565 has no alpha", 0xFF0000FF, 8, 0xFF0000, 0xFF0000},
      {"444_12 keeps four bits", 0x00123456, 19, 0x553311, 0x553311},
      {"alpha with 565 colour", 0x000408FC, 27, 0xFF0800, 0xFF0800},
      {"alpha channel only", 0x00FFFFFF, 18, 0x000000, 0x000000},
      {"default of an opaque image", 0x00123456, 0, 0x523510, 0x523510},
  };
  // clang-format on
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    CVT_BITMAP *p = CvtBitmap_Create(16, 16, 0);
    ASSERT_NE(p, nullptr);
    p->HasAlpha = c.format != 0;
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++) CvtBitmap_SetPixel(p, x, y, c.color);
    std::string rgb;
    ASSERT_TRUE(Preview_Render(p, c.format, &rgb));
    ASSERT_EQ(rgb.size(), size_t(16 * 16 * 3));
    EXPECT_EQ(At(rgb, 16, 0, 0), c.at0) << std::hex << At(rgb, 16, 0, 0);
    EXPECT_EQ(At(rgb, 16, 8, 0), c.at8) << std::hex << At(rgb, 16, 8, 0);
    EXPECT_EQ(At(rgb, 16, 8, 8), c.at0);
    CvtBitmap_Delete(p);
  }
}

TEST(Preview, PaletteImages) {
  CVT_BITMAP *p = CvtBitmap_Create(16, 8, 2);
  ASSERT_NE(p, nullptr);
  CvtBitmap_SetPalEntry(p, 0, 0x0000FF);
  CvtBitmap_SetPalEntry(p, 1, 0x00FF00);
  for (int x = 0; x < 16; x++) CvtBitmap_SetPixel(p, x, 0, x < 4 ? 1 : 0);
  std::string rgb;
  ASSERT_TRUE(Preview_Render(p, 1, &rgb));
  EXPECT_EQ(At(rgb, 16, 0, 0), 0x00FF00u);
  EXPECT_EQ(At(rgb, 16, 9, 0), 0xFF0000u);
  p->HasTrans = 1;  // entry 0 is now transparent
  ASSERT_TRUE(Preview_Render(p, 5, &rgb));
  EXPECT_EQ(At(rgb, 16, 0, 0), 0x00FF00u);
  EXPECT_EQ(At(rgb, 16, 4, 0), 0xFFFFFFu);
  EXPECT_EQ(At(rgb, 16, 9, 0), 0xCCCCCCu);
  // A palette format needs a palette image that fits; unknown formats are refused.
  EXPECT_TRUE(Preview_Render(p, 4, &rgb));
  CVT_BITMAP *t = CvtBitmap_Create(4, 4, 0);
  EXPECT_FALSE(Preview_Render(t, 5, &rgb));
  EXPECT_FALSE(Preview_Render(t, 14, &rgb));
  CvtBitmap_Delete(t);
  CvtBitmap_Delete(p);
}

TEST(Preview, CommandWritesAPng) {
  testsupport::TempDir dir("preview_cmd");
  ASSERT_FALSE(dir.Path().empty());
  std::string png = dir / "badge.png";
  std::string cmd = "cd '" + dir.Path() + "' && PIXMOLD_SETTINGS=/dev/null '" PIXMOLD_EXE "' '" +
                    std::string(SOURCE_DIR) + "/samples/images/badge_alpha.bmp' -preview" + png +
                    ",27 -previewbad.png,1 -exit";
  int status = -1;
  testsupport::RunCommand(cmd, &status);
  EXPECT_EQ(status, 12);  // the second preview: FORMAT does not match image
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, png.c_str()));
  EXPECT_EQ(image.width, 48u);
  EXPECT_EQ(image.height, 48u);
  png_image_free(&image);
  struct stat st;
  EXPECT_NE(stat((dir / "bad.png").c_str(), &st), 0);
}

}  // namespace
