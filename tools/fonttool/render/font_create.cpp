// Fonts from installed font files: fontconfig finds the face, FreeType draws the glyphs.
//
// How the metrics of the original platform are derived, so results are stable:
//  - Cell height H is the requested height. The face is scaled so that its Windows ascent
//    plus descent (OS/2 usWinAscent + usWinDescent; hhea ascender - descender when the
//    face has no OS/2 table) spans H pixels: ppem = H x unitsPerEm / (winAscent +
//    winDescent), given to FreeType as a 26.6 character size.
//  - Ascent (the baseline, rows from the top of the cell) = round(H x winAscent /
//    (winAscent + winDescent)); the descent is the rest, so the cell is exactly H rows.
//  - Maximum width = the face's largest advance (hhea advanceWidthMax) at that scale,
//    rounded to pixels.
//  - Advance of a character = FreeType's hinted advance rounded to whole pixels.
//  - Standard types draw the character in a cell of advance x H with the pen on the
//    baseline at column 0; ink outside the cell is cut, as a text output would.
//  - Extended types take the glyph bitmap box: width, rows, left edge (x0) and top edge
//    above the baseline (yTop), with the rounded advance.
//  - Monochrome types use FreeType's monochrome hinting and rendering; grey types its
//    256-level coverage reduced to 65 levels (v = (coverage x 64 + 127) / 255) for the
//    extended types, or taken as the grey 255 - coverage for the standard types.
//  - A style the face family lacks is synthesised: italic by FreeType's oblique slant,
//    bold (weight 600 and more on a face lighter than 600) by its emboldening.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_SYNTHESIS_H
#include FT_BITMAP_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "font_render.h"
#include "unicode_tables.h"

namespace {

// ---- FreeType errors ----

// FreeType's own texts are compiled in only on request; the table comes from its header.
std::string FtErrorText(FT_Error error) {
  struct Entry {
    int code;
    const char *text;
  };
#undef FTERRORS_H_
// clang-format off
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}};
  static const Entry kErrors[] =
#include FT_ERRORS_H
      // clang-format on
      for (const Entry *e = kErrors; e->text; ++e) if (e->code == error) return e->text;
  char text[32];
  std::snprintf(text, sizeof text, "error 0x%02X", unsigned(error));
  return text;
}

// A glyph larger than this in either direction (or an advance beyond it) only comes from
// a damaged file: cells are at most 1024 pixels high.
const int kMaxGlyphPixels = 4096;

// ---- fontconfig ----

FcConfig *Config() {
  static FcConfig *config = nullptr;
  static std::once_flag once;
  std::call_once(once, [] { config = FcInitLoadConfigAndFonts(); });
  return config;
}

struct FaceFile {
  std::string path;
  int index = 0;
};

// Every face of the family whose family names include `family` exactly; the best match of
// weight, slant and width (normal width preferred).
bool FindFace(const char *family, int weight, bool italic, FaceFile *out) {
  FcConfig *config = Config();
  if (!config || !family || !*family) return false;
  FcPattern *pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
  FcObjectSet *objects =
      FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
  FcFontSet *set = FcFontList(config, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (!set) return false;
  long bestScore = -1;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern *font = set->fonts[i];
    bool exact = false;
    FcChar8 *name = nullptr;
    for (int k = 0; FcPatternGetString(font, FC_FAMILY, k, &name) == FcResultMatch; ++k)
      if (std::strcmp(reinterpret_cast<const char *>(name), family) == 0) exact = true;
    FcChar8 *file = nullptr;
    if (!exact || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
    int index = 0, fcWeight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FcPatternGetInteger(font, FC_WEIGHT, 0, &fcWeight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    FcPatternGetInteger(font, FC_WIDTH, 0, &width);
    if (!out) {
      FcFontSetDestroy(set);
      return true;
    }
    long score = std::labs(long(FcWeightToOpenType(fcWeight)) - weight);
    if ((slant != FC_SLANT_ROMAN) != italic) score += 1000;
    score += std::labs(long(width) - FC_WIDTH_NORMAL) * 100;
    if (bestScore < 0 || score < bestScore) {
      bestScore = score;
      out->path = reinterpret_cast<const char *>(file);
      out->index = index;
    }
  }
  FcFontSetDestroy(set);
  return bestScore >= 0;
}

// ---- cmap ----

uint16_t Be16(const uint8_t *p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t Be32(const uint8_t *p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Reads the segments of the (3,1) or (3,0) format 4 subtable. Every read is checked
// against the table size; returns false when the face has no usable map.
bool ReadCmap(FT_Face face, std::vector<uint16_t> *starts, std::vector<uint16_t> *ends) {
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face, TTAG_cmap, 0, nullptr, &length) || length < 4) return false;
  std::vector<uint8_t> t(length);
  if (FT_Load_Sfnt_Table(face, TTAG_cmap, 0, t.data(), &length)) return false;
  unsigned numTables = Be16(&t[2]);
  if (numTables > 32 || 4 + 8 * size_t(numTables) > length) return false;
  uint32_t offset = 0;
  for (int wanted : {1, 0}) {
    for (unsigned i = 0; i < numTables && !offset; ++i) {
      const uint8_t *rec = &t[4 + 8 * i];
      if (Be16(rec) == 3 && Be16(rec + 2) == wanted) {
        offset = Be32(rec + 4);
        break;
      }
    }
    if (offset) break;
  }
  if (!offset || size_t(offset) + 14 > length) return false;
  const uint8_t *sub = &t[offset];
  if (Be16(sub) != 4) return false;
  unsigned segCount = Be16(sub + 6) / 2;
  size_t endsAt = size_t(offset) + 14, startsAt = endsAt + 2 * size_t(segCount) + 2;
  if (startsAt + 2 * size_t(segCount) > length) return false;
  starts->resize(segCount);
  ends->resize(segCount);
  for (unsigned i = 0; i < segCount; ++i) {
    (*ends)[i] = Be16(&t[endsAt + 2 * i]);
    (*starts)[i] = Be16(&t[startsAt + 2 * i]);
  }
  return true;
}

// ---- the glyph source ----

class FtSource : public FONT_SOURCE {
 public:
  ~FtSource() override {
    if (library_) FT_Bitmap_Done(library_, &converted_);
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }

  // Opens a face of a file, or of `data` when it is not empty (kept for the face's life).
  // Returns false after setting `error`.
  bool Open(const std::string &path, int index, std::string data = std::string()) {
    path_ = path;
    index_ = index;
    FT_Error e = FT_Init_FreeType(&library_);
    if (!e) {
      data_ = std::move(data);
      e = data_.empty()
              ? FT_New_Face(library_, path.c_str(), index, &face_)
              : FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte *>(data_.data()),
                                   FT_Long(data_.size()), index, &face_);
    }
    if (e) {
      face_ = nullptr;
      error = "The font file " + path + " cannot be read (" + FtErrorText(e) + ").";
      return false;
    }
    return true;
  }

  // Records the first failure of a damaged file; later characters are drawn empty.
  // `what` holds one %04X for the code point.
  void Fail(const char *what, uint32_t ch, FT_Error e = 0) {
    if (!error.empty()) return;
    char text[96];
    std::snprintf(text, sizeof text, what, unsigned(ch));
    error = std::string("The font file is damaged: ") + text;
    if (e) error += " (" + FtErrorText(e) + ")";
    error += ".";
  }

  FT_Face Face() const { return face_; }

  // Scales the face to a cell of `cellHeight` rows (see the file comment).
  // Returns false after setting `error` when the face cannot be scaled.
  bool SetCellHeight(int cellHeight, int weight, bool italic) {
    weight_ = weight;
    italic_ = italic;
    int winAscent = 0, winDescent = 0;
    const TT_OS2 *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      winAscent = os2->usWinAscent;
      winDescent = os2->usWinDescent;
    } else {
      winAscent = face_->ascender;
      winDescent = -face_->descender;
    }
    if (winAscent + winDescent <= 0) {
      winAscent = face_->units_per_EM ? face_->units_per_EM : 1000;
      winDescent = 0;
    }
    int upem = face_->units_per_EM ? face_->units_per_EM : winAscent + winDescent;
    double ppem = double(cellHeight) * upem / (winAscent + winDescent);
    FT_F26Dot6 size = FT_F26Dot6(std::lround(ppem * 64.0));
    if (size < 1) size = 1;
    FT_Error e = 0;
    if (FT_IS_SCALABLE(face_)) {
      e = FT_Set_Char_Size(face_, 0, size, 72, 72);
    } else if (face_->num_fixed_sizes > 0 && face_->available_sizes) {
      // Bitmap faces: the strike nearest to the cell height.
      int best = 0;
      for (int i = 1; i < face_->num_fixed_sizes; ++i)
        if (std::abs(face_->available_sizes[i].height - cellHeight) <
            std::abs(face_->available_sizes[best].height - cellHeight))
          best = i;
      e = FT_Select_Size(face_, best);
    } else {
      e = FT_Err_Invalid_Size_Handle;
    }
    if (e || !face_->size) {
      error = "The font file is damaged: it cannot be scaled to " + std::to_string(cellHeight) +
              " pixels (" + FtErrorText(e ? e : FT_Err_Invalid_Size_Handle) + ").";
      return false;
    }
    cellHeight_ = cellHeight;
    ascent_ = int(std::lround(double(cellHeight) * winAscent / (winAscent + winDescent)));
    double scale = double(face_->size ? face_->size->metrics.x_ppem : 0);
    if (FT_IS_SCALABLE(face_)) scale = double(face_->size->metrics.x_scale) / 65536.0 / 64.0;
    maxWidth_ = int(std::lround(face_->max_advance_width * scale));
    bool faceItalic = (face_->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    const TT_OS2 *o = os2;
    int faceWeight = (o && o->version != 0xFFFF)
                         ? o->usWeightClass
                         : ((face_->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400);
    oblique_ = italic && !faceItalic;
    embolden_ = weight >= 600 && faceWeight < 600;
    if (maxWidth_ < 0 || maxWidth_ > kMaxGlyphPixels) maxWidth_ = 0;  // a damaged hhea only
    return true;
  }

  int Ascent() const { return ascent_; }
  int CellHeight() const { return cellHeight_; }
  int MaxWidth() const { return maxWidth_; }

  // Loads and renders the glyph of code point `ch`; monochrome or 256-level grey.
  // Returns the slot, or nullptr when the glyph cannot be had.
  // A damaged glyph sets `error` and gives nullptr too. The slot's bitmap is checked: its
  // buffer holds every row, its box and advance are of sane size, and it is monochrome or
  // 8-bit grey (other depths are converted).
  FT_GlyphSlot Load(uint32_t ch, bool mono) {
    FT_UInt glyph = FT_Get_Char_Index(face_, ch);
    FT_Int32 flags = FT_LOAD_NO_BITMAP | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (FT_Error e = FT_Load_Glyph(face_, glyph, flags)) {
      Fail("the glyph of U+%04X cannot be loaded", ch, e);
      return nullptr;
    }
    FT_GlyphSlot slot = face_->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      if (oblique_) FT_GlyphSlot_Oblique(slot);
      if (embolden_) FT_GlyphSlot_Embolden(slot);
    }
    if (FT_Error e = FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL)) {
      Fail("the glyph of U+%04X cannot be drawn", ch, e);
      return nullptr;
    }
    return CheckBitmap(slot, ch) ? slot : nullptr;
  }

  bool CheckBitmap(FT_GlyphSlot slot, uint32_t ch) {
    const FT_Bitmap &b = slot->bitmap;
    bitmap_ = b;
    long adv = slot->advance.x >> 6;
    if (b.width > unsigned(kMaxGlyphPixels) || b.rows > unsigned(kMaxGlyphPixels) ||
        std::labs(adv) > kMaxGlyphPixels || std::abs(slot->bitmap_left) > kMaxGlyphPixels ||
        std::abs(slot->bitmap_top) > kMaxGlyphPixels) {
      Fail("the glyph of U+%04X has absurd metrics", ch);
      return false;
    }
    if (b.width == 0 || b.rows == 0) return true;
    if (!b.buffer) {
      Fail("the glyph of U+%04X has no bitmap", ch);
      return false;
    }
    if (b.pixel_mode != FT_PIXEL_MODE_MONO && b.pixel_mode != FT_PIXEL_MODE_GRAY) {
      FT_Bitmap grey;
      FT_Bitmap_Init(&grey);
      if (FT_Error e = FT_Bitmap_Convert(library_, &b, &grey, 1)) {
        FT_Bitmap_Done(library_, &grey);
        Fail("the glyph of U+%04X is a bitmap of unknown kind", ch, e);
        return false;
      }
      // Converted levels run 0..num_grays-1; spread them to 0..255.
      int levels = b.num_grays > 1 ? b.num_grays - 1 : 1;
      if (b.pixel_mode == FT_PIXEL_MODE_BGRA) levels = 255;
      for (unsigned y = 0; y < grey.rows; ++y)
        for (unsigned x = 0; x < grey.width; ++x) {
          uint8_t &v = grey.buffer[size_t(y) * unsigned(std::abs(grey.pitch)) + x];
          v = uint8_t(std::min(255, v * 255 / levels));
        }
      FT_Bitmap_Done(library_, &converted_);
      converted_ = grey;
      converted_.pixel_mode = FT_PIXEL_MODE_GRAY;
      bitmap_ = converted_;
    }
    unsigned need = bitmap_.pixel_mode == FT_PIXEL_MODE_MONO ? (b.width + 7) / 8 : b.width;
    if (unsigned(std::abs(bitmap_.pitch)) < need) {
      Fail("the bitmap of U+%04X is shorter than its box", ch);
      return false;
    }
    return true;
  }

  // Coverage of bitmap pixel (x, y): 0..255 (monochrome bitmaps give 0 or 255).
  static int Coverage(const FT_Bitmap &b, int x, int y) {
    const uint8_t *row = b.buffer + (b.pitch >= 0 ? ptrdiff_t(y) * b.pitch
                                                  : ptrdiff_t(int(b.rows) - 1 - y) * -b.pitch);
    if (b.pixel_mode == FT_PIXEL_MODE_MONO) return (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
    return row[x];
  }

  static int Advance(FT_GlyphSlot slot) { return int((slot->advance.x + 32) >> 6); }

  // Draws the standard cell of `ch` into `cell` (cx x cy bytes of coverage); returns cx.
  int DrawCell(uint32_t ch, bool mono, std::vector<uint8_t> *cell) {
    FT_GlyphSlot slot = Load(ch, mono);
    int cx = slot ? Advance(slot) : 0;
    int cy = cellHeight_;
    if (cx < 0) cx = 0;
    cell->assign(size_t(cx) * cy, 0);
    if (!slot) return cx;
    const FT_Bitmap &b = bitmap_;
    for (int by = 0; by < int(b.rows); ++by) {
      int y = ascent_ - slot->bitmap_top + by;
      if (y < 0 || y >= cy) continue;
      for (int bx = 0; bx < int(b.width); ++bx) {
        int x = slot->bitmap_left + bx;
        if (x < 0 || x >= cx) continue;
        (*cell)[size_t(y) * cx + x] = uint8_t(Coverage(b, bx, by));
      }
    }
    return cx;
  }

  void Render(FONT_CONTEXT *font, uint16_t code) override;

  // The same face opened again (a FreeType library and face of its own) at the same size.
  std::unique_ptr<FONT_SOURCE> Clone() const override {
    std::unique_ptr<FtSource> copy(new FtSource());
    if (!copy->Open(path_, index_, data_) || !copy->SetCellHeight(cellHeight_, weight_, italic_))
      return nullptr;
    return copy;
  }

 private:
  std::string path_;
  int index_ = 0;
  int weight_ = 400;
  bool italic_ = false;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  std::string data_;       // the file image of a face opened from memory
  FT_Bitmap converted_{};  // grey copy of the last glyph of an unusual depth
  FT_Bitmap bitmap_{};     // the last glyph's bitmap as drawn: the slot's, or the copy
  int cellHeight_ = 0;
  int ascent_ = 0;
  int maxWidth_ = 0;
  bool oblique_ = false;
  bool embolden_ = false;
};

uint32_t CodePoint(const FONT_CONTEXT *font, uint16_t code) {
  if (font->encoding == FONT_ENC_JIS) return FONT_SjisToUnicode(code);
  if (font->encoding == FONT_ENC_ISO8859) return code & 0xFF;  // ISO 8859-1 bytes
  return code;
}

bool InternalAA(const FONT_CONTEXT *font) {
  return font->method == FONT_AA_INTERNAL &&
         (font->type == FONT_TYPE_AA2 || font->type == FONT_TYPE_AA4);
}

void ChooseGlobalPhase(FtSource *src, const FONT_CONTEXT *font) {
  std::vector<std::vector<uint8_t>> cells;
  std::vector<FONT_OVS_SAMPLE> samples;
  cells.reserve(0x60);
  for (int code = 0x20; code < 0x80; ++code) {
    if (!font->chars[code].exists) continue;
    cells.emplace_back();
    int cx = src->DrawCell(CodePoint(font, uint16_t(code)), true, &cells.back());
    samples.push_back({cells.back().data(), cx, src->CellHeight()});
  }
  FONT_ChooseVerticalPhase(samples.data(), int(samples.size()));
}

void FtSource::Render(FONT_CONTEXT *font, uint16_t code) {
  FONT_CHAR &c = font->chars[code];
  uint32_t ch = CodePoint(font, code);
  const FONT_RENDER_OPTIONS &options = FONT_GetRenderOptions();
  int type = font->type;

  if (!FONT_IsExtType(type)) {
    std::vector<uint8_t> cell;
    if (InternalAA(font)) {
      if (FONT_GetVerticalPhase() < 0) ChooseGlobalPhase(this, font);
      int cx = DrawCell(ch, true, &cell);
      int cy = cellHeight_;
      // The count buffer holds 256 cells a side; wider drawings are cut there.
      int limit = 4 * FONT_OVS_MAX_CELLS;
      int ux = cx < limit ? cx : limit, uy = cy < limit ? cy : limit;
      std::vector<uint8_t> lit(size_t(ux) * uy);
      for (int y = 0; y < uy; ++y)
        for (int x = 0; x < ux; ++x) lit[size_t(y) * ux + x] = cell[size_t(y) * cx + x];
      int w = (ux + 3) / 4, h = (uy + 3) / 4;
      std::vector<uint8_t> out(size_t(w) * h);
      FONT_Oversample(lit.data(), ux, uy, options.suppressOptAA != 0, out.data());
      FONT_AllocChar(font, code, w, h);
      int shift = type == FONT_TYPE_AA2 ? 2 : 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          int v = out[size_t(y) * w + x] >> shift;
          if (v) FONT_SetPixel(font, code, x, y, v);
        }
      return;
    }
    bool mono = type == FONT_TYPE_STD;
    int cx = DrawCell(ch, mono, &cell);
    int cy = cellHeight_;
    FONT_AllocChar(font, code, cx, cy);
    for (int y = 0; y < cy; ++y)
      for (int x = 0; x < cx; ++x) {
        int v = FONT_GreyToIndex(type, 255 - cell[size_t(y) * cx + x], options.enableGamma);
        if (v) FONT_SetPixel(font, code, x, y, v);
      }
    return;
  }

  bool mono = type == FONT_TYPE_EXT || type == FONT_TYPE_EXT_FRM;
  FT_GlyphSlot slot = Load(ch, mono);
  int w = 0, h = 0, x0 = 0, yTop = 0, adv = 0;
  if (slot) {
    w = int(bitmap_.width);
    h = int(bitmap_.rows);
    x0 = slot->bitmap_left;
    yTop = slot->bitmap_top;
    adv = Advance(slot);
  }
  if (w <= 0 || h <= 0) {
    // A blank glyph (space) keeps a 1 x 1 empty box just above the baseline, so that it
    // is saved with its advance instead of being dropped for having no width.
    w = h = 1;
    x0 = 0;
    yTop = 1;
    slot = nullptr;
  }
  if (code >= 0x0600 && code <= 0x06FF && FONT_GetUnicodeCategory(code) == FONT_CATEGORY_MN)
    adv = 0;
  int off = 0;
  if (type == FONT_TYPE_EXT_FRM) {
    w += 2;
    h += 2;
    adv += 2;
    off = 1;
  }
  FONT_AllocChar(font, code, w, h);
  c.ySize = h;
  c.x0 = x0;
  c.yTop = yTop;
  c.xDist = adv;
  if (slot) {
    const FT_Bitmap &b = bitmap_;
    for (int by = 0; by < int(b.rows); ++by)
      for (int bx = 0; bx < int(b.width); ++bx) {
        int cov = Coverage(b, bx, by);
        int v;
        if (mono) {
          v = cov ? 1 : 0;
        } else {
          int level = (cov * 64 + 127) / 255;
          v = FONT_GreyToIndex(type, FONT_Level65ToGrey(level), 0);
        }
        if (v) FONT_SetPixel(font, code, bx + off, by + off, v);
      }
  }
  if (type == FONT_TYPE_EXT_FRM) FONT_UpdateFrame(font, code);
}

// Characters are drawn on demand, long after the command that created the font; a damaged
// file is caught here already by drawing a few characters (the first codes of the map and
// the letters the writers measure).
bool Probe(FtSource *src, const FONT_CONTEXT *font) {
  std::vector<uint16_t> codes = {'A', 'a', 'e'};
  for (int code = 0, n = 0; code < 16 * font->numBlocks && n < 5; ++code)
    if (font->chars[code].exists) {
      codes.push_back(uint16_t(code));
      ++n;
    }
  bool mono = font->type == FONT_TYPE_STD || font->type == FONT_TYPE_EXT ||
              font->type == FONT_TYPE_EXT_FRM || InternalAA(font);
  for (uint16_t code : codes) {
    if (!font->chars[code].exists) continue;
    src->Load(CodePoint(font, code), mono);
    if (!src->error.empty()) {
      FONT_ShowError(src->error.c_str());
      return false;
    }
  }
  return true;
}

std::unique_ptr<FONT_CONTEXT> CreateWith(std::unique_ptr<FtSource> src, const FONT_LOGFONT &logFont,
                                         int type, int encoding, int method) {
  if (type < 0 || type >= FONT_NUM_TYPES || encoding < 0 || encoding > FONT_ENC_JIS || method < 0 ||
      method > FONT_AA_INTERNAL) {
    FONT_ShowError("Illegal font parameters");
    return nullptr;
  }
  int height = std::abs(logFont.height);
  bool internal = method == FONT_AA_INTERNAL && (type == FONT_TYPE_AA2 || type == FONT_TYPE_AA4);
  if (height < 1 || height > 1024) {
    FONT_ShowError("Illegal font height (1 to 1024 pixels)");
    return nullptr;
  }
  if (internal && 4 * height > 4 * FONT_OVS_MAX_CELLS) {
    // The fourfold drawing must fit the 1024-pixel oversampling surface.
    FONT_ShowError("Internal antialiasing works up to a font height of 256 pixels");
    return nullptr;
  }
  std::unique_ptr<FONT_CONTEXT> font = FONT_New();
  font->encoding = encoding;
  font->method = method;
  font->type = type;
  font->logFont = logFont;
  font->currentChar = 0x41;

  if (!src->SetCellHeight(internal ? 4 * height : height, logFont.weight, logFont.italic != 0)) {
    FONT_ShowError(src->error.c_str());
    return nullptr;
  }

  // Characters, blocks and the default enabling.
  std::vector<uint16_t> starts, ends;
  bool usable = encoding != FONT_ENC_ISO8859 && ReadCmap(src->Face(), &starts, &ends);
  if (FONT_IsExtType(type) && !usable) {
    FONT_ShowError(
        "An extended font file requires a true type or an open type font.\r\n"
        "The selected font is not such a font.");
    return nullptr;
  }
  for (int code = 0; code < FONT_NUM_CODES; ++code) font->chars[code].ySize = height;
  if (!usable) {
    font->numBlocks = 16;
    for (int code = 0; code < 0x100; ++code) {
      font->chars[code].exists = 1;
      if ((code & 0x7F) >= 0x20) FONT_EnableChar(font.get(), uint16_t(code), true);
    }
  } else {
    font->numBlocks = FONT_MAX_BLOCKS;
    font->areasFlag = 1;
    FT_Face face = src->Face();
    for (size_t s = 0; s < starts.size(); ++s) {
      // The closing 0xFFFF segment of a format 4 map is a terminator, not a character.
      unsigned last = ends[s] == 0xFFFF ? 0xFFFE : ends[s];
      for (unsigned u = starts[s]; u <= last; ++u) {
        // Codes a segment spans but maps to no glyph are not characters of the face.
        if (!FT_Get_Char_Index(face, u)) continue;
        unsigned code = u;
        if (encoding == FONT_ENC_JIS) {
          code = FONT_UnicodeToSjis(uint16_t(u));
          if (!code) continue;
        }
        font->chars[code].exists = 1;
        FONT_EnableChar(font.get(), uint16_t(code), true);
      }
    }
    font->numSegments = int(starts.size());
    font->segStart.reset(new uint16_t[starts.size() + 1]);
    font->segEnd.reset(new uint16_t[starts.size() + 1]);
    std::copy(starts.begin(), starts.end(), font->segStart.get());
    std::copy(ends.begin(), ends.end(), font->segEnd.get());
  }
  FONT_AssignAreas(font.get());
  if (!Probe(src.get(), font.get())) return nullptr;

  // Metrics.
  font->height = internal ? src->CellHeight() / 4 : src->CellHeight();
  font->maxWidth = internal ? src->MaxWidth() / 4 : src->MaxWidth();
  if (FONT_IsExtType(type)) font->baseline = src->Ascent();
  if (type == FONT_TYPE_EXT_FRM) {
    font->height += 2;
    font->maxWidth += 2;
  }
  font->source = std::move(src);
  font->editLog.clear();
  char line[64];
  std::snprintf(line, sizeof line, "* Initial font height:  %d", font->height);
  FONT_AddLogLine(font.get(), line);
  return font;
}

}  // namespace

bool FONT_FaceExists(const char *family) { return FindFace(family, 400, false, nullptr); }

std::vector<std::string> FONT_ListFamilies(bool trueTypeOnly) {
  std::vector<std::string> names;
  FcConfig *config = Config();
  if (!config) return names;
  FcPattern *pattern = FcPatternCreate();
  FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr);
  FcFontSet *set = FcFontList(config, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (!set) return names;
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8 *format = nullptr;
    if (trueTypeOnly &&
        (FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch ||
         std::strcmp(reinterpret_cast<const char *>(format), "TrueType") != 0))
      continue;
    // Every family name of a face finds it (FindFace matches any of them).
    FcChar8 *name = nullptr;
    for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &name) == FcResultMatch; ++k)
      if (std::strlen(reinterpret_cast<const char *>(name)) <= FONT_MAX_FACENAME)
        names.push_back(reinterpret_cast<const char *>(name));
  }
  FcFontSetDestroy(set);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

bool FONT_SplitFontFileName(const std::string &name, std::string *path, int *faceIndex) {
  std::string file = name;
  int index = 0;
  size_t colon = name.find_last_of(':');
  if (colon != std::string::npos && colon + 1 < name.size() && colon + 6 >= name.size() &&
      name.find_first_not_of("0123456789", colon + 1) == std::string::npos &&
      name.find('/', colon) == std::string::npos) {
    file = name.substr(0, colon);
    index = std::atoi(name.c_str() + colon + 1);
  }
  std::string ext = file.size() > 4 ? file.substr(file.size() - 4) : std::string();
  for (char &ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  bool named = ext == ".ttf" || ext == ".otf" || ext == ".ttc" || ext == ".otc" || ext == ".bdf";
  if (!named && file.find('/') == std::string::npos) return false;
  *path = file;
  *faceIndex = index;
  return true;
}

bool FONT_FamilyOfFile(const std::string &path, int faceIndex, std::string *family,
                       std::string *error) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FT_Error e = FT_Init_FreeType(&library);
  if (!e) e = FT_New_Face(library, path.c_str(), faceIndex, &face);
  if (e) {
    *error = "The font file " + path + " cannot be read (" + FtErrorText(e) + ").";
  } else if (!face->family_name || !*face->family_name) {
    *error = "The font file " + path + " names no font family.";
  } else {
    *family = face->family_name;
  }
  if (face) FT_Done_Face(face);
  if (library) FT_Done_FreeType(library);
  return error->empty();
}

std::unique_ptr<FONT_CONTEXT> FONT_Create(const FONT_LOGFONT &logFont, int type, int encoding,
                                          int method) {
  FaceFile file;
  if (!FindFace(logFont.faceName, logFont.weight, logFont.italic != 0, &file)) {
    FONT_ShowError("Font does not exist");
    return nullptr;
  }
  return FONT_CreateFromFile(file.path, file.index, logFont, type, encoding, method);
}

std::unique_ptr<FONT_CONTEXT> FONT_CreateFromFile(const std::string &path, int faceIndex,
                                                  const FONT_LOGFONT &logFont, int type,
                                                  int encoding, int method) {
  std::unique_ptr<FtSource> src(new FtSource());
  if (!src->Open(path, faceIndex)) {
    FONT_ShowError(src->error.c_str());
    return nullptr;
  }
  return CreateWith(std::move(src), logFont, type, encoding, method);
}

std::unique_ptr<FONT_CONTEXT> FONT_CreateFromMemory(const std::string &data, int faceIndex,
                                                    const FONT_LOGFONT &logFont, int type,
                                                    int encoding, int method) {
  std::unique_ptr<FtSource> src(new FtSource());
  if (data.empty() || !src->Open("<memory>", faceIndex, data)) {
    FONT_ShowError(data.empty() ? "The font file <memory> is empty." : src->error.c_str());
    return nullptr;
  }
  return CreateWith(std::move(src), logFont, type, encoding, method);
}
