// Reads XBF fonts, also those of the older layout without the type marker.
// Every field is read through a bounds check: a truncated or hostile file fails cleanly.
#include <string>

#include "font_formats.h"
#include "hostlib/atomic_file.h"

namespace {

// Gives bounds-checked, little-endian access to the XBF image; each getter returns false rather
// than read past size_, and then leaves its output untouched.
class Reader {
 public:
  Reader(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  bool U16(size_t at, int *v) const {
    // The second test catches a sum that wraps around when `at` is close to the largest size_t.
    if (at + 2 > size_ || at + 2 < at) return false;
    *v = data_[at] | data_[at + 1] << 8;
    return true;
  }
  bool U32(size_t at, uint32_t *v) const {
    int lo, hi;
    if (!U16(at, &lo) || !U16(at + 2, &hi)) return false;
    *v = uint32_t(lo) | uint32_t(hi) << 16;
    return true;
  }
  // Subtracting instead of adding keeps a huge `n` from overflowing: with size 100 and at 90, an n
  // of 20 fails because 20 > 10.
  bool Has(size_t at, size_t n) const { return at <= size_ && n <= size_ - at; }
  // This does no check of its own, so ReadBody calls Has for a glyph's rows before it reads them
  // through At.
  const uint8_t *At(size_t at) const { return data_ + at; }
  size_t Size() const { return size_; }

 private:
  const uint8_t *data_;
  size_t size_;
};

bool HasMagic(const uint8_t *data, size_t size) {
  return size >= 4 && data[0] == 'G' && data[1] == 'U' && data[2] == 'I' && data[3] == 'X';
}

// Reads a 16-bit field as signed, so 0xFFFE becomes -2.
int16_t S16(int v) { return int16_t(uint16_t(v)); }

// Reads the header words at offsets 4 to 16, then 6-byte table entries (a U32 offset and a U16
// size) from offset 18, one for each code from first to last. On failure the font may be half
// filled, and the caller discards it.
bool ReadBody(const Reader &r, int type, FONT_CONTEXT *font) {
  int ySize, yDist, baseline, lHeight, cHeight, first, last;
  if (!r.U16(4, &ySize) || !r.U16(6, &yDist) || !r.U16(8, &baseline) || !r.U16(10, &lHeight) ||
      !r.U16(12, &cHeight) || !r.U16(14, &first) || !r.U16(16, &last))
    return false;
  // A file without a single code range is damaged (an empty font is never written).
  if (first > last) return false;
  const bool ext = FONT_IsExtType(type);
  font->type = type;
  const int bpp = FONT_GetBitsPerPixel(type);
  const int perByte = 8 / bpp;
  // Planes are allocated from the declared sizes; a hostile file could declare far more
  // than it holds (huge widths, many entries sharing one record). Valid files need at
  // most their own size.
  size_t budget = 4 * r.Size() + (size_t(1) << 16);
  for (int code = first; code <= last; ++code) {
    uint32_t offset;
    int size;
    // For example, first 0x20 and code 0x41 put the entry at 18 + 6 * 33 = 216.
    size_t entry = 18 + 6 * size_t(code - first);
    if (!r.U32(entry, &offset) || !r.U16(entry + 4, &size)) return false;
    // An offset of 0 marks a code without a glyph.
    if (offset == 0) continue;
    int xSize, bpl, rows, xDist = 0, xPos = 0, yPos = 0;
    size_t at = offset;
    // Extended records start with 12 bytes: xDist, xSize, ySize, xPos, yPos and bytes per line.
    // Standard records have 4 bytes (xSize and bytes per line) and take their row count from the
    // cell height.
    if (ext) {
      int yS;
      if (!r.U16(at, &xDist) || !r.U16(at + 2, &xSize) || !r.U16(at + 4, &yS) ||
          !r.U16(at + 6, &xPos) || !r.U16(at + 8, &yPos) || !r.U16(at + 10, &bpl))
        return false;
      // Glyphs taller than the cell (accents on capitals, tall symbols) are written by
      // every writer and must read back; the data size check below guards the buffers.
      rows = yS;
      at += 12;
    } else {
      if (!r.U16(at, &xSize) || !r.U16(at + 2, &bpl)) return false;
      rows = ySize;
      at += 4;
    }
    int planes = type == FONT_TYPE_EXT_FRM ? 2 : 1;
    // This confirms that the file holds every declared row of every plane before At is used on
    // them.
    if (!r.Has(at, size_t(bpl) * rows * planes)) return false;
    // The allocation follows the font's own line width for xSize, not the file's `bpl`, and each
    // glyph takes its share from the budget.
    size_t need = size_t(FONT_CalcBytesPerLine(type, xSize)) * rows * planes;
    if (need > budget) return false;
    budget -= need;
    FONT_CHAR &c = font->chars[code];
    FONT_AllocChar(font, uint16_t(code), xSize, rows);
    // Keeps the file's stride, which may differ from the one the font computes.
    c.bytesPerLineRead = bpl;
    c.ySize = rows;
    if (ext) {
      c.x0 = S16(xPos);
      // yPos counts upward from the baseline, so baseline 10 and yPos 7 give yTop 3.
      c.yTop = baseline - S16(yPos);
      c.xDist = xDist;
    }
    for (int plane = 0; plane < planes; ++plane)
      for (int y = 0; y < rows; ++y) {
        // All rows of plane 0 come first, then those of the frame plane, each `bpl` bytes long.
        const uint8_t *row = r.At(at + (size_t(plane) * rows + y) * bpl);
        for (int i = 0; i < bpl; ++i)
          for (int p = 0; p < perByte; ++p) {
            int x = i * perByte + p;
            if (x >= xSize) break;
            // The leftmost pixel sits in the high bits: at 2 bpp, p = 0 shifts by 6 and p = 1 by
            // 4.
            int v = (row[i] >> (8 - bpp * (p + 1))) & ((1 << bpp) - 1);
            // Pixels of the frame plane are stored as -1, and only nonzero values are set.
            if (v) FONT_SetPixel(font, uint16_t(code), x, y, plane ? -1 : v);
          }
      }
    c.enabled = c.rendered = c.exists = 1;
    FONT_ListBlock(font, code / 16);
    if (xSize > font->maxWidth) font->maxWidth = xSize;
  }
  font->height = ySize;
  // The standard type keeps a baseline of 0 whatever the header says.
  font->baseline = type == FONT_TYPE_STD ? 0 : baseline;
  font->encoding = FONT_ENC_UC16;
  font->numBlocks = FONT_MAX_BLOCKS;
  font->areasFlag = 1;
  FONT_AssignAreas(font);
  // Heights of 0 are what the file says too (a font without 'e' or 'A'); kept as read so
  // that a font which cannot measure them writes them back unchanged.
  font->heightsKnown = true;
  font->lowercaseHeight = lHeight;
  font->capitalHeight = cHeight;
  return true;
}

}  // namespace

// For each code whose entry and the next entry both have nonzero offsets, this treats the distance
// between the two offsets as the record length and tests it against the stored size and line
// width; the first code that matches decides the type.
int FONT_DetectXBFType(const uint8_t *data, size_t size) {
  if (!HasMagic(data, size)) return 1;
  Reader r(data, size);
  int ySize, first, last;
  if (!r.U16(4, &ySize) || !r.U16(14, &first) || !r.U16(16, &last)) return -1;
  for (int i = first; i <= last; ++i) {
    size_t entry = 18 + 6 * size_t(i - first);
    uint32_t offI, offN;
    int sizeI, sizeN;
    if (!r.U32(entry, &offI) || !r.U16(entry + 4, &sizeI)) return -1;
    if (offI == 0) continue;
    if (!r.U32(entry + 6, &offN) || !r.U16(entry + 10, &sizeN)) continue;
    if (offN == 0) continue;
    uint32_t d = offN - offI;
    int w[6];
    bool ok = true;
    for (int k = 0; k < 6 && ok; ++k) ok = r.U16(offI + 2 * size_t(k), &w[k]);
    if (!ok) continue;
    if (w[0] <= 4) continue;
    int b = (w[0] + 7) / 8;
    // For example, xSize 12 gives b = 2, and with a cell height of 16 the stored size must be 36
    // and the second word 2.
    if (uint16_t(b * ySize + 4) == sizeI && w[1] == b && d == uint32_t(sizeI)) return FONT_TYPE_STD;
    if (w[1] <= 4) continue;
    struct Test {
      int b, s, type;
    };
    // Here w[1] is xSize, w[2] the row count and w[5] the bytes per line. For xSize 10 that gives
    // b6 = 5, b5 = 3 and b3 = 2, and the 4 bpp test runs first.
    int b6 = (w[1] + 1) / 2, b5 = (w[1] + 3) / 4, b3 = (w[1] + 7) / 8;
    const Test tests[4] = {{b6, b6 * w[2] + 12, FONT_TYPE_EXT_AA4},
                           {b5, b5 * w[2] + 12, FONT_TYPE_EXT_AA2},
                           {b3, b3 * w[2] + 12, FONT_TYPE_EXT},
                           {b3, 2 * b3 * w[2] + 12, FONT_TYPE_EXT_FRM}};
    for (const Test &t : tests)
      if (uint16_t(t.s) == sizeI && w[5] == t.b && d == uint32_t(uint16_t(t.s))) return t.type;
  }
  return -1;
}

std::unique_ptr<FONT_CONTEXT> FONT_ReadXBF(const uint8_t *data, size_t size,
                                           const FONT_XBF_READ_OPTIONS &options, int *askedType) {
  // askedType stays -1 unless the asker runs.
  if (askedType) *askedType = -1;
  int type = -1;
  if (size < 3) {
    FONT_ShowError("Could not create font!");
    return nullptr;
  }
  // The marker is "XBF" followed by the type byte at the very end of the file.
  if (size >= 8 && data[size - 4] == 'X' && data[size - 3] == 'B' && data[size - 2] == 'F') {
    type = data[size - 1];
  } else {
    if (!options.suppressDetect) type = FONT_DetectXBFType(data, size);
    // With no type and no asker, the message is shown and the negative type makes the read below
    // fail.
    if (type < 0 && !options.ask) {
      FONT_ShowError(options.suppressDetect
                         ? "The XBF file has no type marker, guessing its type is switched off "
                           "(SuppressDetectXBF=1) and there is no window to ask for it: set "
                           "GetTypeXBF (0, 3, 4, 5 or 6) in the settings."
                         : "The XBF file has no type marker, its type cannot be detected, and "
                           "there is no window to ask for it: set GetTypeXBF (0, 3, 4, 5 or 6) "
                           "in the settings.");
    } else if (type < 0) {
      type = options.ask(options.presetType);
      if (askedType) *askedType = type;
    }
  }
  std::unique_ptr<FONT_CONTEXT> font = FONT_New();
  // The type range and "GUIX" are checked for files with a marker as well.
  bool ok = type >= 0 && type < FONT_NUM_TYPES && HasMagic(data, size) &&
            ReadBody(Reader(data, size), type, font.get());
  FONT_ShowStatus("Ready");
  if (!ok) {
    FONT_ShowError("Could not create font!");
    return nullptr;
  }
  return font;
}

std::unique_ptr<FONT_CONTEXT> FONT_ReadXBFFile(const std::string &path,
                                               const FONT_XBF_READ_OPTIONS &options,
                                               int *askedType) {
  std::string data, error;
  if (!hostlib::ReadFile(path, data, error)) {
    FONT_ShowError("Could not open file!");
    return nullptr;
  }
  std::unique_ptr<FONT_CONTEXT> font =
      FONT_ReadXBF(reinterpret_cast<const uint8_t *>(data.data()), data.size(), options, askedType);
  // The stored name is cut to FONT_MAX_FILENAME characters.
  if (font) font->fileName = path.substr(0, FONT_MAX_FILENAME);
  return font;
}
