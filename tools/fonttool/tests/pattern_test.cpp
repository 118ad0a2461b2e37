// Pattern files: written and read back in both byte orders, without a mark, as Shift JIS
// bytes, and the message listing the codes a font lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font_formats.h"
#include "support/test_support.h"
#include "test_fonts.h"

namespace {

// A font in which every code of the given ranges exists and none is enabled.
std::unique_ptr<FONT_CONTEXT> Existing(int encoding, std::vector<std::pair<int, int>> ranges) {
  auto font = FONT_New();
  font->encoding = encoding;
  for (auto r : ranges)
    for (int code = r.first; code <= r.second; ++code) font->chars[code].exists = 1;
  return font;
}

std::vector<int> Enabled(const FONT_CONTEXT *font) {
  std::vector<int> codes;
  for (int code = 0; code < FONT_NUM_CODES; ++code)
    if (font->chars[code].enabled) codes.push_back(code);
  return codes;
}

std::string Swapped(const std::string &le) {
  std::string be = le;
  for (size_t i = 0; i + 1 < be.size(); i += 2) std::swap(be[i], be[i + 1]);
  return be;
}

}  // namespace

TEST(PatternFiles, WriteAndReadBack) {
  auto font = MakeTestFont(FONT_TYPE_EXT);  // 0x20, 0x41, 0x61, 0x65, 0xC4, 0xC5
  std::string file = FONT_MakePattern(font.get());
  // Mark, then one line per 16-code block: 20 / 41 / 61 65 / C4 C5.
  EXPECT_EQ(file, std::string("\xFF\xFE \0\r\0\n\0A\0\r\0\n\0a\0e\0\r\0\n\0\xC4\0\xC5\0", 26));
  const std::vector<int> want = {0x20, 0x41, 0x61, 0x65, 0xC4, 0xC5};
  for (const std::string &data : {file, Swapped(file)}) {
    auto other = Existing(FONT_ENC_UC16, {{0x20, 0x7E}, {0xA0, 0xFF}});
    EXPECT_TRUE(FONT_ApplyPattern(other.get(), data).empty());
    EXPECT_EQ(Enabled(other.get()), want);
  }
  // Without a mark the first unit is a character too.
  auto other = Existing(FONT_ENC_UC16, {{0x20, 0xFF}});
  FONT_ApplyPattern(other.get(), file.substr(2));
  EXPECT_EQ(Enabled(other.get()), want);
  // Shift JIS fonts: their own UTF-16 files, and Shift JIS bytes (half-width katakana are
  // single bytes, 0x82 starts a pair).
  auto jis = Existing(FONT_ENC_JIS, {{0x20, 0x7E}, {0xA1, 0xDF}, {0x82A0, 0x82A0}});
  jis->chars[0x41].enabled = jis->chars[0xB1].enabled = jis->chars[0x82A0].enabled = 1;
  std::string jisFile = FONT_MakePattern(jis.get());
  auto jis2 = Existing(FONT_ENC_JIS, {{0x20, 0x7E}, {0xA1, 0xDF}, {0x82A0, 0x82A0}});
  EXPECT_TRUE(FONT_ApplyPattern(jis2.get(), jisFile).empty());
  EXPECT_EQ(Enabled(jis2.get()), (std::vector<int>{0x41, 0xB1, 0x82A0}));
  auto jis3 = Existing(FONT_ENC_JIS, {{0x20, 0x7E}, {0xA1, 0xDF}, {0x82A0, 0x82A0}});
  std::vector<unsigned> missing = FONT_ApplyPattern(jis3.get(), "A\xB1\r\n\x82\xA0\x88\x9F");
  EXPECT_EQ(Enabled(jis3.get()), (std::vector<int>{0x41, 0xB1, 0x82A0}));
  EXPECT_EQ(missing, (std::vector<unsigned>{0x889F}));
}

TEST(PatternFiles, MissingCodesTenALineCutAfter960) {
  std::vector<unsigned> missing;
  for (unsigned code = 0x100; code < 0x10C; ++code) missing.push_back(code);
  EXPECT_EQ(FONT_MissingCodesMessage(missing),
            "The following character codes found in the pattern file\r\nare not part of the "
            "current font:\r\n\r\n0100, 0101, 0102, 0103, 0104, 0105, 0106, 0107, 0108, 0109, "
            "\r\n010A, 010B");
  for (unsigned code = 0x10C; code < 0x300; ++code) missing.push_back(code);
  std::string text = FONT_MissingCodesMessage(missing);
  EXPECT_EQ(text.substr(text.size() - 3), "...");
  EXPECT_EQ(text.find("..."), text.size() - 3);
  EXPECT_LE(text.size(), 960u + 10u);
  EXPECT_GT(text.size(), 960u);
  // Read into a font that lacks codes: the common ones are enabled, the others listed.
  testsupport::TempDir tmp("glyphmold-pattern");
  const std::string dir = tmp.Path();
  auto font = MakeTestFont(FONT_TYPE_STD);
  ASSERT_TRUE(FONT_SavePatternFile(font.get(), dir + "/p.txt"));
  auto other = Existing(FONT_ENC_UC16, {{0x20, 0x7E}});
  std::string error;
  {
    FontErrors capture;
    EXPECT_FALSE(FONT_ReadPatternFile(other.get(), dir + "/p.txt"));
    error = capture.Last();
  }
  EXPECT_EQ(Enabled(other.get()), (std::vector<int>{0x20, 0x41, 0x61, 0x65}));
  EXPECT_NE(error.find("font:\r\n\r\n00C4, 00C5"), std::string::npos) << error;
  EXPECT_NE(other->editLog.find("* Read pattern file: " + dir + "/p.txt"), std::string::npos);
  EXPECT_NE(font->editLog.find("* Save pattern file: " + dir + "/p.txt"), std::string::npos);
}
