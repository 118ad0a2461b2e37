// The conversion engines, nearest-colour mapping and colour counting.
#include <gtest/gtest.h>

#include <set>

#include "color_formats.h"
#include "cvt_convert.h"
#include "cvt_options.h"
#include "nearest_color.h"
#include "test_util.h"

namespace {

using testutil::Messages;
using testutil::Rng;

// Copies the program-wide options on construction and writes them back on destruction. A test that
// changes PreserveTrans therefore leaves the next test the old setting.
struct OptionsGuard {
  CVT_OPTIONS saved = *CvtOptions_Get();
  ~OptionsGuard() { *CvtOptions_Get() = saved; }
};

TEST(Accessors, OutsideTheImage) {
  CVT_BITMAP *p = CvtBitmap_Create(3, 2, 4);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->BytesPerLine, 4);
  // Coordinates left of, above, right of and below the image, plus INT_MIN, must be ignored by
  // SetPixel and read back as 0.
  const int coords[][2] = {{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {-2147483647 - 1, 0}};
  for (auto &c : coords) {
    CvtBitmap_SetPixel(p, c[0], c[1], 3);
    EXPECT_EQ(CvtBitmap_GetPixel(p, c[0], c[1]), 0u);
  }
  // None of the ignored writes may have reached a pixel inside the image.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(CvtBitmap_GetPixel(p, x, y), 0u);
  // Row 0 is the top row and lives in the last memory row.
  CvtBitmap_SetPixel(p, 1, 0, 0x102);
  // Only the low byte of 0x102 is stored in this palette image. Row 0 sits at offset BytesPerLine,
  // the second of the two memory rows.
  EXPECT_EQ(p->pData[p->BytesPerLine + 1], 2);
  CvtBitmap_Delete(p);
  // Deleting null is accepted.
  CvtBitmap_Delete(nullptr);
  // Zero width fails, and so does a palette of more than 256 colours.
  EXPECT_EQ(CvtBitmap_Create(0, 1, 0), nullptr);
  EXPECT_EQ(CvtBitmap_Create(1, 1, 257), nullptr);
}

TEST(ToTrueColor, PaletteEntriesWithTheirTransparency) {
  CVT_BITMAP *p = CvtBitmap_Create(2, 1, 2);
  CvtBitmap_SetPalEntry(p, 0, 0xFF123456);
  CvtBitmap_SetPalEntry(p, 1, 0x00ABCDEF);
  CvtBitmap_SetPixel(p, 1, 0, 1);
  p->HasTrans = 1;
  // Each pixel becomes its palette entry with the entry's T byte kept, so the result has no
  // palette and neither flag set.
  CVT_BITMAP *t = CvtBitmap_ToTrueColor(p);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->NumColors, 0);
  EXPECT_EQ(t->BitsPerPixel, 32);
  EXPECT_EQ(CvtBitmap_GetPixel(t, 0, 0), 0xFF123456u);
  EXPECT_EQ(CvtBitmap_GetPixel(t, 1, 0), 0x00ABCDEFu);
  EXPECT_FALSE(t->HasTrans);
  EXPECT_FALSE(t->HasAlpha);
  // A true-colour image without alpha comes back as it is.
  EXPECT_EQ(CvtBitmap_ToTrueColor(t), t);
  CvtBitmap_Delete(t);
}

TEST(Convert, PaletteFormatsFromTrueColour) {
  Messages m;
  const COLOR_CONV *gray4 = ColorConv_Find("Gray4");
  CVT_BITMAP *p = testutil::TrueColor({{0x000000, 0xFFFFFF, 0x808080}, {0x404040, 0x0000FF, 0}});
  CVT_BITMAP *q = CvtBitmap_Convert(p, gray4);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->NumColors, 4);
  EXPECT_EQ(q->BitsPerPixel, 8);
  // Gray4 divides the channel sum plus 127 by 255. 0x808080 gives 511 / 255 = 2, 0x404040 gives
  // 319 / 255 = 1, and pure red gives 382 / 255 = 1.
  const uint32_t expect[2][3] = {{0, 3, 2}, {1, 1, 0}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(CvtBitmap_GetPixel(q, x, y), expect[y][x]);
  // Palette entries step by 85 in each channel.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CvtBitmap_GetPalEntry(q, i), uint32_t(i) * 0x555555u);
  // One status line per image row, then a closing one.
  EXPECT_EQ(m.status.front(), "Converting image, line 1/2");
  EXPECT_EQ(m.status[1], "Converting image, line 2/2");
  EXPECT_EQ(m.status.back(), "Conversion done");
  CvtBitmap_Delete(q);
}

TEST(Convert, DirectFormatQuantisesAndStaysTrueColour) {
  const COLOR_CONV *c565 = ColorConv_Find("565");
  // From a palette image: the palette colours are quantised.
  CVT_BITMAP *p = CvtBitmap_Create(2, 1, 2);
  CvtBitmap_SetPalEntry(p, 0, 0x00123456);
  // The T byte of this entry is dropped, as the expected value below compares against the colour
  // alone.
  CvtBitmap_SetPalEntry(p, 1, 0xFF0A0B0C);
  CvtBitmap_SetPixel(p, 1, 0, 1);
  CVT_BITMAP *q = CvtBitmap_Convert(p, c565);
  ASSERT_NE(q, nullptr);
  // A direct format has no palette; each pixel holds the format's nearest representable colour.
  EXPECT_EQ(q->NumColors, 0);
  // Pixel 0 was never set, so it takes entry 0.
  EXPECT_EQ(CvtBitmap_GetPixel(q, 0, 0), c565->pfIndex2Color(c565->pfColor2Index(0x123456)));
  EXPECT_EQ(CvtBitmap_GetPixel(q, 1, 0), c565->pfIndex2Color(c565->pfColor2Index(0x0A0B0C)));
  CvtBitmap_Delete(q);
  // From true colour, every pixel is quantised and T cleared.
  Rng rng(7);
  std::vector<CVT_COLOR> row;
  for (int i = 0; i < 64; ++i) row.push_back(rng.Next());
  p = testutil::TrueColor({row});
  q = CvtBitmap_Convert(p, c565);
  for (int x = 0; x < 64; ++x)
    EXPECT_EQ(CvtBitmap_GetPixel(q, x, 0), c565->pfIndex2Color(c565->pfColor2Index(row[x])));
  CvtBitmap_Delete(q);
}

TEST(Convert, PreserveTransOnAndOff) {
  OptionsGuard guard;
  const COLOR_CONV *c332 = ColorConv_Find("332");
  for (int preserve = 0; preserve <= 1; ++preserve) {
    for (int alpha = 0; alpha <= 1; ++alpha) {
      SCOPED_TRACE(preserve * 10 + alpha);
      CvtOptions_Get()->PreserveTrans = preserve;
      // Three pixels: white with T 255, white with T 0, and red with T 254.
      CVT_BITMAP *p = testutil::TrueColor({{0xFFFFFFFF, 0x00FFFFFF, 0xFE0000FF}});
      p->HasAlpha = alpha;
      CVT_BITMAP *q = CvtBitmap_Convert(p, c332);
      ASSERT_NE(q, nullptr);
      // Without alpha the T bytes mean nothing (32-bit files without alpha read as T = 255).
      bool transparent = preserve && alpha;
      // With transparency kept, the T 255 pixel takes index 0; otherwise white quantises to 255 in
      // 332.
      EXPECT_EQ(CvtBitmap_GetPixel(q, 0, 0), transparent ? 0u : 255u);
      EXPECT_EQ(CvtBitmap_GetPixel(q, 1, 0), 255u);
      // Pure red fills only the 2-bit red field at the bottom, giving 3.
      EXPECT_EQ(CvtBitmap_GetPixel(q, 2, 0), 3u);  // T 254 is not transparent
      EXPECT_EQ(q->HasTrans, transparent);
      CvtBitmap_Delete(q);
    }
  }
}

TEST(Convert, MissingSourceReportsAndLeavesNothing) {
  Messages m;
  // Each call with a null source logs one error and returns null or 0.
  EXPECT_EQ(CvtBitmap_Convert(nullptr, ColorConv_Find("BW")), nullptr);
  EXPECT_EQ(CvtBitmap_MapToPalette(nullptr, nullptr, 2, 1), nullptr);
  EXPECT_EQ(CvtBitmap_CountColors(nullptr), 0);
  ASSERT_EQ(m.errors.size(), 3u);
  EXPECT_EQ(m.errors[0], "Internal error : No source bitmap. (hBitmap == 0)");
  EXPECT_EQ(m.errors[1], "Internal error : pBitmapOrg == NULL");
  EXPECT_EQ(m.errors[2], "Internal error : pBitmapOrg == NULL");
}

TEST(Nearest, PlainScanRules) {
  // Entries 1 and 2 are equal.
  CVT_PALETTE pal{4, {0x000000, 0x808080, 0x808080, 0xFFFFFF}};
  EXPECT_EQ(FindNearestColor(0x808080, &pal), 1);    // the first of two equal entries
  EXPECT_EQ(FindNearestColor(0xFF808080, &pal), 1);  // T ignored
  // Equal distances go to the lower index.
  CVT_PALETTE tie{3, {0x000010, 0x000030, 0x000020}};
  EXPECT_EQ(FindNearestColor(0x000018, &tie), 0);  // 8 from entry 0 and from entry 2
  // 0x000028 is 8 away from entries 1 and 2, and the lower index 1 wins.
  EXPECT_EQ(FindNearestColor(0x000028, &tie), 1);
}

// The accelerated search must equal the plain scan on every colour, ties included.
TEST(Nearest, FinderEqualsPlainScan) {
  Rng rng(12345);
  for (int trial = 0; trial < 12; ++trial) {
    CVT_PALETTE pal;
    // The first four trials use 1 to 4 entries, the rest 1 to 256 at random.
    pal.NumEntries = trial < 4 ? 1 + trial : int(rng.Next() % 256) + 1;
    for (int i = 0; i < pal.NumEntries; ++i) {
      // Coarse values make ties and duplicates common.
      uint32_t r = rng.Next();
      // Odd trials keep only the top two bits of each channel, so many entries coincide.
      pal.aColor[i] = trial % 2 ? (r & 0x00C0C0C0) : (r & 0xFFFFFF);
    }
    // The second argument varies with the trial number, so both settings are compared with the
    // plain scan.
    CvtNearestFinder finder(&pal, trial % 3 == 0);
    for (int i = 0; i < 40000; ++i) {
      CVT_COLOR c = rng.Next();
      // Half the queries are coarse too, landing on or between palette entries.
      if (i % 2) c &= 0xE0E0E0;
      ASSERT_EQ(finder.Find(c), FindNearestColor(c, &pal)) << std::hex << c << " trial " << trial;
      // A repeated query must give the same answer as the first.
      ASSERT_EQ(finder.Find(c), FindNearestColor(c, &pal)) << "again";
    }
  }
}

TEST(MapToPalette, MatchesNearestAndKeepsSourceWhenAsked) {
  OptionsGuard guard;
  Messages m;
  Rng rng(99);
  std::vector<std::vector<CVT_COLOR>> rows(20, std::vector<CVT_COLOR>(30));
  for (auto &r : rows)
    for (auto &c : r) c = rng.Next() & 0x00FFFFFF;
  rows[0][0] = 0xFF000000;  // fully transparent
  CVT_PALETTE pal{5, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}};
  for (int preserve = 0; preserve <= 1; ++preserve) {
    CvtOptions_Get()->PreserveTrans = preserve;
    CVT_BITMAP *src = testutil::TrueColor(rows);
    src->HasAlpha = 1;
    // Asks for 7 entries with a 5-colour palette and leaves the source alive.
    CVT_BITMAP *q = CvtBitmap_MapToPalette(src, &pal, 7, 0);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->NumColors, 7);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(CvtBitmap_GetPalEntry(q, i), pal.aColor[i]);
    // Entries beyond the given palette are 0.
    EXPECT_EQ(CvtBitmap_GetPalEntry(q, 6), 0u);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x)
        ASSERT_EQ(int(CvtBitmap_GetPixel(q, x, y)), FindNearestColor(rows[y][x], &pal));
    EXPECT_EQ(q->HasTrans, preserve);  // index 0 is the colour black as well
    // A palette source maps through its entries: each entry finds itself again.
    CVT_BITMAP *again = CvtBitmap_MapToPalette(q, &pal, 5, 0);
    ASSERT_NE(again, nullptr);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x)
        ASSERT_EQ(CvtBitmap_GetPixel(again, x, y), CvtBitmap_GetPixel(q, x, y));
    CvtBitmap_Delete(again);
    CvtBitmap_Delete(q);
    CvtBitmap_Delete(src);  // consume = 0 left it alive
  }
  EXPECT_EQ(m.status.back(), "Conversion done");
}

TEST(CountColors, DistinctColoursIgnoringTransparency) {
  Messages m;
  Rng rng(5);
  std::vector<std::vector<CVT_COLOR>> rows(50, std::vector<CVT_COLOR>(70));
  std::set<CVT_COLOR> distinct;
  for (auto &r : rows)
    for (auto &c : r) {
      c = rng.Next() & 0xFF0F0F0F;  // T varies, colours repeat
      distinct.insert(c & 0xFFFFFF);
    }
  CVT_BITMAP *p = testutil::TrueColor(rows);
  // The count ignores T, matching the set built from the low 24 bits.
  EXPECT_EQ(CvtBitmap_CountColors(p), int(distinct.size()));
  // The result is also stored on the record.
  EXPECT_EQ(p->NumUsedColors, int(distinct.size()));
  EXPECT_EQ(m.status.front(), "Calculating info of image, row 1/50");
  EXPECT_EQ(m.status.back(), "Image calculation done");
  // Cached: a changed pixel is not seen until the cache is cleared.
  CvtBitmap_SetPixel(p, 0, 0, 0x123456);
  m.status.clear();
  // The second call returns the stored count and reports only completion.
  EXPECT_EQ(CvtBitmap_CountColors(p), int(distinct.size()));
  ASSERT_EQ(m.status.size(), 1u);
  EXPECT_EQ(m.status[0], "Image calculation done");
  CvtBitmap_Delete(p);
  // Palette images count through the palette: equal entries are one colour.
  p = CvtBitmap_Create(4, 1, 4);
  CvtBitmap_SetPalEntry(p, 0, 0x112233);
  CvtBitmap_SetPalEntry(p, 1, 0xFF112233);
  CvtBitmap_SetPalEntry(p, 2, 0x445566);
  for (int x = 0; x < 4; ++x) CvtBitmap_SetPixel(p, x, 0, uint32_t(x % 2));
  // Entries 0 and 1 differ only in T, and entry 2 is never used, so one colour results.
  EXPECT_EQ(CvtBitmap_CountColors(p), 1);
  CvtBitmap_Delete(p);
}

}  // namespace
