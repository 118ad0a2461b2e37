// The RLE streams as text: runs, literal blocks, chunking, row crossing and the end line,
// with the expected lines written out by hand from the stream rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rle_encoder.h"
#include "test_images.h"

namespace {

// Lays the indices out row by row in a 16-colour image: entry i lands at x = i % xSize, y = i /
// xSize, so with xSize 4 entry 5 is pixel (1,1). Pixels past the end of the vector are not set.
BitmapPtr IndexRow(int xSize, int ySize, const std::vector<int> &indices) {
  BitmapPtr p(CvtBitmap_Create(xSize, ySize, 16));
  for (size_t i = 0; i < indices.size(); ++i) {
    CvtBitmap_SetPixel(p.get(), int(i % size_t(xSize)), int(i / size_t(xSize)),
                       uint32_t(indices[i]));
  }
  return p;
}

// One-row image made with 0 colours, the argument the true-colour test images use; colour i
// becomes pixel (i,0).
BitmapPtr ColorRow(const std::vector<uint32_t> &colors) {
  BitmapPtr p(CvtBitmap_Create(int(colors.size()), 1, 0));
  for (size_t i = 0; i < colors.size(); ++i) CvtBitmap_SetPixel(p.get(), int(i), 0, colors[i]);
  return p;
}

// Returns the written text and, when pBytes is given, stores Rle_Encode's return value there. The
// braces end the OutChannel before text.String() is read, so anything it writes when destroyed is
// in the result.
std::string Encode(const CVT_BITMAP *p, RLE_LAYOUT layout, int64_t *pBytes = nullptr) {
  hostlib::TextOut text;
  {
    OutChannel out(text);
    int64_t bytes = Rle_Encode(out, p, layout);
    if (pBytes) *pBytes = bytes;
  }
  return text.String();
}

struct RleCase {
  const char *what;
  BitmapPtr image;
  RLE_LAYOUT layout;
  std::string expected;
};

// The byte total on each end line leaves out the closing 0: the 10x10 case writes 100, 0x00 and 0
// but reports 2 bytes.
TEST(RleEncoder, StreamsMatchTheStreamRules) {
  std::vector<RleCase> cases;
  cases.push_back({"single colour 10x10", IndexRow(10, 10, std::vector<int>(100, 0)),
                   RLE_LAYOUT_RLE8,
                   "  /* RLE: 100 Pixels @ 000,000 */ 100, 0x00, \r\n"
                   "  0\r\n};  // 2 bytes for 100 pixels\r\n\r\n"});
  // Three equal pixels in the middle stay in the literal block: 0, 6 and six values make 8 bytes.
  cases.push_back({"run of three inside a literal stretch", IndexRow(6, 1, {1, 2, 3, 3, 3, 4}),
                   RLE_LAYOUT_RLE8,
                   "  /* ABS: 006 Pixels @ 000,000 */ 0, 6, 0x01, 0x02, 0x03, 0x03, 0x03, 0x04, \r\n"
                   "  0\r\n};  // 8 bytes for 6 pixels\r\n\r\n"});
  cases.push_back({"run of four, then a single pixel", IndexRow(5, 1, {7, 7, 7, 7, 5}),
                   RLE_LAYOUT_RLE8,
                   "  /* RLE: 004 Pixels @ 000,000 */ 4, 0x07, \r\n"
                   "  /* RLE: 001 Pixels @ 004,000 */ 1, 0x05, \r\n"
                   "  0\r\n};  // 4 bytes for 5 pixels\r\n\r\n"});
  // At the start the same three pixels do form a run: 3, 0x02 is 2 bytes and the literal 0, 2,
  // 0x01, 0x00 is 4, giving 6.
  cases.push_back({"run of three at the start is a run", IndexRow(5, 1, {2, 2, 2, 1, 0}),
                   RLE_LAYOUT_RLE8,
                   "  /* RLE: 003 Pixels @ 000,000 */ 3, 0x02, \r\n"
                   "  /* ABS: 002 Pixels @ 003,000 */ 0, 2, 0x01, 0x00, \r\n"
                   "  0\r\n};  // 6 bytes for 5 pixels\r\n\r\n"});
  // The run of five 5s goes from (2,0) across the row end to (2,1) without a cut at x = 3, so the
  // last pixel, entry 7, is reported at (3,1).
  cases.push_back({"run crossing the end of a row", IndexRow(4, 2, {1, 2, 5, 5, 5, 5, 5, 9}),
                   RLE_LAYOUT_RLE8,
                   "  /* ABS: 002 Pixels @ 000,000 */ 0, 2, 0x01, 0x02, \r\n"
                   "  /* RLE: 005 Pixels @ 002,000 */ 5, 0x05, \r\n"
                   "  /* RLE: 001 Pixels @ 003,001 */ 1, 0x09, \r\n"
                   "  0\r\n};  // 8 bytes for 8 pixels\r\n\r\n"});
  // Literal RLE4 indices go two per byte with the first pixel in the high nibble, and an odd count
  // leaves the last low nibble 0: 1 to 5 become 0x12, 0x34, 0x50, so 2 + 3 + 2 = 7 bytes.
  cases.push_back({"RLE4 packs literal indices, runs keep the whole index",
                   IndexRow(9, 1, {1, 2, 3, 4, 5, 15, 15, 15, 15}), RLE_LAYOUT_RLE4,
                   "  /* ABS: 005 Pixels @ 000,000 */ 0, 5, 0x12, 0x34, 0x50, \r\n"
                   "  /* RLE: 004 Pixels @ 005,000 */ 4, 0x0F, \r\n"
                   "  0\r\n};  // 7 bytes for 9 pixels\r\n\r\n"});
  // The two words differ only in the top byte, so there is no run; each is written low byte first,
  // 2 + 8 = 10 bytes.
  cases.push_back({"RLE32: same colour, other T is no run",
                   ColorRow({0x00112233, 0xFF112233}), RLE_LAYOUT_RLE32,
                   "  /* ABS: 002 Pixels @ 000,000 */ 0, 2, 0x33, 0x22, 0x11, 0x00, 0x33, 0x22, "
                   "0x11, 0xFF, \r\n"
                   "  0\r\n};  // 10 for 2 pixels\r\n\r\n"});
  // 565 of 0x112233 (R 0x33, G 0x22, B 0x11): R5 6, G6 8, B5 2 -> 0x1106; M565: 0x3102.
  cases.push_back({"RLE16: T takes part in the comparison",
                   ColorRow({0x00112233, 0xFF112233, 0xFF112233, 0xFF112233, 0xFF112233}),
                   RLE_LAYOUT_RLE16,
                   "  /* RLE: 001 Pixels @ 000,000 */ 1, 0x06, 0x11, \r\n"
                   "  /* RLE: 004 Pixels @ 001,000 */ 4, 0x06, 0x11, \r\n"
                   "  0\r\n};  // 6 for 5 pixels\r\n\r\n"});
  // RLEM16 puts blue in the low five bits: 0x11, 0x22, 0x33 reduce to 2, 8 and 6, and 2 | 8 << 5 |
  // 6 << 11 = 0x3102 is written low byte first.
  cases.push_back({"RLEM16 swaps red and blue", ColorRow({0x00112233, 0x00112233, 0x00112233}),
                   RLE_LAYOUT_RLEM16,
                   "  /* RLE: 003 Pixels @ 000,000 */ 3, 0x02, 0x31, \r\n"
                   "  0\r\n};  // 3 for 3 pixels\r\n\r\n"});
  // 0x00123456 has T 0, so each value is 0x00; a run count stops at 254, so 600 = 254 + 254 + 92
  // gives three count-value pairs, 6 bytes, under one comment.
  cases.push_back({"alpha stream of opaque pixels: 254-pixel chunks",
                   ColorRow(std::vector<uint32_t>(600, 0x00123456)), RLE_LAYOUT_ALPHA,
                   "  /* RLE: 600 Pixels @ 000,000 */ 254, 0x00, 254, 0x00, 92, 0x00, \r\n"
                   "  0\r\n};  // 6 bytes for 600 pixels\r\n\r\n"});
  // The first three pixels share only T 0x80, yet they form one run of 3.
  cases.push_back({"alpha stream compares T only",
                   ColorRow({0x80000000, 0x80FFFFFF, 0x80123456, 0x00000000}), RLE_LAYOUT_ALPHA,
                   "  /* RLE: 003 Pixels @ 000,000 */ 3, 0x80, \r\n"
                   "  /* RLE: 001 Pixels @ 003,000 */ 1, 0x00, \r\n"
                   "  0\r\n};  // 4 bytes for 4 pixels\r\n\r\n"});
  for (const RleCase &c : cases) {
    EXPECT_EQ(Encode(c.image.get(), c.layout), c.expected) << c.what;
  }
}

// Neighbouring values i & 0xFF are never equal (255 is followed by 0), so the row is all literal;
// a block holds at most 255 pixels, giving 2 + 255 + 2 + 45 = 304 bytes.
TEST(RleEncoder, LongLiteralStretchesSplitAt255AndWrap) {
  BitmapPtr p(CvtBitmap_Create(300, 1, 256));
  for (int i = 0; i < 300; ++i) CvtBitmap_SetPixel(p.get(), i, 0, uint32_t(i & 0xFF));
  int64_t bytes = 0;
  std::string text = Encode(p.get(), RLE_LAYOUT_RLE8, &bytes);
  EXPECT_EQ(bytes, 2 + 255 + 2 + 45);
  // The comment (34 columns) and "0, 255, " leave room for 35 bytes of six columns.
  std::string first = "  /* ABS: 255 Pixels @ 000,000 */ 0, 255, ";
  for (int i = 0; i < 35; ++i) first += "0x" + std::string(1, "0123456789ABCDEF"[i >> 4]) +
                                        "0123456789ABCDEF"[i & 15] + ", ";
  // 34 + 8 + 35 × 6 = 252 columns, and a 36th byte would end at 258, so 0x23 opens a continuation
  // line indented by eight spaces.
  first += "\r\n        0x23, ";
  EXPECT_EQ(text.substr(0, first.size()), first);
  EXPECT_NE(text.find("\r\n  /* ABS: 045 Pixels @ 255,000 */ 0, 45, 0xFF, 0x00, 0x01, "),
            std::string::npos);
  // Only lines that end in CR LF are measured; text after the last CR LF is not.
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) break;
    EXPECT_LE(end - start, 254u) << text.substr(start, 40);
    start = end + 2;
  }
  EXPECT_NE(text.find("};  // 304 bytes for 300 pixels"), std::string::npos);
}

}  // namespace
