// SIF and XBF files read by parsers written here from the file layout alone (not from the
// writers or the XBF reader), compared with the font model: header fields, the range or
// offset table, every character's metrics and every pixel.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "font_formats.h"
#include "font_render.h"
#include "test_fonts.h"

namespace {

const FONT_WRITER_STAMPS kStamps = {"Jan 02 2026, 03:04:05", "Jan 02 2026 at 03:04:05"};

// Framed fonts count as 1 bpp; their frame is a second 1 bpp plane after the glyph rows.
int BitsOf(int type) {
  return type == FONT_TYPE_AA2 || type == FONT_TYPE_EXT_AA2   ? 2
         : type == FONT_TYPE_AA4 || type == FONT_TYPE_EXT_AA4 ? 4
                                                                : 1;
}
// Every type numbered FONT_TYPE_EXT or above is treated as extended.
bool IsExt(int type) { return type >= FONT_TYPE_EXT; }

// Little-endian reads that fail the test instead of reading past the end.
struct Reader {
  const std::string &b;
  bool ok = true;
  // Low byte first, so bytes 34 12 give 0x1234. A read past the end clears ok and gives 0.
  int U16(size_t at) {
    if (at + 2 > b.size()) return ok = false, 0;
    return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8;
  }
  // Two U16 reads, with the low half at at.
  uint32_t U32(size_t at) { return uint32_t(U16(at)) | uint32_t(U16(at + 2)) << 16; }
  // 0xFFFF reads as -1.
  int S16(size_t at) { return int16_t(U16(at)); }
  // Pixel x of a row starting at `at`, leftmost pixel in the most significant bits.
  int Pixel(size_t at, int x, int bits) {
    // For bits = 2 and x = 5, the pixel is in byte at + 1 at shift 8 - 2 - 2 = 4.
    size_t byte = at + size_t(x * bits / 8);
    if (byte >= b.size()) return ok = false, 0;
    int shift = 8 - bits - (x * bits % 8);
    return (uint8_t(b[byte]) >> shift) & ((1 << bits) - 1);
  }
};

// One character as text: "code w rows xpos ypos xdist" and its rows of pixel digits, '*'
// for a frame pixel of the framed type.
void Glyph(std::ostringstream &o, int code, int w, int rows, int xpos, int ypos, int xdist) {
  // Writes only the header line; Rows adds the pixel rows.
  char line[96];
  std::snprintf(line, sizeof line, "char %04X %d %d %d %d %d\n", code, w, rows, xpos, ypos,
                xdist);
  o << line;
}

// Rows lie bpl bytes apart. For FONT_TYPE_EXT_FRM the frame plane follows at row rows + y and is
// read at 1 bpp.
void Rows(std::ostringstream &o, Reader &r, size_t at, int type, int w, int rows) {
  const int bits = BitsOf(type), bpl = (w * bits + 7) / 8;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < w; ++x) {
      int v = r.Pixel(at + size_t(y * bpl), x, bits);
      if (type == FONT_TYPE_EXT_FRM && r.Pixel(at + size_t((rows + y) * bpl), x, 1)) {
        o << (v ? '?' : '*');  // a pixel cannot be glyph and frame at once
      } else {
        o << "0123456789ABCDEF"[v];
      }
    }
    o << '\n';
  }
}

// The header fields at 4..12 print in the same order in which FromModel prints the model's heights
// and baseline. They are followed by a range count at 14, (first, last) pairs from 16, one info
// record per code, and the pixel data.
std::string ParseSif(const std::string &file, int type) {
  std::ostringstream o;
  Reader r{file};
  EXPECT_EQ(file.substr(0, 4), "GUIP");
  o << "height " << r.U16(4) << ' ' << r.U16(6) << " baseline " << r.U16(8) << " heights "
    << r.U16(10) << ' ' << r.U16(12) << '\n';
  const int numRanges = r.U16(14);
  std::vector<int> codes;
  for (int i = 0; i < numRanges; ++i) {
    int first = r.U16(16 + 4 * size_t(i)), last = r.U16(18 + 4 * size_t(i));
    EXPECT_LE(first, last);
    if (!codes.empty()) {
      // Ranges ascend, with at least one missing code between them.
      EXPECT_GT(first, codes.back() + 1) << "ranges are maximal runs";
    }
    for (int c = first; c <= last; ++c) codes.push_back(c);
  }
  const size_t infoSize = IsExt(type) ? 16 : 12;
  // For 2 ranges and 3 codes of a standard type, info starts at 24 and pixel data at 24 + 3 * 12 =
  // 60.
  size_t info = 16 + 4 * size_t(numRanges), expectedOffset = info + infoSize * codes.size();
  const int height = r.U16(4);
  for (int code : codes) {
    int w, rows, xpos = 0, ypos = 0, xdist, bpl = 0;
    uint32_t offset;
    if (IsExt(type)) {
      w = r.U16(info), rows = r.U16(info + 2), xpos = r.S16(info + 4), ypos = r.S16(info + 6);
      xdist = r.U16(info + 8);
      EXPECT_EQ(r.U16(info + 10), 0) << "reserved";
      offset = r.U32(info + 12);
    } else {
      // Standard characters carry no height or position: each is font-height rows placed at 0, 0.
      w = r.U16(info), xdist = r.U16(info + 2), bpl = r.U16(info + 4), rows = height;
      EXPECT_EQ(bpl, (w * BitsOf(type) + 7) / 8);
      EXPECT_EQ(r.U16(info + 6), 0) << "reserved";
      offset = r.U32(info + 8);
    }
    EXPECT_EQ(offset, expectedOffset) << "character data back to back";
    Glyph(o, code, w, rows, xpos, ypos, xdist);
    Rows(o, r, offset, type, w, rows);
    // Each character's data is bpl * rows bytes, twice that for the framed type, with no gap.
    expectedOffset = offset + size_t((w * BitsOf(type) + 7) / 8 * rows) *
                                  (type == FONT_TYPE_EXT_FRM ? 2 : 1);
    info += infoSize;
  }
  EXPECT_EQ(expectedOffset, file.size()) << "nothing after the last character";
  EXPECT_TRUE(r.ok) << "a field lies past the end of the file";
  return o.str();
}

// XBF layout: "GUIX", the first and last code at 14 and 16, and a 6-byte (offset, size) entry per
// code from 18. The records follow, then a 4-byte tail of "XBF" plus the type number.
std::string ParseXbf(const std::string &file, int type) {
  std::ostringstream o;
  Reader r{file};
  EXPECT_EQ(file.substr(0, 4), "GUIX");
  EXPECT_EQ(file.substr(file.size() - 4, 3), "XBF");
  EXPECT_EQ(int(uint8_t(file.back())), type);
  o << "height " << r.U16(4) << ' ' << r.U16(6) << " baseline " << r.U16(8) << " heights "
    << r.U16(10) << ' ' << r.U16(12) << '\n';
  const int first = r.U16(14), last = r.U16(16), height = r.U16(4);
  size_t expectedOffset = 18 + 6 * size_t(last - first + 1);
  for (int code = first; code <= last; ++code) {
    const size_t entry = 18 + 6 * size_t(code - first);
    const uint32_t offset = r.U32(entry);
    const int size = r.U16(entry + 4);
    // Offset 0 marks a code without a record, and both the first and the last code must have one.
    if (offset == 0) {
      EXPECT_EQ(size, 0);
      EXPECT_NE(code, first);
      EXPECT_NE(code, last);
      continue;
    }
    EXPECT_EQ(offset, expectedOffset) << "records back to back";
    int w, rows, xpos = 0, ypos = 0, xdist, bpl;
    size_t pixels;
    if (IsExt(type)) {
      xdist = r.U16(offset), w = r.U16(offset + 2), rows = r.U16(offset + 4);
      xpos = r.S16(offset + 6), ypos = r.S16(offset + 8), bpl = r.U16(offset + 10);
      pixels = offset + 12;
    } else {
      // Standard records hold width and bpl only, and the advance equals the width.
      w = r.U16(offset), bpl = r.U16(offset + 2), rows = height, xdist = w;
      pixels = offset + 4;
    }
    EXPECT_EQ(bpl, (w * BitsOf(type) + 7) / 8);
    // size covers the record header (12 or 4 bytes) and one or two pixel planes.
    EXPECT_EQ(size_t(size), pixels - offset + size_t(bpl * rows) *
                                                  (type == FONT_TYPE_EXT_FRM ? 2 : 1));
    Glyph(o, code, w, rows, xpos, ypos, xdist);
    Rows(o, r, pixels, type, w, rows);
    expectedOffset = offset + size_t(size);
  }
  EXPECT_EQ(expectedOffset + 4, file.size()) << "only the type marker after the last record";
  EXPECT_TRUE(r.ok) << "a field lies past the end of the file";
  return o.str();
}

// The same text from the font model: every enabled code, magnified.
std::string FromModel(FONT_CONTEXT *font, int magX, int magY) {
  std::ostringstream o;
  const int height = font->height * magY;
  o << "height " << height << ' ' << height << " baseline " << FONT_GetBaseline(font)
    << " heights " << FONT_GetLowercaseHeight(font) << ' ' << FONT_GetCapitalHeight(font)
    << '\n';
  for (int code = 0; code < FONT_NUM_CODES; ++code) {
    const FONT_CHAR &c = font->chars[code];
    if (!c.enabled) continue;
    const int w = c.xSize * magX;
    // Extended characters use their own ySize when it is nonzero, otherwise the font height,
    // scaled by magY.
    const int rows = (IsExt(font->type) && c.ySize ? c.ySize : font->height) * magY;
    if (IsExt(font->type)) {
      // ypos is the distance from the font top to the glyph top, baseline - yTop, scaled.
      Glyph(o, code, w, rows, c.x0 * magX, (font->baseline - c.yTop) * magY, c.xDist * magX);
    } else {
      Glyph(o, code, w, rows, 0, 0, w);
    }
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < w; ++x) {
        // Integer division repeats each model pixel magX x magY times. A negative value prints
        // '*', as a frame pixel does in Rows.
        int v = FONT_GetPixel(font, uint16_t(code), x / magX, y / magY);
        o << (v < 0 ? '*' : "0123456789ABCDEF"[v]);
      }
      o << '\n';
    }
  }
  return o.str();
}

std::string Write(FONT_CONTEXT *font, int format, int magX, int magY) {
  FONT_SAVE_SETTINGS s;
  s.magX = magX;
  s.magY = magY;
  hostlib::TextOut out;
  // The writers take the magnification from the settings and must return 0.
  int r = format == FONT_FORMAT_SIF ? FONT_WriteSIF(font, s, out) : FONT_WriteXBF(font, s, out);
  EXPECT_EQ(r, 0);
  out.Flush();
  return out.String();
}

void CheckBothFormats(FONT_CONTEXT *font, int magX, int magY) {
  // Runs before the model text and both written files are produced from the font.
  FONT_PrepareSave(font);
  const std::string model = FromModel(font, magX, magY);
  EXPECT_EQ(ParseSif(Write(font, FONT_FORMAT_SIF, magX, magY), font->type), model) << "SIF";
  // Standard 2 and 4 bpp types are checked in SIF only.
  if (font->type != FONT_TYPE_AA2 && font->type != FONT_TYPE_AA4) {
    EXPECT_EQ(ParseXbf(Write(font, FONT_FORMAT_XBF, magX, magY), font->type), model) << "XBF";
  }
}

}  // namespace

TEST(BinaryFontLayout, EveryTypeReadsBackAsTheModel) {
  for (int type = 0; type < FONT_NUM_TYPES; ++type)
    for (auto [magX, magY] : {std::pair{1, 1}, std::pair{2, 3}}) {
      SCOPED_TRACE("type " + std::to_string(type) + " mag " + std::to_string(magX) + "x" +
                   std::to_string(magY));
      CheckBothFormats(MakeTestFont(type).get(), magX, magY);
    }
}

TEST(BinaryFontLayout, RenderedGlyphsReadBackAsTheModel) {
  const std::string path = DejaVuPath();
  if (path.empty()) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  for (int type = 0; type < FONT_NUM_TYPES; ++type) {
    SCOPED_TRACE("type " + std::to_string(type));
    FONT_LOGFONT lf{};
    std::snprintf(lf.faceName, sizeof lf.faceName, "DejaVu Sans");
    lf.height = 13;
    lf.weight = 400;
    auto font = FONT_CreateFromFile(path, 0, lf, type, FONT_ENC_UC16, FONT_AA_OS);
    ASSERT_TRUE(font);
    // Only 0x20..0x7E and 0xC0..0xC7 stay enabled.
    FONT_EnableRange(font.get(), 0, 0xFFFF, false);
    FONT_EnableRange(font.get(), 0x20, 0x7E, true);
    FONT_EnableRange(font.get(), 0xC0, 0xC7, true);
    CheckBothFormats(font.get(), 1, 1);
  }
}
