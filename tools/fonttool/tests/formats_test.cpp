// Exact bytes of the C, SIF and XBF writers, and the file-level cases of their layout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "font_formats.h"
#include "font_render.h"
#include "support/test_support.h"
#include "test_fonts.h"

namespace {

// Fixed stamps keep the written bytes independent of the clock, so golden files stay stable.
const FONT_WRITER_STAMPS kStamps = {"Jan 02 2026, 03:04:05", "Jan 02 2026 at 03:04:05"};

// Writes to memory and returns the bytes. Only the C writer takes the path, and the default yields
// the name golden seen in later checks.
std::string Write(FONT_CONTEXT *font, int format, const FONT_SAVE_SETTINGS &s = {},
                  const std::string &path = "golden.c") {
  FONT_PrepareSave(font);
  hostlib::TextOut out;
  // A nonzero result counts as a failure here.
  int r = format == FONT_FORMAT_C     ? FONT_WriteC(font, path, s, kStamps, out)
          : format == FONT_FORMAT_SIF ? FONT_WriteSIF(font, s, out)
                                      : FONT_WriteXBF(font, s, out);
  EXPECT_EQ(r, 0);
  out.Flush();
  return out.String();
}

// Little-endian reads. The uint8_t casts stop char sign extension, so bytes 0x20 0x00 give 0x20.
int U16(const std::string &b, size_t at) { return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8; }
uint32_t U32(const std::string &b, size_t at) {
  return uint32_t(U16(b, at)) | uint32_t(U16(b, at + 2)) << 16;
}

// Golden files pin every byte. GLYPHMOLD_UPDATE_GOLDEN=1 rewrites them after an intended
// change; review the diff before committing.
void ExpectGolden(const std::string &name, const std::string &actual) {
  std::string path = std::string(SOURCE_DIR) + "/tools/fonttool/tests/golden/" + name;
  const char *update = std::getenv("GLYPHMOLD_UPDATE_GOLDEN");
  // Update mode writes first and then reads back, so it passes unless the write failed.
  if (update && *update == '1') testsupport::WriteFile(path, actual);
  std::string expected = testsupport::ReadFile(path);
  // An empty golden file is treated as missing.
  ASSERT_FALSE(expected.empty()) << "missing golden file " << path;
  // Compared as one boolean, so a mismatch prints the path rather than both contents.
  EXPECT_TRUE(expected == actual) << "output differs from " << path;
}

}  // namespace

TEST(FontWriters, GoldenBytesOfEveryTypeAndFormat) {
  // Indexed by type number, in type order.
  static const char *const kTypes[] = {"std", "aa2", "aa4", "ext", "extfrm", "extaa2", "extaa4"};
  for (int type = 0; type < FONT_NUM_TYPES; ++type) {
    SCOPED_TRACE(kTypes[type]);
    std::string base = std::string("test_") + kTypes[type];
    ExpectGolden(base + ".c", Write(MakeTestFont(type).get(), FONT_FORMAT_C));
    ExpectGolden(base + ".sif", Write(MakeTestFont(type).get(), FONT_FORMAT_SIF));
    // XBF is skipped for the standard grey types, which the save test shows XBF refuses.
    if (type != FONT_TYPE_AA2 && type != FONT_TYPE_AA4)
      ExpectGolden(base + ".xbf", Write(MakeTestFont(type).get(), FONT_FORMAT_XBF));
  }
}

TEST(FontWriters, GoldenBytesOfVariants) {
  FONT_SAVE_SETTINGS mag;
  mag.magX = 2;
  mag.magY = 3;
  ExpectGolden("test_ext_mag23.c", Write(MakeTestFont(FONT_TYPE_EXT).get(), FONT_FORMAT_C, mag));
  ExpectGolden("test_extaa2_mag23.xbf",
               Write(MakeTestFont(FONT_TYPE_EXT_AA2).get(), FONT_FORMAT_XBF, mag));
  FONT_SAVE_SETTINGS compat;
  compat.v350Compatibility = 1;
  compat.suppressLogging = 1;
  ExpectGolden("test_aa2_v350.c", Write(MakeTestFont(FONT_TYPE_AA2).get(), FONT_FORMAT_C, compat));
  ExpectGolden("test_std_iso.c",
               Write(MakeTestFont(FONT_TYPE_STD, FONT_ENC_ISO8859).get(), FONT_FORMAT_C));
}

TEST(FontWriters, OneBitRowsShowPaddingAndEndings) {
  // A 5 x 2 character with every pixel set: two rows of five X and three padding '_'.
  auto font = MakeSolidFont(2, 5, {0x41});
  std::string c = Write(font.get(), FONT_FORMAT_C);
  EXPECT_NE(c.find("[  2] = { /* code 0041, LATIN CAPITAL LETTER A */\r\n"
                   "  XXXXX___,\r\n  XXXXX___};\r\n\r\n"),
            std::string::npos);
}

TEST(FontWriters, TwoRangesChainUpwardsAndAreWrittenFromTheTop) {
  std::vector<int> codes;
  for (int c = 0x20; c <= 0x7E; ++c) codes.push_back(c);
  for (int c = 0xA0; c <= 0xFF; ++c) codes.push_back(c);
  // 95 codes plus 96 codes give the 191 CharInfo entries, and the second range starts at index 95.
  auto font = MakeSolidFont(4, 3, codes);
  // The directory, extension, hyphen and space drop out, leaving myfont16.
  std::string c = Write(font.get(), FONT_FORMAT_C, {}, "C:\\fonts\\my-font 16.c");
  size_t p2 = c.find(
      "GUI_FONT_PROP GUI_Fontmyfont16_Prop2 = {\r\n   0x00A0 /* first character */\r\n"
      "  ,0x00FF /* last character  */\r\n"
      "  ,&GUI_Fontmyfont16_CharInfo[ 95] /* address of first character */\r\n"
      "  ,(GUI_CONST_STORAGE GUI_FONT_PROP *)0 /* pointer to next GUI_FONT_PROP */\r\n");
  size_t p1 = c.find(
      "GUI_FONT_PROP GUI_Fontmyfont16_Prop1 = {\r\n   0x0020 /* first character */\r\n"
      "  ,0x007E /* last character  */\r\n"
      "  ,&GUI_Fontmyfont16_CharInfo[  0] /* address of first character */\r\n"
      "  ,&GUI_Fontmyfont16_Prop2 /* pointer to next GUI_FONT_PROP */\r\n");
  ASSERT_NE(p1, std::string::npos);
  ASSERT_NE(p2, std::string::npos);
  // Prop1 points to Prop2, so Prop2 must appear earlier in the C text.
  EXPECT_LT(p2, p1);
  EXPECT_NE(c.find("GUI_CHARINFO GUI_Fontmyfont16_CharInfo[191] = {"), std::string::npos);

  // XBF of the same codes: one table entry per code from 0x20 to 0xFF, zero for the gap.
  std::string x = Write(font.get(), FONT_FORMAT_XBF);
  EXPECT_EQ(U16(x, 14), 0x20);
  EXPECT_EQ(U16(x, 16), 0xFF);
  for (int code = 0x20; code <= 0xFF; ++code) {
    // The table starts at 18 with 6 bytes per code: a 32-bit offset and a 16-bit size.
    size_t e = 18 + 6 * size_t(code - 0x20);
    bool gap = code >= 0x7F && code <= 0x9F;
    EXPECT_EQ(U32(x, e) == 0 && U16(x, e + 4) == 0, gap) << std::hex << code;
  }
  // 224 entries cover 0x20 to 0xFF, so the pixel data starts right after the table.
  EXPECT_EQ(U32(x, 18), 18u + 6 * 224);
}

TEST(FontWriters, SifOfOneCharacterHasTheDocumentedSize) {
  auto font = MakeSolidFont(10, 5, {0x41});
  std::string s = Write(font.get(), FONT_FORMAT_SIF);
  // Pixel data starts at 32; ten rows of one byte each (five pixels fit in a byte) end the file at
  // 42.
  ASSERT_EQ(s.size(), 42u);
  EXPECT_EQ(s.substr(0, 4), "GUIP");
  EXPECT_EQ(U16(s, 14), 1);    // ranges
  EXPECT_EQ(U32(s, 28), 32u);  // offset of the pixel data
}

TEST(FontWriters, MagnificationScalesArraysAndTheFontRecord) {
  auto font = MakeSolidFont(2, 3, {0x41});
  FONT_SAVE_SETTINGS s;
  s.magX = 2;
  s.magY = 3;
  // The magnification is baked into the pixels, so the record states factor 1 and height 6.
  std::string c = Write(font.get(), FONT_FORMAT_C, s);
  // 3 x 2 becomes 6 x 6: six rows of one byte.
  EXPECT_NE(c.find("[  6] = { /* code 0041"), std::string::npos);
  EXPECT_NE(c.find("  XXXXXX__};\r\n"), std::string::npos);
  EXPECT_NE(
      c.find(",6 /* height of font  */\r\n  ,6 /* space of font y */\r\n  ,1 /* magnification x */"
             "\r\n  ,1 /* magnification y */"),
      std::string::npos);
  EXPECT_NE(c.find("* Height:      6 "), std::string::npos);
}

TEST(FontWriters, ShiftJisFontsNameEveryCharacter) {
  auto font = MakeTestFont(FONT_TYPE_STD, FONT_ENC_JIS);
  std::string c = Write(font.get(), FONT_FORMAT_C);
  EXPECT_NE(c.find("   GUI_FONTTYPE_PROP_SJIS /* type of font    */"), std::string::npos);
  EXPECT_NE(
      c.find(
          "/* LATIN CAPITAL LETTER A */\r\nGUI_CONST_STORAGE unsigned char acGUI_Fontgolden_0041"),
      std::string::npos);
  // Half-width katakana 0xC4 carries its Shift JIS name.
  EXPECT_NE(c.find("/* HALFWIDTH KATAKANA LETTER TO */\r\n"), std::string::npos);
}

TEST(FontWriters, ContinuedBannerKeepsTheOldHeaderAndAddsAModificationLine) {
  auto font = MakeTestFont(FONT_TYPE_STD);
  font->hasHeaderText = true;
  // The old banner is kept byte for byte as the opening of the output.
  font->headerText = "/* old banner\r\n";
  std::string c = Write(font.get(), FONT_FORMAT_C);
  EXPECT_EQ(c.substr(0, 15), "/* old banner\r\n");
  EXPECT_NE(c.find("* Initial font height:  8"), std::string::npos);
  EXPECT_NE(c.find("  C-file modified by Zanto Glyphshaper (ZP) version 5.40: Jan 02 2026 at "
                   "03:04:05\r\n*/\r\n"),
            std::string::npos);
}

TEST(FontWriters, NothingToSaveLeavesNoFileAndXbfRefusesStandardAA) {
  // Keep preserves the directory for inspection when the test failed.
  testsupport::TempDir tmp("glyphmold-save");
  const std::string dir = tmp.Path();
  auto font = MakeTestFont(FONT_TYPE_AA2);
  // XBF refuses AA2.
  EXPECT_FALSE(FONT_SaveFont(font.get(), dir + "/aa2.xbf", FONT_FORMAT_XBF, {}, kStamps));
  // With every character disabled, the C save has nothing to write.
  FONT_EnableRange(font.get(), 0, 0xFFFF, false);
  EXPECT_FALSE(FONT_SaveFont(font.get(), dir + "/none.c", FONT_FORMAT_C, {}, kStamps));
  // Runs a POSIX shell check that the directory is still empty.
  EXPECT_EQ(std::system(("test -z \"$(ls -A '" + dir + "')\"").c_str()), 0) << "files were left";
  // A folder that does not exist: reported, nothing created.
  FONT_EnableChar(font.get(), 0x41, true);
  EXPECT_FALSE(FONT_SaveFont(font.get(), dir + "/missing/x.c", FONT_FORMAT_C, {}, kStamps));
  EXPECT_TRUE(FONT_SaveFont(font.get(), dir + "/ok.c", FONT_FORMAT_C, {}, kStamps));
  // A successful save records the path.
  EXPECT_EQ(font->fileName, dir + "/ok.c");
  if (HasFailure()) tmp.Keep();
}

// Opening a named pipe for reading waits for a writer: every input path refuses it by its
// type first, and says so after the usual message.
TEST(FontInputs, NamedPipesAreRefusedWithoutBlocking) {
  FontErrors capture;
  std::vector<std::string> &errors = capture.errors;
  testsupport::TempDir tmp("glyphmold-pipe");
  const std::string dir = tmp.Path();
  std::string pipe = dir + "/in.xbf";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Each reader reports the open failure followed by the type message, as once shows.
  EXPECT_EQ(FONT_ReadXBFFile(pipe, {}), nullptr);
  EXPECT_EQ(FONT_ReadCFile(pipe), nullptr);
  std::vector<std::string> once = {"Could not open file!", "Not a regular file: " + pipe};
  EXPECT_EQ(errors, (std::vector<std::string>{once[0], once[1], once[0], once[1]}));
  errors.clear();
  // Creation reports a single message of its own wording.
  EXPECT_EQ(FONT_CreateFromFile(pipe, 0, FONT_LOGFONT(), FONT_TYPE_EXT, FONT_ENC_UC16, 0),
            nullptr);
  EXPECT_EQ(errors, std::vector<std::string>{"The font file " + pipe + " is not a regular file."});
  std::remove(pipe.c_str());
  if (HasFailure()) tmp.Keep();
}
