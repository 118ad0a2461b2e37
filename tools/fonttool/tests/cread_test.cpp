// The C font reader: every file the writer can produce reads back to a font whose C output
// is the same file (the banner aside); hand-edited variants read to the same font; every
// message names its line and column.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "font_formats.h"
#include "font_render.h"
#include "test_fonts.h"

namespace {

// Fixed stamps keep every write byte-for-byte repeatable, so two writes of the same font can be
// compared as text; the second stamp is the one the added modification line carries.
const FONT_WRITER_STAMPS kStamps = {"Jan 02 2026, 03:04:05", "Jan 02 2026 at 03:04:05"};

// Every write uses the same file name, so the record and array names agree between any two outputs
// compared below; default settings leave the font unmagnified.
std::string WriteC(FONT_CONTEXT *font, const FONT_SAVE_SETTINGS &s = {}) {
  FONT_PrepareSave(font);
  hostlib::TextOut out;
  EXPECT_EQ(FONT_WriteC(font, "golden.c", s, kStamps, out), 0);
  return out.String();
}

// The file after its banner.
std::string Body(const std::string &c) {
  // The search needs CRLF line ends; text without that sequence comes back whole, so a comparison
  // then includes the banner too.
  size_t at = c.find("*/\r\n\r\n#include");
  return at == std::string::npos ? c : c.substr(at);
}

// Overwritten by each Read, so tests inspect it right after the call whose messages they want.
std::vector<std::string> g_errors;  // what the last Read reported

std::unique_ptr<FONT_CONTEXT> Read(const std::string &text) {
  // The messages are copied out before capture is destroyed at the return, which keeps them past
  // this call.
  FontErrors capture;
  std::unique_ptr<FONT_CONTEXT> font = FONT_ReadC(text);
  g_errors = capture.errors;
  return font;
}

// An empty string when nothing was reported, so assertion messages can always print it.
std::string FirstError() { return g_errors.empty() ? "" : g_errors[0]; }

// Only the first match is replaced; a missing pattern fails the test but leaves the text
// unchanged, and the ASSERT_NE on each edited variant then catches the edit that did nothing.
std::string Replace(std::string s, const std::string &from, const std::string &to) {
  size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

std::string ReplaceAll(std::string s, const std::string &from, const std::string &to) {
  // The search resumes after the inserted text, so a replacement that contains `from` is not
  // matched again: turning "\r\n  ,{" into "// entry\r\n  ,{" moves past the new "\r\n  ,{"
  // instead of looping on it.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// The text with the pixel array of `code` (from its name to its "};") changed by `edit`.
template <typename Edit>
std::string InArray(const std::string &text, const char *code, Edit edit) {
  // The bracket after the name matches the pixel array's definition and not the table entry that
  // points to it; end lands just past the array's "};".
  size_t at = text.find(std::string("acGUI_Fontgolden_") + code + "[");
  size_t end = text.find("};", at) + 2;
  return text.substr(0, at) + edit(text.substr(at, end - at)) + text.substr(end);
}

// The three measured lines of the GUI_FONT record.
std::string WithoutMetrics(std::string s) {
  // Everything from the first "  ,{&" up to, but not including, the record's closing "};" is cut;
  // text without that marker comes back unchanged.
  size_t at = s.find("  ,{&");
  if (at == std::string::npos) return s;
  size_t end = s.find("};", at);
  return s.substr(0, at) + s.substr(end);
}

}  // namespace

TEST(CReader, EveryWriterOutputReadsBack) {
  FONT_SAVE_SETTINGS plain, compat, mag;
  compat.v350Compatibility = 1;
  mag.magX = 2;
  mag.magY = 3;
  struct Variant {
    const char *what;
    int encoding;
    FONT_SAVE_SETTINGS settings;
  } variants[] = {{"Unicode", FONT_ENC_UC16, plain},
                  {"ISO 8859", FONT_ENC_ISO8859, plain},
                  {"Shift JIS", FONT_ENC_JIS, plain},
                  {"older layout", FONT_ENC_UC16, compat},
                  {"magnified", FONT_ENC_UC16, mag}};
  // Five layouts times every font type, each written, read and written again.
  for (const Variant &v : variants)
    for (int type = 0; type < FONT_NUM_TYPES; ++type) {
      SCOPED_TRACE(std::string(v.what) + ", type " + std::to_string(type));
      auto font = MakeTestFont(type, v.encoding);
      if (v.encoding == FONT_ENC_ISO8859) font->numBlocks = 16;
      std::string first = WriteC(font.get(), v.settings);
      auto back = Read(first);
      ASSERT_TRUE(back) << FirstError();
      EXPECT_EQ(back->encoding, v.encoding);
      EXPECT_EQ(back->identifier, "GUI_Fontgolden");
      EXPECT_TRUE(back->hasHeaderText);
      EXPECT_TRUE(back->editLog.empty());
      // The read-back font already holds the magnified pixels, so the second write uses 1 x 1 to
      // avoid scaling twice; its pixels then match the first file's.
      FONT_SAVE_SETTINGS again = v.settings;
      again.magX = again.magY = 1;
      std::string second = WriteC(back.get(), again);
      // Only the magnified variant has magY above 1.
      if (v.settings.magY > 1) {
        // The file's metrics are those of the unmagnified font; read back, they are
        // measured on the magnified pixels.
        EXPECT_EQ(WithoutMetrics(Body(first)), WithoutMetrics(Body(second)));
      } else {
        EXPECT_EQ(Body(first), Body(second));
      }
      // The kept banner gets one modification line.
      size_t banner = first.find("*/");
      EXPECT_EQ(second.compare(0, banner, first, 0, banner), 0);
      EXPECT_NE(second.find("  C-file modified by Zanto Glyphshaper (ZP) version 5.40: Jan 02 "
                            "2026 at 03:04:05\r\n*/"),
                std::string::npos);
    }
}

TEST(CReader, RealFaceReadsBack) {
  std::string path = DejaVuPath();
  if (path.empty()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  for (int type = 0; type < FONT_NUM_TYPES; ++type) {
    SCOPED_TRACE(type);
    FONT_LOGFONT lf{};
    lf.height = 15;
    lf.weight = 400;
    lf.italic = 1;  // negative x offsets
    auto font = FONT_CreateFromFile(path, 0, lf, type, FONT_ENC_UC16, FONT_AA_OS);
    ASSERT_TRUE(font);
    // Disabling everything first leaves only 0x20..0x24F to be written.
    FONT_EnableRange(font.get(), 0, 0xFFFF, false);
    FONT_EnableRange(font.get(), 0x20, 0x24F, true);
    std::string first = WriteC(font.get());
    auto back = Read(first);
    ASSERT_TRUE(back) << FirstError();
    EXPECT_EQ(Body(first), Body(WriteC(back.get())));
  }
}

TEST(CReader, HandEditedFilesReadToTheSameFont) {
  auto ext = MakeTestFont(FONT_TYPE_EXT);
  auto std1 = MakeTestFont(FONT_TYPE_STD);
  const std::string e = WriteC(ext.get()), s = WriteC(std1.get());
  // A dead array named like the real one for 'A', so a reader that failed to skip #if 0 would take
  // its two bytes for a character.
  const std::string oldArray =
      "#if 0\r\nGUI_CONST_STORAGE unsigned char acGUI_Fontgolden_0041[  2] = {\r\n  XXXXXXXX,\r\n"
      "  XXXXXXXX};\r\n#endif\r\n";
  // Each variant of the file must read to a font that writes the original body again.
  struct Variant {
    const char *what;
    const std::string &original;
    std::string edited;
  } variants[] = {
      {"#if 0 block", e,
       Replace(e, "/* Start of unicode area <Basic Latin> */",
               oldArray + "/* Start of unicode area <Basic Latin> */")},
      {"line comments", e, ReplaceAll(e, "\r\n  ,{", "// entry\r\n  ,{")},
      {"LF line ends", e, ReplaceAll(e, "\r\n", "\n")},
      {"ranges in ascending order", e,
       Replace(Replace(e, "Prop1 = {\r\n   0x0020 /* first character */\r\n  ,0x0020",
                       "Prop1 = {\r\n   0x00C4 /* first character */\r\n  ,0x00C5"),
               "Prop5 = {\r\n   0x00C4 /* first character */\r\n  ,0x00C5",
               "Prop5 = {\r\n   0x0020 /* first character */\r\n  ,0x0020")},
      {"two GUI_FONT definitions", e,
       Replace(e, "#include \"GUI.h\"",
               "#include \"GUI.h\"\r\nGUI_CONST_STORAGE GUI_FONT GUI_Old = {\r\n   "
               "GUI_FONTTYPE_PROP\r\n  ,99\r\n};\r\n")},
      {"numeric bytes", s,
       ReplaceAll(ReplaceAll(ReplaceAll(s, "X_X_X___", "0xA8"), "XX_X____", "208"), "X_X_____",
                  "0xa0")},
      {"rows with extra bytes", s,
       Replace(InArray(s, "0041", [](std::string a) {
                 // Each row of 'A' gains a second byte, the last one before "};" included, and the
                 // entry's bytes per line goes from 1 to 2 to match; the reader must drop the
                 // extra column to write the original body.
                 return ReplaceAll(ReplaceAll(a, ",\r\n", ",XXXXXXXX,\r\n"), "};", ",XXXXXXXX};");
               }),
               "  6,   6,  1, acGUI_Fontgolden_0041", "  6,   6,  2, acGUI_Fontgolden_0041")},
  };
  for (const Variant &v : variants) {
    SCOPED_TRACE(v.what);
    // Guards against an edit that matched nothing, which would make the variant test the unedited
    // file.
    ASSERT_NE(v.edited, v.original);
    auto font = Read(v.edited);
    ASSERT_TRUE(font) << FirstError();
    // The numeric variant relies on bit patterns read high bit first: X_X_X___ is 10101000, 0xA8;
    // XX_X____ is 11010000, 208; X_X_____ is 10100000, 0xa0.
    EXPECT_EQ(Body(WriteC(font.get())), Body(v.original));
  }
  // An #ifdef block is not skipped: its array is taken for the next character, and the last
  // character runs out of bytes.
  std::string ifdef = Replace(e, "/* Start of unicode area <Basic Latin> */",
                              "#ifdef OLD\r\nGUI_CONST_STORAGE unsigned char acX[  1] = {\r\n  "
                              "XXXXXXXX};\r\n#endif\r\n");
  EXPECT_FALSE(Read(ifdef));
  ASSERT_FALSE(g_errors.empty());
  // The error names 'A', the last character, whose bytes ran out after the #ifdef array shifted
  // every later array by one.
  EXPECT_NE(g_errors[0].find("Character (hexadecimal):\t0x41"), std::string::npos) << FirstError();
  // A height of 1500 is read as 1000; an AA4 byte 0x12 gives pixels 1 and 2.
  auto tall = Read(Replace(e, "  ,8 /* height of font  */", "  ,1500 /* h */"));
  ASSERT_TRUE(tall) << FirstError();
  EXPECT_EQ(tall->height, 1000);
  auto aa4 = MakeTestFont(FONT_TYPE_AA4);
  std::string a = InArray(WriteC(aa4.get()), "0041", [](std::string t) {
    // at + 3 skips the space and "0x", so exactly the first byte's two hex digits become "12".
    size_t at = t.find(" 0x");
    return t.replace(at + 3, 2, "12");
  });
  auto nibbles = Read(a);
  ASSERT_TRUE(nibbles) << FirstError();
  // The high nibble is the leftmost pixel: 0x12 gives 1 at x 0 and 2 at x 1.
  EXPECT_EQ(FONT_GetPixel(nibbles.get(), 0x41, 0, 0), 1);
  EXPECT_EQ(FONT_GetPixel(nibbles.get(), 0x41, 1, 0), 2);
}

TEST(CReader, MessagesNameLineAndColumn) {
  auto font = MakeTestFont(FONT_TYPE_EXT);
  // With LF ends, lineOf can count lines by '\n' alone.
  const std::string good = ReplaceAll(WriteC(font.get()), "\r\n", "\n");
  auto lineOf = [&](const std::string &text, const std::string &what) {
    size_t at = text.find(what);
    return int(std::count(text.begin(), text.begin() + long(at), '\n')) + 1;
  };
  struct Case {
    const char *what;
    std::string text;
    std::string message;
    std::string lineText;  // the line the position is on
    // One-based offset of the faulty character in the first line of lineText: in "  ,{   4,   5,
    // 0,   q" the q is at index 22, column 23; extra lines in lineText only make the match unique.
    int column;
  } cases[] = {
      {"no font", "int x;\n", "No font data found in the given file", "int x;", 1},
      {"unknown type", Replace(good, "GUI_FONTTYPE_PROP_EXT /*", "GUI_FONTTYPE_FOO /*"),
       "Unsupported font type", "   GUI_FONTTYPE_FOO", 1},
      {"no height", Replace(good, "  ,8 /* height of font  */", "  ,x /* height of font  */"),
       "Font height could not be read", "  ,x /*", 4},
      {"bad table entry",
       Replace(good, "  ,{   4,   5,   0,   1,   5, acGUI_Fontgolden_0065",
               "  ,{   4,   5,   0,   q,   5, acGUI_Fontgolden_0065"),
       "The character information table does not\r\ncontain a valid entry for the following "
       "character:\r\n\r\nCharacter (hexadecimal):\t0x65\r\nCharacter (decimal):\t101",
       "  ,{   4,   5,   0,   q", 23},
      {"short array", Replace(good, "  X_X_____,\n  XX_X____};", "  X_X_____};"),
       "The pixel data of the following character\r\ndoes not contain enough bytes.\r\n\r\n"
       "Character (hexadecimal):\t0x61\r\nCharacter (decimal):\t97\r\nExpected number of "
       "bytes:\t4 bytes\r\nAvailable number of bytes:\t3 bytes",
       "  X_X_____,\n  XX_X____,\n  X_X_____};", 1},
      // A byte that is no byte ends the count of the array's bytes.
      {"bad pattern", Replace(good, "  XX_X____,\n  X_X_X___,\n  XX_X____,\n  X_X_X___,\n",
                              "  XX_Q____,\n  X_X_X___,\n  XX_X____,\n  X_X_X___,\n"),
       "The pixel data of the following character\r\ndoes not contain enough bytes.\r\n\r\n"
       "Character (hexadecimal):\t0x41\r\nCharacter (decimal):\t65\r\nExpected number of "
       "bytes:\t6 bytes\r\nAvailable number of bytes:\t1 bytes",
       "  X_X_X___,\n  XX_Q____", 1},
      {"bad range", Replace(good, "   0x0061 /* first character */", "   0xZZ /* first character */"),
       "Error reading the GUI_FONT_PROP structures.", "   0xZZ", 6},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_FALSE(Read(k.text));
    // The specific message comes first, then the generic failure, and nothing else.
    ASSERT_EQ(g_errors.size(), 2u);
    EXPECT_EQ(g_errors[1], "Could not create font!");
    char where[80];
    // The position suffix uses CRLF even though the input text uses LF.
    std::snprintf(where, sizeof where, "\r\n\r\nError occured in:\r\nLine:\t%d\r\nColumn:\t%d",
                  lineOf(k.text, k.lineText), k.column);
    EXPECT_EQ(g_errors[0], k.message + where);
  }
}
