// Generated C fonts compile warning-free against GUI.h, and a harness built with them
// decodes every character back to what the font record holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "font_formats.h"
#include "font_render.h"
#include "ft_oracle.h"
#include "support/test_support.h"
#include "test_fonts.h"

namespace {

const FONT_WRITER_STAMPS kStamps = {"Jan 02 2026, 03:04:05", "Jan 02 2026 at 03:04:05"};
const int kDejaVuHeight = 14;

// Bytes per glyph row from the type alone: 1, 2 or 4 bits per pixel, rows padded to bytes.
int BytesPerLine(int type, int width) {
  int bits = 1;
  if (type == FONT_TYPE_AA2 || type == FONT_TYPE_EXT_AA2) bits = 2;
  if (type == FONT_TYPE_AA4 || type == FONT_TYPE_EXT_AA4) bits = 4;
  return (width * bits + 7) / 8;
}

// What the harness must print, from the font record through the model's own accessors.
std::string Expected(FONT_CONTEXT *font, const FONT_SAVE_SETTINGS &s) {
  std::ostringstream o;
  const bool ext = FONT_IsExtType(font->type);
  char line[128];
  int total = 0;
  std::vector<FONT_RANGE> ranges = FONT_GetRanges(font, &total);
  for (const FONT_RANGE &r : ranges)
    for (int code = r.first; code <= r.last; ++code) {
      const FONT_CHAR &c = font->chars[code];
      int w = c.xSize * s.magX, rows = (ext ? FONT_GetRows(font, &c) : font->height) * s.magY;
      std::snprintf(line, sizeof line, "char %04X %d %d %d %d %d %d\n", code, w, rows,
                    ext ? c.x0 * s.magX : 0, ext ? (font->baseline - c.yTop) * s.magY : 0,
                    ext ? c.xDist * s.magX : w, BytesPerLine(font->type, w));
      o << line;
      for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < w; ++x) {
          int v = FONT_GetPixel(font, uint16_t(code), x / s.magX, y / s.magY);
          o << (v < 0 ? '*' : "0123456789ABCDEF"[v]);
        }
        o << '\n';
      }
    }
  return o.str();
}

// The baseline and the heights of lowercase and capital letters the font record must carry
// for DejaVu Sans at `cellHeight`, from FreeType's own rendering of 'a', 'e' and 'A':
// extended types keep the ascent and the glyph boxes' heights (a framed box grows by two
// rows); standard types measure the cell, the baseline below the lowest inked row of 'a'
// and each height up from the row above the baseline through the inked rows.
struct Metrics {
  int baseline, lHeight, cHeight;
};

Metrics FreeTypeMetrics(int type, int cellHeight) {
  Oracle oracle(DejaVuPath(), cellHeight);
  const bool mono = type == FONT_TYPE_STD || type == FONT_TYPE_EXT || type == FONT_TYPE_EXT_FRM;
  if (FONT_IsExtType(type)) {
    const int grow = type == FONT_TYPE_EXT_FRM ? 2 : 0;
    const int e = int(oracle.Load('e', mono)->bitmap.rows) + grow;
    const int A = int(oracle.Load('A', mono)->bitmap.rows) + grow;
    return {oracle.ascent, e, A};
  }
  // The rows of the cell in which the character has a pixel other than 0.
  auto inked = [&](int ch) {
    std::vector<bool> rows(size_t(cellHeight), false);
    FT_GlyphSlot slot = oracle.Load(ch, mono);
    for (int y = 0; y < int(slot->bitmap.rows); ++y) {
      const int row = oracle.ascent - slot->bitmap_top + y;
      for (int x = 0; x < int(slot->bitmap.width) && row >= 0 && row < cellHeight; ++x)
        if (ExpectedIndex(type, Oracle::Coverage(slot->bitmap, x, y))) rows[size_t(row)] = true;
    }
    return rows;
  };
  std::vector<bool> a = inked('a');
  int baseline = 0;
  for (int y = cellHeight - 1; y >= 0 && !baseline; --y)
    if (a[size_t(y)]) baseline = y + 1;
  auto height = [&](int ch) {
    std::vector<bool> rows = inked(ch);
    int n = baseline - 2;
    while (n >= 0 && rows[size_t(n)]) --n;
    return baseline - n - 1;
  };
  return {baseline, height('e'), height('A')};
}

struct Case {
  const char *name;
  int type;
  int encoding;
  int magX, magY, compat;
  bool dejavu;  // glyphs from DejaVu Sans instead of the hand-made font
};

void CompileAndDecode(const Case &k, const std::string &dir) {
  SCOPED_TRACE(k.name);
  std::unique_ptr<FONT_CONTEXT> font;
  if (k.dejavu) {
    FONT_LOGFONT lf{};
    std::snprintf(lf.faceName, sizeof lf.faceName, "DejaVu Sans");
    lf.height = kDejaVuHeight;
    lf.weight = 400;
    font = FONT_CreateFromFile(DejaVuPath(), 0, lf, k.type, k.encoding, FONT_AA_OS);
    ASSERT_TRUE(font);
    FONT_EnableRange(font.get(), 0, 0xFFFF, false);
    if (k.encoding == FONT_ENC_JIS) {
      FONT_EnableRange(font.get(), 0x20, 0x7E, true);
      FONT_EnableRange(font.get(), 0xA1, 0xDF, true);
    } else {
      FONT_EnableRange(font.get(), 0x20, 0x7E, true);
      FONT_EnableRange(font.get(), 0xA0, 0x17F, true);
      FONT_EnableRange(font.get(), 0x391, 0x3A9, true);
    }
    // Codes enabled outside the face's map are dropped when saving.
    for (int code = 0; code < FONT_NUM_CODES; ++code)
      if (!font->chars[code].exists) font->chars[code].enabled = 0;
  } else {
    font = MakeTestFont(k.type, k.encoding);
  }
  FONT_SAVE_SETTINGS s;
  s.magX = k.magX;
  s.magY = k.magY;
  s.v350Compatibility = k.compat;
  std::string path = dir + "/" + k.name + ".c";
  ASSERT_TRUE(FONT_SaveFont(font.get(), path, FONT_FORMAT_C, s, kStamps));
  std::string name = FONT_GetFontName(font.get(), path);
  std::string exe = dir + "/" + k.name;
  std::string cmd = std::string(C_COMPILER) + " -std=c99 -pedantic -Wall -Wextra -Werror" +
                    " -I" GUI_INCLUDE_DIR " -DFONT_NAME=" + name + " '" + path +
                    "' '" SOURCE_DIR "/tools/fonttool/tests/harness/decode_font.c' -o '" + exe +
                    "' 2>&1";
  int status = 0;
  std::string diagnostics = testsupport::RunCommand(cmd, &status);
  ASSERT_EQ(status, 0) << diagnostics;
  std::string out = testsupport::RunCommand("'" + exe + "'", &status);
  ASSERT_EQ(status, 0);
  std::string header = out.substr(0, out.find('\n'));
  std::istringstream h(header);
  std::string word;
  int type = -1, sjis = -1, ySize = -1, yDist = -1, xMag = -1, yMag = -1;
  int baseline = -1, lHeight = -1, cHeight = -1;
  h >> word >> type >> sjis >> ySize >> yDist >> xMag >> yMag >> baseline >> lHeight >> cHeight;
  ASSERT_FALSE(h.fail()) << header;
  EXPECT_EQ(type, k.type);
  EXPECT_EQ(sjis, k.encoding == FONT_ENC_JIS ? 1 : 0);
  EXPECT_EQ(ySize, font->height * k.magY);
  EXPECT_EQ(yDist, font->height * k.magY);
  EXPECT_EQ(xMag, 1);
  EXPECT_EQ(yMag, 1);
  if (k.compat) {  // the older record ends before these fields: they stay zero
    EXPECT_EQ(baseline, 0);
    EXPECT_EQ(lHeight, 0);
    EXPECT_EQ(cHeight, 0);
  } else if (!k.dejavu) {
    // The hand-made font: baseline 6; 'e' is 5 rows high in the extended types, and in the
    // others the ink from the baseline up (rows 2..5 of 'e') less the baseline row itself.
    EXPECT_EQ(baseline, 6);
    EXPECT_EQ(lHeight, FONT_IsExtType(k.type) ? 5 : 4);
    EXPECT_EQ(cHeight, 6);
  } else {
    const Metrics m = FreeTypeMetrics(k.type, kDejaVuHeight);
    EXPECT_EQ(baseline, m.baseline);
    EXPECT_EQ(lHeight, m.lHeight);
    EXPECT_EQ(cHeight, m.cHeight);
    // Magnified fonts still carry the unmagnified values.
    EXPECT_LT(lHeight, cHeight);
    EXPECT_LT(baseline, kDejaVuHeight);
  }
  std::string body = out.substr(header.size() + 1);
  std::string expected = Expected(font.get(), s);
  EXPECT_TRUE(body == expected) << "decoded font differs; first bytes:\n"
                                << body.substr(0, 400) << "\nexpected:\n"
                                << expected.substr(0, 400);
}

}  // namespace

TEST(GeneratedCFonts, CompileAndDecodeBackToTheModel) {
  testsupport::TempDir tmp("glyphmold-compile");
  const std::string dir = tmp.Path();
  ASSERT_FALSE(dir.empty());
  const Case handMade[] = {
      {"hand_std", FONT_TYPE_STD, FONT_ENC_UC16, 1, 1, 0, false},
      {"hand_aa2", FONT_TYPE_AA2, FONT_ENC_UC16, 1, 1, 0, false},
      {"hand_aa4", FONT_TYPE_AA4, FONT_ENC_UC16, 1, 1, 0, false},
      {"hand_ext", FONT_TYPE_EXT, FONT_ENC_UC16, 1, 1, 0, false},
      {"hand_extfrm", FONT_TYPE_EXT_FRM, FONT_ENC_UC16, 1, 1, 0, false},
      {"hand_extaa2", FONT_TYPE_EXT_AA2, FONT_ENC_UC16, 1, 1, 0, false},
      {"hand_extaa4", FONT_TYPE_EXT_AA4, FONT_ENC_UC16, 1, 1, 0, false},
      {"hand_extfrm_mag", FONT_TYPE_EXT_FRM, FONT_ENC_UC16, 3, 2, 0, false},
      {"hand_aa4_mag_v350", FONT_TYPE_AA4, FONT_ENC_UC16, 2, 4, 1, false},
      {"hand_ext_v350", FONT_TYPE_EXT, FONT_ENC_UC16, 1, 1, 1, false},
      {"hand_std_jis", FONT_TYPE_STD, FONT_ENC_JIS, 1, 1, 0, false},
  };
  for (const Case &k : handMade) CompileAndDecode(k, dir);
  if (DejaVuPath().empty()) {
    GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  }
  const Case dejavu[] = {
      {"dv_std", FONT_TYPE_STD, FONT_ENC_UC16, 1, 1, 0, true},
      {"dv_aa2", FONT_TYPE_AA2, FONT_ENC_UC16, 1, 1, 0, true},
      {"dv_aa4", FONT_TYPE_AA4, FONT_ENC_ISO8859, 1, 1, 0, true},
      {"dv_ext", FONT_TYPE_EXT, FONT_ENC_UC16, 1, 1, 0, true},
      {"dv_extfrm", FONT_TYPE_EXT_FRM, FONT_ENC_UC16, 1, 1, 0, true},
      {"dv_extaa2", FONT_TYPE_EXT_AA2, FONT_ENC_UC16, 2, 2, 0, true},
      {"dv_extaa4", FONT_TYPE_EXT_AA4, FONT_ENC_UC16, 1, 1, 0, true},
      {"dv_aa2_jis", FONT_TYPE_AA2, FONT_ENC_JIS, 1, 1, 0, true},
  };
  for (const Case &k : dejavu) CompileAndDecode(k, dir);
  if (HasFailure()) tmp.Keep();
}
