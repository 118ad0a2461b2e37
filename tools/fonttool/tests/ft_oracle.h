// FreeType as an oracle for the font tests: the face scaled to a cell height as the
// rasteriser documents it, and the pixel index a coverage gets by the pixel rules.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdint>
#include <string>

#include "font.h"

// FreeType at the size the rasteriser documents: the Windows ascent and descent span the
// requested cell height.
class Oracle {
 public:
  Oracle(const std::string &path, int cellHeight) {
    FT_Init_FreeType(&lib_);
    FT_New_Face(lib_, path.c_str(), 0, &face_);
    const TT_OS2 *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    double span = os2->usWinAscent + os2->usWinDescent;
    FT_Set_Char_Size(face_, 0,
                     FT_F26Dot6(std::lround(cellHeight * face_->units_per_EM / span * 64)), 72, 72);
    ascent = int(std::lround(cellHeight * os2->usWinAscent / span));
  }
  ~Oracle() {
    FT_Done_Face(face_);
    FT_Done_FreeType(lib_);
  }
  Oracle(const Oracle &) = delete;
  Oracle &operator=(const Oracle &) = delete;
  FT_GlyphSlot Load(int ch, bool mono) {
    FT_Load_Char(face_, FT_ULong(ch),
                 (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL) | FT_LOAD_NO_BITMAP);
    FT_Render_Glyph(face_->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL);
    return face_->glyph;
  }
  static int Coverage(const FT_Bitmap &b, int x, int y) {
    const uint8_t *row = b.buffer + y * b.pitch;
    if (b.pixel_mode == FT_PIXEL_MODE_MONO) return (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
    return row[x];
  }
  FT_Face Face() const { return face_; }
  int ascent = 0;

 private:
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};

// Index of a grey coverage by the rules: extended grey types quantise to 65 levels first.
inline int ExpectedIndex(int type, int coverage) {
  if (type == FONT_TYPE_EXT || type == FONT_TYPE_EXT_FRM || type == FONT_TYPE_STD)
    return coverage ? 1 : 0;
  if (type == FONT_TYPE_EXT_AA2 || type == FONT_TYPE_EXT_AA4) {
    int v = (coverage * 64 + 127) / 255;
    int e = 255 - v * 255 / 64;
    if (e == 255) return 0;
    return type == FONT_TYPE_EXT_AA2 ? 3 - 4 * e / 255 : 15 - (e + 8) / 17;
  }
  int g = 255 - coverage;
  if (g == 255) return 0;
  return type == FONT_TYPE_AA2 ? 3 - 4 * g / 255 : 15 - g / 17;
}
