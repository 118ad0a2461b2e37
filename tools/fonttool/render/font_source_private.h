// Private to the rasteriser: how its files share the face lookup (face_lookup.cpp), the
// reading of a face's character map (cmap.cpp) and the FreeType glyph source
// (ft_source.cpp) with the font creation (font_create.cpp).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "font_render.h"

namespace fontrender {

// A glyph larger than this in either direction (or an advance beyond it) only comes from
// a damaged file: cells are at most 1024 pixels high.
constexpr int kMaxGlyphPixels = 4096;

// False for an existing path that is not a regular file (pipe, device, folder).
bool IsRegularFile(const std::string &path);

// FreeType's text of an error code ("error 0x.." for codes it does not name).
std::string FtErrorText(FT_Error error);

struct FaceFile {
  std::string path;
  int index = 0;
};

// Every face of the family whose family names include `family` exactly; the best match of
// weight, slant and width (normal width preferred) goes to `out`. With `out` null, only
// whether the family exists. Returns false when no face matches.
bool FindFace(const char *family, int weight, bool italic, FaceFile *out);

// Reads the segments of the (3,1) or (3,0) format 4 subtable. Every read is checked
// against the table size; returns false when the face has no usable map.
bool ReadCmap(FT_Face face, std::vector<uint16_t> *starts, std::vector<uint16_t> *ends);

// The code point a font code stands for in the font's encoding.
uint32_t CodePoint(const FONT_CONTEXT *font, uint16_t code);
// True when the font is drawn fourfold and oversampled.
bool InternalAA(const FONT_CONTEXT *font);

// One FreeType library and face, scaled to the cell height, drawing on demand.
class FtSource : public FONT_SOURCE {
 public:
  ~FtSource() override;

  // Opens a face of a file, or of `data` when it is not empty (kept for the face's life).
  // Returns false after setting `error`.
  bool Open(const std::string &path, int index, std::string data = std::string());

  // Records the first failure of a damaged file; later characters are drawn empty.
  // `what` holds one %04X for the code point.
  void Fail(const char *what, uint32_t ch, FT_Error e = 0);

  FT_Face Face() const { return face_; }

  // Scales the face to a cell of `cellHeight` rows (see ft_source.cpp).
  // Returns false after setting `error` when the face cannot be scaled.
  bool SetCellHeight(int cellHeight, int weight, bool italic);

  int Ascent() const { return ascent_; }
  int CellHeight() const { return cellHeight_; }
  int MaxWidth() const { return maxWidth_; }

  // Loads and renders the glyph of code point `ch`; monochrome or 256-level grey.
  // Returns the slot, or nullptr when the glyph cannot be had.
  // A damaged glyph sets `error` and gives nullptr too. The slot's bitmap is checked: its
  // buffer holds every row, its box and advance are of sane size, and it is monochrome or
  // 8-bit grey (other depths are converted).
  FT_GlyphSlot Load(uint32_t ch, bool mono);

  bool CheckBitmap(FT_GlyphSlot slot, uint32_t ch);

  // Coverage of bitmap pixel (x, y): 0..255 (monochrome bitmaps give 0 or 255).
  static int Coverage(const FT_Bitmap &b, int x, int y);

  static int Advance(FT_GlyphSlot slot) { return int((slot->advance.x + 32) >> 6); }

  // Draws the standard cell of `ch` into `cell` (cx x cy bytes of coverage); returns cx.
  int DrawCell(uint32_t ch, bool mono, std::vector<uint8_t> *cell);

  void Render(FONT_CONTEXT *font, uint16_t code) override;

  // The same face opened again (a FreeType library and face of its own) at the same size.
  std::unique_ptr<FONT_SOURCE> Clone() const override;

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

}  // namespace fontrender
