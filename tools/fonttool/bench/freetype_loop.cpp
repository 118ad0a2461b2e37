// The FreeType work of a font job alone, the yardstick of scripts/bench-fonts.sh: opens the
// face, scales it as glyphmold scales a cell of HEIGHT rows, then loads and renders (256
// grey levels) every glyph of the given code ranges that the face maps. No output.
//
//   freetype_loop FILE INDEX HEIGHT FIRST-LAST...     (code points in hex)
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s FILE INDEX HEIGHT FIRST-LAST...\n", argv[0]);
    return 2;
  }
  FT_Library library;
  FT_Face face;
  if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], std::atol(argv[2]), &face)) {
    std::fprintf(stderr, "%s: cannot open the face\n", argv[1]);
    return 1;
  }
  // Cell height to size: the cell spans the Windows ascent plus descent.
  int height = std::atoi(argv[3]);
  const TT_OS2 *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  int span = (os2 && os2->version != 0xFFFF) ? os2->usWinAscent + os2->usWinDescent
                                             : face->ascender - face->descender;
  if (span <= 0 || height < 1 || !FT_IS_SCALABLE(face)) {
    std::fprintf(stderr, "%s: no usable metrics\n", argv[1]);
    return 1;
  }
  double ppem = double(height) * face->units_per_EM / span;
  if (FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(ppem * 64.0)), 72, 72)) return 1;
  long glyphs = 0, ink = 0;
  for (int i = 4; i < argc; ++i) {
    unsigned first = 0, last = 0;
    if (std::sscanf(argv[i], "%x-%x", &first, &last) != 2 || last < first) {
      std::fprintf(stderr, "bad range '%s'\n", argv[i]);
      return 2;
    }
    for (unsigned ch = first; ch <= last; ++ch) {
      FT_UInt glyph = FT_Get_Char_Index(face, ch);
      if (!glyph) continue;
      if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) ||
          FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL))
        continue;
      ++glyphs;
      ink += long(face->glyph->bitmap.width) * face->glyph->bitmap.rows;
    }
  }
  std::printf("%ld glyphs, %ld pixels\n", glyphs, ink);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return 0;
}
