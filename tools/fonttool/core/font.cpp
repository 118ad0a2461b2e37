/*
 * Holds a font's per-code character records and the operations on them: pixel access in packed 1-,
 * 2- or 4-bit rows with an optional frame plane, enabling of codes and 16-code blocks, drawing
 * through the font's source, merging, measuring, and status and error reporting through hooks.
 * Characters are drawn on demand: FONT_RenderChar asks the source once per code and marks it
 * rendered, while FONT_PrepareSave draws all pending enabled codes, on several threads where it
 * can, and then disables enabled codes left without width. Blocks are labelled with named areas
 * from a fixed table.
 */
#include "font.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "hostlib/parallel.h"

namespace {

// Areas in code order, each spanning numBlocks blocks of 16 codes, with the range each covers
// beside it; e.g. Basic Latin's 6 blocks are 0x0020..0x007F. FONT_AssignAreas walks the counts in
// this order.
const FONT_AREA kAreas[FONT_NUM_AREAS] = {
    {2, "Control"},                                  // 0000-001F
    {6, "Basic Latin"},                              // 0020-007F
    {2, "Control"},                                  // 0080-009F
    {6, "Latin-1 Supplement"},                       // 00A0-00FF
    {8, "Latin Extended-A"},                         // 0100-017F
    {8, "Latin Extended-B"},                         // 0180-01FF
    {5, "Latin Extended-B"},                         // 0200-024F
    {6, "IPA Extensions"},                           // 0250-02AF
    {5, "Spacing Modifier Letters"},                 // 02B0-02FF
    {7, "Combining Diacritical Marks"},              // 0300-036F
    {6, "Basic Greek"},                              // 0370-03CF
    {3, "Greek Symbol and Coptic"},                  // 03D0-03FF
    {16, "Cyrillic"},                                // 0400-04FF
    {3, "Unassigned"},                               // 0500-052F
    {6, "Armenian"},                                 // 0530-058F
    {7, "Hebrew (Basic and Extended)"},              // 0590-05FF
    {16, "Arabic (Basic and Extended)"},             // 0600-06FF
    {32, "Unassigned"},                              // 0700-08FF
    {8, "Devanagari"},                               // 0900-097F
    {8, "Bengali"},                                  // 0980-09FF
    {8, "Gurmukhi"},                                 // 0A00-0A7F
    {8, "Gujarati"},                                 // 0A80-0AFF
    {8, "Oriya"},                                    // 0B00-0B7F
    {8, "Tamil"},                                    // 0B80-0BFF
    {8, "Telugu"},                                   // 0C00-0C7F
    {8, "Kannada"},                                  // 0C80-0CFF
    {8, "Malayalam"},                                // 0D00-0D7F
    {8, "Unassigned"},                               // 0D80-0DFF
    {8, "Thai"},                                     // 0E00-0E7F
    {8, "Lao"},                                      // 0E80-0EFF
    {12, "Tibetan"},                                 // 0F00-0FBF
    {4, "Unassigned"},                               // 0FC0-0FFF
    {10, "Unassigned"},                              // 1000-109F
    {6, "Georgian (Basic and Extended)"},            // 10A0-10FF
    {16, "Hangul Jamo"},                             // 1100-11FF
    {192, "Unassigned"},                             // 1200-1DFF
    {16, "Latin Extended Additional"},               // 1E00-1EFF
    {16, "Greek Extended"},                          // 1F00-1FFF
    {7, "General Punctuation"},                      // 2000-206F
    {3, "Superscripts & Subscripts"},                // 2070-209F
    {3, "Currency Symbol"},                          // 20A0-20CF
    {3, "Combining D. Marks"},                       // 20D0-20FF
    {5, "Letterlike Symbols"},                       // 2100-214F
    {4, "Number Forms"},                             // 2150-218F
    {7, "Arrows"},                                   // 2190-21FF
    {16, "Mathematical Operators"},                  // 2200-22FF
    {16, "Miscellaneous Technical"},                 // 2300-23FF
    {4, "Control Pictures"},                         // 2400-243F
    {2, "OCR"},                                      // 2440-245F
    {10, "Enclosed Alphanumerics"},                  // 2460-24FF
    {8, "Box Drawing"},                              // 2500-257F
    {2, "Block Elements"},                           // 2580-259F
    {6, "Geometric Shapes"},                         // 25A0-25FF
    {16, "Miscellaneous Dingbats"},                  // 2600-26FF
    {12, "Dingbats"},                                // 2700-27BF
    {4, "Unassigned"},                               // 27C0-27FF
    {128, "Unassigned"},                             // 2800-2FFF
    {4, "CJK Symbols and Punctuation"},              // 3000-303F
    {6, "Hiragana"},                                 // 3040-309F
    {6, "Katakana"},                                 // 30A0-30FF
    {3, "Bopomofo"},                                 // 3100-312F
    {6, "Hangul Compatibility Jamo"},                // 3130-318F
    {1, "CJK Misc"},                                 // 3190-319F
    {6, "Unassigned"},                               // 31A0-31FF
    {16, "Enclosed CJK Letters and Months"},         // 3200-32FF
    {16, "CJK Compatibility"},                       // 3300-33FF
    {144, "Hangul"},                                 // 3400-3CFF
    {3, "Hangul"},                                   // 3D00-3D2F
    {13, "Hangul Supplementary-A"},                  // 3D30-3DFF
    {96, "Hangul Supplementary-A"},                  // 3E00-43FF
    {16, "Hangul Supplementary-A and B"},            // 4400-44FF
    {144, "Hangul Supplementary-B"},                 // 4500-4DFF
    {1312, "CJK Unified Ideographs"},                // 4E00-9FFF
    {192, "Unassigned"},                             // A000-ABFF
    {704, "Hangul Syllables"},                       // AC00-D7FF
    {128, "Unassigned"},                             // D800-DFFF
    {400, "Private Use Area"},                       // E000-F8FF
    {32, "CJK Compatibility Ideographs"},            // F900-FAFF
    {5, "Alphabetic Presentation Forms"},            // FB00-FB4F
    {11, "Arabic Presentation Forms-A"},             // FB50-FBFF
    {32, "Arabic Presentation Forms-A"},             // FC00-FDFF
    {2, "Unassigned"},                               // FE00-FE1F
    {5, "Comb. Half Marks, CJK Comp. Forms & SFV"},  // FE20-FE6F
    {9, "Arabic Presentation Forms-B"},              // FE70-FEFF
    {15, "Halfwidth and Fullwidth Forms"},           // FF00-FFEF
    {1, "Special"},                                  // FFF0-FFFF
    {200, "SENTINEL"},                               // past 0xFFFF, never reached
};

// Set by FONT_SetStatusHook and FONT_SetErrorHook; when null, status text is dropped and errors go
// to stderr.
FONT_REPORT_HOOK g_statusHook = nullptr;
FONT_REPORT_HOOK g_errorHook = nullptr;

// A row has ink when any pixel is nonzero; frame pixels read as -1 and so count as ink too.
bool HasInk(const FONT_CONTEXT *font, uint16_t code, int row) {
  const FONT_CHAR &c = font->chars[code];
  for (int x = 0; x < c.xSize; ++x)
    if (FONT_GetPixel(font, code, x, row) != 0) return true;
  return false;
}

// Bounds check shared by get and set: x must lie within xSize and the whole row y must fit in
// bufSize; rows are checked against the buffer, not against ySize.
bool InBitmap(const FONT_CONTEXT *font, const FONT_CHAR &c, int x, int y) {
  if (!c.pixels || x < 0 || y < 0 || x >= c.xSize) return false;
  int bpl = FONT_CalcBytesPerLine(font->type, c.xSize);
  return bpl > 0 && (y + 1) * bpl <= c.bufSize;
}

}  // namespace

// Blocks start with area -1 until FONT_AssignAreas labels them.
std::unique_ptr<FONT_CONTEXT> FONT_New() {
  std::unique_ptr<FONT_CONTEXT> font(new FONT_CONTEXT());
  for (int b = 0; b < FONT_MAX_BLOCKS; ++b) font->blocks[b].area = -1;
  return font;
}

void FONT_Delete(FONT_CONTEXT *font) { delete font; }

// Only the AA2 and AA4 types, plain or extended, use more than 1 bit per pixel; every other type,
// framed included, uses 1.
int FONT_GetBitsPerPixel(int type) {
  switch (type) {
    case FONT_TYPE_AA2:
    case FONT_TYPE_EXT_AA2:
      return 2;
    case FONT_TYPE_AA4:
    case FONT_TYPE_EXT_AA4:
      return 4;
    default:
      return 1;
  }
}

// Depends on the extended types having consecutive values from FONT_TYPE_EXT to FONT_TYPE_EXT_AA4.
bool FONT_IsExtType(int type) { return type >= FONT_TYPE_EXT && type <= FONT_TYPE_EXT_AA4; }

int FONT_GetMaxPixel(int type) { return (1 << FONT_GetBitsPerPixel(type)) - 1; }

// Rows are packed into whole bytes: width 5 takes 1 byte at 1 bpp, 2 at 2 bpp and 3 at 4 bpp.
int FONT_CalcBytesPerLine(int type, int width) {
  if (width <= 0) return 0;
  switch (FONT_GetBitsPerPixel(type)) {
    case 2:
      return (width + 3) / 4;
    case 4:
      return (width + 1) / 2;
    default:
      return (width + 7) / 8;
  }
}

// ySize 0 means the character spans the full font height.
int FONT_GetRows(const FONT_CONTEXT *font, const FONT_CHAR *c) {
  return c->ySize ? c->ySize : font->height;
}

// Replaces the pixel buffer with a zeroed one of width by height, plus a zeroed frame plane of the
// same size for framed fonts; a negative or zero size gives no buffer. ySize is left as it was.
void FONT_AllocChar(FONT_CONTEXT *font, uint16_t code, int width, int height) {
  FONT_CHAR &c = font->chars[code];
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  int size = FONT_CalcBytesPerLine(font->type, width) * height;
  c.xSize = width;
  c.bufSize = size;
  c.pixels.reset(size ? new uint8_t[size]() : nullptr);
  c.frame.reset(size && font->type == FONT_TYPE_EXT_FRM ? new uint8_t[size]() : nullptr);
}

// Pixel x of row y is in byte y*bpl + x*bpp/8 at bit (x*bpp)%8, lowest bits first: at 2 bpp, x = 5
// is byte 1 at shift 2. A set frame bit makes the pixel read as -1, and outside the buffer it
// reads as 0.
int FONT_GetPixel(const FONT_CONTEXT *font, uint16_t code, int x, int y) {
  const FONT_CHAR &c = font->chars[code];
  if (!InBitmap(font, c, x, y)) return 0;
  int bpp = FONT_GetBitsPerPixel(font->type);
  int index = y * FONT_CalcBytesPerLine(font->type, c.xSize) + x * bpp / 8;
  int shift = (x * bpp) % 8;
  if (c.frame && ((c.frame[index] >> shift) & 1)) return -1;
  return (c.pixels[index] >> shift) & ((1 << bpp) - 1);
}

// A negative value touches only the frame bit, set from bit 0 of -value (-1 sets it, -2 clears
// it); a value of 0 or more is masked to bpp bits, stored, and clears the frame bit.
void FONT_SetPixel(FONT_CONTEXT *font, uint16_t code, int x, int y, int value) {
  FONT_CHAR &c = font->chars[code];
  if (!InBitmap(font, c, x, y)) return;
  int bpp = FONT_GetBitsPerPixel(font->type);
  int index = y * FONT_CalcBytesPerLine(font->type, c.xSize) + x * bpp / 8;
  int shift = (x * bpp) % 8;
  if (value < 0) {
    if (c.frame)
      c.frame[index] = uint8_t((c.frame[index] & ~(1 << shift)) | ((-value & 1) << shift));
    return;
  }
  int mask = ((1 << bpp) - 1) << shift;
  c.pixels[index] = uint8_t((c.pixels[index] & ~mask) | ((value << shift) & mask));
  if (c.frame) c.frame[index] = uint8_t(c.frame[index] & ~(1 << shift));
}

// The listed flag makes numListedBlocks count each block once, however often it is listed.
void FONT_ListBlock(FONT_CONTEXT *font, int block) {
  if (block < 0 || block >= FONT_MAX_BLOCKS) return;
  if (!font->blocks[block].listed) {
    font->blocks[block].listed = 1;
    ++font->numListedBlocks;
  }
}

// Enabling lists the code's block; disabling never unlists it.
void FONT_EnableChar(FONT_CONTEXT *font, uint16_t code, bool on) {
  font->chars[code].enabled = on ? 1 : 0;
  if (on) FONT_ListBlock(font, code / 16);
}

// last is capped at 0xFFFF so the loop can end; first above last changes nothing.
void FONT_EnableRange(FONT_CONTEXT *font, unsigned first, unsigned last, bool on) {
  if (last > 0xFFFF) last = 0xFFFF;
  for (unsigned code = first; code <= last; ++code) FONT_EnableChar(font, uint16_t(code), on);
}

// Blocks at or past numBlocks are ignored.
void FONT_EnableBlock(FONT_CONTEXT *font, int block, bool on) {
  if (block < 0 || block >= font->numBlocks) return;
  for (int i = 0; i < 16; ++i) font->chars[block * 16 + i].enabled = on ? 1 : 0;
  if (on) FONT_ListBlock(font, block);
}

// Codes outside the font's blocks fall back to 0.
void FONT_SetCurrentChar(FONT_CONTEXT *font, unsigned code) {
  font->currentChar = code < unsigned(16 * font->numBlocks) ? uint16_t(code) : 0;
}

// Draws a code at most once and only when the source has it; a source error is reported once per
// font.
void FONT_RenderChar(FONT_CONTEXT *font, uint16_t code) {
  FONT_CHAR &c = font->chars[code];
  if (!c.exists || c.rendered || !font->source) return;
  font->source->Render(font, code);
  c.rendered = 1;
  FONT_SOURCE &source = *font->source;
  if (!source.error.empty() && !source.errorReported) {
    source.errorReported = true;  // one message per font, not one per character
    FONT_ShowError(source.error.c_str());
  }
}

namespace {

// Characters are independent drawings: on several cores each thread draws with its own
// copy of the source, taking runs of codes in increasing order. A thread's first failure
// is then its lowest failing code, and the lowest of those is the failure the loop in code
// order would have met first; it is the one kept. Internal antialiasing shares a vertical
// phase chosen on the first drawing, so those fonts stay on one thread.
void RenderOnAllCores(FONT_CONTEXT *font) {
  const unsigned threads = hostlib::MaxThreads();
  bool internalAA = font->method == FONT_AA_INTERNAL &&
                    (font->type == FONT_TYPE_AA2 || font->type == FONT_TYPE_AA4);
  // Stays on one thread with one core, for internal antialiasing of the plain AA types, without a
  // source, or once the source has already failed.
  if (threads < 2 || internalAA || !font->source || !font->source->error.empty()) return;
  std::vector<uint16_t> codes;
  for (int code = 0; code < 16 * font->numBlocks; ++code) {
    const FONT_CHAR &c = font->chars[code];
    if (c.enabled && c.exists && !c.rendered) codes.push_back(uint16_t(code));
  }
  // Fewer than 256 pending codes are left to the sequential loop of FONT_PrepareSave.
  if (codes.size() < 256) return;
  std::vector<std::unique_ptr<FONT_SOURCE>> copies;
  for (unsigned t = 1; t < threads; ++t) {
    std::unique_ptr<FONT_SOURCE> copy = font->source->Clone();
    // A source that cannot be cloned stops the cloning; the copies made so far still run, and with
    // none the work stays sequential.
    if (!copy) break;
    copies.push_back(std::move(copy));
  }
  if (copies.empty()) return;
  const unsigned parts = unsigned(copies.size()) + 1;
  // Parts claim runs of 64 codes from the shared counter, so every code is drawn by exactly one
  // part and each part meets its codes in increasing order.
  const size_t kRun = 64;
  std::atomic<size_t> next{0};
  std::vector<long> firstFailure(parts, -1);
  hostlib::RunParts(parts, [&](unsigned part) {
    // Part 0 draws with the font's own source and alone reports progress, so status calls come
    // from one thread.
    FONT_SOURCE &source = part == 0 ? *font->source : *copies[part - 1];
    for (size_t begin; (begin = next.fetch_add(kRun)) < codes.size();) {
      size_t end = std::min(codes.size(), begin + kRun);
      if (part == 0) {
        char status[40];
        std::snprintf(status, sizeof status, "Reading character %04X   ", codes[begin]);
        FONT_ShowStatus(status);
      }
      for (size_t i = begin; i < end; ++i) {
        source.Render(font, codes[i]);
        font->chars[codes[i]].rendered = 1;
        if (firstFailure[part] < 0 && !source.error.empty()) firstFailure[part] = codes[i];
      }
    }
  });
  // Picks the part with the lowest first failing code; when part 0 has it, the font's source keeps
  // its own error.
  unsigned first = 0;
  for (unsigned part = 1; part < parts; ++part)
    if (firstFailure[part] >= 0 && (firstFailure[first] < 0 || firstFailure[part] < firstFailure[first]))
      first = part;
  if (first > 0) font->source->error = copies[first - 1]->error;
  FONT_SOURCE &source = *font->source;
  if (!source.error.empty() && !source.errorReported) {
    source.errorReported = true;
    FONT_ShowError(source.error.c_str());
  }
}

}  // namespace

// Progress is shown when a pending code falls on a 256-code boundary; enabled codes with zero
// width are disabled here, so later steps see only characters with pixels.
void FONT_PrepareSave(FONT_CONTEXT *font) {
  RenderOnAllCores(font);
  int numCodes = 16 * font->numBlocks;
  bool disabled = false;
  char status[40];
  for (int code = 0; code < numCodes; ++code) {
    FONT_CHAR &c = font->chars[code];
    if (c.enabled && c.exists && !c.rendered) {
      if ((code & 0xFF) == 0) {
        std::snprintf(status, sizeof status, "Reading character %04X   ", code);
        FONT_ShowStatus(status);
      }
      FONT_RenderChar(font, uint16_t(code));
    }
    if (c.enabled && c.xSize == 0) {
      c.enabled = 0;
      disabled = true;
    }
  }
  (void)disabled;  // the views redraw themselves from the record
  FONT_ShowStatus("Ready");
}

// Copies every source character with a width or a height into the target, replacing the target's;
// different heights, types, or Shift JIS against another encoding fail with a message and change
// nothing.
bool FONT_Merge(FONT_CONTEXT *target, const FONT_CONTEXT *source) {
  if (target->height != source->height) {
    FONT_ShowError("Merging fonts does not work with different font sizes!");
    return false;
  }
  if (target->type != source->type) {
    FONT_ShowError("Merging fonts does not work with different font types!");
    return false;
  }
  // Shift JIS codes and Unicode codes name different characters; copied across they would
  // lie outside what the target saves.
  if ((target->encoding == FONT_ENC_JIS) != (source->encoding == FONT_ENC_JIS)) {
    FONT_ShowError("Merging fonts does not work with different encodings (Shift JIS and Unicode)!");
    return false;
  }
  // An 8-bit target receiving codes above 0xFF becomes a Unicode font of the whole code
  // space (its own codes are Latin-1, which Unicode keeps) instead of losing them.
  bool wide = false;
  // Only codes past the target's blocks are looked at: a target of 16 blocks is checked from 0x100
  // upward.
  for (int code = 16 * target->numBlocks; code < FONT_NUM_CODES && !wide; ++code)
    wide = source->chars[code].xSize != 0 || source->chars[code].ySize != 0;
  if (wide) {
    target->numBlocks = FONT_MAX_BLOCKS;
    target->encoding = FONT_ENC_UC16;
    target->areasFlag = 1;
    FONT_AssignAreas(target);
  }
  // A character with zero width and zero height counts as absent and leaves the target's character
  // untouched.
  for (int code = 0; code < FONT_NUM_CODES; ++code) {
    const FONT_CHAR &s = source->chars[code];
    if (s.xSize == 0 && s.ySize == 0) continue;
    FONT_CHAR &t = target->chars[code];
    // Enabling lists the block; the source's enabled flag then overwrites it, so a disabled source
    // character stays disabled while its block stays listed.
    FONT_EnableChar(target, uint16_t(code), true);
    int rows = FONT_GetRows(source, &s);
    // Fresh planes: a framed target must not keep glyph bits under the source's frame.
    FONT_AllocChar(target, uint16_t(code), s.xSize, rows);
    t.xSize = s.xSize;
    t.ySize = s.ySize;
    t.x0 = s.x0;
    t.yTop = s.yTop;
    t.xDist = s.xDist;
    t.enabled = s.enabled;
    t.rendered = s.rendered;
    t.exists = s.exists;
    // maxWidth only grows; a narrower copy does not lower it.
    if (t.xSize > target->maxWidth) target->maxWidth = t.xSize;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < s.xSize; ++x)
        FONT_SetPixel(target, uint16_t(code), x, y, FONT_GetPixel(source, uint16_t(code), x, y));
  }
  return true;
}

// Extended types keep the baseline in the record; for the others it is one below the lowest inked
// row of 'a', e.g. ink ending at row 11 gives 12, and 0 when 'a' is missing or blank.
int FONT_GetBaseline(FONT_CONTEXT *font) {
  FONT_RenderChar(font, 'a');
  if (FONT_IsExtType(font->type)) return font->baseline;
  const FONT_CHAR &a = font->chars['a'];
  // Characters start out sized to the font height; a code the font lacks must not count.
  if (!a.exists || !a.pixels) return 0;
  int rows = FONT_GetRows(font, &a);
  if (rows > font->height) rows = font->height;
  for (int y = rows - 1; y >= 0; --y)
    if (HasInk(font, 'a', y)) return y < font->height ? y + 1 : y;
  return 0;
}

// Extended types return the glyph's ySize. Otherwise the scan starts two rows above the baseline
// and climbs while rows have ink; the height is baseline minus the first blank row minus one.
// Example: baseline 12 and ink in rows 4..10 stop at row 3, giving 12 - 3 - 1 = 8.
static int MeasureHeight(FONT_CONTEXT *font, uint16_t code) {
  int b = FONT_GetBaseline(font);
  FONT_RenderChar(font, code);
  const FONT_CHAR &c = font->chars[code];
  if (!c.exists || !c.pixels) return 0;
  if (FONT_IsExtType(font->type)) return c.ySize;
  // Without a baseline there is no row to measure from.
  if (b == 0) return 0;
  int n = b - 2;
  int rows = FONT_GetRows(font, &c);
  while (n >= 0 && n < rows && HasInk(font, code, n)) --n;
  return b - n - 1;
}

int FONT_GetLowercaseHeight(FONT_CONTEXT *font) { return MeasureHeight(font, 'e'); }
int FONT_GetCapitalHeight(FONT_CONTEXT *font) { return MeasureHeight(font, 'A'); }

// Framed fonts only: clears the frame plane, then marks as frame every blank pixel beside an inked
// one (left, right, above, below). Marked pixels read as -1 afterwards, so none is set twice.
// Returns 1 when the frame was rebuilt.
int FONT_UpdateFrame(FONT_CONTEXT *font, uint16_t code) {
  if (font->type != FONT_TYPE_EXT_FRM) return 0;
  FONT_CHAR &c = font->chars[code];
  if (!c.frame) return 0;
  std::memset(c.frame.get(), 0, size_t(c.bufSize));
  int rows = FONT_GetRows(font, &c);
  static const int kDx[4] = {-1, 1, 0, 0};
  static const int kDy[4] = {0, 0, -1, 1};
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < c.xSize; ++x) {
      if (FONT_GetPixel(font, code, x, y) != 1) continue;
      for (int k = 0; k < 4; ++k) {
        int nx = x + kDx[k], ny = y + kDy[k];
        if (nx < 0 || ny < 0 || nx >= c.xSize || ny >= rows) continue;
        if (FONT_GetPixel(font, code, nx, ny) == 0) FONT_SetPixel(font, code, nx, ny, -1);
      }
    }
  }
  return 1;
}

// Labels blocks by walking the areas' block counts in order; without areasFlag only the first 4
// areas are used, which cover 16 blocks (0x0000..0x00FF), and later blocks keep their previous
// area (-1 on a new font).
void FONT_AssignAreas(FONT_CONTEXT *font) {
  int numAreas = font->areasFlag ? FONT_NUM_AREAS : 4;
  int block = 0;
  for (int a = 0; a < numAreas && block < FONT_MAX_BLOCKS; ++a) {
    for (int i = 0; i < kAreas[a].numBlocks && block < FONT_MAX_BLOCKS; ++i)
      font->blocks[block++].area = a;
  }
}

const FONT_AREA *FONT_GetAreas() { return kAreas; }

// Pads to 69 columns and ends with '*' and CRLF; longer text is kept whole and the '*' moves
// right.
std::string FONT_PadLine(const std::string &text) {
  std::string line = text;
  if (line.size() < 69) line.append(69 - line.size(), ' ');
  line += "*\r\n";
  return line;
}

void FONT_AddLogLine(FONT_CONTEXT *font, const std::string &text) {
  font->editLog += FONT_PadLine(text);
}

void FONT_SetStatusHook(FONT_REPORT_HOOK hook) { g_statusHook = hook; }
void FONT_SetErrorHook(FONT_REPORT_HOOK hook) { g_errorHook = hook; }

void FONT_ShowStatus(const char *text) {
  if (g_statusHook) g_statusHook(text);
}

// Unlike status text, errors are printed to stderr when no hook is set.
void FONT_ShowError(const char *text) {
  if (g_errorHook)
    g_errorHook(text);
  else
    std::fprintf(stderr, "%s\n", text);
}
