// The rasteriser against FreeType's own rendering of the same face and size, and the
// pixel rules: gamma tables, grey-to-index mapping, 4 x 4 oversampling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "font_edit.h"
#include "font_formats.h"
#include "font_render.h"
#include "ft_oracle.h"
#include "hostlib/parallel.h"
#include "support/test_support.h"
#include "test_fonts.h"
#include "unicode_tables.h"

namespace {

FONT_LOGFONT LogFont(int height) {
  FONT_LOGFONT lf{};
  std::snprintf(lf.faceName, sizeof lf.faceName, "DejaVu Sans");
  lf.height = height;
  lf.weight = 400;
  return lf;
}

const char kSample[] = "AaegjyQ%@W|!";

}  // namespace

TEST(Rasteriser, ExtendedGlyphsMatchFreeTypeBoxesAndPixels) {
  std::string path = DejaVuPath();
  if (path.empty()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  for (int type : {FONT_TYPE_EXT, FONT_TYPE_EXT_AA2, FONT_TYPE_EXT_AA4, FONT_TYPE_EXT_FRM}) {
    for (int height : {11, 24}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " height " << height);
      auto font = FONT_CreateFromFile(path, 0, LogFont(height), type, FONT_ENC_UC16, FONT_AA_OS);
      ASSERT_TRUE(font);
      Oracle oracle(path, height);
      EXPECT_EQ(font->baseline, oracle.ascent);
      EXPECT_EQ(font->height, height + (type == FONT_TYPE_EXT_FRM ? 2 : 0));
      bool mono = type == FONT_TYPE_EXT || type == FONT_TYPE_EXT_FRM;
      int grow = type == FONT_TYPE_EXT_FRM ? 2 : 0, off = grow / 2;
      for (const char *p = kSample; *p; ++p) {
        uint16_t code = uint16_t(*p);
        FONT_RenderChar(font.get(), code);
        const FONT_CHAR &c = font->chars[code];
        FT_GlyphSlot slot = oracle.Load(code, mono);
        const FT_Bitmap &b = slot->bitmap;
        ASSERT_EQ(c.xSize, int(b.width) + grow) << *p;
        ASSERT_EQ(c.ySize, int(b.rows) + grow) << *p;
        EXPECT_EQ(c.x0, slot->bitmap_left) << *p;
        EXPECT_EQ(c.yTop, slot->bitmap_top) << *p;
        EXPECT_EQ(c.xDist, int((slot->advance.x + 32) >> 6) + grow) << *p;
        for (int y = 0; y < int(b.rows); ++y)
          for (int x = 0; x < int(b.width); ++x) {
            int v = FONT_GetPixel(font.get(), code, x + off, y + off);
            if (v < 0) v = 0;  // frame pixels surround the glyph; the model test covers them
            ASSERT_EQ(v, ExpectedIndex(type, Oracle::Coverage(b, x, y)))
                << *p << " at " << x << "," << y;
          }
      }
    }
  }
}

// Saving draws the characters on every core, each thread with its own face: every
// character comes out as one thread draws it (all types that take that path, a few
// thousand characters of DejaVu Sans).
TEST(Rasteriser, AllCoresDrawWhatOneThreadDraws) {
  std::string path = DejaVuPath();
  if (path.empty()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  auto snapshot = [](const FONT_CONTEXT &font) {
    std::vector<int32_t> v;
    for (int code = 0; code < FONT_NUM_CODES; ++code) {
      const FONT_CHAR &c = font.chars[code];
      if (!c.rendered) continue;
      v.insert(v.end(), {code, c.xSize, c.ySize, c.x0, c.yTop, c.xDist, c.bufSize, c.enabled});
      for (int i = 0; i < c.bufSize; ++i) v.push_back(c.pixels[i] | (c.frame ? c.frame[i] << 8 : 0));
    }
    return v;
  };
  for (int type : {FONT_TYPE_STD, FONT_TYPE_AA4, FONT_TYPE_EXT, FONT_TYPE_EXT_AA2, FONT_TYPE_EXT_AA4,
                   FONT_TYPE_EXT_FRM}) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    std::vector<int32_t> drawn[2];
    for (int run = 0; run < 2; ++run) {
      hostlib::SetMaxThreads(run == 0 ? 1 : 0);
      auto font = FONT_CreateFromFile(path, 0, LogFont(13), type, FONT_ENC_UC16, FONT_AA_OS);
      ASSERT_TRUE(font);
      FONT_PrepareSave(font.get());
      drawn[run] = snapshot(*font);
    }
    hostlib::SetMaxThreads(0);
    EXPECT_GT(drawn[0].size(), 20000u);
    EXPECT_TRUE(drawn[0] == drawn[1]);
  }
}

TEST(Rasteriser, StandardCellsPutThePenOnTheBaseline) {
  std::string path = DejaVuPath();
  if (path.empty()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  for (int type : {FONT_TYPE_STD, FONT_TYPE_AA2, FONT_TYPE_AA4}) {
    SCOPED_TRACE(type);
    const int height = 13;
    auto font = FONT_CreateFromFile(path, 0, LogFont(height), type, FONT_ENC_UC16, FONT_AA_OS);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->height, height);
    Oracle oracle(path, height);
    for (const char *p = kSample; *p; ++p) {
      uint16_t code = uint16_t(*p);
      FONT_RenderChar(font.get(), code);
      const FONT_CHAR &c = font->chars[code];
      FT_GlyphSlot slot = oracle.Load(code, type == FONT_TYPE_STD);
      int cx = int((slot->advance.x + 32) >> 6);
      ASSERT_EQ(c.xSize, cx) << *p;
      std::vector<int> cell(size_t(cx) * height, 0);
      for (int y = 0; y < int(slot->bitmap.rows); ++y)
        for (int x = 0; x < int(slot->bitmap.width); ++x) {
          int cxp = slot->bitmap_left + x, cyp = oracle.ascent - slot->bitmap_top + y;
          if (cxp >= 0 && cxp < cx && cyp >= 0 && cyp < height)
            cell[size_t(cyp) * cx + cxp] = Oracle::Coverage(slot->bitmap, x, y);
        }
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < cx; ++x)
          ASSERT_EQ(FONT_GetPixel(font.get(), code, x, y),
                    ExpectedIndex(type, cell[size_t(y) * cx + x]))
              << *p << " at " << x << "," << y;
    }
  }
}

TEST(Rasteriser, CharacterMapAndSpecialGlyphs) {
  std::string path = DejaVuPath();
  if (path.empty()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  auto font = FONT_CreateFromFile(path, 0, LogFont(16), FONT_TYPE_EXT, FONT_ENC_UC16, FONT_AA_OS);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->numBlocks, FONT_MAX_BLOCKS);
  EXPECT_TRUE(font->chars[0x41].exists && font->chars[0x41].enabled);
  EXPECT_FALSE(font->chars[0x4E00].exists);
  // A code exists exactly when FreeType maps it to a glyph: codes a segment spans
  // without a glyph are left out.
  {
    Oracle oracle(path, 16);
    int checked = 0;
    for (int s = 0; s < font->numSegments; ++s)
      for (unsigned u = font->segStart[s]; u <= font->segEnd[s] && u < 0xFFFF; ++u, ++checked)
        ASSERT_EQ(font->chars[u].exists != 0, FT_Get_Char_Index(oracle.Face(), u) != 0)
            << std::hex << u;
    EXPECT_GT(checked, 3000);
  }
  // The terminating segment of the map is no character.
  EXPECT_EQ(font->segEnd[font->numSegments - 1], 0xFFFF);
  EXPECT_FALSE(font->chars[0xFFFF].exists);
  EXPECT_FALSE(font->chars[0xFFFF].enabled);
  // Space keeps a blank box and its advance, so saving keeps it.
  FONT_PrepareSave(font.get());
  const FONT_CHAR &space = font->chars[0x20];
  EXPECT_TRUE(space.enabled);
  EXPECT_EQ(space.xSize, 1);
  EXPECT_GT(space.xDist, 2);
  EXPECT_EQ(FONT_GetPixel(font.get(), 0x20, 0, 0), 0);
  // An Arabic non-spacing mark has no advance; a combining mark elsewhere keeps it.
  ASSERT_EQ(FONT_GetUnicodeCategory(0x064B), FONT_CATEGORY_MN);
  if (font->chars[0x064B].exists) {
    FONT_RenderChar(font.get(), 0x064B);
    EXPECT_EQ(font->chars[0x064B].xDist, 0);
  }
  EXPECT_GT(font->chars[0x0301].xDist + font->chars[0x0301].xSize, 0);

  // ISO 8859: 256 codes, controls disabled.
  auto iso = FONT_CreateFromFile(path, 0, LogFont(16), FONT_TYPE_STD, FONT_ENC_ISO8859, FONT_AA_OS);
  ASSERT_TRUE(iso);
  EXPECT_EQ(iso->numBlocks, 16);
  for (int code : {0x00, 0x1F, 0x80, 0x9F}) EXPECT_FALSE(iso->chars[code].enabled) << code;
  for (int code : {0x20, 0x7F, 0xA0, 0xFF}) EXPECT_TRUE(iso->chars[code].enabled) << code;
  // Shift JIS: codes are Shift JIS, drawn through their Unicode code point.
  auto jis = FONT_CreateFromFile(path, 0, LogFont(16), FONT_TYPE_STD, FONT_ENC_JIS, FONT_AA_OS);
  ASSERT_TRUE(jis);
  EXPECT_TRUE(jis->chars[0x5C].exists);  // YEN SIGN
  EXPECT_TRUE(jis->chars[0x8160].exists || !jis->chars[0x8160].enabled);
  FONT_RenderChar(jis.get(), 0x5C);
  FONT_RenderChar(iso.get(), 0xA5);
  ASSERT_EQ(jis->chars[0x5C].xSize, iso->chars[0xA5].xSize);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < jis->chars[0x5C].xSize; ++x)
      ASSERT_EQ(FONT_GetPixel(jis.get(), 0x5C, x, y), FONT_GetPixel(iso.get(), 0xA5, x, y));
}

TEST(Rasteriser, RefusalsAndFaceLookup) {
  FONT_LOGFONT lf = LogFont(16);
  std::snprintf(lf.faceName, sizeof lf.faceName, "No Such Family 42");
  EXPECT_FALSE(FONT_FaceExists(lf.faceName));
  EXPECT_FALSE(FONT_Create(lf, FONT_TYPE_STD, FONT_ENC_UC16, FONT_AA_OS));
  std::string path = DejaVuPath();
  if (path.empty()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  EXPECT_TRUE(FONT_FaceExists("DejaVu Sans"));
  EXPECT_FALSE(FONT_FaceExists("dejavu sans"));  // exact names only
  EXPECT_FALSE(FONT_FaceExists("DejaVu"));
  // Internal antialiasing draws four times larger; the surface holds 1024 pixels.
  EXPECT_FALSE(
      FONT_CreateFromFile(path, 0, LogFont(257), FONT_TYPE_AA4, FONT_ENC_UC16, FONT_AA_INTERNAL));
  EXPECT_TRUE(
      FONT_CreateFromFile(path, 0, LogFont(256), FONT_TYPE_AA4, FONT_ENC_UC16, FONT_AA_INTERNAL));
  EXPECT_FALSE(FONT_CreateFromFile(path, 0, LogFont(0), FONT_TYPE_STD, FONT_ENC_UC16, FONT_AA_OS));
  // A file that is no font.
  EXPECT_FALSE(FONT_CreateFromFile("/etc/hostname", 0, LogFont(16), FONT_TYPE_STD, FONT_ENC_UC16,
                                   FONT_AA_OS));
  // Bold and italic through fontconfig: real faces of the family.
  if (!FontconfigHasFace("DejaVu Sans", 200, -1) || !FontconfigHasFace("DejaVu Sans", 80, 0))
    GTEST_SKIP() << "fontconfig does not resolve DejaVu Sans regular and bold italic "
                    "(fonts-dejavu-core, fonts-dejavu-extra)";
  lf = LogFont(16);
  lf.weight = 700;
  lf.italic = 1;
  auto bold = FONT_Create(lf, FONT_TYPE_EXT, FONT_ENC_UC16, FONT_AA_OS);
  auto regular = FONT_Create(LogFont(16), FONT_TYPE_EXT, FONT_ENC_UC16, FONT_AA_OS);
  ASSERT_TRUE(bold && regular);
  FONT_RenderChar(bold.get(), 'l');
  FONT_RenderChar(regular.get(), 'l');
  EXPECT_GT(bold->chars['l'].xSize, regular->chars['l'].xSize);
}

TEST(PixelRules, GammaTablesAndGreyMapping) {
  const uint8_t *t2 = FONT_GetGammaTable(2);
  struct Range {
    int from, to, index;
  } ranges2[] = {{0, 81, 3}, {82, 189, 2}, {190, 234, 1}, {235, 255, 0}};
  for (const Range &r : ranges2)
    for (int g = r.from; g <= r.to; ++g) ASSERT_EQ(t2[g], r.index) << g;
  // 4 bpp: levels 0, 86, 113, ... 248, 255; each grey maps to 15 minus its nearest level,
  // a truncated midpoint going up.
  const int levels[16] = {0,   86,  113, 133, 150, 164, 176, 187,
                          198, 207, 216, 225, 233, 240, 248, 255};
  const uint8_t *t4 = FONT_GetGammaTable(4);
  for (int g = 0; g < 256; ++g) {
    int nearest = 0;
    for (int i = 1; i < 16; ++i)
      if (g >= levels[i - 1] + (levels[i] - levels[i - 1]) / 2) nearest = i;
    ASSERT_EQ(t4[g], 15 - nearest) << g;
  }
  for (int i = 0; i < 16; ++i) EXPECT_EQ(int(255.0 * std::pow(i / 15.0, 0.4)), levels[i]);
  // Gamma on: 190 gives 1, 189 gives 2; off: both 1.
  EXPECT_EQ(FONT_GreyToIndex(FONT_TYPE_AA2, 190, 1), 1);
  EXPECT_EQ(FONT_GreyToIndex(FONT_TYPE_AA2, 189, 1), 2);
  EXPECT_EQ(FONT_GreyToIndex(FONT_TYPE_AA2, 190, 0), 1);
  EXPECT_EQ(FONT_GreyToIndex(FONT_TYPE_AA2, 189, 0), 1);
  EXPECT_EQ(FONT_GreyToIndex(FONT_TYPE_AA4, 255, 1), 0);
  EXPECT_EQ(FONT_GreyToIndex(FONT_TYPE_EXT_AA4, 0, 0), 15);
  EXPECT_EQ(FONT_GetPaletteGrey(3, 0), 255);
  EXPECT_EQ(FONT_GetPaletteGrey(15, 15), 0);
}

TEST(PixelRules, OversamplingCountsAndPhases) {
  struct Case {
    int lit, intensity;
  } cases[] = {{16, 15}, {9, 8}, {8, 7}, {7, 7}, {1, 1}, {0, 0}};
  for (const Case &c : cases) EXPECT_EQ(FONT_CountToIntensity(c.lit), c.intensity) << c.lit;

  FONT_ResetOversampling();
  // One 4 x 4 cell with `lit` sub-pixels lit at phase 0, and SuppressOptAA: the cell's
  // intensity follows the count.
  for (const Case &c : cases) {
    std::vector<uint8_t> lit(16, 0);
    for (int i = 0; i < c.lit; ++i) lit[size_t(i)] = 1;
    uint8_t out[1] = {0xEE};
    ASSERT_TRUE(FONT_Oversample(lit.data(), 4, 4, true, out));
    EXPECT_EQ(out[0], c.intensity) << c.lit;
  }
  // A 4 x 4 block of ink starting at column 2: phase 0 splits it over two cells (7 + 7),
  // the optimisation finds phase 2 and one fully lit cell.
  std::vector<uint8_t> block(8 * 4, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 2; x < 6; ++x) block[size_t(y) * 8 + x] = 1;
  uint8_t out[2];
  ASSERT_TRUE(FONT_Oversample(block.data(), 8, 4, true, out));
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(out[1], 7);
  // The global vertical phase comes from samples: an aligned cell costs nothing at 0.
  std::vector<uint8_t> aligned(16, 1);
  FONT_OVS_SAMPLE sample = {aligned.data(), 4, 4};
  EXPECT_EQ(FONT_ChooseVerticalPhase(&sample, 1), 0);
  ASSERT_TRUE(FONT_Oversample(block.data(), 8, 4, false, out));
  EXPECT_EQ(out[0], 15);
  EXPECT_EQ(out[1], 0);
  // Chosen once per run.
  std::vector<uint8_t> low(4 * 8, 0);
  for (int y = 1; y < 5; ++y)
    for (int x = 0; x < 4; ++x) low[size_t(y) * 4 + x] = 1;
  FONT_OVS_SAMPLE lowSample = {low.data(), 4, 8};
  EXPECT_EQ(FONT_ChooseVerticalPhase(&lowSample, 1), 0);
  FONT_ResetOversampling();
  EXPECT_EQ(FONT_ChooseVerticalPhase(&lowSample, 1), 1);
  // Drawings beyond 256 cells are refused.
  std::vector<uint8_t> wide(size_t(1028) * 4, 0);
  std::vector<uint8_t> wideOut(257);
  EXPECT_FALSE(FONT_Oversample(wide.data(), 1028, 4, false, wideOut.data()));
  FONT_ResetOversampling();
}

TEST(Rasteriser, InternalAntialiasingFromFourfoldDrawing) {
  std::string path = DejaVuPath();
  if (path.empty()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  FONT_ResetOversampling();
  FONT_RENDER_OPTIONS o;
  o.suppressOptAA = 1;
  FONT_SetRenderOptions(o);
  auto font =
      FONT_CreateFromFile(path, 0, LogFont(12), FONT_TYPE_AA4, FONT_ENC_UC16, FONT_AA_INTERNAL);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->height, 12);
  FONT_RenderChar(font.get(), 'H');
  EXPECT_GE(FONT_GetVerticalPhase(), 0);
  // Against FreeType at four times the height, counted by hand at the chosen phase.
  Oracle oracle(path, 48);
  FT_GlyphSlot slot = oracle.Load('H', true);
  int cx = int((slot->advance.x + 32) >> 6);
  std::vector<int> lit(size_t(cx) * 48, 0);
  for (int y = 0; y < int(slot->bitmap.rows); ++y)
    for (int x = 0; x < int(slot->bitmap.width); ++x) {
      int px = slot->bitmap_left + x, py = oracle.ascent - slot->bitmap_top + y;
      if (px >= 0 && px < cx && py >= 0 && py < 48)
        lit[size_t(py) * cx + px] = Oracle::Coverage(slot->bitmap, x, y) ? 1 : 0;
    }
  int vp = FONT_GetVerticalPhase();
  ASSERT_EQ(font->chars['H'].xSize, (cx + 3) / 4);
  for (int cy = 0; cy < 12; ++cy)
    for (int cxi = 0; cxi < (cx + 3) / 4; ++cxi) {
      int count = 0;
      for (int y = cy * 4 + vp; y < cy * 4 + vp + 4 && y < 48; ++y)
        for (int x = cxi * 4; x < cxi * 4 + 4 && x < cx; ++x) count += lit[size_t(y) * cx + x];
      ASSERT_EQ(FONT_GetPixel(font.get(), 'H', cxi, cy), FONT_CountToIntensity(count))
          << cxi << "," << cy;
    }
  FONT_SetRenderOptions(FONT_RENDER_OPTIONS());
  FONT_ResetOversampling();
}

namespace {

uint32_t Be32(const std::string &d, size_t at) {
  return uint32_t(uint8_t(d[at])) << 24 | uint32_t(uint8_t(d[at + 1])) << 16 |
         uint32_t(uint8_t(d[at + 2])) << 8 | uint8_t(d[at + 3]);
}
int Be16(const std::string &d, size_t at) { return uint8_t(d[at]) << 8 | uint8_t(d[at + 1]); }

// Offset of the (3,1) format 4 subtable of a TrueType file, or 0.
size_t UnicodeSubtable(const std::string &ttf, size_t *cmapAt, size_t *recordAt) {
  int numTables = Be16(ttf, 4);
  for (int i = 0; i < numTables; ++i) {
    size_t rec = 12 + 16 * size_t(i);
    if (ttf.compare(rec, 4, "cmap") != 0) continue;
    *cmapAt = Be32(ttf, rec + 8);
    int n = Be16(ttf, *cmapAt + 2);
    for (int k = 0; k < n; ++k) {
      size_t e = *cmapAt + 4 + 8 * size_t(k);
      if (Be16(ttf, e) == 3 && Be16(ttf, e + 2) == 1) {
        *recordAt = e;
        return *cmapAt + Be32(ttf, e + 4);
      }
    }
  }
  return 0;
}

}  // namespace

TEST(Rasteriser, DamagedCharacterMapsAreRejectedNotOverrun) {
  std::string path = DejaVuPath();
  if (path.empty()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  std::string ttf = testsupport::ReadFile(path);
  size_t cmapAt = 0, recordAt = 0, sub = UnicodeSubtable(ttf, &cmapAt, &recordAt);
  ASSERT_NE(sub, 0u);
  testsupport::TempDir tmp("glyphmold-cmap");
  const std::string dir = tmp.Path();
  struct Damage {
    const char *what;
    size_t at;
    int value;
  } damages[] = {
      {"segment count far beyond the table", sub + 6, 0xFFFE},
      {"subtable offset past the table", recordAt + 4, 0x7FFF},
      {"more than 32 encoding records", cmapAt + 2, 0x0100},
  };
  for (const Damage &d : damages) {
    SCOPED_TRACE(d.what);
    std::string bad = ttf;
    bad[d.at] = char(d.value >> 8);
    bad[d.at + 1] = char(d.value & 0xFF);
    std::string file = dir + "/bad.ttf";
    testsupport::WriteFile(file, bad);
    // No usable map: extended types are refused, standard types fall back to 256 codes.
    EXPECT_FALSE(
        FONT_CreateFromFile(file, 0, LogFont(16), FONT_TYPE_EXT, FONT_ENC_UC16, FONT_AA_OS));
    auto std16 =
        FONT_CreateFromFile(file, 0, LogFont(16), FONT_TYPE_STD, FONT_ENC_UC16, FONT_AA_OS);
    ASSERT_TRUE(std16);
    EXPECT_EQ(std16->numBlocks, 16);
  }
}

namespace {

const char kBdfWithoutBitmap[] =
    "STARTFONT 2.1\nFONT -misc-broken-medium-r-normal--8-80-75-75-c-60-iso10646-1\n"
    "SIZE 8 75 75\nFONTBOUNDINGBOX 6 8 0 -1\nSTARTPROPERTIES 2\nFONT_ASCENT 7\n"
    "FONT_DESCENT 1\nENDPROPERTIES\nCHARS 2\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\n"
    "DWIDTH 6 0\nBBX 6 8 0 -1\nENDCHAR\nSTARTCHAR B\nENCODING 66\nSWIDTH 500 0\nDWIDTH 6 0\n"
    "BBX 6 8 0 -1\nBITMAP\nFC\n84\n84\nFC\n84\n84\nFC\n00\nENDCHAR\nENDFONT\n";

}  // namespace

// Damaged font files end in a message naming the fault, never in a crash or a font with
// silently missing characters.
TEST(Rasteriser, DamagedFontFilesEndInAMessage) {
  std::string path = DejaVuPath();
  if (path.empty()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  const std::string ttf = testsupport::ReadFile(path);
  size_t glyf = 0, glyfLength = 0, os2 = 0, os2Length = 0;
  ASSERT_TRUE(FindTable(ttf, "glyf", &glyf, &glyfLength));
  ASSERT_TRUE(FindTable(ttf, "OS/2", &os2, &os2Length));
  std::string noOutlines = DamageOutlines(ttf), tinyCell = ttf;
  // A Windows ascent of 1 unit scales every glyph thousands of times past its cell.
  const char win[4] = {0, 1, 0, 0};
  tinyCell.replace(os2 + 74, 4, win, 4);
  struct Damage {
    const char *what;
    std::string data;
    const char *message;
  } damages[] = {
      {"outlines overwritten", noOutlines, "The font file is damaged: the glyph of U+"},
      {"absurd scale", tinyCell, "has absurd metrics"},
      {"truncated", ttf.substr(0, glyf + 100), "cannot be read (unknown file format)"},
      {"empty", "", "is empty"},
      {"BDF glyph with BBX but no BITMAP", kBdfWithoutBitmap, "the glyph of U+0041 has no bitmap"},
  };
  FontErrors errors;
  for (const Damage &d : damages)
    for (int type : {FONT_TYPE_STD, FONT_TYPE_AA4, FONT_TYPE_EXT_AA2}) {
      SCOPED_TRACE(std::string(d.what) + ", type " + std::to_string(type));
      errors.errors.clear();
      auto font = FONT_CreateFromMemory(d.data, 0, LogFont(16), type, FONT_ENC_UC16, FONT_AA_OS);
      EXPECT_FALSE(font);
      // Bitmap faces have no map of their own: the extended types refuse them first.
      if (type == FONT_TYPE_EXT_AA2 && d.data.compare(0, 9, "STARTFONT") == 0) continue;
      EXPECT_NE(errors.Last().find(d.message), std::string::npos) << errors.Last();
    }
  // A failure found while drawing later (after the creation) refuses the save.
  auto font = FONT_CreateFromFile(path, 0, LogFont(12), FONT_TYPE_STD, FONT_ENC_UC16, FONT_AA_OS);
  ASSERT_TRUE(font);
  font->source->error = "The font file is damaged: test";
  errors.errors.clear();
  testsupport::TempDir tmp("glyphmold-damaged");
  const std::string dir = tmp.Path();
  EXPECT_FALSE(FONT_SaveFont(font.get(), dir + "/x.c", 0, {}, {"b", "n"}));
  EXPECT_EQ(errors.Last(), "The font file is damaged: test");
  EXPECT_EQ(testsupport::ReadFile(dir + "/x.c"), "");
}

// "Font height Delete top" draws the characters that are not drawn yet before it moves
// them, or their drawing would overwrite the move later.
TEST(Rasteriser, FontHeightDeleteTopMovesUndrawnCharacters) {
  std::string path = DejaVuPath();
  if (path.empty()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  auto font = FONT_CreateFromFile(path, 0, LogFont(16), FONT_TYPE_EXT, FONT_ENC_UC16, FONT_AA_OS);
  auto fresh = FONT_CreateFromFile(path, 0, LogFont(16), FONT_TYPE_EXT, FONT_ENC_UC16, FONT_AA_OS);
  ASSERT_TRUE(font && fresh);
  ASSERT_FALSE(font->chars[0x42].rendered);
  FONT_Edit(font.get(), FONT_EDIT_HEIGHT_DELETE_TOP);
  FONT_PrepareSave(font.get());
  for (uint16_t code : {uint16_t('B'), uint16_t('g'), uint16_t(0x416)}) {
    FONT_RenderChar(fresh.get(), code);
    EXPECT_EQ(font->chars[code].yTop, fresh->chars[code].yTop + 1) << code;
  }
  EXPECT_EQ(font->height, fresh->height - 1);
}
