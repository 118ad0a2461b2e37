// Text with the built-in fonts on the target instruction set: strings drawn in a 1 bpp,
// a 4 bpp and an extended font equal the glyphs decoded straight from the font records,
// and the wrapped output draws exactly the lines the wrap count reports.
#include "Sim.h"
#include "plaintest.h"

static const int W = 96, H = 40;
static const U32 FG = 0x0000FF, BK = 0x00FF00, GROUND = 0x123456;

static unsigned _Bits(const U8 *p, int Bpl, int Bpp, int x, int y) {
  int Bit = x * Bpp;
  return (p[y * Bpl + Bit / 8] >> (8 - Bpp - Bit % 8)) & ((1u << Bpp) - 1);
}

/* Expected pixel of a NORMAL-mode string: the glyph's value mixed as the core's rule. */
static U32 _Mix(unsigned v, unsigned Max) {
  if (v == 0) return BK;
  if (v == Max) return FG;
  return GUI__pfMixColors(FG, BK, (U8)(v * 15 / Max * 255 / 15));
}

/* Draws "Ag%" at (2, 3) and checks every pixel of the string's cells. */
static void _CheckFont(const GUI_FONT *pFont, int Bpp, int Ext) {
  SIM_Reset();
  GUI_DEVICE *pDisplay = SIM_CreateDisplay(0, W, H, 32, &LCD_API_ColorConv_8888);
  GUI_SetBkColor(GROUND);
  GUI_Clear();
  GUI_SetColor(FG);
  GUI_SetBkColor(BK);
  GUI_SetFont(pFont);
  GUI_DispStringAt("Ag%", 2, 3);
  const U32 *pFB = SIM_FB_GetPixels(pDisplay);
  int x = 2, Bad = 0;
  const char *s = "Ag%";
  for (int i = 0; i < 3; i++) {
    int c = s[i], Adv = 0;
    for (int y = 0; y < pFont->YSize; y++) {
      if (Ext) {
        const GUI_FONT_PROP_EXT *p = pFont->p.pPropExt;
        while (c > p->Last) p = p->pNext;
        const GUI_CHARINFO_EXT *pc = &p->paCharInfo[c - p->First];
        Adv = pc->XDist;
        for (int xx = 0; xx < Adv; xx++) {
          int gx = xx - pc->XPos, gy = y - pc->YPos;
          unsigned v = 0;
          if (gx >= 0 && gy >= 0 && gx < pc->XSize && gy < pc->YSize) {
            v = _Bits(pc->pData, (pc->XSize * Bpp + 7) / 8, Bpp, gx, gy);
          }
          Bad += pFB[(3 + y) * W + x + xx] != _Mix(v, (1u << Bpp) - 1);
        }
      } else {
        const GUI_FONT_PROP *p = pFont->p.pProp;
        while (c > p->Last) p = p->pNext;
        const GUI_CHARINFO *pc = &p->paCharInfo[c - p->First];
        Adv = pc->XDist;
        for (int xx = 0; xx < Adv; xx++) {
          unsigned v = _Bits(pc->pData, pc->BytesPerLine, Bpp, xx, y);
          Bad += pFB[(3 + y) * W + x + xx] != _Mix(v, (1u << Bpp) - 1);
        }
      }
    }
    x += Adv;
  }
  PT_CHECK_EQ(Bad, 0);
  PT_CHECK_EQ(x, 2 + GUI_GetStringDistX("Ag%"));
  PT_CHECK_EQ(pFB[2 * W + 2], GROUND); /* nothing above the cells */
}

int main(void) {
  _CheckFont(&GUI_Font13_1, 1, 0);
  _CheckFont(&GUI_Font16_AA4, 4, 0);
  _CheckFont(&GUI_Font16_EXTAA4, 4, 1);
  /* Wrapped output: ink in exactly as many line bands as the count says. */
  SIM_Reset();
  GUI_DEVICE *pDisplay = SIM_CreateDisplay(0, W, 200, 32, &LCD_API_ColorConv_8888);
  GUI_SetColor(0xFFFFFF);
  GUI_SetTextMode(GUI_TEXTMODE_TRANS);
  const char *pText = "wrapped text on a small target";
  GUI_RECT r = {0, 0, 40, 199};
  int n = GUI_WrapGetNumLines(pText, 41, GUI_WRAPMODE_WORD);
  PT_CHECK(n > 2);
  GUI_DispStringInRectWrap(pText, &r, GUI_TA_LEFT | GUI_TA_TOP, GUI_WRAPMODE_WORD);
  const U32 *pFB = SIM_FB_GetPixels(pDisplay);
  int Bands = 0;
  for (int Line = 0; Line * 13 < 200; Line++) {
    int Ink = 0;
    for (int y = Line * 13; y < Line * 13 + 13 && y < 200; y++)
      for (int x = 0; x < W; x++) Ink |= pFB[y * W + x] != 0;
    Bands += Ink;
  }
  PT_CHECK_EQ(Bands, n);
  return PT_RESULT();
}
