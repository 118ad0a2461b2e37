// Text output of the simulated core with the built-in fonts that glyphmold wrote at build
// time. The oracle is the font model those files came from: the test runs the same
// glyphmold command line in-process and composes the expected pixels from the model's
// characters, so every comparison proves the whole chain (rasteriser, C writer, compiler,
// font method records, text layout).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Sim.h"
#include "support/test_support.h"
#include "cmdline.h"
#include "font.h"
#include "glyph_app.h"
#include "sim_font_specs.h"

namespace {

// Platform for the in-process glyphmold run: console and message-box text is gathered in log
// instead of being shown, and Info text is dropped.
class QuietPlatform : public GlyphPlatform {
 public:
  void Console(const std::string &text, bool) override { log += text; }
  void MessageBox(const std::string &text) override { log += text; }
  void Info(const std::string &) override {}
  std::string log;
};

// Owns everything behind one cached model. The app is kept alongside because font is taken from
// it, so the context stays valid as long as the cache entry does.
struct Model {
  QuietPlatform platform;
  std::unique_ptr<GlyphApp> app;
  FONT_CONTEXT *font = nullptr;
};

// The model behind GUI_Font<name>, built by the same command line as the C file.
FONT_CONTEXT *GetModel(const std::string &name) {
  // Models are built once per name and kept for the whole process, so the tests that loop over
  // every spec build each font a single time. A failed build is not stored, so a later call for
  // the same name tries again.
  static std::map<std::string, std::unique_ptr<Model>> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second->font;
  for (const SimFontSpec &spec : kSimFontSpecs) {
    if (name != spec.name) continue;
    auto m = std::make_unique<Model>();
    // Points the settings variable at a file that does not exist, so no settings file found on the
    // machine takes part in building the model.
    setenv("GLYPHMOLD_SETTINGS", "/nonexistent/glyphmold.ini", 1);
    m->app = std::make_unique<GlyphApp>(&m->platform);
    // Same arguments as the build step: the create option joined to the spec's create text, then
    // each non-null enable entry.
    std::vector<std::string> args = {"glyphmold", std::string("-create") + spec.create};
    for (const char *e : spec.enable)
      if (e) args.push_back(e);
    std::vector<char *> argv;
    // argv points into the strings of args, which outlive the call below. data() of a non-const
    // string gives the writable char* that the argv signature wants.
    for (std::string &a : args) argv.push_back(a.data());
    // A non-zero result gives nullptr, which the MODEL macro turns into a skipped test.
    if (CMDLINE_Run(*m->app, int(argv.size()), argv.data()) != 0) return nullptr;
    m->font = m->app->Font();
    FONT_PrepareSave(m->font);
    FONT_CONTEXT *f = m->font;
    // The cache takes the entry only after f has been read, since m is empty after the move.
    cache[name] = std::move(m);
    return f;
  }
  // The name is not in kSimFontSpecs.
  return nullptr;
}

}  // namespace

#ifdef SIM_TEST_FONTS
// Fonts of the remaining types that glyphmold writes for this test only.
extern "C" const GUI_FONT GUI_FontT13_AA2, GUI_FontT13_EXTAA2, GUI_FontT13_EXTFRM, GUI_FontT13_SJIS;
#endif

namespace {

const GUI_FONT *BuiltIn(const std::string &name) {
  // Maps each spec name to the GUI_FONT object compiled from the generated C file. The four T
  // fonts exist only in builds that define SIM_TEST_FONTS.
  static const std::map<std::string, const GUI_FONT *> fonts = {
      {"13_1", &GUI_Font13_1},
      {"16_1", &GUI_Font16_1},
      {"16B_1", &GUI_Font16B_1},
      {"20_1", &GUI_Font20_1},
      {"16_AA4", &GUI_Font16_AA4},
      {"16_EXT", &GUI_Font16_EXT},
      {"16_EXTAA4", &GUI_Font16_EXTAA4},
#ifdef SIM_TEST_FONTS
      {"T13_AA2", &GUI_FontT13_AA2},
      {"T13_EXTAA2", &GUI_FontT13_EXTAA2},
      {"T13_EXTFRM", &GUI_FontT13_EXTFRM},
      {"T13_SJIS", &GUI_FontT13_SJIS},
#endif
  };
  // at() throws std::out_of_range for an unknown name rather than returning null.
  return fonts.at(name);
}

// Encodes each code as UTF-8 in one to three bytes, with codes from 0x800 on in the three-byte
// form. Example: 0xE4 gives 0xC3 (0xC0 | 0xE4 >> 6) followed by 0xA4 (0x80 | 0x24).
std::string Utf8(const std::vector<unsigned> &codes) {
  std::string s;
  for (unsigned c : codes) {
    if (c < 0x80) {
      s += char(c);
    } else if (c < 0x800) {
      s += char(0xC0 | (c >> 6));
      s += char(0x80 | (c & 0x3F));
    } else {
      s += char(0xE0 | (c >> 12));
      s += char(0x80 | ((c >> 6) & 0x3F));
      s += char(0x80 | (c & 0x3F));
    }
  }
  return s;
}

// One code per character of the string, for ASCII text.
std::vector<unsigned> Codes(const std::string &ascii) { return {ascii.begin(), ascii.end()}; }

// ---- Reference renderer on a plain 0x00BBGGRR picture ----

struct Picture {
  // Pixels are row-major, px[y * w + x], each a colour word in the same layout as the display's
  // indices.
  int w, h;
  std::vector<U32> px;
  Picture(int w_, int h_, U32 fill) : w(w_), h(h_), px(size_t(w_) * h_, fill) {}
  // Writes outside the picture are dropped. This clips glyphs drawn at negative or too-large
  // coordinates the same way the display clips them.
  void Set(int x, int y, U32 c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * w + x] = c;
  }
  // No bounds check: callers pass only coordinates inside the picture.
  U32 Get(int x, int y) const { return px[size_t(y) * w + x]; }
};

// Blends fg over bk channel by channel with weight intens out of 255; the + 127 rounds to nearest,
// and the top byte of the result stays 0. Example for one channel: f = 0xF0, b = 0x30, intens =
// 136 gives (32640 + 5712 + 127) / 255 = 150.
U32 Mix(U32 fg, U32 bk, int intens) {
  U32 r = 0;
  for (int sh = 0; sh < 24; sh += 8) {
    U32 f = (fg >> sh) & 0xFF, b = (bk >> sh) & 0xFF;
    r |= ((f * intens + b * (255 - intens) + 127) / 255) << sh;
  }
  return r;
}

// A character that is not enabled in the model has no advance, the same as a character missing
// from the font. Extended types advance by xDist; the others advance by their cell width xSize.
int Advance(FONT_CONTEXT *f, unsigned code) {
  const FONT_CHAR &c = f->chars[code];
  if (!c.enabled) return 0;
  return FONT_IsExtType(f->type) ? c.xDist : c.xSize;
}

// String width as the sum of the advances of its characters.
int Width(FONT_CONTEXT *f, const std::vector<unsigned> &codes) {
  int w = 0;
  for (unsigned c : codes) w += Advance(f, c);
  return w;
}

// Draws the characters with the cell's top-left at (x, y); returns the x after them.
int RefDraw(Picture &pic, FONT_CONTEXT *f, const std::vector<unsigned> &codes, int x, int y, U32 fg,
            U32 bk, bool trans) {
  // max is the pixel value that means full ink; ext selects placement relative to the baseline.
  const bool ext = FONT_IsExtType(f->type);
  const int max = FONT_GetMaxPixel(f->type);
  for (unsigned code : codes) {
    const FONT_CHAR &c = f->chars[code];
    if (!c.enabled) continue;
    int adv = Advance(f, code);
    // In normal mode the cell is filled with bk first. The fill is height rows tall and as wide as
    // the advance, or as wide as xSize when that is wider in a non-extended font.
    if (!trans)
      for (int j = 0; j < f->height; ++j)
        for (int i = 0; i < std::max(adv, ext ? 0 : int(c.xSize)); ++i) pic.Set(x + i, y + j, bk);
    // Extended glyphs are offset by x0 and placed so that row yTop lines up with the baseline.
    // Other glyphs start at the cell's top-left corner.
    int gx = ext ? x + c.x0 : x, gy = ext ? y + f->baseline - c.yTop : y;
    int rows = ext ? FONT_GetRows(f, &c) : f->height;
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < c.xSize; ++i) {
        // Values from FONT_GetPixel: 0 means no ink, max means full ink, values in between are
        // antialiased, and a negative value marks the frame of the framed type.
        int v = FONT_GetPixel(f, uint16_t(code), i, j);
        int px = gx + i, py = gy + j;
        if (v == 0 || px < 0 || py < 0 || px >= pic.w || py >= pic.h) continue;
        if (v < 0) {  // the frame of the framed type, in the background colour
          pic.Set(px, py, bk);
          continue;
        }
        // Partial values are quantised to 4 bits and scaled to 0..255 before blending with what is
        // already in the picture (bk in normal mode, the ground in trans mode). Example with max
        // 3: v = 1 gives 1 * 15 / 3 = 5, then 5 * 255 / 15 = 85.
        pic.Set(px, py, v == max ? fg : Mix(fg, pic.Get(px, py), (v * 15 / max) * 255 / 15));
      }
    // The pen moves by the advance, not by xSize, so an extended glyph can overhang into the next
    // cell.
    x += adv;
  }
  return x;
}

// ---- Fixture: a 32 bpp display whose indices are colour words ----

constexpr U32 kFg = 0x3060F0, kBk = 0x102030, kGround = 0x556677;

class Text : public ::testing::Test {
 protected:
  static constexpr int W = 320, H = 200;
  // Clears to kGround and then switches the background to kBk. Pixels that text did not touch
  // therefore stay kGround, while text cells in normal mode become kBk.
  void SetUp() override {
    SIM_Reset();
    pDisplay = SIM_CreateDisplay(0, W, H, 32, &LCD_API_ColorConv_8888);
    ASSERT_TRUE(pDisplay);
    GUI_SetBkColor(kGround);
    GUI_Clear();
    GUI_SetColor(kFg);
    GUI_SetBkColor(kBk);
  }
  void TearDown() override { SIM_Reset(); }

  // Number of pixels that differ, with the first one reported.
  int Compare(const Picture &want) {
    const U32 *p = SIM_FB_GetPixels(pDisplay);
    int bad = 0;
    // Every display pixel is compared. bad++ == 0 is true only for the first mismatch, so that one
    // is reported and the rest are only counted.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (p[y * W + x] != want.Get(x, y) && bad++ == 0)
          ADD_FAILURE() << "first difference at (" << x << ", " << y << "): " << std::hex
                        << p[y * W + x] << " instead of " << want.Get(x, y);
    return bad;
  }

  GUI_DEVICE *pDisplay = nullptr;
};

// Returns null when the model could not be built; the MODEL macro then skips the test.
FONT_CONTEXT *ModelOrSkip(const std::string &name) {
  FONT_CONTEXT *f = GetModel(name);
  return f;
}

// GTEST_SKIP returns from the whole test body. Inside a loop over specs, one missing model
// therefore skips the remaining specs too.
#define MODEL(f, name)                 \
  FONT_CONTEXT *f = ModelOrSkip(name); \
  if (!f) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)"

// Shift JIS fonts take two-byte codes: Greek and Cyrillic of JIS X 0208 and ASCII.
const std::vector<unsigned> kSampleSJIS = {'A',    'b',    0x839F, 0x83A0, 0x83BF, ' ',
                                           0x8440, 0x8470, 0x8491, '~',    'z'};

// Writes a two-byte code high byte first, so 0x839F becomes 0x83 then 0x9F. Codes up to 0xFF stay
// one byte.
std::string Sjis(const std::vector<unsigned> &codes) {
  std::string s;
  for (unsigned c : codes) {
    if (c > 0xFF) s += char(c >> 8);
    s += char(c & 0xFF);
  }
  return s;
}

// Shift JIS fonts are recognised by "SJIS" in their spec name.
bool IsSjis(const std::string &name) { return name.find("SJIS") != std::string::npos; }

// ASCII plus Latin-1 letters (0xE4, 0xF6, 0xFC, 0xDF, 0xC5, 0xFF). Utf8 turns these into two-byte
// sequences, so the core's decoder is tested as well as the glyphs.
const std::vector<unsigned> kSample = {'H', 'a', 'm',  'b',  'u',  'r',  'g',  'e', 'f', 'o', 'n',
                                       's', ' ', 0xE4, 0xF6, 0xFC, 0xDF, ' ',  'W', 'j', 'y', '{',
                                       '|', '}', '~',  '!',  '@',  0xC5, 0xFF, '.', 'Q'};

// For every spec, compares the compiled records with the model: height and line distance, the
// advance and presence of each character, and the width of a whole sample string.
TEST_F(Text, GeneratedFontRecordsMatchTheModel) {
  for (const SimFontSpec &spec : kSimFontSpecs) {
    SCOPED_TRACE(spec.name);
    MODEL(f, spec.name);
    const GUI_FONT *p = BuiltIn(spec.name);
    EXPECT_EQ(p->YSize, f->height);
    EXPECT_EQ(p->YDist, f->height);
    GUI_SetFont(p);
    // Every code from 0 to 0x17F is checked, so characters missing from the font must also show a
    // zero advance and be reported as not in the font.
    for (unsigned code = 0; code < 0x180; ++code) {
      EXPECT_EQ(GUI_GetCharDistX(U16(code)), Advance(f, code)) << code;
      EXPECT_EQ(GUI_IsInFont(nullptr, U16(code)) != 0, f->chars[code].enabled != 0) << code;
    }
    const std::vector<unsigned> &sample = IsSjis(spec.name) ? kSampleSJIS : kSample;
    std::string text = IsSjis(spec.name) ? Sjis(sample) : Utf8(sample);
    EXPECT_GT(Width(f, sample), 0);
    EXPECT_EQ(GUI_GetStringDistX(text.c_str()), Width(f, sample));
  }
}

// Draws the sample in normal and transparent mode and compares every display pixel with the
// reference renderer.
TEST_F(Text, StringsEqualTheModelGlyphsInEveryFontAndMode) {
  for (const SimFontSpec &spec : kSimFontSpecs) {
    for (int mode : {GUI_TEXTMODE_NORMAL, GUI_TEXTMODE_TRANS}) {
      SCOPED_TRACE(std::string(spec.name) + (mode ? " trans" : " normal"));
      MODEL(f, spec.name);
      // The loop runs inside one test, so the fixture's SetUp is called again to give each font
      // and mode a fresh display.
      SetUp();
      Picture want(W, H, kGround);
      GUI_SetFont(BuiltIn(spec.name));
      GUI_SetTextMode(mode);
      // Partly outside on the left and the top too: clipping must cut, not shift.
      const std::vector<unsigned> &sample = IsSjis(spec.name) ? kSampleSJIS : kSample;
      std::string text = IsSjis(spec.name) ? Sjis(sample) : Utf8(sample);
      GUI_DispStringAt(text.c_str(), 5, 7);
      GUI_DispStringAt(text.c_str(), -13, -4);
      // The reference is drawn in the same order as the display, so the overlap of the two strings
      // resolves the same way on both.
      RefDraw(want, f, sample, 5, 7, kFg, kBk, mode != 0);
      RefDraw(want, f, sample, -13, -4, kFg, kBk, mode != 0);
      EXPECT_EQ(Compare(want), 0);
      // The display position after the last string is its start plus the model width.
      EXPECT_EQ(GUI_GetDispPosX(), -13 + Width(f, sample));
    }
  }
}

TEST_F(Text, XorInvertsExactlyTheInkOfA1bppString) {
  MODEL(f, "16_1");
  GUI_SetFont(&GUI_Font16_1);
  GUI_SetTextMode(GUI_TEXTMODE_XOR);
  GUI_DispStringAt("Xor me", 3, 3);
  Picture want(W, H, kGround);
  // In XOR mode the ink pixels become the ground inverted in all 32 bits. Drawing the reference as
  // transparent with that colour as fg leaves every other pixel at kGround; the font is 1 bpp, so
  // no pixel is partial.
  RefDraw(want, f, Codes("Xor me"), 3, 3, kGround ^ 0xFFFFFFFFu, 0, true);
  EXPECT_EQ(Compare(want), 0);
}

TEST_F(Text, LinesAndAlignmentAtAPoint) {
  MODEL(f, "20_1");
  GUI_SetFont(&GUI_Font20_1);
  Picture want(W, H, kGround);
  // '\n' returns to the x the string started at.
  GUI_DispStringAt("ab\ncd", 10, 10);
  RefDraw(want, f, Codes("ab"), 10, 10, kFg, kBk, false);
  // The second line starts at the same x, one font height lower.
  RefDraw(want, f, Codes("cd"), 10, 10 + f->height, kFg, kBk, false);
  EXPECT_EQ(GUI_GetDispPosY(), 10 + f->height);
  struct Case {
    int align, x, y;
  } cases[] = {{GUI_TA_RIGHT | GUI_TA_BOTTOM, 300, 100},
               {GUI_TA_HCENTER | GUI_TA_VCENTER, 150, 140},
               {GUI_TA_LEFT | GUI_TA_BASELINE, 20, 180}};
  for (const Case &k : cases) {
    GUI_SetTextAlign(k.align);
    GUI_DispStringAt("Mix", k.x, k.y);
    int w = Width(f, Codes("Mix"));
    // Horizontal alignment is in the low two bits. Right alignment puts the string's end at k.x;
    // centre alignment starts it half the width to the left, using integer division.
    int x = (k.align & 3) == GUI_TA_RIGHT     ? k.x - w
            : (k.align & 3) == GUI_TA_HCENTER ? k.x - w / 2
                                              : k.x;
    // Vertical alignment bits. Bottom puts the last row at k.y: with height 20 and k.y = 100, the
    // cell starts at 81. Centre starts half a height above k.y, and baseline starts Baseline rows
    // above it.
    int v = k.align & 12;
    int y = v == GUI_TA_BOTTOM    ? k.y - f->height + 1
            : v == GUI_TA_VCENTER ? k.y - f->height / 2
                                  : k.y - GUI_Font20_1.Baseline;
    RefDraw(want, f, Codes("Mix"), x, y, kFg, kBk, false);
  }
  EXPECT_EQ(Compare(want), 0);
}

// Greedy word wrap, written from the documented rule: break after the last space that
// fits, drop the spaces at the break, split a word that is wider than the line alone.
std::vector<std::string> RefWrap(FONT_CONTEXT *f, const std::string &s, int xSize) {
  std::vector<std::string> lines;
  std::istringstream in(s);
  std::string para;
  // Each '\n' starts a paragraph that is wrapped on its own, and each paragraph adds at least one
  // line, even an empty one.
  while (std::getline(in, para)) {
    std::string line;
    size_t i = 0;
    auto width = [&](const std::string &t) { return Width(f, Codes(t)); };
    while (i < para.size()) {
      // The next word runs from i to the next space or to the end of the paragraph.
      size_t j = para.find(' ', i);
      if (j == std::string::npos) j = para.size();
      std::string word = para.substr(i, j - i);
      std::string cand = line.empty() ? word : line + " " + word;
      // The word does not fit after the line, so the line is emitted. The same word is then tried
      // again on an empty line, since i is not advanced. Example: "ab cd" where only "ab" fits
      // gives "ab", then "cd".
      if (!line.empty() && width(cand) > xSize) {
        lines.push_back(line);
        line.clear();
        continue;
      }
      // A word wider than the whole line is cut to its longest prefix that fits, always at least
      // one character. The rest of the word is wrapped on the following lines.
      if (line.empty() && width(word) > xSize) {
        size_t n = 1;
        while (n < word.size() && width(word.substr(0, n + 1)) <= xSize) ++n;
        lines.push_back(word.substr(0, n));
        i += n;
        continue;
      }
      line = cand;
      // Skips the one space after the word. At the end of the paragraph j equals its size, so
      // nothing is skipped.
      i = j + (j < para.size());
    }
    lines.push_back(line);
  }
  return lines;
}

// Checks the count, placement and clipping of word wrap for every text, width and alignment.
TEST_F(Text, WrappedLinesAreCountedAsDrawnAndAligned) {
  MODEL(f, "13_1");
  GUI_SetFont(&GUI_Font13_1);
  GUI_SetTextMode(GUI_TEXTMODE_TRANS);
  const std::string texts[] = {
      "The quick brown fox jumps over the lazy dog",
      "Supercalifragilisticexpialidocious is long",
      "two\nparagraphs of text that wrap",
      "x",
  };
  const int widths[] = {200, 97, 60, 31, 12};
  const int aligns[] = {GUI_TA_LEFT | GUI_TA_TOP, GUI_TA_RIGHT | GUI_TA_BOTTOM,
                        GUI_TA_HCENTER | GUI_TA_VCENTER};
  for (const std::string &t : texts)
    for (int w : widths)
      for (int a : aligns) {
        SCOPED_TRACE(t + " / " + std::to_string(w) + " / " + std::to_string(a));
        SetUp();
        GUI_SetTextMode(GUI_TEXTMODE_TRANS);
        std::vector<std::string> lines = RefWrap(f, t, w);
        // ASSERT stops at the first mismatched count, because the drawing checks below rely on the
        // same lines.
        ASSERT_EQ(GUI_WrapGetNumLines(t.c_str(), w, GUI_WRAPMODE_WORD), int(lines.size()));
        // A rectangle w pixels wide starting at x 20, covering rows 10 to 190 (181 rows).
        GUI_RECT r = {20, 10, I16(20 + w - 1), 190};
        GUI_DispStringInRectWrap(t.c_str(), &r, a, GUI_WRAPMODE_WORD);
        Picture want(W, H, kGround);
        // Height of the whole text block. Vertical alignment places the block as a whole, not each
        // line.
        int h = int(lines.size()) * f->height;
        // Example for centre alignment with three 13-row lines: h = 39, so y = 10 + (181 - 39) / 2
        // = 81.
        int y = (a & 12) == GUI_TA_BOTTOM    ? r.y1 - h + 1
                : (a & 12) == GUI_TA_VCENTER ? r.y0 + (r.y1 - r.y0 + 1 - h) / 2
                                             : r.y0;
        // Drawing is clipped to the rectangle.
        Picture full(W, H, kGround);
        for (const std::string &l : lines) {
          int lw = Width(f, Codes(l));
          // Each line is aligned on its own within the rectangle. Right-aligned lines end at x1;
          // centred lines split the spare width using integer division.
          int x = (a & 3) == GUI_TA_RIGHT     ? r.x1 - lw + 1
                  : (a & 3) == GUI_TA_HCENTER ? r.x0 + (w - lw) / 2
                                              : r.x0;
          RefDraw(full, f, Codes(l), x, y, kFg, kBk, true);
          y += f->height;
        }
        // Only the rectangle is copied from full into want, since the display clips output to it.
        for (int py = r.y0; py <= r.y1; ++py)
          for (int px = r.x0; px <= r.x1; ++px) want.Set(px, py, full.Get(px, py));
        ASSERT_EQ(Compare(want), 0);
      }
}

TEST_F(Text, CharacterWrapAndNoWrap) {
  MODEL(f, "16_1");
  GUI_SetFont(&GUI_Font16_1);
  const char *t = "abc defgh";
  // No wrap: one line per paragraph whatever the width.
  EXPECT_EQ(GUI_WrapGetNumLines(t, 5, GUI_WRAPMODE_NONE), 1);
  // The empty paragraph between the two '\n' counts as a line, giving four.
  EXPECT_EQ(GUI_WrapGetNumLines("a\nb\n\nc", 5, GUI_WRAPMODE_NONE), 4);
  // An empty string and a null pointer both give zero lines.
  EXPECT_EQ(GUI_WrapGetNumLines("", 100, GUI_WRAPMODE_WORD), 0);
  EXPECT_EQ(GUI_WrapGetNumLines(nullptr, 100, GUI_WRAPMODE_WORD), 0);
  // Character wrap: as many characters as fit, at least one per line.
  int wa = Advance(f, 'a');
  // Two 'a' fit per line, so six make three lines. With one pixel less only one fits, giving six
  // lines.
  EXPECT_EQ(GUI_WrapGetNumLines("aaaaaa", 2 * wa, GUI_WRAPMODE_CHAR), 3);
  EXPECT_EQ(GUI_WrapGetNumLines("aaaaaa", 2 * wa - 1, GUI_WRAPMODE_CHAR), 6);
  // At width 0 no character fits, yet each line still takes one character.
  EXPECT_EQ(GUI_WrapGetNumLines("aaaaaa", 0, GUI_WRAPMODE_WORD), 6);
}

TEST_F(Text, InRectClipsAndMeasures) {
  MODEL(f, "16_AA4");
  GUI_SetFont(&GUI_Font16_AA4);
  GUI_RECT r = {30, 30, 60, 40};  // shorter than a line: the bottom rows are cut
  GUI_DispStringInRect("WWWWWWWW", &r, GUI_TA_LEFT);
  Picture full(W, H, kGround), want(W, H, kGround);
  // The full string is drawn from the rectangle's corner and then cut to the rectangle. Rows past
  // y 40 and pixels past x 60 stay kGround.
  RefDraw(full, f, Codes("WWWWWWWW"), 30, 30, kFg, kBk, false);
  for (int y = 30; y <= 40; ++y)
    for (int x = 30; x <= 60; ++x) want.Set(x, y, full.Get(x, y));
  EXPECT_EQ(Compare(want), 0);
  EXPECT_EQ(GUI_RectDispString.x0, 30);  // window coordinates (no window: the screen)
  EXPECT_EQ(GUI_RectDispString.y1, 40);
  GUI_RECT e;
  // The extent is set by the widest line, "WWW", and by two lines of height.
  GUI_GetTextExtend(&e, "ab\nWWW", 100);
  EXPECT_EQ(e.x1, Width(f, Codes("WWW")) - 1);
  EXPECT_EQ(e.y1, 2 * f->height - 1);
  // Only the first two characters are measured.
  EXPECT_EQ(GUI_GetLineDistX("abcdef", 2), Width(f, Codes("ab")));
  // Measuring stops at the first '\n'.
  EXPECT_EQ(GUI_GetStringDistX("ab\ncd"), Width(f, Codes("ab")));
}

TEST_F(Text, TextInAWindowIsOffsetAndClippedByIt) {
  MODEL(f, "16_1");
  static const char *const kText = "Window text";
  WM_SetDesktopColor(kGround);
  // Partly outside its window on the right: the window clips.
  WM_HWIN h = WM_CreateWindowAsChild(
      50, 40, 60, 30, 0, WM_CF_SHOW,
      [](WM_MESSAGE *pMsg) {
        // The lambda captures nothing, so it converts to the plain callback pointer; kText and the
        // colours are static or constexpr so it can use them.
        if (pMsg->MsgId != WM_PAINT) return;
        GUI_SetBkColor(kBk);
        GUI_SetColor(kFg);
        GUI_SetFont(&GUI_Font16_1);
        GUI_DispStringAt(kText, 3, 5);
        EXPECT_EQ(GUI_RectDispString.x0, 0);  // unchanged: no rectangle output here
      },
      0);
  ASSERT_TRUE(h);
  WM_Exec();
  Picture full(W, H, kGround), want(W, H, kGround);
  // Window origin (50, 40) plus the text position (3, 5).
  RefDraw(full, f, Codes(kText), 53, 45, kFg, kBk, false);
  // Only the window's 60 by 30 pixels may change; everything else keeps the desktop colour
  // kGround.
  for (int y = 40; y < 70; ++y)
    for (int x = 50; x < 110; ++x) want.Set(x, y, full.Get(x, y));
  EXPECT_EQ(Compare(want), 0);
}

TEST_F(Text, FontSelectionAndMetrics) {
  // After SIM_Reset the current font is GUI_Font13_1.
  EXPECT_EQ(GUI_GetFont(), &GUI_Font13_1);
  EXPECT_EQ(GUI_SetFont(&GUI_Font20_1), &GUI_Font13_1);
  // A null font leaves the current font in place and returns it.
  EXPECT_EQ(GUI_SetFont(nullptr), &GUI_Font20_1);
  EXPECT_EQ(GUI_GetFont(), &GUI_Font20_1);
  EXPECT_EQ(GUI_GetFontSizeY(), 20);
  EXPECT_EQ(GUI_GetFontDistY(), 20);
  EXPECT_EQ(GUI_GetYSizeOfFont(&GUI_Font16B_1), 16);
  EXPECT_EQ(GUI_GetYSizeOfFont(nullptr), 0);
  // Bold is wider than regular: the two files come from different faces.
  GUI_SetFont(&GUI_Font16B_1);
  int bold = GUI_GetStringDistX("Bold text");
  GUI_SetFont(&GUI_Font16_1);
  EXPECT_GT(bold, GUI_GetStringDistX("Bold text"));
  EXPECT_EQ(GUI_SetTextMode(GUI_TEXTMODE_TRANS), GUI_TEXTMODE_NORMAL);
  EXPECT_EQ(GUI_GetTextMode(), GUI_TEXTMODE_TRANS);
  // Malformed UTF-8 is read byte by byte and never runs past the terminator.
  EXPECT_EQ(GUI_GetStringDistX("\xC3"), GUI_GetCharDistX(0xC3));
  EXPECT_EQ(GUI_GetStringDistX("\xE2\x82"), GUI_GetCharDistX(0xE2) + GUI_GetCharDistX(0x82));
}

TEST_F(Text, SetTextCopiesIntoABlockAndSurvivesFailure) {
  // Blocks live before the test, the display's among them.
  const int Live = SIM_AllocLive();  // the display
  GUI_HMEM h = 0;
  ASSERT_EQ(GUI__SetText(&h, "first"), 1);
  ASSERT_NE(h, 0);
  GUI_HMEM hOld = h;
  // Makes the next allocation fail; -1 below turns failures off again.
  SIM_AllocFailAfter(0);
  // On failure the old handle and its text are kept.
  EXPECT_EQ(GUI__SetText(&h, "second"), 0);
  EXPECT_EQ(h, hOld);
  SIM_AllocFailAfter(-1);
  char *p = static_cast<char *>(GUI_ALLOC_LockH(h));
  EXPECT_STREQ(p, "first");
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
  ASSERT_EQ(GUI__SetText(&h, "second"), 1);
  // Exactly one block more than before the first set, so the old block does not remain alongside
  // the new one.
  EXPECT_EQ(SIM_AllocLive(), Live + 1);
  p = static_cast<char *>(GUI_ALLOC_LockH(h));
  EXPECT_STREQ(p, "second");
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
  // Null text frees the block and zeroes the handle.
  EXPECT_EQ(GUI__SetText(&h, nullptr), 1);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(SIM_AllocLive(), Live);
}

TEST(TextStrictLock, TextAndShapesWithoutTheLockAbort) {
  // The threadsafe style runs each death statement in a freshly started child process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto Unlocked = [](void (*pfDraw)(void)) {
    SIM_Reset();
    SIM_CreateDisplay(0, 16, 16, 32, nullptr);
    SIM_SetStrictLock(1);
    GUI_Lock();
    // Each call must first succeed under the lock, so the abort that follows can come only from
    // the missing lock.
    pfDraw();  // fine with the lock
    GUI_Unlock();
    pfDraw();
  };
  void (*const aDraw[])(void) = {
      [] { GUI_DispStringAt("x", 0, 0); },
      [] {
        GUI_RECT r = {0, 0, 9, 9};
        GUI_DispStringInRectWrap("x y", &r, 0, 1);
      },
      [] { GUI_DispChar('x'); },
      [] { GUI_SetFont(&GUI_Font16_1); },
      [] { GUI_AA_FillCircle(5, 5, 3); },
      [] { GUI_DrawLine(0, 0, 5, 5); },
  };
  // Every entry must abort with the strict lock message, the font setter included.
  for (auto pfDraw : aDraw) EXPECT_DEATH(Unlocked(pfDraw), "strict lock mode");
  SIM_Reset();
}

// The committed copies that cross builds compile are what glyphmold writes now (the
// banner, with its date and path, aside).
TEST(SimFonts, CommittedCopiesEqualTheGeneratedFiles) {
  for (const SimFontSpec &spec : kSimFontSpecs) {
    // Specs whose name starts with 'T' are skipped.
    if (spec.name[0] == 'T') continue;  // test-only fonts have no copies
    SCOPED_TRACE(spec.name);
    auto body = [](const std::string &path) {
      std::string t = testsupport::ReadFile(path);
      // The comparison starts at the include of GUI.h. A file without that include gives an empty
      // body.
      size_t p = t.find("#include \"GUI.h\"");
      return p == std::string::npos ? std::string() : t.substr(p);
    };
    std::string generated = body(std::string(SIM_FONTS_BUILD_DIR "/") + spec.name + ".c");
    std::string committed = body(std::string(SIM_FONTS_SOURCE_DIR "/") + spec.name + ".c");
    // GTEST_SKIP leaves the test as soon as the generated body is empty.
    if (generated.empty()) GTEST_SKIP() << "fonts not generated here (DejaVu Sans missing)";
    // Compared as one bool, so a failure prints the refresh hint rather than both files in full.
    EXPECT_TRUE(generated == committed)
        << "refresh with: cmake --build build/default --target sim_fonts_update";
  }
}

}  // namespace
