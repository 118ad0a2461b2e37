// The glyph sheet picture (libpng's simplified writer, through an atomic file).
#include "glyph_sheet.h"

#include <png.h>

#include <algorithm>
#include <vector>

#include "hostlib/atomic_file.h"

namespace {

// Cells per row of the grid; the row count is the number of drawn codes divided by this, rounded
// up.
constexpr int kColumns = 16;
constexpr int kPad = 2;
constexpr int kLabelRows = 7;  // 5 rows of digits and a gap above and below
// Upper bound on the sheet's width times height, checked before the buffer is allocated; a larger
// sheet is refused with a message.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

// 3 x 5 digits 0-9, A-F; each row is 3 bits, the leftmost pixel the highest bit.
const uint8_t kDigits[16][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7},
                                {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2},
                                {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6},
                                {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7}, {7, 4, 6, 4, 4}};

// An RGB canvas, 3 bytes per pixel in row order as PNG_FORMAT_RGB expects; Put ignores coordinates
// outside it, so the drawing code needs no clipping.
struct Sheet {
  int xSize, ySize;
  std::vector<uint8_t> rgb;
  void Put(int x, int y, uint32_t c) {  // 0xRRGGBB
    if (x < 0 || y < 0 || x >= xSize || y >= ySize) return;
    uint8_t *p = &rgb[(size_t(y) * xSize + x) * 3];
    p[0] = uint8_t(c >> 16);
    p[1] = uint8_t(c >> 8);
    p[2] = uint8_t(c);
  }
};

// Left edge of the glyph box in its cell, and the top row relative to the cell's top.
int GlyphLeft(const FONT_CONTEXT *font, const FONT_CHAR &c) {
  // Extended types place the box at the glyph's own x0 (negatives become 0) and its top at
  // baseline minus yTop, e.g. baseline 10 and yTop 12 give -2, two rows above the cell's top;
  // other types start at the top-left.
  return FONT_IsExtType(font->type) ? std::max(0, c.x0) : 0;
}
int GlyphTop(const FONT_CONTEXT *font, const FONT_CHAR &c) {
  return FONT_IsExtType(font->type) ? font->baseline - c.yTop : 0;
}

// Draws the code as four hex digits, highest nibble first: 0x0041 gives 0, 0, 4, 1, each 3 pixels
// wide on a 4-pixel step.
void DrawLabel(Sheet &s, int x0, int y0, unsigned code) {
  for (int d = 0; d < 4; d++) {
    const uint8_t *digit = kDigits[(code >> (12 - 4 * d)) & 15];
    for (int y = 0; y < 5; y++)
      for (int x = 0; x < 3; x++)
        if (digit[y] >> (2 - x) & 1) s.Put(x0 + 4 * d + x, y0 + y, 0x3060A0);
  }
}

}  // namespace

std::string FONT_WriteGlyphSheet(FONT_CONTEXT *font, const std::string &path) {
  std::vector<uint16_t> codes;
  // cellW starts at the label width (four 4-pixel steps less the last gap, 15); top and bottom
  // start at rows 0..height and widen to take in any glyph reaching above or below.
  int cellW = 4 * 4 - 1, top = 0, bottom = font->height;
  for (int code = 0; code < 16 * font->numBlocks; ++code) {
    FONT_CHAR &c = font->chars[code];
    if (!c.enabled) continue;
    // Rendering first makes xSize, the rows and the pixels valid for measuring and drawing.
    FONT_RenderChar(font, uint16_t(code));
    if (!c.exists && c.xSize == 0) continue;
    codes.push_back(uint16_t(code));
    // The cell must hold both the glyph box and the advance width, whichever reaches further.
    cellW = std::max({cellW, GlyphLeft(font, c) + c.xSize, int(c.xDist)});
    top = std::min(top, GlyphTop(font, c));
    bottom = std::max(bottom, GlyphTop(font, c) + FONT_GetRows(font, &c));
  }
  if (codes.empty()) return "Nothing to save!";
  cellW += 2 * kPad;
  // Example: height 16 with no glyph outside it gives 7 + 16 + 4 = 27 rows per cell.
  int cellH = kLabelRows + (bottom - top) + 2 * kPad;
  int rows = int((codes.size() + kColumns - 1) / kColumns);
  // The extra pixel in each direction holds the closing grid line on the right and bottom; the
  // product is taken in long long before the limit check.
  long long pixels = (long long)(kColumns * cellW + 1) * (rows * cellH + 1);
  if (pixels > kMaxPixels) return "The glyph sheet would be too large: fewer characters, please";
  Sheet s{kColumns * cellW + 1, rows * cellH + 1, {}};
  s.rgb.assign(size_t(pixels) * 3, 0xFF);
  for (int r = 0; r <= rows; r++)
    for (int x = 0; x < s.xSize; x++) s.Put(x, r * cellH, 0xC8C8C8);
  for (int k = 0; k <= kColumns; k++)
    for (int y = 0; y < s.ySize; y++) s.Put(k * cellW, y, 0xC8C8C8);
  const int maxPixel = FONT_GetMaxPixel(font->type);
  for (size_t i = 0; i < codes.size(); i++) {
    int cx = int(i % kColumns) * cellW, cy = int(i / kColumns) * cellH;
    DrawLabel(s, cx + kPad, cy + 2, codes[i]);
    const FONT_CHAR &c = font->chars[codes[i]];
    // Subtracting top moves every glyph down by the amount the highest one rises above row 0, so
    // none reaches into the label.
    int gx = cx + kPad + GlyphLeft(font, c), gy = cy + kLabelRows + kPad - top + GlyphTop(font, c);
    for (int y = 0; y < FONT_GetRows(font, &c); y++) {
      for (int x = 0; x < c.xSize; x++) {
        int v = FONT_GetPixel(font, codes[i], x, y);
        if (v < 0 || v > maxPixel) v = maxPixel;  // the frame of a framed font
        // Value 0 is background and is skipped; others darken linearly, e.g. with 4 bits (maximum
        // 15) value 15 gives 0 (black) and 5 gives 170.
        uint32_t g = uint32_t(255 - 255 * v / maxPixel);
        if (v) s.Put(gx + x, gy + y, g << 16 | g << 8 | g);
      }
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(s.xSize);
  image.height = png_uint_32(s.ySize);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  std::string bytes;
  // libpng's simplified writer is called twice: once for the encoded size, then to encode into a
  // buffer of that size; a failure of either leaves bytes empty and is reported as a file error.
  if (png_image_write_get_memory_size(image, size, 0, s.rgb.data(), 0, nullptr)) {
    bytes.resize(size);
    if (!png_image_write_to_memory(&image, &bytes[0], &size, 0, s.rgb.data(), 0, nullptr))
      bytes.clear();
  }
  hostlib::AtomicFile file;
  // Commit is the last step; any failing step returns the same message.
  if (bytes.empty() || !file.Open(path) || !file.Write(bytes.data(), size) || !file.Commit())
    return "Could not create file " + path;
  return "";
}
