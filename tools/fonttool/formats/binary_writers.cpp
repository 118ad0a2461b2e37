// SIF and XBF binary fonts: little-endian fields, pixel rows with the leftmost pixel in
// the most significant bits.
#include <string>
#include <vector>

#include "font_formats.h"

namespace {

// Writes a font in the SIF and XBF binary layouts. Bytes gathers little-endian fields and raw
// blocks into one string, and each writer passes that string to the output with a single Put at
// the end. GeometryOf gives a character's magnified width, rows, bytes per row and planes. Both
// the offset pass and the pixel pass use it, so the offsets written first match the pixel bytes
// written later.
class Bytes {
 public:
  void U16(int v) {
    data_.push_back(char(v & 0xFF));
    data_.push_back(char((v >> 8) & 0xFF));
  }
  // Low half first, so 0x12345678 comes out as the bytes 78 56 34 12.
  void U32(uint32_t v) {
    U16(int(v & 0xFFFF));
    U16(int(v >> 16));
  }
  void Raw(const void *p, size_t n) { data_.append(static_cast<const char *>(p), n); }
  std::string &Data() { return data_; }

 private:
  std::string data_;
};

struct Heights {
  int baseline, lHeight, cHeight;
};

Heights Measure(FONT_CONTEXT *font) {
  Heights h;
  h.baseline = FONT_GetBaseline(font);
  h.lHeight = FONT_GetLowercaseHeight(font);
  h.cHeight = FONT_GetCapitalHeight(font);
  return h;
}

// Geometry of one character as written.
struct Geometry {
  int w, rows, bpl, planes;
};

Geometry GeometryOf(const FONT_CONTEXT *font, uint16_t code, const FONT_SAVE_SETTINGS &s) {
  const FONT_CHAR &c = font->chars[code];
  Geometry g;
  g.w = c.xSize * s.magX;
  // Extended types give each character its own row count, while the others use the full font
  // height; both are scaled by the vertical magnification.
  g.rows = (FONT_IsExtType(font->type) ? FONT_GetRows(font, &c) : font->height) * s.magY;
  g.bpl = FONT_CalcBytesPerLine(font->type, g.w);
  g.planes = font->type == FONT_TYPE_EXT_FRM ? 2 : 1;
  return g;
}

void PutPixels(Bytes &b, const FONT_CONTEXT *font, uint16_t code, const Geometry &g,
               const FONT_SAVE_SETTINGS &s) {
  std::vector<uint8_t> row(size_t(g.bpl));
  for (int plane = 0; plane < g.planes; ++plane)
    for (int y = 0; y < g.rows; ++y) {
      // plane == 1 asks for the frame plane, and all rows of the first plane are written before
      // any row of the second.
      FONT_PackRow(font, code, y, s.magX, s.magY, plane == 1, row.data());
      b.Raw(row.data(), row.size());
    }
}

}  // namespace

int FONT_WriteSIF(FONT_CONTEXT *font, const FONT_SAVE_SETTINGS &s, hostlib::TextOut &out) {
  int total = 0;
  std::vector<FONT_RANGE> ranges = FONT_GetRanges(font, &total);
  if (total == 0) {
    FONT_ShowError("Nothing to save!");
    return 1;
  }
  const bool ext = FONT_IsExtType(font->type);
  Heights h = Measure(font);
  Bytes b;
  b.Raw("GUIP", 4);
  b.U16(font->height * s.magY);
  b.U16(font->height * s.magY);
  b.U16(h.baseline);
  b.U16(h.lHeight);
  b.U16(h.cHeight);
  b.U16(int(ranges.size()));
  for (const FONT_RANGE &r : ranges) {
    b.U16(r.first);
    b.U16(r.last);
  }
  // Pixel data starts after the 16-byte header, 4 bytes per range and one entry per character: 16
  // bytes when extended, 12 otherwise. One range of 10 plain characters gives 16 + 4 + 120 = 140.
  uint32_t offset = uint32_t(16 + 4 * ranges.size() + (ext ? 16 : 12) * size_t(total));
  for (const FONT_RANGE &r : ranges)
    for (int code = r.first; code <= r.last; ++code) {
      const FONT_CHAR &c = font->chars[code];
      Geometry g = GeometryOf(font, uint16_t(code), s);
      if (ext) {
        b.U16(g.w);
        b.U16(g.rows);
        b.U16(c.x0 * s.magX);
        b.U16((font->baseline - c.yTop) * s.magY);
        b.U16(c.xDist * s.magX);
        b.U16(0);
      } else {
        b.U16(g.w);
        b.U16(g.w);
        b.U16(g.bpl);
        b.U16(0);
      }
      b.U32(offset);
      offset += uint32_t(g.bpl * g.rows * g.planes);
    }
  for (const FONT_RANGE &r : ranges)
    for (int code = r.first; code <= r.last; ++code)
      PutPixels(b, font, uint16_t(code), GeometryOf(font, uint16_t(code), s), s);
  out.Put(b.Data());
  return 0;
}

int FONT_WriteXBF(FONT_CONTEXT *font, const FONT_SAVE_SETTINGS &s, hostlib::TextOut &out) {
  int total = 0;
  std::vector<FONT_RANGE> ranges = FONT_GetRanges(font, &total);
  if (total == 0) {
    FONT_ShowError("Nothing to save!");
    return 1;
  }
  const bool ext = FONT_IsExtType(font->type);
  Heights h = Measure(font);
  // The index spans the lowest to the highest code, which relies on the ranges coming in ascending
  // order.
  int first = ranges.front().first, last = ranges.back().last;
  Bytes b;
  b.Raw("GUIX", 4);
  b.U16(font->height * s.magY);
  b.U16(font->height * s.magY);
  b.U16(h.baseline);
  b.U16(h.lHeight);
  b.U16(h.cHeight);
  b.U16(first);
  b.U16(last);
  // The header is the 4-byte tag plus seven 16-bit fields, 18 bytes in all, and each index entry
  // takes 6 bytes. Codes 32 to 126 give 18 + 6 * 95 = 588.
  uint32_t offset = uint32_t(18 + 6 * (last - first + 1));
  for (int code = first; code <= last; ++code) {
    if (!font->chars[code].enabled) {
      // A disabled code keeps its slot with zero offset and size, and the second pass skips it the
      // same way, so the offsets stay aligned.
      b.U32(0);
      b.U16(0);
      continue;
    }
    Geometry g = GeometryOf(font, uint16_t(code), s);
    // Each record is its pixel bytes plus the fields written before them: six 16-bit fields when
    // extended, two otherwise.
    uint32_t size = uint32_t(g.bpl * g.rows * g.planes + (ext ? 12 : 4));
    b.U32(offset);
    b.U16(int(size));
    offset += size;
  }
  for (int code = first; code <= last; ++code) {
    const FONT_CHAR &c = font->chars[code];
    if (!c.enabled) continue;
    Geometry g = GeometryOf(font, uint16_t(code), s);
    if (ext) {
      b.U16(c.xDist * s.magX);
      b.U16(g.w);
      b.U16(g.rows);
      b.U16(c.x0 * s.magX);
      b.U16((font->baseline - c.yTop) * s.magY);
      b.U16(g.bpl);
    } else {
      b.U16(g.w);
      b.U16(g.bpl);
    }
    PutPixels(b, font, uint16_t(code), g, s);
  }
  b.Raw("XBF", 3);
  char type = char(font->type);
  b.Raw(&type, 1);
  out.Put(b.Data());
  return 0;
}
