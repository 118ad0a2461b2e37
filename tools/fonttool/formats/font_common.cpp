// Pieces shared by the font writers: ranges, the font name, row packing, the save entry.
#include <cctype>
#include <cstdio>
#include <ctime>
#include <cstring>

#include "font_formats.h"
#include "hostlib/atomic_file.h"

const char *const FONT_ProductTitle = "Zanto Glyphshaper (ZP)";
const char *const FONT_ProductVersion = "5.40";

FONT_WRITER_STAMPS FONT_GetDefaultStamps() {
  FONT_WRITER_STAMPS stamps;
  // __DATE__ is "Mmm dd yyyy" with a space-padded day.
  char date[] = __DATE__;
  char build[64];
  std::snprintf(build, sizeof build, "%.3s %.2s %.4s, %s", date, date + 4, date + 7, __TIME__);
  stamps.build = build;
  static const char *const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char now[64];
  std::snprintf(now, sizeof now, "%s %02d %04d at %02d:%02d:%02d", kMonths[tm.tm_mon % 12],
                tm.tm_mday, tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  stamps.now = now;
  return stamps;
}

std::vector<FONT_RANGE> FONT_GetRanges(const FONT_CONTEXT *font, int *total) {
  std::vector<FONT_RANGE> ranges;
  int count = 0, numCodes = 16 * font->numBlocks;
  for (int code = 0; code < numCodes; ++code) {
    if (!font->chars[code].enabled) continue;
    ++count;
    if (!ranges.empty() && ranges.back().last + 1 == code)
      ranges.back().last = uint16_t(code);
    else
      ranges.push_back({uint16_t(code), uint16_t(code)});
  }
  if (total) *total = count;
  return ranges;
}

std::string FONT_GetFontName(const FONT_CONTEXT *font, const std::string &path) {
  if (!font->identifier.empty()) return font->identifier;
  size_t slash = path.find_last_of("\\/");
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  base = base.substr(0, base.find('.'));
  std::string name = "GUI_Font";
  for (char ch : base)
    if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_') name += ch;
  return name;
}

void FONT_PackRow(const FONT_CONTEXT *font, uint16_t code, int y, int magX, int magY, bool frame,
                  uint8_t *bytes) {
  const FONT_CHAR &c = font->chars[code];
  int bpp = FONT_GetBitsPerPixel(font->type);
  int w = c.xSize * magX;
  std::memset(bytes, 0, size_t(FONT_CalcBytesPerLine(font->type, w)));
  int sy = y / magY;
  for (int x = 0; x < w; ++x) {
    int v = FONT_GetPixel(font, code, x / magX, sy);
    if (frame)
      v = v < 0 ? 1 : 0;
    else if (v < 0)
      v = 0;
    if (!v) continue;
    int bit = x * bpp;
    bytes[bit / 8] |= uint8_t(v << (8 - bpp - bit % 8));
  }
}

std::unique_ptr<FONT_CONTEXT> FONT_ReadFontFile(
    const std::string &path, std::unique_ptr<FONT_CONTEXT> (*parse)(const std::string &text)) {
  std::string data, error;
  if (!hostlib::ReadFile(path, data, error)) {
    FONT_ShowError("Could not open file!");
    return nullptr;
  }
  std::unique_ptr<FONT_CONTEXT> font = parse(data);
  if (font) font->fileName = path.substr(0, FONT_MAX_FILENAME);
  return font;
}

bool FONT_SaveFont(FONT_CONTEXT *font, const std::string &path, int format,
                   const FONT_SAVE_SETTINGS &settings, const FONT_WRITER_STAMPS &stamps) {
  if (format == FONT_FORMAT_XBF && (font->type == FONT_TYPE_AA2 || font->type == FONT_TYPE_AA4)) {
    FONT_ShowError("Fonts of the type Standard 2bpp or 4bpp can not be saved in XBF-format.");
    return false;
  }
  FONT_PrepareSave(font);
  if (font->source && !font->source->error.empty()) {
    // The font file is damaged: a font with silently missing characters is no result.
    if (!font->source->errorReported) FONT_ShowError(font->source->error.c_str());
    font->source->errorReported = true;
    return false;
  }
  int total = 0;
  FONT_GetRanges(font, &total);
  if (total == 0) {
    FONT_ShowError("Nothing to save!");
    return false;
  }
  hostlib::AtomicFile file;
  if (!file.Open(path)) {
    FONT_ShowError(("Could not create file " + path + ": " + file.Error()).c_str());
    return false;
  }
  font->fileName = path.substr(0, FONT_MAX_FILENAME);
  bool ok;
  {
    hostlib::TextOut out(file);
    int r = format == FONT_FORMAT_SIF   ? FONT_WriteSIF(font, settings, out)
            : format == FONT_FORMAT_XBF ? FONT_WriteXBF(font, settings, out)
                                        : FONT_WriteC(font, path, settings, stamps, out);
    ok = r == 0 && out.Flush();
  }
  if (!ok || !file.Commit()) {
    FONT_ShowError("Writing error");
    return false;
  }
  FONT_ShowStatus("Ready");
  return true;
}
