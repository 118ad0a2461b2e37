// The FreeType glyph source: opens a face, scales it to the cell and draws characters.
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
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SYNTHESIS_H
#include FT_BITMAP_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "font_source_private.h"
#include "hostlib/atomic_file.h"
#include "unicode_tables.h"

namespace fontrender {

// FreeType opens files itself and would wait forever on a named pipe: only regular files
// (or what does not exist, which FreeType then reports) are given to it.
bool IsRegularFile(const std::string &path) {
  return hostlib::ProbeInputFile(path) != hostlib::ReadStatus::kNotRegular;
}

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

FtSource::~FtSource() {
  if (library_) FT_Bitmap_Done(library_, &converted_);
  if (face_) FT_Done_Face(face_);
  if (library_) FT_Done_FreeType(library_);
}

bool FtSource::Open(const std::string &path, int index, std::string data) {
  path_ = path;
  index_ = index;
  if (data.empty() && !IsRegularFile(path)) {
    error = "The font file " + path + " is not a regular file.";
    return false;
  }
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

void FtSource::Fail(const char *what, uint32_t ch, FT_Error e) {
  if (!error.empty()) return;
  char text[96];
  std::snprintf(text, sizeof text, what, unsigned(ch));
  error = std::string("The font file is damaged: ") + text;
  if (e) error += " (" + FtErrorText(e) + ")";
  error += ".";
}

bool FtSource::SetCellHeight(int cellHeight, int weight, bool italic) {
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

FT_GlyphSlot FtSource::Load(uint32_t ch, bool mono) {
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

bool FtSource::CheckBitmap(FT_GlyphSlot slot, uint32_t ch) {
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

int FtSource::Coverage(const FT_Bitmap &b, int x, int y) {
  const uint8_t *row = b.buffer + (b.pitch >= 0 ? ptrdiff_t(y) * b.pitch
                                                : ptrdiff_t(int(b.rows) - 1 - y) * -b.pitch);
  if (b.pixel_mode == FT_PIXEL_MODE_MONO) return (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
  return row[x];
}

int FtSource::DrawCell(uint32_t ch, bool mono, std::vector<uint8_t> *cell) {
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

std::unique_ptr<FONT_SOURCE> FtSource::Clone() const {
  std::unique_ptr<FtSource> copy(new FtSource());
  if (!copy->Open(path_, index_, data_) || !copy->SetCellHeight(cellHeight_, weight_, italic_))
    return nullptr;
  return copy;
}

uint32_t CodePoint(const FONT_CONTEXT *font, uint16_t code) {
  if (font->encoding == FONT_ENC_JIS) return FONT_SjisToUnicode(code);
  if (font->encoding == FONT_ENC_ISO8859) return code & 0xFF;  // ISO 8859-1 bytes
  return code;
}

bool InternalAA(const FONT_CONTEXT *font) {
  return font->method == FONT_AA_INTERNAL &&
         (font->type == FONT_TYPE_AA2 || font->type == FONT_TYPE_AA4);
}

static void ChooseGlobalPhase(FtSource *src, const FONT_CONTEXT *font) {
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

}  // namespace fontrender

bool FONT_FamilyOfFile(const std::string &path, int faceIndex, std::string *family,
                       std::string *error) {
  if (!fontrender::IsRegularFile(path)) {
    *error = "The font file " + path + " is not a regular file.";
    return false;
  }
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FT_Error e = FT_Init_FreeType(&library);
  if (!e) e = FT_New_Face(library, path.c_str(), faceIndex, &face);
  if (e) {
    *error = "The font file " + path + " cannot be read (" + fontrender::FtErrorText(e) + ").";
  } else if (!face->family_name || !*face->family_name) {
    *error = "The font file " + path + " names no font family.";
  } else {
    *family = face->family_name;
  }
  if (face) FT_Done_Face(face);
  if (library) FT_Done_FreeType(library);
  return error->empty();
}
