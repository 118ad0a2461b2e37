/*
 * Drawing the characters of generated fonts: proportional (the bitmap spans the cell,
 * advance = width) and extended (a glyph box placed in the cell, separate advance), at 1,
 * 2 and 4 bits per pixel, the framed type, and the Shift JIS variants.
 *
 * Text modes: NORMAL fills the whole cell (advance x font height) with the background
 * colour first, so a string drawn over anything looks the same; TRANS draws only ink;
 * XOR inverts the pixels under the ink (anti-aliased pixels of at least half intensity);
 * REV swaps the two colours. Anti-aliased ink mixes the foreground with the pixel below
 * by value / maximum (LCD__GetPfSetPixel). The framed type draws its frame plane in the
 * background colour under the glyph. Fonts are drawn unmagnified (XMag/YMag are ignored:
 * the font tool writes magnified data with factors 1).
 */
#include "font_engine.h"

/*---- Lookup ----*/

static const GUI_CHARINFO *_FindProp(const GUI_FONT *pFont, U16 c) {
  for (const GUI_FONT_PROP *p = pFont->p.pProp; p; p = p->pNext) {
    if (c >= p->First && c <= p->Last) {
      return &p->paCharInfo[c - p->First];
    }
  }
  return NULL;
}

static const GUI_CHARINFO_EXT *_FindExt(const GUI_FONT *pFont, U16 c) {
  for (const GUI_FONT_PROP_EXT *p = pFont->p.pPropExt; p; p = p->pNext) {
    if (c >= p->First && c <= p->Last) {
      return &p->paCharInfo[c - p->First];
    }
  }
  return NULL;
}

/*---- Pixels ----*/

struct Ink {
  LCD_PIXELINDEX Fg, Bk;
  int Mode; /* GUI_TEXTMODE_* without REV */
};

static Ink _GetInk(void) {
  Ink k;
  k.Fg = *GUI_pContext->LCD_pColorIndex;
  k.Bk = *GUI_pContext->LCD_pBkColorIndex;
  k.Mode = GUI_pContext->TextMode;
  if (k.Mode & GUI_TEXTMODE_REV) {
    LCD_PIXELINDEX t = k.Fg;
    k.Fg = k.Bk;
    k.Bk = t;
  }
  k.Mode &= GUI_TEXTMODE_XOR | GUI_TEXTMODE_TRANS;
  return k;
}

static void _FillBk(const Ink &k, int x0, int y0, int x1, int y1) {
  if (k.Mode != GUI_TEXTMODE_NORMAL || x1 < x0) {
    return;
  }
  LCD_PIXELINDEX Save = *GUI_pContext->LCD_pColorIndex;
  U8 SaveMode = GUI_pContext->DrawMode;
  *GUI_pContext->LCD_pColorIndex = k.Bk;
  GUI_pContext->DrawMode = GUI_DRAWMODE_NORMAL;
  LCD_FillRect(x0, y0, x1, y1);
  *GUI_pContext->LCD_pColorIndex = Save;
  GUI_pContext->DrawMode = SaveMode;
}

/* One plane of a character at device (x, y). Opaque: 1 bpp clear pixels get the
   background index (used by the proportional type, whose bitmap is the cell). */
static void _DrawPlane(const Ink &k, int x, int y, int xSize, int ySize, int Bpp, int BytesPerLine,
                       const U8 *pData, int Opaque, LCD_PIXELINDEX Fg) {
  if (!pData || xSize <= 0 || ySize <= 0) {
    return;
  }
  LCD_PIXELINDEX SaveIndex = *GUI_pContext->LCD_pColorIndex;
  U8 SaveMode = GUI_pContext->DrawMode;
  if (Bpp == 1) {
    LCD_PIXELINDEX aTrans[2] = {k.Bk, Fg};
    GUI_pContext->DrawMode =
        (U8)(k.Mode == GUI_TEXTMODE_XOR                  ? GUI_DRAWMODE_XOR
             : (k.Mode == GUI_TEXTMODE_TRANS || !Opaque) ? GUI_DRAWMODE_TRANS
                                                         : GUI_DRAWMODE_NORMAL);
    SIM__DrawBitmapDevice(x, y, xSize, ySize, 1, BytesPerLine, pData, aTrans);
  } else {
    unsigned Max = (1u << Bpp) - 1;
    tLCD_SetPixelAA pfSet = LCD__GetPfSetPixel(4);
    GUI_DEVICE *pDevice = GUI__GetpDevice();
    const GUI_RECT *c = &GUI_pContext->ClipRect;
    *GUI_pContext->LCD_pColorIndex = Fg;
    for (int j = 0; j < ySize; j++) {
      const U8 *pRow = pData + (long)j * BytesPerLine;
      for (int i = 0; i < xSize; i++) {
        unsigned v = SIM__GetBits(pRow, i, Bpp);
        if (v == 0) continue;
        int px = x + i, py = y + j;
        if (k.Mode == GUI_TEXTMODE_XOR) {
          if (2 * v >= Max && pDevice && px >= c->x0 && px <= c->x1 && py >= c->y0 && py <= c->y1) {
            pDevice->pDeviceAPI->pfXorPixel(pDevice, px, py);
          }
        } else {
          pfSet(px, py, (U8)(v * 15 / Max));
        }
      }
    }
  }
  *GUI_pContext->LCD_pColorIndex = SaveIndex;
  GUI_pContext->DrawMode = SaveMode;
}

static int _BytesPerLine(int xSize, int Bpp) { return (xSize * Bpp + 7) / 8; }

/*---- Proportional ----*/

static int _PropDispChar(const GUI_FONT *pFont, U16 c, int x, int y) {
  const GUI_CHARINFO *pc = _FindProp(pFont, c);
  if (!pc) {
    return 0;
  }
  Ink k = _GetInk();
  int Bpp = pFont->pMethods->BitsPerPixel;
  if (Bpp == 1) {
    _DrawPlane(k, x, y, pc->XSize, pFont->YSize, 1, pc->BytesPerLine, pc->pData, 1, k.Fg);
    _FillBk(k, x + pc->XSize, y, x + pc->XDist - 1, y + pFont->YSize - 1);
  } else {
    int w = pc->XDist > pc->XSize ? pc->XDist : pc->XSize;
    _FillBk(k, x, y, x + w - 1, y + pFont->YSize - 1);
    _DrawPlane(k, x, y, pc->XSize, pFont->YSize, Bpp, pc->BytesPerLine, pc->pData, 0, k.Fg);
  }
  return pc->XDist;
}

static int _PropGetCharDistX(const GUI_FONT *pFont, U16 c) {
  const GUI_CHARINFO *pc = _FindProp(pFont, c);
  return pc ? pc->XDist : 0;
}

static int _PropIsInFont(const GUI_FONT *pFont, U16 c) { return _FindProp(pFont, c) != NULL; }

/*---- Extended and framed ----*/

static int _ExtDispChar(const GUI_FONT *pFont, U16 c, int x, int y) {
  const GUI_CHARINFO_EXT *pc = _FindExt(pFont, c);
  if (!pc) {
    return 0;
  }
  Ink k = _GetInk();
  int Bpp = pFont->pMethods->BitsPerPixel;
  int Bpl = _BytesPerLine(pc->XSize, Bpp);
  int gx = x + pc->XPos, gy = y + pc->YPos;
  _FillBk(k, x, y, x + pc->XDist - 1, y + pFont->YSize - 1);
  if (pFont->pMethods->Layout == SIM_FONT_FRM && pc->pData) {
    const U8 *pFrame = pc->pData + (long)Bpl * pc->YSize;
    if (k.Mode != GUI_TEXTMODE_XOR) {
      _DrawPlane(k, gx, gy, pc->XSize, pc->YSize, 1, Bpl, pFrame, 0, k.Bk);
    }
  }
  _DrawPlane(k, gx, gy, pc->XSize, pc->YSize, Bpp, Bpl, pc->pData, 0, k.Fg);
  return pc->XDist;
}

static int _ExtGetCharDistX(const GUI_FONT *pFont, U16 c) {
  const GUI_CHARINFO_EXT *pc = _FindExt(pFont, c);
  return pc ? pc->XDist : 0;
}

static int _ExtIsInFont(const GUI_FONT *pFont, U16 c) { return _FindExt(pFont, c) != NULL; }

/*---- Method records ----*/

#define PROP_METHODS(Bpp, Sjis) \
  { Bpp, SIM_FONT_PROP, Sjis, _PropDispChar, _PropGetCharDistX, _PropIsInFont }
#define EXT_METHODS(Bpp, Layout) \
  { Bpp, Layout, 0, _ExtDispChar, _ExtGetCharDistX, _ExtIsInFont }

const GUI_FONT_METHODS GUI_FontMethods_Prop = PROP_METHODS(1, 0);
const GUI_FONT_METHODS GUI_FontMethods_PropAA2 = PROP_METHODS(2, 0);
const GUI_FONT_METHODS GUI_FontMethods_PropAA4 = PROP_METHODS(4, 0);
const GUI_FONT_METHODS GUI_FontMethods_Prop_SJIS = PROP_METHODS(1, 1);
const GUI_FONT_METHODS GUI_FontMethods_PropAA2_SJIS = PROP_METHODS(2, 1);
const GUI_FONT_METHODS GUI_FontMethods_PropAA4_SJIS = PROP_METHODS(4, 1);
const GUI_FONT_METHODS GUI_FontMethods_PropExt = EXT_METHODS(1, SIM_FONT_EXT);
const GUI_FONT_METHODS GUI_FontMethods_PropFrm = EXT_METHODS(1, SIM_FONT_FRM);
const GUI_FONT_METHODS GUI_FontMethods_PropAA2Ext = EXT_METHODS(2, SIM_FONT_EXT);
const GUI_FONT_METHODS GUI_FontMethods_PropAA4Ext = EXT_METHODS(4, SIM_FONT_EXT);

/*---- Encodings ----*/

static U16 _GetUTF8(const char **ps) {
  const U8 *p = reinterpret_cast<const U8 *>(*ps);
  unsigned c = p[0];
  int n = c < 0x80             ? 0
          : (c & 0xE0) == 0xC0 ? 1
          : (c & 0xF0) == 0xE0 ? 2
          : (c & 0xF8) == 0xF0 ? 3
                               : -1;
  unsigned v = n == 1 ? (c & 0x1F) : n == 2 ? (c & 0x0F) : (c & 0x07);
  for (int i = 1; i <= n; i++) {
    if ((p[i] & 0xC0) != 0x80) {
      n = -1;
      break;
    }
    v = (v << 6) | (p[i] & 0x3Fu);
  }
  if (n <= 0) {
    *ps += 1;
    return (U16)c;
  }
  *ps += n + 1;
  return v > 0xFFFF ? (U16)0xFFFD : (U16)v;
}

static U16 _GetSJIS(const char **ps) {
  const U8 *p = reinterpret_cast<const U8 *>(*ps);
  unsigned c = p[0];
  if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && p[1]) {
    *ps += 2;
    return (U16)((c << 8) | p[1]);
  }
  *ps += 1;
  return (U16)c;
}

U16 SIM__GetCharCode(const GUI_FONT *pFont, const char **ps) {
  if (!**ps) {
    return 0;
  }
  if (pFont && pFont->pMethods && pFont->pMethods->ShiftJIS) {
    return _GetSJIS(ps);
  }
  return _GetUTF8(ps);
}
