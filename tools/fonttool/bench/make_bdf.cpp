// Writes a large BDF font for the reading benchmark: every code of the Basic Multilingual
// Plane from 0x20 to 0xFFFD (surrogates excluded) gets a glyph drawn by FreeType from the
// given face, the face's own glyphs taken in turn where it has none.
//   glyphmold_make_bdf FACE.ttf|otf|ttc INDEX HEIGHT OUT.bdf
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "font_render.h"

int main(int argc, char **argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s FACE INDEX HEIGHT OUT.bdf\n", argv[0]);
    return 2;
  }
  FONT_LOGFONT lf{};
  lf.height = std::atoi(argv[3]);
  lf.weight = 400;
  auto font = FONT_CreateFromFile(argv[1], std::atoi(argv[2]), lf, FONT_TYPE_EXT, FONT_ENC_UC16,
                                  FONT_AA_OS);
  if (!font) return 1;
  FONT_PrepareSave(font.get());
  std::vector<int> drawn;
  for (int code = 0x20; code < FONT_NUM_CODES; ++code)
    if (font->chars[code].enabled && font->chars[code].xSize > 0) drawn.push_back(code);
  if (drawn.empty()) return 1;
  std::vector<int> codes;
  for (int code = 0x20; code <= 0xFFFD; ++code)
    if (code < 0xD800 || code > 0xDFFF) codes.push_back(code);
  FILE *f = std::fopen(argv[4], "wb");
  if (!f) return 1;
  int h = font->height, base = font->baseline;
  std::fprintf(f,
               "STARTFONT 2.1\nFONT -bench-large-medium-r-normal--%d-0-75-75-p-0-iso10646-1\n"
               "SIZE %d 75 75\nFONTBOUNDINGBOX %d %d 0 %d\nSTARTPROPERTIES 1\n"
               "CHARSET_REGISTRY \"ISO10646\"\nENDPROPERTIES\nCHARS %zu\n",
               h, h, font->maxWidth, h, base - h, codes.size());
  for (size_t i = 0; i < codes.size(); ++i) {
    int src = font->chars[codes[i]].enabled && font->chars[codes[i]].xSize > 0
                  ? codes[i]
                  : drawn[i % drawn.size()];
    const FONT_CHAR &c = font->chars[src];
    std::fprintf(
        f, "STARTCHAR u%04X\nENCODING %d\nSWIDTH 500 0\nDWIDTH %d 0\nBBX %d %d %d %d\nBITMAP\n",
        codes[i], codes[i], c.xDist, c.xSize, c.ySize, c.x0, c.yTop - c.ySize);
    for (int y = 0; y < c.ySize; ++y) {
      for (int x = 0; x < c.xSize; x += 8) {
        int byte = 0;
        for (int b = 0; b < 8 && x + b < c.xSize; ++b)
          if (FONT_GetPixel(font.get(), uint16_t(src), x + b, y)) byte |= 0x80 >> b;
        std::fprintf(f, "%02X", byte);
      }
      std::fputc('\n', f);
    }
    std::fputs("ENDCHAR\n", f);
  }
  std::fputs("ENDFONT\n", f);
  return std::fclose(f) == 0 ? 0 : 1;
}
