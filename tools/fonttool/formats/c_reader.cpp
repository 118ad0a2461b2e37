// Reads C font files: this program's own output and hand-edited or older files of the
// same shape. Not a C parser: it finds the GUI_FONT variable, its type and a few values
// by scanning identifiers and numbers, then the range descriptors, the character table and
// the pixel arrays, matched by position.
//
// Where the data is: the writer puts the pixel arrays before the character table before
// the range descriptors before GUI_FONT, so each of those searches starts at the top of
// the text; inside one step the cursor only moves forward.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "font_formats.h"

namespace {

bool IsIdent(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Comments and "#if 0" blocks become spaces; line ends stay so positions stay valid.
void BlankOut(std::string &t) {
  auto blank = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
      if (t[i] != '\r' && t[i] != '\n') t[i] = ' ';
  };
  size_t i = 0, n = t.size();
  while (i < n) {
    if (t[i] != '/' && t[i] != '#') {
      ++i;
    } else if (t[i] == '/' && i + 1 < n && t[i + 1] == '*') {
      size_t end = t.find("*/", i + 2);
      end = end == std::string::npos ? n : end + 2;
      blank(i, end);
      i = end;
    } else if (t[i] == '/' && i + 1 < n && t[i + 1] == '/') {
      size_t end = t.find_first_of("\r\n", i);
      if (end == std::string::npos) end = n;
      blank(i, end);
      i = end;
    } else if (t[i] == '#' && t.compare(i, 5, "#if 0") == 0 && (i + 5 >= n || !IsIdent(t[i + 5]))) {
      size_t end = t.find("#endif", i + 5);
      end = end == std::string::npos ? n : end + 6;
      blank(i, end);
      i = end;
    } else {
      ++i;
    }
  }
}

class Scanner {
 public:
  explicit Scanner(const std::string &text) : t_(text.c_str()), n_(text.size()) {}

  size_t pos = 0;
  std::string error;  // the message of the last failure ("" for a silent one)
  size_t errorPos = 0;

  bool Fail(const std::string &message) {
    error = message;
    errorPos = pos;
    return false;
  }
  char Peek() const { return pos < n_ ? t_[pos] : '\0'; }
  bool AtEnd() const { return pos >= n_; }

  // The next identifier (a run of letters, digits and '_') after anything else.
  bool NextIdent(std::string *out) {
    while (pos < n_ && !IsIdent(t_[pos])) ++pos;
    if (pos >= n_) return false;
    size_t start = pos;
    while (pos < n_ && IsIdent(t_[pos])) ++pos;
    out->assign(t_ + start, pos - start);
    return true;
  }
  // Moves past the next identifier equal to `word`.
  bool FindIdent(const char *word) {
    size_t len = std::strlen(word);
    while (pos < n_) {
      while (pos < n_ && !IsIdent(t_[pos])) ++pos;
      size_t start = pos;
      while (pos < n_ && IsIdent(t_[pos])) ++pos;
      if (pos - start == len && std::memcmp(t_ + start, word, len) == 0) return true;
    }
    return false;
  }
  bool SkipTo(char c) {
    const void *p = pos < n_ ? std::memchr(t_ + pos, c, n_ - pos) : nullptr;
    if (!p) {
      pos = n_;
      return false;
    }
    pos = size_t(static_cast<const char *>(p) - t_) + 1;
    return true;
  }
  // To the start of the next line that holds anything but blanks.
  void NextNonEmptyLine() {
    while (pos < n_ && t_[pos] != '\n' && t_[pos] != '\r') ++pos;
    while (pos < n_) {
      while (pos < n_ && (t_[pos] == '\r' || t_[pos] == '\n')) ++pos;
      size_t line = pos;
      while (pos < n_ && IsBlank(t_[pos])) ++pos;
      if (pos < n_ && t_[pos] != '\r' && t_[pos] != '\n') {
        pos = line;
        return;
      }
    }
  }
  void SkipBlanks() {
    while (pos < n_ && IsBlank(t_[pos])) ++pos;
  }

  // Decimal number, magnitude limited to `max`, at least `min`.
  bool Number(int min, int max, int *value) {
    SkipBlanks();
    bool negative = false;
    if (Peek() == '+' || Peek() == '-') negative = t_[pos++] == '-';
    if (!(Peek() >= '0' && Peek() <= '9')) return Fail("Expecting a number");
    long long v = 0;
    while (Peek() >= '0' && Peek() <= '9') {
      if (v <= max) v = v * 10 + (t_[pos] - '0');
      ++pos;
    }
    if (v > max) v = max;
    if (negative) v = -v;
    if (v < min) {
      char text[48];
      std::snprintf(text, sizeof text, "Expected a value >= %d", min);
      return Fail(text);
    }
    *value = int(v);
    return true;
  }
  // The number after the next comma, which must come before `limit`.
  bool ValueAfterComma(int min, int max, int *value, size_t limit = size_t(-1)) {
    if (!SkipTo(',') || pos > limit) return Fail("");
    return Number(min, max, value);
  }

  // A byte token: hexadecimal after "0x", an 8-character X/_ pattern (character i sets bit
  // i), or decimal. `pattern` tells which; values are limited to 0xFFFF.
  bool ByteToken(int *value, bool *pattern) {
    while (pos < n_ && !IsIdent(t_[pos])) {
      if (t_[pos] == '}') return Fail("Expected a byte, got '}'");
      ++pos;
    }
    if (pos >= n_) return Fail("Expecting a number");
    *pattern = false;
    if (pos + 1 < n_ && t_[pos + 1] == 'x') {
      pos += 2;
      long v = 0;
      bool digits = false;
      for (;; ++pos) {
        char c = Peek();
        int d = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                         : -1;
        if (d < 0) break;
        digits = true;
        if (v <= 0xFFFF) v = v * 16 + d;
      }
      if (!digits) return Fail("Expecting a number");
      *value = int(std::min(v, 0xFFFFL));
      return true;
    }
    if (t_[pos] == '_' || t_[pos] == 'X') {
      int v = 0;
      for (int i = 0; i < 8; ++i, ++pos) {
        char c = Peek();
        if (c == 'X') {
          v |= 1 << i;
        } else if (c != '_') {
          char text[48];
          std::snprintf(text, sizeof text, "Expected '_', got '%c'", c ? c : ' ');
          return Fail(text);
        }
      }
      while (pos < n_ && IsIdent(t_[pos])) ++pos;
      *pattern = true;
      *value = v;
      return true;
    }
    if (!Number(0, 0xFFFF, value)) return false;
    while (pos < n_ && IsIdent(t_[pos])) ++pos;
    return true;
  }

 private:
  const char *t_;
  size_t n_;
};

// Line and column of a position; LF ends a line (CR LF counts once, a lone CR too).
void LineColumn(const std::string &t, size_t at, int *line, int *column) {
  *line = 1;
  size_t start = 0;
  for (size_t i = 0; i < at && i < t.size(); ++i)
    if (t[i] == '\n' || (t[i] == '\r' && (i + 1 >= t.size() || t[i + 1] != '\n'))) {
      ++*line;
      start = i + 1;
    }
  *column = int(at - start) + 1;
}

struct TypeName {
  const char *name;
  int type;
};
const TypeName kTypeNames[] = {{"GUI_FONTTYPE_PROP", FONT_TYPE_STD},
                               {"GUI_FONTTYPE_PROP_AA2", FONT_TYPE_AA2},
                               {"GUI_FONTTYPE_PROP_AA4", FONT_TYPE_AA4},
                               {"GUI_FONTTYPE_PROP_EXT", FONT_TYPE_EXT},
                               {"GUI_FONTTYPE_PROP_FRM", FONT_TYPE_EXT_FRM},
                               {"GUI_FONTTYPE_PROP_AA2_EXT", FONT_TYPE_EXT_AA2},
                               {"GUI_FONTTYPE_PROP_AA4_EXT", FONT_TYPE_EXT_AA4}};

class CReader {
 public:
  CReader(const std::string &raw) : raw_(raw), text_(raw), s_(text_) { BlankOut(text_); }

  std::unique_ptr<FONT_CONTEXT> Read();
  // The message of the failure with its position, or "" when none was given.
  std::string Message() const;

 private:
  bool Fail(const std::string &message) { return s_.Fail(message); }
  bool ReadFontRecord();
  bool ReadRanges();
  bool ReadCharInfo();
  bool ReadPixels();
  bool ReadPixelsOf(uint16_t code);

  const std::string &raw_;
  std::string text_;
  Scanner s_;
  std::unique_ptr<FONT_CONTEXT> font_ = FONT_New();
  std::vector<FONT_RANGE> ranges_;
  int total_ = 0;
};

std::string CReader::Message() const {
  if (s_.error.empty()) return "";
  int line, column;
  LineColumn(text_, s_.errorPos, &line, &column);
  char where[80];
  std::snprintf(where, sizeof where, "\r\n\r\nError occured in:\r\nLine:\t%d\r\nColumn:\t%d", line,
                column);
  return s_.error + where;
}

bool CReader::ReadFontRecord() {
  FONT_ShowStatus("Searching font identifier...");
  std::string ident, name;
  size_t after = 0;
  bool found = false;
  s_.pos = 0;
  while (s_.FindIdent("GUI_FONT"))
    if (s_.NextIdent(&name)) {
      found = true;
      after = s_.pos;
      font_->identifier = name.substr(0, FONT_MAX_IDENTIFIER);
    }
  s_.pos = after;
  if (!found) return Fail("No font data found in the given file");
  s_.NextNonEmptyLine();
  size_t typeAt = s_.pos;
  if (!s_.NextIdent(&ident)) ident.clear();
  // Every type comes with "_SJIS" for Shift JIS fonts (the writer appends it to all).
  bool sjis = ident.size() > 5 && ident.compare(ident.size() - 5, 5, "_SJIS") == 0;
  if (sjis) ident.resize(ident.size() - 5);
  font_->type = -1;
  for (const TypeName &t : kTypeNames)
    if (ident == t.name) font_->type = t.type;
  if (font_->type < 0) {
    s_.pos = typeAt;
    return Fail("Unsupported font type");
  }
  font_->encoding = sjis ? FONT_ENC_JIS : FONT_ENC_UC16;
  // The record ends at its ';'; its values must come before that.
  size_t end = text_.find(';', s_.pos);
  if (end == std::string::npos) end = text_.size();
  if (!s_.ValueAfterComma(0, 1000, &font_->height, end))
    return Fail("Font height could not be read");
  if (!FONT_IsExtType(font_->type)) return true;
  for (int i = 0; i < 5; ++i) s_.NextNonEmptyLine();
  // Files for the older library versions end the record after the range pointer: they
  // have no baseline, and their y positions are taken from 0.
  size_t comma = text_.find(',', s_.pos);
  if (s_.pos >= end || comma == std::string::npos || comma > end) return true;
  if (!s_.ValueAfterComma(-1000, 1000, &font_->baseline, end))
    return Fail("Base line could not be read");
  int l, c;
  size_t at = s_.pos;
  if (s_.ValueAfterComma(0, 1000, &l, end) && s_.ValueAfterComma(0, 1000, &c, end)) {
    font_->heightsKnown = true;
    font_->lowercaseHeight = l;
    font_->capitalHeight = c;
  } else {
    s_.pos = at;
    s_.error.clear();
  }
  return true;
}

bool CReader::ReadRanges() {
  FONT_ShowStatus("Reading area infos...");
  const char *prop = FONT_IsExtType(font_->type) ? "GUI_FONT_PROP_EXT" : "GUI_FONT_PROP";
  s_.pos = 0;
  std::string name;
  while (s_.FindIdent(prop)) {
    int first, last;
    bool pattern;
    if (!s_.NextIdent(&name) || !s_.ByteToken(&first, &pattern) || !s_.ByteToken(&last, &pattern))
      return Fail("Error reading the GUI_FONT_PROP structures.");
    if (first > last) std::swap(first, last);
    ranges_.push_back({uint16_t(first), uint16_t(last)});
    s_.SkipTo(';');
  }
  // Hand-written files list their ranges in any order.
  std::sort(ranges_.begin(), ranges_.end(),
            [](const FONT_RANGE &a, const FONT_RANGE &b) { return a.first < b.first; });
  return true;
}

bool CReader::ReadCharInfo() {
  const bool ext = FONT_IsExtType(font_->type);
  s_.pos = 0;
  std::string name;
  if (!s_.FindIdent(ext ? "GUI_CHARINFO_EXT" : "GUI_CHARINFO") || !s_.NextIdent(&name))
    return Fail("No character information found");
  s_.NextNonEmptyLine();
  s_.SkipTo('{');
  s_.SkipBlanks();
  FONT_ShowStatus("Reading character infos...");
  // Planes are allocated from the entries; a hostile table could claim far more than the
  // file's pixel data can fill (each byte takes at least two characters of text).
  size_t budget = text_.size() + 4096;
  for (const FONT_RANGE &r : ranges_)
    for (int code = r.first; code <= r.last; ++code) {
      FONT_CHAR &c = font_->chars[code];
      int v[5] = {0, 0, 0, 0, 0};
      bool ok;
      if (ext) {
        // Negative positions come from italics and descenders.
        ok = s_.Number(0, 1000, &v[0]) && s_.ValueAfterComma(0, 1000, &v[1]) &&
             s_.ValueAfterComma(-1000, 1000, &v[2]) && s_.ValueAfterComma(-1000, 1000, &v[3]) &&
             s_.ValueAfterComma(0, 1000, &v[4]);
      } else {
        ok = s_.Number(0, 1000, &v[0]) && s_.ValueAfterComma(0, 1000, &v[1]) &&
             s_.ValueAfterComma(0, 1000, &v[2]);
      }
      size_t need = size_t(FONT_CalcBytesPerLine(font_->type, ext ? v[0] : v[1])) *
                    size_t(ext ? v[1] : font_->height) * (font_->type == FONT_TYPE_EXT_FRM ? 2 : 1);
      if (ok && need > budget) ok = s_.Fail("The pixel data cannot fill the character sizes");
      budget -= ok ? need : 0;
      if (!ok) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "The character information table does not\r\ncontain a valid entry for the "
                      "following character:\r\n\r\nCharacter (hexadecimal):\t0x%X\r\nCharacter "
                      "(decimal):\t%d",
                      code, code);
        return Fail(text);
      }
      if (ext) {
        FONT_AllocChar(font_.get(), uint16_t(code), v[0], v[1]);
        c.ySize = v[1];
        c.x0 = v[2];
        c.yTop = font_->baseline - v[3];
        c.xDist = v[4];
        c.bytesPerLineRead = (v[0] + 7) / 8;
      } else {
        FONT_AllocChar(font_.get(), uint16_t(code), v[1], font_->height);
        c.ySize = font_->height;
        c.bytesPerLineRead = v[2];
      }
      c.enabled = c.rendered = c.exists = 1;
      FONT_ListBlock(font_.get(), code / 16);
      if (c.xSize > font_->maxWidth) font_->maxWidth = c.xSize;
      ++total_;
      s_.SkipTo('{');
      s_.SkipBlanks();
    }
  return true;
}

bool CReader::ReadPixelsOf(uint16_t code) {
  FONT_CHAR &c = font_->chars[code];
  const int bpp = FONT_GetBitsPerPixel(font_->type);
  const int rows = FONT_GetRows(font_.get(), &c);
  const int planes = font_->type == FONT_TYPE_EXT_FRM ? 2 : 1;
  const int used = (c.xSize + 7) / 8;
  const int perRow = bpp == 1 ? std::max(used, c.bytesPerLineRead) : 0;
  const long need = bpp == 1 ? long(perRow) * rows * planes : long(c.bufSize);
  s_.NextNonEmptyLine();
  {
    Scanner probe = s_;
    long count = 0;
    int v;
    bool pattern;
    while (count < need && probe.ByteToken(&v, &pattern)) ++count;
    if (count < need) {
      char text[300];
      std::snprintf(text, sizeof text,
                    "The pixel data of the following character\r\ndoes not contain enough "
                    "bytes.\r\n\r\nCharacter (hexadecimal):\t0x%X\r\nCharacter (decimal):\t%d\r\n"
                    "Expected number of bytes:\t%ld bytes\r\nAvailable number of bytes:\t%ld bytes",
                    code, code, need, count);
      return Fail(text);
    }
  }
  int v;
  bool pattern;
  if (bpp == 1) {
    const int bpl = FONT_CalcBytesPerLine(font_->type, c.xSize);
    for (int plane = 0; plane < planes; ++plane)
      for (int y = 0; y < rows; ++y)
        for (int i = 0; i < perRow; ++i) {
          if (!s_.ByteToken(&v, &pattern)) return false;
          if (i >= used) continue;
          // Patterns put pixel i in bit i as the planes do. Numbers are bytes in the target
          // library's order, most significant bit leftmost, as other tools write them.
          uint8_t byte = uint8_t(v);
          if (!pattern) {
            uint8_t r = 0;
            for (int b = 0; b < 8; ++b)
              if (byte & (0x80 >> b)) r |= uint8_t(1 << b);
            byte = r;
          }
          uint8_t *dest = plane ? c.frame.get() : c.pixels.get();
          if (dest && (y * bpl + i) < c.bufSize) dest[y * bpl + i] = byte;
        }
    if (c.frame) {
      // A pixel that is also frame reads as frame, as in the files' own planes.
      for (int i = 0; i < c.bufSize; ++i) c.pixels[size_t(i)] &= uint8_t(~c.frame[size_t(i)]);
    }
  } else {
    for (int i = 0; i < c.bufSize; ++i) {
      if (!s_.ByteToken(&v, &pattern)) return false;
      uint8_t b = uint8_t(v);
      // Leftmost pixel in the top bits in the file, in the bottom bits in the planes.
      c.pixels[size_t(i)] =
          bpp == 4 ? uint8_t(b >> 4 | b << 4)
                   : uint8_t((b >> 6 & 3) | (b >> 2 & 0xC) | (b << 2 & 0x30) | (b << 6 & 0xC0));
    }
  }
  s_.SkipTo('{');
  return true;
}

bool CReader::ReadPixels() {
  s_.pos = 0;
  std::string ident;
  if (s_.FindIdent("unsigned")) {
    s_.NextIdent(&ident);
  } else {
    s_.pos = 0;
    if (!s_.FindIdent("U8")) return Fail("No pixel data found");
  }
  FONT_ShowStatus("Reading pixel data...");
  for (const FONT_RANGE &r : ranges_)
    for (int code = r.first; code <= r.last; ++code)
      if (!ReadPixelsOf(uint16_t(code))) return false;
  return true;
}

std::unique_ptr<FONT_CONTEXT> CReader::Read() {
  if (raw_.compare(0, 2, "/*") == 0) {
    size_t end = raw_.find("*/", 2);
    font_->headerText = raw_.substr(0, end == std::string::npos ? raw_.size() : end);
    font_->hasHeaderText = true;
  }
  if (!ReadFontRecord() || !ReadRanges() || !ReadCharInfo() || !ReadPixels()) return nullptr;
  // A font of the 8-bit codes only and without area comments was written for ISO 8859.
  if ((ranges_.empty() || ranges_.back().last <= 0xFF) && font_->encoding == FONT_ENC_UC16 &&
      raw_.find("/* Start of unicode area <") == std::string::npos) {
    font_->encoding = FONT_ENC_ISO8859;
    font_->numBlocks = 16;
    font_->areasFlag = 0;
  } else {
    font_->numBlocks = FONT_MAX_BLOCKS;
    font_->areasFlag = 1;
  }
  FONT_AssignAreas(font_.get());
  font_->editLog.clear();
  return std::move(font_);
}

}  // namespace

std::unique_ptr<FONT_CONTEXT> FONT_ReadC(const std::string &text) {
  CReader reader(text);
  std::unique_ptr<FONT_CONTEXT> font = reader.Read();
  FONT_ShowStatus("Ready");
  if (!font) {
    std::string message = reader.Message();
    if (!message.empty()) FONT_ShowError(message.c_str());
    FONT_ShowError("Could not create font!");
  }
  return font;
}

std::unique_ptr<FONT_CONTEXT> FONT_ReadCFile(const std::string &path) {
  return FONT_ReadFontFile(path, FONT_ReadC);
}
