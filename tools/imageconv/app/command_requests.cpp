/*
 * Reads each command's parameter text into a typed request, one reader per command, all built on
 * ParamReader, which walks the text from the front and never moves past its terminating zero.
 * Numbers are collected as text up to a stop character, then checked and converted with
 * saturation, so an oversized value still fails the caller's range check. Every reader returns at
 * its first error, leaving the fields read so far filled in.
 */
#include "command_requests.h"

#include <cctype>
#include <cstring>

#include "report.h"

namespace {

// Reads one command's parameter text from the front.
class ParamReader {
 public:
  explicit ParamReader(const char *text) : p_(text) {}

  // Reads the character through unsigned char, so bytes above 0x7F come back positive and 0 means
  // only the end of the text.
  int Peek() const { return static_cast<unsigned char>(*p_); }
  // At the end it returns 0 and stays put, so repeated calls keep returning 0.
  int Next() {
    int c = Peek();
    if (c) ++p_;
    return c;
  }

  // Decimal value of the characters "0123456789-,%" up to the next ",", "-" or "%".
  int Dec(int *pValue) {
    std::string text;
    for (int c; (c = Peek()) != 0;) {
      // c is never 0 here, so strchr only matches the listed characters, not the set's own
      // terminator.
      if (!std::strchr("01234567890-,%", c)) return CVT_ERR_NOT_DECIMAL;
      // A stop character is taken as text only when it comes first: "50%,20" gives "50" and leaves
      // "%" for the caller, while "-5" keeps its sign.
      if (!text.empty() && (c == ',' || c == '-' || c == '%')) break;
      text += char(c);
      ++p_;
    }
    // Skips one leading "-". "--5" collects only "-", so i reaches the end and the value counts as
    // missing.
    size_t i = text.empty() || text[0] != '-' ? 0 : 1;
    // "," or "%" alone would silently read as 0.
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return CVT_ERR_VALUE_MISSING;
    int64_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      v = v * 10 + (text[i] - '0');
      // With the clamp, "99999999999" reads as INT32_MAX and "-99999999999" as -INT32_MAX.
      if (v > INT32_MAX) v = INT32_MAX;  // long digit strings saturate
    }
    *pValue = int(text[0] == '-' ? -v : v);
    return 0;
  }

  // Hex value of "0123456789abcdefABCDEF-," up to the next "-" or ","; a leading "-"
  // negates. Clamped to +/- 2^40.
  int Hex(int64_t *pValue) {
    std::string text;
    for (int c; (c = Peek()) != 0;) {
      if (!std::strchr("01234567890abcdefABCDEF-,", c)) return CVT_ERR_NOT_HEX;
      if (!text.empty() && (c == ',' || c == '-')) break;
      text += char(c);
      ++p_;
    }
    size_t i = text.empty() || text[0] != '-' ? 0 : 1;
    // "," alone would silently read as colour 0.
    if (i >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i]))) {
      return CVT_ERR_HEX_MISSING;
    }
    int64_t v = 0;
    const int64_t kLimit = int64_t(1) << 40;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
      // ORing 0x20 lowercases a letter: "B" and "b" both give 11, so "FF00" reads as 0xFF00.
      int d = text[i] <= '9' ? text[i] - '0' : (text[i] | 0x20) - 'a' + 10;
      v = v * 16 + d;
      // The cap of 2^40 stays far above 0xFFFFFF, so clamped values still fail the colour range
      // check.
      if (v > kLimit) v = kLimit;
    }
    *pValue = text[0] == '-' ? -v : v;
    return 0;
  }

  // Text up to the next "," or the end (a "," in front is part of the text).
  int String(std::string &str, size_t maxLen) {
    str.clear();
    for (int c; (c = Peek()) != 0;) {
      // Only a "," after at least one character ends the text, so ",x" is read whole.
      if (c == ',' && !str.empty()) break;
      str += char(c);
      ++p_;
    }
    // The whole field is read before the length test, so a name that is too long reports that and
    // not a missing separator.
    if (str.size() > maxLen) return CVT_ERR_STRING_TOO_LONG;
    if (str.empty()) return CVT_ERR_STRING_MISSING;
    return 0;
  }

  // A file name that may not start with ",": "-saveas,1" has no name at all rather than
  // one called ",1".
  int Name(std::string &str) { return Peek() == ',' ? CVT_ERR_STRING_MISSING : String(str, 259); }

  // Consumes the character even when it is wrong, but an empty rest fails without moving.
  int Separator() { return Next() == ',' ? 0 : CVT_ERR_SEPARATOR; }

 private:
  const char *p_;
};

// FORMAT[,NOPALETTE] of a C file or C stream, after the ",".
int ParseFormat(ParamReader &in, SAVE_OPTIONS &opt) {
  int format = 0, digits = 0;
  // Reads every digit and keeps only the first three, so "1234" is rejected as four digits rather
  // than read as 123.
  while (in.Peek() >= '0' && in.Peek() <= '9') {
    int d = in.Next() - '0';
    if (++digits <= 3) format = format * 10 + d;
  }
  if (digits < 1 || digits > 3 || !CBitmap_FindFormat(format)) return CVT_ERR_ILLEGAL_FORMAT;
  opt.Format = format;
  if (in.Peek() != ',') return 0;
  in.Next();
  int n = in.Next();
  if (n == 0) return CVT_ERR_NOPALETTE_INVALID;
  if (n != '0' && n != '1') return CVT_ERR_ILLEGAL_NOPALETTE;
  // Example: "8,0" fails, while "5,0" sets format 5 with NoPalette 0.
  if (n == '0' && format > 7) return CVT_ERR_NOPALETTE_MUST_BE_1;
  opt.NoPalette = n - '0';
  return 0;
}

}  // namespace

int CMDLINE_ParseSave(const char *sText, CMDLINE_SAVE_REQUEST *r) {
  ParamReader in(sText);
  // Reset first, so a request whose parsing stops early keeps Format 0 and the default NoPalette.
  r->Options = SAVE_OPTIONS();
  if (int e = in.Name(r->Name)) return e;
  if (int e = in.Separator()) return e;
  int c = in.Next();
  // Only the single digits 1 to 5 are accepted: "12" reads type 1, and its "2" is never examined.
  if (c < '1' || c > '5') return CVT_ERR_ILLEGAL_TYPE;
  r->Options.FileType = c - '0';
  const bool cFile =
      r->Options.FileType == SAVE_TYPE_C_BITMAP || r->Options.FileType == SAVE_TYPE_C_STREAM;
  // Other file types return here, without reading anything after the type.
  if (!cFile || in.Peek() != ',') return 0;
  in.Next();
  return ParseFormat(in, r->Options);
}

int CMDLINE_ParseScale(const char *sText, CMDLINE_SCALE_REQUEST *r) {
  ParamReader in(sText);
  if (int e = in.Dec(&r->Width)) return e;
  r->WidthPercent = in.Peek() == '%';
  if (r->WidthPercent) in.Next();
  if (int e = in.Separator()) return e;
  return in.Dec(&r->Height);
}

int CMDLINE_ScaleWidth(const CMDLINE_SCALE_REQUEST &r, int xSize) {
  if (!r.WidthPercent) return r.Width;
  // Example: 50% of a 640 pixel image gives 50 * 640 / 100 = 320.
  const int64_t scaled = int64_t(r.Width) * xSize / 100;  // 64 bits: no overflow for any input
  return scaled > 0x7FFFFFFF ? 0x7FFFFFFF : scaled < -0x7FFFFFFF ? -0x7FFFFFFF : int(scaled);
}

int CMDLINE_ParseReduceColors(const char *sText, CMDLINE_REDUCE_REQUEST *r) {
  ParamReader in(sText);
  if (int e = in.Dec(&r->NumColors)) return e;
  return r->NumColors < 1 || r->NumColors > 255 ? CVT_ERR_ILLEGAL_NUM_COLORS : 0;
}

int CMDLINE_ParseColor(const char *sText, CMDLINE_COLOR_REQUEST *r) {
  ParamReader in(sText);
  int64_t color = 0;
  if (int e = in.Hex(&color)) return e;
  if (color < 0 || color >= 0x1000000) return CVT_ERR_COLOR_RANGE;
  r->Color = uint32_t(color);
  return 0;
}

int CMDLINE_ParseFileNames(const char *sText, int NumNames, CMDLINE_FILES_REQUEST *r) {
  ParamReader in(sText);
  if (int e = in.Name(r->First)) return e;
  if (NumNames < 2) return 0;
  if (int e = in.Separator()) return e;
  // Uses String and not Name, so after the separator the second name may begin with ",": "a,,b"
  // gives "a" and ",b".
  return in.String(r->Second, 259);
}

int CMDLINE_ParsePaletteFile(const char *sText, CMDLINE_FILES_REQUEST *r) {
  ParamReader in(sText);
  // A leading "," is kept, but reading stops at any later ",": "p,q" gives "p".
  return in.String(r->First, 499);
}

int CMDLINE_ParsePreview(const char *sText, CMDLINE_PREVIEW_REQUEST *r) {
  ParamReader in(sText);
  if (int e = in.String(r->Name, 259)) return e;
  if (in.Peek() != ',') return 0;
  in.Next();
  if (int e = in.Dec(&r->Format)) return e;
  // Only the lower bound is checked here; whether the format exists is not tested by this reader.
  return r->Format < 1 ? CVT_ERR_ILLEGAL_FORMAT : 0;
}
