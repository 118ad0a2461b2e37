// The glyph sheet: every inked pixel of every enabled character appears once with the grey
// of its value, whatever the layout; the command's errors.
#include <gtest/gtest.h>
#include <png.h>

#include <map>
#include <string>
#include <vector>

#include "glyph_sheet.h"
#include "support/test_support.h"
#include "test_fonts.h"

namespace {

TEST(GlyphSheet, EveryInkedPixelWithItsGrey) {
  testsupport::TempDir tmp("glyphmold-sheet");
  const std::string dir = tmp.Path();
  ASSERT_FALSE(dir.empty());
  for (int type = 0; type < FONT_NUM_TYPES; type++) {
    SCOPED_TRACE(type);
    std::unique_ptr<FONT_CONTEXT> font = MakeTestFont(type);
    const int max = FONT_GetMaxPixel(type);
    std::map<int, int> want;  // grey -> count
    int glyphs = 0;
    for (int code = 0; code < FONT_NUM_CODES; code++) {
      const FONT_CHAR &c = font->chars[code];
      if (!c.enabled) continue;
      ++glyphs;
      for (int y = 0; y < FONT_GetRows(font.get(), &c); y++)
        for (int x = 0; x < c.xSize; x++) {
          int v = FONT_GetPixel(font.get(), uint16_t(code), x, y);
          // Each inked value becomes the grey 255 - 255 * v / max, where a negative value (a frame
          // pixel) counts as max. With max 3, value 1 gives 170 and a frame pixel gives 0.
          if (v) ++want[255 - 255 * (v < 0 ? max : v) / max];
        }
    }
    ASSERT_GT(glyphs, 0);
    std::string path = dir + "/sheet.png";
    ASSERT_EQ(FONT_WriteGlyphSheet(font.get(), path), "");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    // Reading as RGB gives three bytes per pixel, whatever the file stores, so the loop below can
    // step by 3.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    std::map<int, int> got;
    for (size_t i = 0; i < rgb.size(); i += 3) {
      bool grey = rgb[i] == rgb[i + 1] && rgb[i] == rgb[i + 2];
      // Only equal-channel pixels count, and white and 0xC8 pixels are left out. The result is a
      // grey histogram to compare with the one built from the font.
      if (grey && rgb[i] != 255 && rgb[i] != 0xC8) ++got[rgb[i]];
    }
    // Comparing counts, not positions, keeps the test independent of how the sheet lays out its
    // cells.
    EXPECT_EQ(got, want);
  }
  // Nothing enabled: nothing to draw, no file.
  std::unique_ptr<FONT_CONTEXT> empty = FONT_New();
  EXPECT_EQ(FONT_WriteGlyphSheet(empty.get(), dir + "/none.png"), "Nothing to save!");
  EXPECT_EQ(testsupport::ReadFile(dir + "/none.png"), "");
  std::unique_ptr<FONT_CONTEXT> font = MakeTestFont(FONT_TYPE_EXT);
  // The message names the full path that could not be created.
  EXPECT_EQ(FONT_WriteGlyphSheet(font.get(), dir + "/no/such/dir/x.png"),
            "Could not create file " + dir + "/no/such/dir/x.png");
  if (HasFailure()) tmp.Keep();
}

}  // namespace
