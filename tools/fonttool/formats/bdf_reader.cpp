// Reads BDF bitmap fonts (the keywords the font model needs). Every BDF becomes an extended
// 1 bpp Unicode font whose characters are cropped to their inked box.
#include <cstdio>
#include <cstring>
#include <string>

#include "font_edit.h"
#include "font_formats.h"

namespace {

// Glyph boxes and font cells beyond this are no bitmap font but a damaged file.
const int kMaxBox = 1024;

class BdfReader {
 public:
  explicit BdfReader(const std::string &text) : t_(text.c_str()), n_(text.size()) {}

  std::unique_ptr<FONT_CONTEXT> Read();
  const std::string &Error() const { return error_; }
  const std::string &Warning() const { return warning_; }

 private:
  bool Fail(const char *what) {
    if (error_.empty()) {
      char text[160];
      std::snprintf(text, sizeof text, "The BDF file is damaged: %s (line %d).", what, Line());
      error_ = text;
    }
    return false;
  }
  int Line() const {
    int line = 1;
    for (size_t i = 0; i < pos_ && i < n_; ++i)
      if (t_[i] == '\n' || (t_[i] == '\r' && (i + 1 >= n_ || t_[i + 1] != '\n'))) ++line;
    return line;
  }
  void SkipSeparator() {
    if (pos_ < n_ && t_[pos_] == ',') ++pos_;
    while (pos_ < n_ && t_[pos_] == ' ') ++pos_;
  }
  // A keyword or a row of hexadecimal digits; it must end at a delimiter, a line end or
  // the end of the file.
  bool Token(std::string *out) {
    SkipSeparator();
    size_t start = pos_;
    while (pos_ < n_ && IsWordChar(t_[pos_])) ++pos_;
    if (pos_ < n_ && t_[pos_] != '\r' && t_[pos_] != '\n' &&
        !std::strchr(" .,:;[]{}()+-/*^|&=", t_[pos_]))
      return false;
    if (pos_ - start >= 256) return false;
    out->assign(t_ + start, pos_ - start);
    return true;
  }
  bool Integer(int *value) {
    SkipSeparator();
    bool negative = pos_ < n_ && t_[pos_] == '-';
    if (negative) ++pos_;
    if (pos_ >= n_ || t_[pos_] < '0' || t_[pos_] > '9') return false;
    long long v = 0;
    while (pos_ < n_ && t_[pos_] >= '0' && t_[pos_] <= '9') {
      if (v < (1LL << 40)) v = v * 10 + (t_[pos_] - '0');
      ++pos_;
    }
    if (pos_ < n_ && t_[pos_] == '-') return false;
    if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
    *value = int(negative ? -v : v);
    return true;
  }
  void NextLine() {
    while (pos_ < n_ && t_[pos_] != '\r' && t_[pos_] != '\n') ++pos_;
    if (pos_ < n_ && t_[pos_] == '\r') ++pos_;
    if (pos_ < n_ && t_[pos_] == '\n') ++pos_;
  }
  static bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  }
  void CheckCharset();
  bool ReadHeader(int *count);
  bool ReadChar();
  void Crop(uint16_t code);

  const char *t_;
  size_t n_;
  size_t pos_ = 0;
  std::string error_, warning_;
  std::unique_ptr<FONT_CONTEXT> font_ = FONT_New();
  size_t budget_ = 0;
};

// Codes are taken as they are; other character sets than Unicode and Latin-1 are noted.
void BdfReader::CheckCharset() {
  size_t at = pos_;
  while (at < n_ && t_[at] != '"' && t_[at] != '\r' && t_[at] != '\n') ++at;
  if (at >= n_ || t_[at] != '"') return;
  size_t end = at + 1;
  while (end < n_ && t_[end] != '"' && t_[end] != '\r' && t_[end] != '\n') ++end;
  std::string name(t_ + at + 1, end - at - 1);
  std::string lower;
  for (char c : name) lower += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower != "iso10646" && lower != "iso8859") warning_ = name;
}

bool BdfReader::ReadHeader(int *count) {
  bool haveBox = false;
  int w = 0, h = 0, x = 0, y = 0;
  std::string token;
  while (pos_ < n_) {
    size_t line = pos_;
    if (!Token(&token)) token.clear();
    if (token == "FONTBOUNDINGBOX") {
      if (!Integer(&w) || !Integer(&h) || !Integer(&x) || !Integer(&y))
        return Fail("FONTBOUNDINGBOX needs four integers");
      if (w < 0 || w > kMaxBox || h < 1 || h > kMaxBox)
        return Fail("the FONTBOUNDINGBOX is no size of a font");
      haveBox = true;
    } else if (token == "CHARSET_REGISTRY") {
      CheckCharset();
    } else if (token == "CHARS") {
      if (!haveBox) return Fail("CHARS comes before FONTBOUNDINGBOX");
      font_->type = FONT_TYPE_EXT;
      font_->encoding = FONT_ENC_UC16;
      font_->height = h;
      font_->baseline = h + y;
      font_->maxWidth = w;
      font_->numBlocks = FONT_MAX_BLOCKS;
      font_->areasFlag = 1;
      if (!Integer(count) || *count < 0) return Fail("CHARS needs a count");
      NextLine();
      return true;
    }
    pos_ = line;
    NextLine();
  }
  return Fail("the file ends before CHARS");
}

// To the inked box: rows off the bottom, columns off the right, rows off the top, columns
// off the left, each while empty and more than one is left (the Delete operations of the
// Edit menu, with the advance kept).
void BdfReader::Crop(uint16_t code) {
  FONT_CHAR &c = font_->chars[code];
  const FONT_CONTEXT *f = font_.get();
  auto rowInk = [&](int y, int x0, int x1) {
    for (int x = x0; x <= x1; ++x)
      if (FONT_GetPixel(f, code, x, y)) return true;
    return false;
  };
  auto colInk = [&](int x, int y0, int y1) {
    for (int y = y0; y <= y1; ++y)
      if (FONT_GetPixel(f, code, x, y)) return true;
    return false;
  };
  int bottom = c.ySize - 1, right = c.xSize - 1, top = 0, left = 0;
  while (bottom > 0 && !rowInk(bottom, 0, right)) --bottom;
  while (right > 0 && !colInk(right, 0, bottom)) --right;
  while (top < bottom && !rowInk(top, 0, right)) ++top;
  while (left < right && !colInk(left, top, bottom)) ++left;
  if (top == 0 && left == 0 && bottom == c.ySize - 1 && right == c.xSize - 1) return;
  FONT_ResizeChar(font_.get(), code, right - left + 1, bottom - top + 1, -left, -top);
  c.ySize = bottom - top + 1;
  c.yTop -= top;
  c.x0 += left;
}

bool BdfReader::ReadChar() {
  std::string token;
  if (!Token(&token) || token != "STARTCHAR") return Fail("STARTCHAR expected");
  NextLine();
  bool haveCode = false, haveWidth = false, haveBox = false;
  int code = 0, advance = 0, w = 0, h = 0, x = 0, y = 0;
  for (;;) {
    if (pos_ >= n_) return Fail("the file ends inside a character");
    size_t line = pos_;
    if (!Token(&token)) token.clear();
    if (token == "ENCODING") {
      // A second ENCODING replaces the first; the glyph is stored once, at BITMAP.
      if (!Integer(&code)) return Fail("ENCODING needs an integer");
      haveCode = true;
    } else if (token == "DWIDTH") {
      if (!Integer(&advance)) return Fail("DWIDTH needs an integer");
      haveWidth = true;
    } else if (token == "BBX") {
      if (!Integer(&w) || !Integer(&h) || !Integer(&x) || !Integer(&y))
        return Fail("BBX needs four integers");
      if (w < 0 || h < 0 || w > kMaxBox || h > kMaxBox)
        return Fail("a BBX width or height is negative or above 1024");
      haveBox = true;
    } else if (token == "BITMAP") {
      break;
    } else {
      pos_ = line;
    }
    NextLine();
  }
  if (!haveCode || !haveWidth || !haveBox) return Fail("BITMAP before ENCODING, DWIDTH and BBX");
  NextLine();
  // Codes outside the 16-bit space (-1 marks unencoded glyphs) have no place in the
  // font: their rows are read and dropped.
  const bool keep = code >= 0 && code <= 0xFFFF;
  const bool blank = w == 0 || h == 0;
  const uint16_t c16 = uint16_t(keep ? code : 0);
  if (keep) {
    FONT_AllocChar(font_.get(), c16, blank ? 1 : w, blank ? 1 : h);
    FONT_CHAR &c = font_->chars[c16];
    c.ySize = blank ? 1 : h;
    c.x0 = blank ? 0 : x;
    c.xDist = advance;
    // A blank glyph (space) keeps a 1 x 1 empty box just above the baseline, as the
    // rasteriser's blank glyphs, so that it is saved with its advance.
    c.yTop = blank ? 1 : h + y;
    c.bytesPerLineRead = (w + 7) / 8;
    c.enabled = c.rendered = c.exists = 1;
    FONT_ListBlock(font_.get(), c16 / 16);
  }
  for (int row = 0; row < h; ++row) {
    if (!Token(&token)) return Fail("a bitmap row is no hexadecimal number");
    for (size_t i = 0; i < token.size(); ++i) {
      char d = token[i];
      int v = d >= '0' && d <= '9'   ? d - '0'
              : d >= 'a' && d <= 'f' ? d - 'a' + 10
              : d >= 'A' && d <= 'F' ? d - 'A' + 10
                                     : -1;
      if (v < 0) return Fail("a bitmap row is no hexadecimal number");
      if (!keep || blank) continue;
      for (int b = 0; b < 4; ++b) {
        int px = int(i) * 4 + b;
        if (px < w && (v & (8 >> b))) FONT_SetPixel(font_.get(), c16, px, row, 1);
      }
    }
    NextLine();
  }
  if (keep) {
    Crop(c16);
    size_t size = size_t(font_->chars[c16].bufSize);
    if (size > budget_) return Fail("the glyphs need more memory than the file can describe");
    budget_ -= size;
  }
  if (!Token(&token) || token != "ENDCHAR") return Fail("ENDCHAR expected");
  NextLine();
  return true;
}

std::unique_ptr<FONT_CONTEXT> BdfReader::Read() {
  // A row of text describes at most 128 bytes of a plane (a short row of a wide box).
  budget_ = 64 * n_ + (size_t(1) << 20);
  int count = 0;
  if (!ReadHeader(&count)) return nullptr;
  char status[64];
  for (int i = 0; i < count; ++i) {
    if (i % 20 == 0) {
      std::snprintf(status, sizeof status, "Reading characters, %i%% done.",
                    int(100LL * i / count));
      FONT_ShowStatus(status);
    }
    if (!ReadChar()) return nullptr;
  }
  std::string token;
  if (!Token(&token) || token != "ENDFONT") {
    Fail("ENDFONT expected");
    return nullptr;
  }
  FONT_AssignAreas(font_.get());
  font_->editLog.clear();
  if (!warning_.empty())
    FONT_AddLogLine(font_.get(), "* BDF character set " + warning_ + ": codes taken unchanged");
  return std::move(font_);
}

}  // namespace

std::unique_ptr<FONT_CONTEXT> FONT_ReadBDF(const std::string &text) {
  BdfReader reader(text);
  std::unique_ptr<FONT_CONTEXT> font = reader.Read();
  FONT_ShowStatus("Ready");
  if (!font) {
    if (!reader.Error().empty()) FONT_ShowError(reader.Error().c_str());
    FONT_ShowError("Could not create font!");
  }
  return font;
}

std::unique_ptr<FONT_CONTEXT> FONT_ReadBDFFile(const std::string &path) {
  return FONT_ReadFontFile(path, FONT_ReadBDF);
}
