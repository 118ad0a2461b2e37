// Pieces shared by the font writers: ranges, the font name, row packing, the save entry.
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <cstring>

#include "font_formats.h"
#include "hostlib/atomic_file.h"

const char *const FONT_ProductTitle = "Zanto Glyphshaper (ZP)";
const char *const FONT_ProductVersion = "5.40";

// SOURCE_DATE_EPOCH (seconds since 1970, UTC) when it is set to a plain number, so that
// two builds of the same inputs write the same banner; a malformed value is ignored.
static bool SourceDateEpoch(std::tm *tm) {
  const char *s = std::getenv("SOURCE_DATE_EPOCH");
  if (!s || !*s) return false;
  char *end = nullptr;
  errno = 0;
  long long v = std::strtoll(s, &end, 10);
  if (errno || *end || v < 0) return false;
  std::time_t t = static_cast<std::time_t>(v);
  return gmtime_r(&t, tm) != nullptr;
}

FONT_WRITER_STAMPS FONT_GetDefaultStamps() {
  FONT_WRITER_STAMPS stamps;
  static const char *const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm tm{};
  bool fixed = SourceDateEpoch(&tm);
  char build[64];
  if (fixed) {
    std::snprintf(build, sizeof build, "%s %2d %04d, %02d:%02d:%02d", kMonths[tm.tm_mon % 12],
                  tm.tm_mday, tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  } else {
    // __DATE__ is "Mmm dd yyyy" with a space-padded day.
    char date[] = __DATE__;
    std::snprintf(build, sizeof build, "%.3s %.2s %.4s, %s", date, date + 4, date + 7, __TIME__);
    std::time_t t = std::time(nullptr);
    localtime_r(&t, &tm);
  }
  stamps.build = build;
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

namespace {

// The record keeps a byte's first pixel in its lowest bits, the files in its highest:
// per depth, every byte with the order of its pixels reversed.
struct PIXEL_ORDER {
  uint8_t flip[3][256];  // 1, 2 and 4 bpp
};

constexpr PIXEL_ORDER MakePixelOrder() {
  PIXEL_ORDER t = {};
  for (int d = 0; d < 3; ++d) {
    int bpp = 1 << d, mask = (1 << bpp) - 1;
    for (int b = 0; b < 256; ++b) {
      int out = 0;
      for (int i = 0; i < 8 / bpp; ++i) out |= ((b >> (i * bpp)) & mask) << (8 - bpp - i * bpp);
      t.flip[d][b] = uint8_t(out);
    }
  }
  return t;
}

constexpr PIXEL_ORDER kPixelOrder = MakePixelOrder();

}  // namespace

void FONT_PackRow(const FONT_CONTEXT *font, uint16_t code, int y, int magX, int magY, bool frame,
                  uint8_t *bytes) {
  const FONT_CHAR &c = font->chars[code];
  int bpp = FONT_GetBitsPerPixel(font->type);
  int w = c.xSize * magX;
  int bpl = FONT_CalcBytesPerLine(font->type, w);
  std::memset(bytes, 0, size_t(bpl));
  int sy = y / magY;
  if (magX == 1 && !frame && !c.frame && c.pixels && sy >= 0 && bpl > 0 && (sy + 1) * bpl <= c.bufSize) {
    // Unmagnified pixel planes: whole bytes with their pixels reversed, the bits past the
    // width cleared as the pixel-by-pixel form leaves them.
    const uint8_t *src = c.pixels.get() + size_t(sy) * size_t(bpl);
    const uint8_t *flip = kPixelOrder.flip[bpp == 1 ? 0 : bpp == 2 ? 1 : 2];
    for (int i = 0; i < bpl; ++i) bytes[i] = flip[src[i]];
    int tail = (w * bpp) % 8;
    if (tail) bytes[bpl - 1] = uint8_t(bytes[bpl - 1] & (0xFF << (8 - tail)));
    return;
  }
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
