/*
 * Builds small in-memory fonts with known boxes and pixel patterns for the tests. It also offers
 * helpers that check the host for installed fonts, and that find or overwrite a table in the table
 * directory of a TrueType file. Both font builders go through the same steps for each code:
 * allocate the character, mark it existing and rendered, enable it and ink its pixels. Each
 * builder then ends with FONT_AssignAreas once every code is in place. DamageOutlines relies on
 * FindTable to locate the table it overwrites in its copy.
 */
#include "test_fonts.h"

#include "support/test_support.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// One row of kGlyphs. For extended types, x0, yTop and xDist are copied straight into the
// character. For standard types, xDist becomes the box width and the row count is the font height.
struct Glyph {
  int code, w, h, x0, yTop, xDist;
};

// Boxes of the extended characters (baseline 6 in a font of height 8).
const Glyph kGlyphs[] = {
    {0x20, 1, 1, 0, 1, 3}, {0x41, 5, 6, 0, 6, 6}, {0x61, 4, 4, 1, 4, 5},
    {0x65, 4, 5, 0, 5, 5}, {0xC4, 5, 8, 0, 8, 6}, {0xC5, 3, 7, -1, 6, 2},
};

}  // namespace

std::unique_ptr<FONT_CONTEXT> MakeTestFont(int type, int encoding) {
  std::unique_ptr<FONT_CONTEXT> font = FONT_New();
  font->type = type;
  font->encoding = encoding;
  font->height = 8;
  font->baseline = 6;
  // Only ISO 8859 fonts get areasFlag 0; UC16 and every other encoding get 1.
  font->areasFlag = encoding == FONT_ENC_ISO8859 ? 0 : 1;
  std::snprintf(font->logFont.faceName, sizeof font->logFont.faceName, "Test Sans");
  const bool ext = FONT_IsExtType(type);
  const int max = FONT_GetMaxPixel(type);
  for (const Glyph &g : kGlyphs) {
    uint16_t code = uint16_t(g.code);
    // Example for 'A': an extended type gets a 5 x 6 box, and a standard type gets 6 x 8, taken
    // from xDist and the cell height.
    int rows = ext ? g.h : font->height;
    int width = ext ? g.w : g.xDist;
    FONT_AllocChar(font.get(), code, width, rows);
    FONT_CHAR &c = font->chars[code];
    c.ySize = ext ? g.h : 0;
    c.x0 = ext ? g.x0 : 0;
    c.yTop = ext ? g.yTop : 0;
    c.xDist = ext ? g.xDist : 0;
    c.exists = c.rendered = 1;
    FONT_EnableChar(font.get(), code, true);
    // Space stays blank; it is allocated and enabled but never inked.
    if (code == 0x20) continue;
    // Standard 'a' keeps its bottom row (the baseline row measured from it) at 5; the
    // heights scan needs rows 2..4 inked for 'e' and 0..4 for 'A'.
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < width; ++x) {
        // These limits apply only to standard types. There, 'a' and 'e' are inked on rows 2..5
        // only, and no standard character is inked below row 6. Extended boxes keep every row.
        if (!ext && code == 0x61 && (y < 2 || y > 5)) continue;
        if (!ext && code == 0x65 && (y < 2 || y > 5)) continue;
        if (!ext && y > 6) continue;
        // Example for 'A' (65) at x 1, y 0 in a 1 bpp type (max 1): (3 + 0 + 65) % 2 = 0, so that
        // pixel stays blank.
        int v = (x * 3 + y * 5 + code) % (max + 1);
        if (x == 0) v = max;  // every row inked
        FONT_SetPixel(font.get(), code, x, y, v);
      }
    // Framed characters need their frame recomputed after the pixels are set.
    if (type == FONT_TYPE_EXT_FRM) FONT_UpdateFrame(font.get(), code);
    if (width > font->maxWidth) font->maxWidth = width;
  }
  // Runs once, after every code has been enabled.
  FONT_AssignAreas(font.get());
  FONT_AddLogLine(font.get(), "* Initial font height:  8");
  return font;
}

// Only the type and height are set here; encoding, baseline and every other field keep what
// FONT_New gave them. Every pixel of every box is 1.
std::unique_ptr<FONT_CONTEXT> MakeSolidFont(int height, int width, const std::vector<int> &codes) {
  std::unique_ptr<FONT_CONTEXT> font = FONT_New();
  font->type = FONT_TYPE_STD;
  font->height = height;
  for (int code : codes) {
    FONT_AllocChar(font.get(), uint16_t(code), width, height);
    FONT_CHAR &c = font->chars[code];
    c.exists = c.rendered = 1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) FONT_SetPixel(font.get(), uint16_t(code), x, y, 1);
    FONT_EnableChar(font.get(), uint16_t(code), true);
  }
  FONT_AssignAreas(font.get());
  return font;
}

// An empty string stands for "not installed"; callers test it with empty().
std::string DejaVuPath() {
  const char *path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  struct stat st;
  return stat(path, &st) == 0 ? path : "";
}

// A slant of 0 or more runs one fc-list query. A negative slant tries 100 and then 110, and
// returns true on the first hit.
bool FontconfigHasFace(const std::string &family, int weight, int slant) {
  for (int s : slant >= 0 ? std::vector<int>{slant} : std::vector<int>{100, 110}) {
    int status = 0;
    std::string out =
        testsupport::RunCommand("fc-list '" + family + ":weight=" + std::to_string(weight) +
                                    ":slant=" + std::to_string(s) + "' file 2>/dev/null",
                                &status);
    // A face counts as found only when fc-list exits with status 0 and prints at least one file.
    if (status == 0 && !out.empty()) return true;
  }
  return false;
}

// Reads the big-endian table directory. The table count is at byte 4, and 16-byte records start at
// byte 12, holding the tag, then the offset at +8 and the length at +12. Example: record 1 starts
// at 28, so its offset is read from 36.
bool FindTable(const std::string &ttf, const char *tag, size_t *offset, size_t *length) {
  auto u16 = [&](size_t at) { return unsigned(uint8_t(ttf[at])) << 8 | uint8_t(ttf[at + 1]); };
  auto u32 = [&](size_t at) { return size_t(u16(at)) << 16 | u16(at + 2); };
  if (ttf.size() < 12) return false;
  // The loop stops early when a record would run past the end of the data. This guards against a
  // table count larger than the file.
  for (unsigned i = 0, n = u16(4); i < n && 12 + 16 * (i + 1) <= ttf.size(); ++i)
    if (ttf.compare(12 + 16 * i, 4, tag) == 0) {
      *offset = u32(12 + 16 * i + 8);
      *length = u32(12 + 16 * i + 12);
      // Returns false when the table reaches past the end of the file, even though offset and
      // length were already written. Comparing the length with size minus offset cannot overflow.
      return *offset <= ttf.size() && *length <= ttf.size() - *offset;
    }
  return false;
}

std::string DamageOutlines(const std::string &ttf) {
  std::string bad = ttf;
  size_t at = 0, length = 0;
  // The replacement has the same length as the table, so the file size and every other offset stay
  // the same. Without an outline table, the copy comes back unchanged.
  if (FindTable(ttf, "glyf", &at, &length)) bad.replace(at, length, length, '\xFF');
  return bad;
}
