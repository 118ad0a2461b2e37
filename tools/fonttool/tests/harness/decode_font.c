/*
 * Decodes a generated C font through the records of GUI.h and prints every character:
 *   font <type> <sjis> <YSize> <YDist> <XMag> <YMag> <Baseline> <LHeight> <CHeight>
 *   char <code> <XSize> <rows> <XPos> <YPos> <XDist> <BytesPerLine>
 * then one line per row, one character per pixel: a hex digit, or '*' for a frame pixel.
 * Built with -DFONT_NAME=<identifier> together with the generated file.
 */
#include <stdio.h>

#include "GUI.h"

struct GUI_FONT_METHODS {
  int type;
  int sjis;
};

const GUI_FONT_METHODS GUI_FontMethods_Prop = {0, 0};
const GUI_FONT_METHODS GUI_FontMethods_PropAA2 = {1, 0};
const GUI_FONT_METHODS GUI_FontMethods_PropAA4 = {2, 0};
const GUI_FONT_METHODS GUI_FontMethods_PropExt = {3, 0};
const GUI_FONT_METHODS GUI_FontMethods_PropFrm = {4, 0};
const GUI_FONT_METHODS GUI_FontMethods_PropAA2Ext = {5, 0};
const GUI_FONT_METHODS GUI_FontMethods_PropAA4Ext = {6, 0};
const GUI_FONT_METHODS GUI_FontMethods_Prop_SJIS = {0, 1};
const GUI_FONT_METHODS GUI_FontMethods_PropAA2_SJIS = {1, 1};
const GUI_FONT_METHODS GUI_FontMethods_PropAA4_SJIS = {2, 1};

extern const GUI_FONT FONT_NAME;

static int BitsPerPixel(int type) {
  return (type == 1 || type == 5) ? 2 : (type == 2 || type == 6) ? 4 : 1;
}

static int Pixel(const unsigned char *data, int bpl, int bpp, int x, int y) {
  int bit = x * bpp;
  return (data[y * bpl + bit / 8] >> (8 - bpp - bit % 8)) & ((1 << bpp) - 1);
}

static void PrintChar(int type, int code, int xSize, int rows, int xPos, int yPos, int xDist,
                      int bpl, const unsigned char *data) {
  int bpp = BitsPerPixel(type), x, y;
  printf("char %04X %d %d %d %d %d %d\n", code, xSize, rows, xPos, yPos, xDist, bpl);
  for (y = 0; y < rows; ++y) {
    for (x = 0; x < xSize; ++x) {
      if (type == 4 && Pixel(data + bpl * rows, bpl, 1, x, y))
        putchar('*');
      else
        putchar("0123456789ABCDEF"[Pixel(data, bpl, bpp, x, y)]);
    }
    putchar('\n');
  }
}

int main(void) {
  const GUI_FONT *f = &FONT_NAME;
  int type = f->pMethods->type, code;
  printf("font %d %d %d %d %d %d %d %d %d\n", type, f->pMethods->sjis, f->YSize, f->YDist, f->XMag,
         f->YMag, f->Baseline, f->LHeight, f->CHeight);
  if (type >= 3) {
    const GUI_FONT_PROP_EXT *p;
    for (p = f->p.pPropExt; p; p = p->pNext)
      for (code = p->First; code <= p->Last; ++code) {
        const GUI_CHARINFO_EXT *c = &p->paCharInfo[code - p->First];
        int bpl = (c->XSize * BitsPerPixel(type) + 7) / 8;
        PrintChar(type, code, c->XSize, c->YSize, c->XPos, c->YPos, c->XDist, bpl, c->pData);
      }
  } else {
    const GUI_FONT_PROP *p;
    for (p = f->p.pProp; p; p = p->pNext)
      for (code = p->First; code <= p->Last; ++code) {
        const GUI_CHARINFO *c = &p->paCharInfo[code - p->First];
        PrintChar(type, code, c->XSize, f->YSize, 0, 0, c->XDist, c->BytesPerLine, c->pData);
      }
  }
  return 0;
}
