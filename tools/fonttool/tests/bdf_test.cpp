// The BDF reader against a BDF parser of the test's own: every corpus file imports, its C
// file compiles against GUI.h, and a harness built with it draws every glyph as the parser
// says (cropped to the ink box, placed by BBX and DWIDTH). Then the edge cases and damaged
// files.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "font_formats.h"
#include "support/test_support.h"
#include "test_fonts.h"

namespace {

const FONT_WRITER_STAMPS kStamps = {"Jan 02 2026, 03:04:05", "Jan 02 2026 at 03:04:05"};

// ---- the test's own parser: what the harness must print for each glyph ----

struct Glyph {
  // xSize and rows give the cropped ink box and xPos its left edge from the BBX origin. yPos is
  // its top row counted down from the font's top, and xDist is the DWIDTH advance.
  int xSize, rows, xPos, yPos, xDist;
  std::vector<std::string> pixels;  // rows of '0'/'1'
};

// Keyword values persist across lines and glyphs, so a glyph lacking DWIDTH or BBX reuses the
// previous glyph's. FONTBOUNDINGBOX "8 16 0 -4" gives height 16 and baseline 12.
std::map<int, Glyph> ParseBdf(const std::string &text, int *height) {
  std::istringstream in(text);
  std::string line, word;
  int baseline = 0, code = -1, dwidth = 0, w = 0, h = 0, x = 0, y = 0;
  std::map<int, Glyph> glyphs;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    l >> word;
    if (word == "FONTBOUNDINGBOX") {
      int fw, fx, fy;
      // Without a FONTBOUNDINGBOX line, *height keeps the caller's value.
      l >> fw >> *height >> fx >> fy;
      baseline = *height + fy;
    } else if (word == "ENCODING") {
      l >> code;
    } else if (word == "DWIDTH") {
      l >> dwidth;
    } else if (word == "BBX") {
      l >> w >> h >> x >> y;
    } else if (word == "BITMAP") {
      // Each hex digit holds four pixels, the leftmost in bit 8. Row "C3" in a 5-pixel glyph
      // lights pixels 0 and 1, since pixel 4 reads bit 8 of '3'.
      std::vector<std::string> ink(size_t(h), std::string(size_t(w), '0'));
      for (int r = 0; r < h && std::getline(in, line); ++r)
        for (int px = 0; px < w && size_t(px / 4) < line.size(); ++px) {
          int digit = std::stoi(line.substr(size_t(px / 4), 1), nullptr, 16);
          if (digit & (8 >> (px % 4))) ink[size_t(r)][size_t(px)] = '1';
        }
      // The rows are consumed before the code check, so a skipped glyph leaves no bitmap lines to
      // be read as keywords.
      if (code < 0 || code > 0xFFFF) continue;
      Glyph g;
      if (w == 0 || h == 0) {
        // An empty BBX becomes a blank 1 x 1 pixel at the left, on the row just above the
        // baseline.
        g = {1, 1, 0, baseline - 1, dwidth, {"0"}};
      } else {
        int top = h, bottom = -1, left = w, right = -1;
        for (int r = 0; r < h; ++r)
          for (int c = 0; c < w; ++c)
            if (ink[size_t(r)][size_t(c)] == '1') {
              top = std::min(top, r), bottom = std::max(bottom, r);
              left = std::min(left, c), right = std::max(right, c);
            }
        if (bottom < 0) top = bottom = left = right = 0;  // blank: the top-left pixel stays
        g.xSize = right - left + 1;
        g.rows = bottom - top + 1;
        g.xPos = x + left;
        // The BBX top lies baseline - (h + y) rows below the font top. For baseline 12, BBX 8 16 0
        // -4 and ink from row 3, this gives 12 - 12 + 3 = 3.
        g.yPos = baseline - (h + y) + top;
        g.xDist = dwidth;
        for (int r = top; r <= bottom; ++r)
          g.pixels.push_back(ink[size_t(r)].substr(size_t(left), size_t(g.xSize)));
      }
      // A repeated code replaces the earlier glyph, and the map keeps codes ascending for
      // Expected.
      glyphs[code] = g;
    }
  }
  return glyphs;
}

// Each glyph prints its code in hex, its box, position, advance and bytes per row ((xSize + 7) /
// 8), then its pixel rows; the harness output is compared against this text.
std::string Expected(const std::map<int, Glyph> &glyphs) {
  std::string out;
  char line[96];
  for (const auto &kv : glyphs) {
    const Glyph &g = kv.second;
    std::snprintf(line, sizeof line, "char %04X %d %d %d %d %d %d\n", kv.first, g.xSize, g.rows,
                  g.xPos, g.yPos, g.xDist, (g.xSize + 7) / 8);
    out += line;
    for (const std::string &r : g.pixels) out += r + "\n";
  }
  return out;
}

// Recurses into subfolders and skips dot entries. Sorting after each folder leaves the whole list
// in path order.
void FindBdf(const std::string &dir, std::vector<std::string> *files) {
  DIR *d = opendir(dir.c_str());
  if (!d) return;
  while (dirent *e = readdir(d)) {
    std::string name = e->d_name;
    if (name[0] == '.') continue;
    std::string path = dir + "/" + name;
    if (e->d_type == DT_DIR)
      FindBdf(path, files);
    else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bdf") == 0)
      files->push_back(path);
  }
  closedir(d);
  std::sort(files->begin(), files->end());
}

// Only the first match is replaced; s comes back unchanged when from is absent.
std::string ReplaceAllOnce(std::string s, const std::string &from, const std::string &to) {
  size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

std::vector<std::string> g_errors;  // what the last Read reported

// g_errors takes the messages collected while capture lived, so FirstError and the damaged-file
// checks see only this read's messages.
std::unique_ptr<FONT_CONTEXT> Read(const std::string &text) {
  FontErrors capture;
  std::unique_ptr<FONT_CONTEXT> font = FONT_ReadBDF(text);
  g_errors = capture.errors;
  return font;
}

std::string FirstError() { return g_errors.empty() ? "" : g_errors[0]; }

// count goes into CHARS without being checked against glyphs, and end replaces the closing ENDFONT
// line, so cases can build mismatched or unterminated files.
std::string Bdf(const std::string &box, const std::string &glyphs, int count,
                const std::string &end = "ENDFONT\n") {
  return "STARTFONT 2.1\nFONT test\nSIZE 16 75 75\nFONTBOUNDINGBOX " + box +
         "\nSTARTPROPERTIES 1\nCHARSET_REGISTRY \"ISO10646\"\nENDPROPERTIES\nCHARS " +
         std::to_string(count) + "\n" + glyphs + end;
}

// Each line in rows must end with a newline.
std::string Glyph1(int code, const std::string &bbx, const std::string &rows, int dwidth = 8) {
  return "STARTCHAR g\nENCODING " + std::to_string(code) + "\nSWIDTH 500 0\nDWIDTH " +
         std::to_string(dwidth) + " 0\nBBX " + bbx + "\nBITMAP\n" + rows + "ENDCHAR\n";
}

}  // namespace

TEST(BdfReader, CorpusCompilesAndDrawsLikeTheFiles) {
  std::vector<std::string> files;
  FindBdf(std::string(TESTDATA_DIR) + "/bdf", &files);
  if (files.empty()) GTEST_SKIP() << "no BDF corpus under " << TESTDATA_DIR << "/bdf";
  testsupport::TempDir tmp("glyphmold-bdf");
  const std::string dir = tmp.Path();
  for (const std::string &file : files) {
    SCOPED_TRACE(file);
    std::string text = testsupport::ReadFile(file);
    auto font = Read(text);
    ASSERT_TRUE(font) << FirstError();
    int height = 0;
    std::map<int, Glyph> glyphs = ParseBdf(text, &height);
    EXPECT_EQ(font->height, height);
    EXPECT_EQ(font->type, FONT_TYPE_EXT);
    if (glyphs.empty()) continue;  // only unencoded glyphs: nothing to save
    std::string base = file.substr(file.rfind('/') + 1);
    std::string path = dir + "/" + base.substr(0, base.size() - 4) + ".c";
    ASSERT_TRUE(FONT_SaveFont(font.get(), path, FONT_FORMAT_C, {}, kStamps));
    std::string exe = dir + "/decode";
    // Built with -Werror against GUI.h and the harness, with FONT_NAME set to FONT_GetFontName's
    // answer for that path, so any warning fails the test.
    std::string cmd = std::string(C_COMPILER) + " -O0 -std=c99 -pedantic -Wall -Wextra -Werror -I" +
                      GUI_INCLUDE_DIR + " -DFONT_NAME=" + FONT_GetFontName(font.get(), path) +
                      " '" + path + "' '" + SOURCE_DIR +
                      "/tools/fonttool/tests/harness/decode_font.c' -o '" + exe + "' 2>&1";
    int status = 0;
    std::string diagnostics = testsupport::RunCommand(cmd, &status);
    ASSERT_EQ(status, 0) << diagnostics;
    std::string out = testsupport::RunCommand("'" + exe + "'", &status);
    ASSERT_EQ(status, 0);
    // The harness's first output line is dropped before comparing.
    std::string body = out.substr(out.find('\n') + 1);
    std::string expected = Expected(glyphs);
    if (body != expected) {
      size_t at = 0;
      while (at < body.size() && at < expected.size() && body[at] == expected[at]) ++at;
      // On a mismatch, up to 200 bytes before the first differing byte and about 200 after are
      // shown from both texts.
      size_t from = at > 200 ? at - 200 : 0;
      ADD_FAILURE() << "drawn glyphs differ at byte " << at << ":\n"
                    << body.substr(from, 400) << "\nexpected:\n"
                    << expected.substr(from, 400);
    }
  }
  // The temporary folder is kept only when something failed.
  if (HasFailure()) tmp.Keep();
}

TEST(BdfReader, EdgeCases) {
  // Box 8 16 0 -4: height 16, baseline 12; ink in rows 3..12, columns 1..6 crops to 6 x 10.
  std::string rows;
  // Row 3 is 7E (columns 1..6) and rows 4..12 are 42 (columns 1 and 6), giving 10 ink rows. yTop 9
  // is baseline 12 minus the top row 3.
  for (int r = 0; r < 16; ++r) rows += r >= 3 && r <= 12 ? (r == 3 ? "7E\n" : "42\n") : "00\n";
  auto font = Read(Bdf("8 16 0 -4", Glyph1(0x41, "8 16 0 -4", rows), 1));
  ASSERT_TRUE(font) << FirstError();
  EXPECT_EQ(font->height, 16);
  EXPECT_EQ(font->baseline, 12);
  const FONT_CHAR &a = font->chars[0x41];
  EXPECT_EQ(a.xSize, 6);
  EXPECT_EQ(a.ySize, 10);
  EXPECT_EQ(a.x0, 1);
  EXPECT_EQ(a.yTop, 9);
  EXPECT_EQ(a.xDist, 8);
  EXPECT_TRUE(font->editLog.empty());
  // C3 in a 5-pixel-wide glyph: pixels 0 and 1 only; a token at the very end of the file.
  font = Read(Bdf("8 16 0 -4", Glyph1(0x42, "5 1 0 0", "C3\n"), 1, "ENDFONT"));
  ASSERT_TRUE(font) << FirstError();
  EXPECT_EQ(font->chars[0x42].xSize, 2);
  EXPECT_EQ(FONT_GetPixel(font.get(), 0x42, 1, 0), 1);
  // A blank glyph keeps a 1 x 1 box and its advance.
  font = Read(Bdf("8 16 0 -4", Glyph1(0x20, "0 0 0 0", "", 5), 1));
  ASSERT_TRUE(font);
  EXPECT_EQ(font->chars[0x20].xSize, 1);
  EXPECT_EQ(font->chars[0x20].xDist, 5);
  EXPECT_TRUE(font->chars[0x20].enabled);
  // Unencoded and out-of-range glyphs are skipped but counted; a second ENCODING wins.
  std::string twice =
      "STARTCHAR t\nENCODING 67\nENCODING 68\nDWIDTH 4 0\nBBX 1 1 0 0\nBITMAP\n80\n"
      "ENDCHAR\n";
  // Codes -1 and 70000 are dropped, and CHARS 3 still counts them. The last glyph's ENCODING 68
  // overrides its 67.
  font = Read(Bdf("8 16 0 -4",
                  Glyph1(-1, "1 1 0 0", "80\n") + Glyph1(70000, "1 1 0 0", "80\n") + twice, 3));
  ASSERT_TRUE(font) << FirstError();
  EXPECT_FALSE(font->chars[0x43].enabled);
  EXPECT_TRUE(font->chars[0x44].enabled);
  // Another character set is noted in the edit log; the codes stay as they are.
  font = Read(ReplaceAllOnce(Bdf("8 16 0 -4", Glyph1(0x41, "1 1 0 0", "80\n"), 1), "\"ISO10646\"",
                             "\"JISX0208.1983\""));
  ASSERT_TRUE(font);
  EXPECT_TRUE(font->chars[0x41].enabled);
  EXPECT_NE(font->editLog.find("* BDF character set JISX0208.1983: codes taken unchanged"),
            std::string::npos);
}

TEST(BdfReader, DamagedFilesFailWithAMessage) {
  // The one valid file that each damaged case edits in one spot.
  const std::string good = Bdf("8 16 0 -4", Glyph1(0x41, "2 2 0 0", "C0\n40\n"), 1);
  struct Case {
    const char *what;
    std::string text;
    const char *message;
  } cases[] = {
      {"tab between keyword and value", ReplaceAllOnce(good, "ENCODING 65", "ENCODING\t65"),
       "BITMAP before ENCODING, DWIDTH and BBX"},
      {"missing ENDFONT", Bdf("8 16 0 -4", Glyph1(0x41, "2 2 0 0", "C0\n40\n"), 1, ""),
       "ENDFONT expected"},
      {"negative BBX", ReplaceAllOnce(good, "BBX 2 2 0 0", "BBX -2 2 0 0"),
       "a BBX width or height is negative or above 1024"},
      {"huge BBX", ReplaceAllOnce(good, "BBX 2 2 0 0", "BBX 2 5000 0 0"),
       "a BBX width or height is negative or above 1024"},
      {"bad row", ReplaceAllOnce(good, "C0\n", "CG\n"), "a bitmap row is no hexadecimal number"},
      {"CHARS before the box", ReplaceAllOnce(good, "FONTBOUNDINGBOX", "XFONTBOUNDINGBOX"),
       "CHARS comes before FONTBOUNDINGBOX"},
      {"more CHARS than glyphs", ReplaceAllOnce(good, "CHARS 1", "CHARS 2"), "STARTCHAR expected"},
      {"empty", "", "the file ends before CHARS"},
  };
  // Each damaged file yields the reason first and the generic failure second, and nothing else.
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_FALSE(Read(k.text));
    ASSERT_EQ(g_errors.size(), 2u);
    EXPECT_NE(g_errors[0].find(k.message), std::string::npos) << FirstError();
    EXPECT_EQ(g_errors[1], "Could not create font!");
  }
  // Every truncation of a valid file ends cleanly, read or refused.
  for (size_t n = 0; n < good.size(); ++n) Read(good.substr(0, n));
}
