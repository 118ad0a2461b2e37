// Pattern files: lists of wanted characters, UTF-16 text (either byte order) or, for Shift
// JIS fonts, Shift JIS bytes.
#include <cstdio>
#include <string>
#include <vector>

#include "font_formats.h"
#include "hostlib/atomic_file.h"

namespace {

// UTF-16 units after an optional byte-order mark (little-endian without one). A file
// without a mark keeps its first unit as a character.
void ReadUnits(const std::string &data, std::vector<unsigned> *codes) {
  size_t at = 0;
  bool big = false;
  if (data.size() >= 2) {
    unsigned first = uint8_t(data[0]) | unsigned(uint8_t(data[1])) << 8;
    if (first == 0xFEFF || first == 0xFFFE) {
      big = first == 0xFFFE;
      at = 2;
    }
  }
  for (; at + 2 <= data.size(); at += 2) {
    unsigned lo = uint8_t(data[at]), hi = uint8_t(data[at + 1]);
    unsigned u = big ? lo << 8 | hi : hi << 8 | lo;
    if (u >= 0x20) codes->push_back(u);
  }
}

// Shift JIS bytes: lead bytes 0x81-0x9F and 0xE0-0xFC start two-byte codes; half-width
// katakana (0xA1-0xDF) and the other bytes stand alone.
void ReadSjis(const std::string &data, std::vector<unsigned> *codes) {
  for (size_t i = 0; i < data.size(); ++i) {
    unsigned b = uint8_t(data[i]);
    if (b < 0x20) continue;
    bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    if (lead) {
      if (i + 1 >= data.size()) break;
      codes->push_back(b << 8 | uint8_t(data[++i]));
    } else {
      codes->push_back(b);
    }
  }
}

}  // namespace

std::vector<unsigned> FONT_ApplyPattern(FONT_CONTEXT *font, const std::string &data) {
  std::vector<unsigned> codes, missing;
  bool marked = data.size() >= 2 && ((uint8_t(data[0]) == 0xFF && uint8_t(data[1]) == 0xFE) ||
                                     (uint8_t(data[0]) == 0xFE && uint8_t(data[1]) == 0xFF));
  // Shift JIS fonts write their pattern files as UTF-16 too; those read as 16-bit units.
  if (font->encoding == FONT_ENC_JIS && !marked)
    ReadSjis(data, &codes);
  else
    ReadUnits(data, &codes);
  const unsigned end = unsigned(16 * font->numBlocks);
  for (unsigned code : codes) {
    if (code < end && font->chars[code].exists)
      FONT_EnableChar(font, uint16_t(code), true);
    else
      missing.push_back(code);
  }
  return missing;
}

std::string FONT_MissingCodesMessage(const std::vector<unsigned> &missing) {
  std::string text =
      "The following character codes found in the pattern file\r\nare not part of the current "
      "font:\r\n";
  char code[16];
  for (size_t i = 0; i < missing.size(); ++i) {
    if (text.size() > 960) {
      text += "...";
      break;
    }
    if (i > 0) text += ", ";
    if (i % 10 == 0) text += "\r\n";
    std::snprintf(code, sizeof code, "%04X", missing[i]);
    text += code;
  }
  return text;
}

bool FONT_ReadPatternFile(FONT_CONTEXT *font, const std::string &path) {
  FONT_AddLogLine(font, "* Read pattern file: " + path);
  std::string data, error;
  if (!hostlib::ReadFile(path, data, error)) {
    FONT_ShowError("Could not open file!");
    return false;
  }
  std::vector<unsigned> missing = FONT_ApplyPattern(font, data);
  if (missing.empty()) return true;
  FONT_ShowError(FONT_MissingCodesMessage(missing).c_str());
  return false;
}

std::string FONT_MakePattern(const FONT_CONTEXT *font) {
  std::string out = "\xFF\xFE";
  int lastBlock = -1;
  const int end = 16 * font->numBlocks;
  for (int code = 0; code < end; ++code) {
    if (!font->chars[code].enabled) continue;
    if (lastBlock >= 0 && code / 16 != lastBlock) out += std::string("\r\0\n\0", 4);
    lastBlock = code / 16;
    out += char(code & 0xFF);
    out += char(code >> 8);
  }
  return out;
}

bool FONT_SavePatternFile(FONT_CONTEXT *font, const std::string &path) {
  FONT_AddLogLine(font, "* Save pattern file: " + path);
  hostlib::AtomicFile file;
  if (!file.Open(path)) {
    FONT_ShowError(("Could not create file " + path + ": " + file.Error()).c_str());
    return false;
  }
  bool ok;
  {
    hostlib::TextOut out(file);
    out.Put(FONT_MakePattern(font));
    ok = out.Flush();
  }
  if (!ok || !file.Commit()) {
    FONT_ShowError("Writing error");
    return false;
  }
  return true;
}
