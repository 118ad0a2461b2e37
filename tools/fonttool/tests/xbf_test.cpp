// XBF reading: round trips of every type XBF allows, files of the older layout without
// the type marker, and damaged files.
#include <gtest/gtest.h>

#include <string>

#include "font_formats.h"
#include "font_render.h"
#include "test_fonts.h"

namespace {

std::string WriteXbf(FONT_CONTEXT *font, const FONT_SAVE_SETTINGS &s = {}) {
  FONT_PrepareSave(font);
  hostlib::TextOut out;
  EXPECT_EQ(FONT_WriteXBF(font, s, out), 0);
  out.Flush();
  return out.String();
}

std::unique_ptr<FONT_CONTEXT> Read(const std::string &data, const FONT_XBF_READ_OPTIONS &o = {},
                                   int *asked = nullptr) {
  return FONT_ReadXBF(reinterpret_cast<const uint8_t *>(data.data()), data.size(), o, asked);
}

void ExpectSameFont(const FONT_CONTEXT *a, const FONT_CONTEXT *b) {
  ASSERT_EQ(a->type, b->type);
  EXPECT_EQ(a->height, b->height);
  for (int code = 0; code < FONT_NUM_CODES; ++code) {
    const FONT_CHAR &ca = a->chars[code], &cb = b->chars[code];
    ASSERT_EQ(ca.enabled != 0, cb.enabled != 0) << std::hex << code;
    if (!ca.enabled) continue;
    SCOPED_TRACE(code);
    EXPECT_EQ(ca.xSize, cb.xSize);
    int rows = FONT_GetRows(a, &ca);
    EXPECT_EQ(rows, FONT_GetRows(b, &cb));
    if (FONT_IsExtType(a->type)) {
      EXPECT_EQ(ca.x0, cb.x0);
      EXPECT_EQ(a->baseline - ca.yTop, b->baseline - cb.yTop);  // the y position written
      EXPECT_EQ(ca.xDist, cb.xDist);
    }
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < ca.xSize; ++x)
        ASSERT_EQ(FONT_GetPixel(a, uint16_t(code), x, y), FONT_GetPixel(b, uint16_t(code), x, y))
            << x << "," << y;
  }
}

const int kXbfTypes[] = {FONT_TYPE_STD, FONT_TYPE_EXT, FONT_TYPE_EXT_FRM, FONT_TYPE_EXT_AA2,
                         FONT_TYPE_EXT_AA4};

int g_asked = -2;
int AskFive(int preset) {
  g_asked = preset;
  return FONT_TYPE_EXT_AA2;
}
int AskCancel(int preset) {
  g_asked = preset;
  return -1;
}

}  // namespace

TEST(XbfReader, RoundTripOfEveryType) {
  for (int type : kXbfTypes) {
    SCOPED_TRACE(type);
    auto font = MakeTestFont(type);
    std::string data = WriteXbf(font.get());
    auto back = Read(data);
    ASSERT_TRUE(back);
    ExpectSameFont(font.get(), back.get());
    EXPECT_EQ(back->encoding, FONT_ENC_UC16);
    EXPECT_EQ(back->numBlocks, FONT_MAX_BLOCKS);
    EXPECT_TRUE(back->heightsKnown);
    // And written again, byte for byte the same file.
    EXPECT_TRUE(WriteXbf(back.get()) == data);
  }
}

TEST(XbfReader, GlyphsTallerThanTheCellReadBack) {
  // Real faces have them (DejaVu Sans at 24 pixels draws several boxes of 25 rows and more).
  auto font = MakeTestFont(FONT_TYPE_EXT_AA4);
  FONT_AllocChar(font.get(), 0x42, 3, 12);
  FONT_CHAR &b = font->chars[0x42];
  b.ySize = 12;
  b.yTop = 9;
  b.xDist = 4;
  b.exists = b.rendered = 1;
  FONT_SetPixel(font.get(), 0x42, 2, 11, 9);
  FONT_EnableChar(font.get(), 0x42, true);
  auto back = Read(WriteXbf(font.get()));
  ASSERT_TRUE(back);
  ExpectSameFont(font.get(), back.get());
}

TEST(XbfReader, RoundTripOfARealFace) {
  if (DejaVuPath().empty()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  for (int type : {FONT_TYPE_STD, FONT_TYPE_EXT_FRM, FONT_TYPE_EXT_AA4}) {
    SCOPED_TRACE(type);
    FONT_LOGFONT lf{};
    std::snprintf(lf.faceName, sizeof lf.faceName, "DejaVu Sans");
    lf.height = 24;
    lf.weight = 400;
    auto font = FONT_CreateFromFile(DejaVuPath(), 0, lf, type, FONT_ENC_UC16, FONT_AA_OS);
    ASSERT_TRUE(font);
    FONT_EnableRange(font.get(), 0x0250, 0xFFFF, false);  // keep it quick: Latin blocks only
    auto back = Read(WriteXbf(font.get()));
    ASSERT_TRUE(back);
    ExpectSameFont(font.get(), back.get());
  }
}

TEST(XbfReader, OldFilesWithoutMarkerAreDetectedOrAsked) {
  // Detection needs two neighbouring codes with records; the test font has 'A' and a
  // width above 4 at 0x41 only when 0x42 follows, so add it.
  for (int type : kXbfTypes) {
    SCOPED_TRACE(type);
    auto font = MakeTestFont(type);
    FONT_AllocChar(font.get(), 0x42, 6, FONT_IsExtType(type) ? 6 : font->height);
    font->chars[0x42].ySize = FONT_IsExtType(type) ? 6 : 0;
    font->chars[0x42].exists = font->chars[0x42].rendered = 1;
    FONT_EnableChar(font.get(), 0x42, true);
    std::string data = WriteXbf(font.get());
    std::string old = data.substr(0, data.size() - 4);
    EXPECT_EQ(FONT_DetectXBFType(reinterpret_cast<const uint8_t *>(old.data()), old.size()), type);
    auto back = Read(old);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->type, type);
  }
  // Characters of at most 4 pixels cannot be told apart: the type is asked for, preset with
  // the last answer; with detection suppressed it is asked for every time.
  auto narrow = MakeSolidFont(6, 4, {0x41, 0x42, 0x43});
  std::string data = WriteXbf(narrow.get());
  std::string old = data.substr(0, data.size() - 4);
  EXPECT_EQ(FONT_DetectXBFType(reinterpret_cast<const uint8_t *>(old.data()), old.size()), -1);
  FONT_XBF_READ_OPTIONS o;
  o.presetType = 3;
  o.ask = AskCancel;
  int asked = 0;
  EXPECT_FALSE(Read(old, o, &asked));
  EXPECT_EQ(g_asked, 3);
  EXPECT_EQ(asked, -1);

  auto wide = MakeTestFont(FONT_TYPE_EXT_AA4);
  std::string w = WriteXbf(wide.get());
  o.suppressDetect = 1;
  o.presetType = 6;
  o.ask = AskFive;
  g_asked = -2;
  auto back = Read(w.substr(0, w.size() - 4), o, &asked);
  EXPECT_EQ(g_asked, 6);
  EXPECT_EQ(asked, FONT_TYPE_EXT_AA2);
  (void)back;  // read as 2 bpp it may or may not fit; what matters is the question
  // A marked file is never asked about.
  g_asked = -2;
  EXPECT_TRUE(Read(w, o));
  EXPECT_EQ(g_asked, -2);
}

TEST(XbfReader, MagnifiedExtendedRecordsCarryDoubledValues) {
  auto font = MakeTestFont(FONT_TYPE_EXT);
  FONT_SAVE_SETTINGS s;
  s.magX = 2;
  std::string data = WriteXbf(font.get(), s);
  auto back = Read(data);
  ASSERT_TRUE(back);
  const FONT_CHAR &a = font->chars[0xC5], &b = back->chars[0xC5];
  EXPECT_EQ(b.xSize, 2 * a.xSize);
  EXPECT_EQ(b.xDist, 2 * a.xDist);
  EXPECT_EQ(b.x0, 2 * a.x0);
}

TEST(XbfReader, DamagedFilesFailCleanly) {
  auto font = MakeTestFont(FONT_TYPE_EXT_FRM);
  std::string data = WriteXbf(font.get());
  // Every truncation (marker kept, so the type is known; a cut of up to four bytes is
  // made up by the marker itself) and a few corruptions.
  for (size_t n = 0; n + 8 < data.size(); n += n < 64 ? 1 : 7) {
    std::string cut = data.substr(0, n) + data.substr(data.size() - 4);
    EXPECT_FALSE(Read(cut)) << "cut at " << n;
  }
  std::string bad = data;
  bad[0] = 'X';
  EXPECT_FALSE(Read(bad));
  EXPECT_FALSE(Read("GU"));
  // A record that claims more rows than the file holds.
  std::string tall = data;
  size_t rec = uint8_t(tall[18]) | uint8_t(tall[19]) << 8;
  tall[rec + 4] = char(0x7F);
  EXPECT_FALSE(Read(tall));
}

// Heights of 0 (a font without 'e' and 'A') stay 0 through a round trip, in XBF and C.
TEST(XbfReader, HeightsOfZeroStayZero) {
  for (int type : kXbfTypes) {
    SCOPED_TRACE(type);
    auto font = MakeTestFont(type);
    for (uint16_t code : {uint16_t('e'), uint16_t('A'), uint16_t('a')}) {
      font->chars[code] = FONT_CHAR();
      font->chars[code].ySize = 16;  // created fonts size every code to the cell
    }
    std::string data = WriteXbf(font.get());
    ASSERT_GE(data.size(), 14u);
    EXPECT_EQ(data.substr(10, 4), std::string(4, '\0'));
    auto back = Read(data);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->heightsKnown);
    EXPECT_EQ(back->lowercaseHeight, 0);
    EXPECT_EQ(back->capitalHeight, 0);
    EXPECT_TRUE(WriteXbf(back.get()) == data);
    hostlib::TextOut out;
    FONT_WriteC(back.get(), "x.c", {}, {"b", "n"}, out);
    EXPECT_NE(out.String().find("  ,0 /* Height of lowercase characters */\r\n"
                                "  ,0 /* Height of capital characters */"),
              std::string::npos);
  }
}
