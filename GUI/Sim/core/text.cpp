/*
 * Text layout: the current font, pen position, alignment, lines and word wrap, and the
 * measurement calls. Characters are drawn by the font's method record (font_engine.cpp).
 * The wrapped output and GUI_WrapGetNumLines walk the text with the same line breaker,
 * so the number of lines drawn is always the number reported.
 */
#include <string.h>

#include "font_engine.h"

static int _DispPosX, _DispPosY; /* window coordinates of the next character */
static int _LBorder;             /* x a '\n' returns to */
// Alignment used only by pen output (_DispAtPen); the in-rectangle calls take their own alignment.
static int _TextAlign;

// Clears the pen, the left border, the alignment and the last display rectangle.
void SIM__ResetText(void) {
  _DispPosX = _DispPosY = _LBorder = 0;
  _TextAlign = 0;
  memset(&GUI_RectDispString, 0, sizeof(GUI_RectDispString));
}

// Falls back to GUI_Font13_1 when no font is set, so callers never see NULL.
static const GUI_FONT *_Font(void) {
  const GUI_FONT *p = static_cast<const GUI_FONT *>(GUI_pContext->pAFont);
  return p ? p : &GUI_Font13_1;
}

/*---- Font and metrics ----*/

const GUI_FONT *GUI_SetFont(const GUI_FONT *pFont) {
  SIM__CheckLock();
  const GUI_FONT *pOld = _Font();
  // A NULL argument keeps the current font but still returns it.
  if (pFont) {
    GUI_pContext->pAFont = pFont;
  }
  return pOld;
}

const GUI_FONT *GUI_GetFont(void) { return _Font(); }
int GUI_GetYSizeOfFont(const GUI_FONT *pFont) { return pFont ? pFont->YSize : 0; }
int GUI_GetYDistOfFont(const GUI_FONT *pFont) { return pFont ? pFont->YDist : 0; }
int GUI_GetFontSizeY(void) { return _Font()->YSize; }
int GUI_GetFontDistY(void) { return _Font()->YDist; }

static int _CharDistX(const GUI_FONT *pFont, U16 c) {
  // A font without a method record measures every character as 0.
  return pFont->pMethods ? pFont->pMethods->pfGetCharDistX(pFont, c) : 0;
}

int GUI_GetCharDistX(U16 Char) { return _CharDistX(_Font(), Char); }

int GUI_IsInFont(const GUI_FONT *pFont, U16 Char) {
  if (!pFont) pFont = _Font();
  return pFont->pMethods ? pFont->pMethods->pfIsInFont(pFont, Char) : 0;
}

/* Width of the first NumBytes bytes of s (stops at the terminator). */
static int _DistBytes(const GUI_FONT *pFont, const char *s, int NumBytes) {
  const char *pEnd = s + NumBytes;
  int w = 0;
  // SIM__GetCharCode advances s by one whole character, so a multi-byte character that starts
  // before pEnd is counted in full.
  while (s < pEnd && *s) {
    w += _CharDistX(pFont, SIM__GetCharCode(pFont, &s));
  }
  return w;
}

/* Bytes of the first NumChars characters, stopping at the terminator (and at '\n' when
   StopAtNL is set). */
static int _BytesOfChars(const GUI_FONT *pFont, const char *s, int NumChars, int StopAtNL) {
  const char *p = s;
  // NumChars <= 0 gives 0 bytes.
  while (NumChars-- > 0 && *p && !(StopAtNL && *p == '\n')) {
    SIM__GetCharCode(pFont, &p);
  }
  return (int)(p - s);
}

int GUI_GetStringDistX(const char *s) {
  if (!s) return 0;
  const GUI_FONT *pFont = _Font();
  // Measures only up to the first '\n'.
  return _DistBytes(pFont, s, _BytesOfChars(pFont, s, 0x7FFFFFFF, 1));
}

int GUI_GetLineDistX(const char *s, int NumChars) {
  if (!s) return 0;
  const GUI_FONT *pFont = _Font();
  // Does not stop at '\n', so newlines within NumChars add their own width.
  return _DistBytes(pFont, s, _BytesOfChars(pFont, s, NumChars, 0));
}

/*---- Line breaking ----*/

struct Line {
  int DispBytes; /* bytes drawn on this line */
  int NextBytes; /* bytes to the start of the next line */
};

// Only ' ' is a break point for word wrap.
static int _IsSpace(char c) { return c == ' '; }

/* Splits the line that starts at s. Returns 0 at the end of the text. */
static int _GetLine(const GUI_FONT *pFont, const char *s, int xSize, int WrapMode, Line *pLine) {
  // An exhausted text ends the line walk, so "a\n" yields one line, not a trailing empty one.
  if (!*s) {
    return 0;
  }
  const char *p = s;
  int w = 0;
  int BreakDisp = -1, BreakNext = -1; /* after the last space run (word wrap) */
  int SpaceRun = -1;                  /* start of the current space run */
  for (;;) {
    if (!*p || *p == '\n') {
      pLine->DispBytes = (int)(p - s);
      // The newline belongs to neither line: NextBytes steps past it.
      pLine->NextBytes = (int)(p - s) + (*p == '\n');
      return 1;
    }
    const char *q = p;
    U16 c = SIM__GetCharCode(pFont, &q);
    int d = _CharDistX(pFont, c);
    // A break happens only after at least one character, so a character wider than xSize still
    // gets its own line and the walk always advances.
    if (WrapMode != GUI_WRAPMODE_NONE && w + d > xSize && p != s) {
      if (WrapMode == GUI_WRAPMODE_WORD && _IsSpace(*p)) {
        // Overflow on a space: the line ends before the whole run of spaces and the next line
        // starts after it.
        pLine->DispBytes = (int)((SpaceRun >= 0 ? s + SpaceRun : p) - s);
        while (_IsSpace(*p)) p++;
        pLine->NextBytes = (int)(p - s);
      } else if (WrapMode == GUI_WRAPMODE_WORD && BreakDisp > 0) {
        pLine->DispBytes = BreakDisp;
        pLine->NextBytes = BreakNext;
      } else {
        // Character wrap, or a word with no earlier space, breaks right before the character that
        // overflows.
        pLine->DispBytes = pLine->NextBytes = (int)(p - s);
      }
      return 1;
    }
    if (_IsSpace(*p)) {
      // Keeps the start of the run, so every space in the run is dropped at a break.
      if (SpaceRun < 0) SpaceRun = (int)(p - s);
      BreakDisp = SpaceRun;
      BreakNext = (int)(q - s);
    } else {
      SpaceRun = -1;
    }
    w += d;
    p = q;
  }
}

int GUI_WrapGetNumLines(const char *s, int xSize, int WrapMode) {
  if (!s) return 0;
  const GUI_FONT *pFont = _Font();
  int n = 0;
  Line l;
  // Uses the same _GetLine as the drawing code, so wrap decisions match.
  while (_GetLine(pFont, s, xSize, WrapMode, &l)) {
    n++;
    s += l.NextBytes;
  }
  return n;
}

/*---- Drawing ----*/

/* Draws NumBytes bytes of s at window (x, y); returns the x after the last character. */
static int _DrawLine(const GUI_FONT *pFont, const char *s, int NumBytes, int x, int y) {
  const char *pEnd = s + NumBytes;
  // The offsets turn window coordinates into the device coordinates that pfDispChar takes; its
  // return value is the advance.
  int ox = GUI_pContext->xOff, oy = GUI_pContext->yOff;
  while (s < pEnd && *s) {
    U16 c = SIM__GetCharCode(pFont, &s);
    if (pFont->pMethods) {
      x += pFont->pMethods->pfDispChar(pFont, c, x + ox, y + oy);
    }
  }
  return x;
}

static int _AlignX(int Align, int x0, int x1, int w) {
  switch (Align & GUI_TA_HORIZONTAL) {
    case GUI_TA_RIGHT:
      // The last pixel lands on x1. For centring, x0 0, x1 99 and w 40 give 30.
      return x1 - w + 1;
    case GUI_TA_HCENTER:
      return x0 + (x1 - x0 + 1 - w) / 2;
    default:
      return x0;
  }
}

/* The lines of s in the window rectangle r, clipped to it. */
static void _DispInRect(const char *s, const GUI_RECT *pRect, int Align, int WrapMode,
                        int MaxBytes) {
  SIM__CheckLock();
  const GUI_FONT *pFont = _Font();
  GUI_RECT r;
  if (pRect) {
    r = *pRect;
  } else {
    const GUI_RECT *c = &GUI_pContext->ClipRect;
    r.x0 = (I16)(c->x0 - GUI_pContext->xOff);
    r.y0 = (I16)(c->y0 - GUI_pContext->yOff);
    r.x1 = (I16)(c->x1 - GUI_pContext->xOff);
    r.y1 = (I16)(c->y1 - GUI_pContext->yOff);
  }
  int xSize = r.x1 - r.x0 + 1;
  int NumLines = 0;
  Line l;
  // First pass counts the lines for vertical alignment. The second pass draws them, and both stop
  // at MaxBytes.
  for (const char *p = s; p - s < MaxBytes && _GetLine(pFont, p, xSize, WrapMode, &l);
       p += l.NextBytes) {
    NumLines++;
  }
  int h = NumLines * pFont->YDist;
  int y = r.y0;
  if ((Align & GUI_TA_VERTICAL) == GUI_TA_VCENTER) {
    // Rectangle 0 to 99 with 3 lines of YDist 10: h = 30 and y = 35.
    y = r.y0 + (r.y1 - r.y0 + 1 - h) / 2;
  } else if ((Align & GUI_TA_VERTICAL) == GUI_TA_BOTTOM) {
    y = r.y1 - h + 1;
  }
  GUI_RECT SaveClip = GUI_pContext->ClipRect;
  GUI_RECT Screen = r;
  GUI_MoveRect(&Screen, GUI_pContext->xOff, GUI_pContext->yOff);
  GUI_RectDispString = r; /* relative to the window, like the positions laid out in it */
  // Output is clipped to the rectangle in screen coordinates; the saved clip comes back
  // afterwards.
  GUI__IntersectRect(&GUI_pContext->ClipRect, &Screen);
  for (const char *p = s; p - s < MaxBytes && _GetLine(pFont, p, xSize, WrapMode, &l);
       p += l.NextBytes) {
    int n = l.DispBytes;
    // The last line is cut at MaxBytes.
    if (p - s + n > MaxBytes) n = MaxBytes - (int)(p - s);
    int w = _DistBytes(pFont, p, n);
    _DrawLine(pFont, p, n, _AlignX(Align, r.x0, r.x1, w), y);
    y += pFont->YDist;
  }
  GUI_pContext->ClipRect = SaveClip;
}

void GUI_DispStringInRect(const char *s, GUI_RECT *pRect, int TextAlign) {
  if (s) _DispInRect(s, pRect, TextAlign, GUI_WRAPMODE_NONE, (int)strlen(s));
}

void GUI_DispStringInRectMax(const char *s, GUI_RECT *pRect, int TextAlign, int MaxLen) {
  // MaxLen counts characters and is converted to bytes; newlines count as characters.
  if (s) _DispInRect(s, pRect, TextAlign, GUI_WRAPMODE_NONE, _BytesOfChars(_Font(), s, MaxLen, 0));
}

void GUI_DispStringInRectWrap(const char *s, GUI_RECT *pRect, int TextAlign, int WrapMode) {
  if (s) _DispInRect(s, pRect, TextAlign, WrapMode, (int)strlen(s));
}

/* String at the pen with the current alignment; at most MaxBytes bytes. */
static void _DispAtPen(const char *s, int MaxBytes) {
  SIM__CheckLock();
  const GUI_FONT *pFont = _Font();
  int y = _DispPosY;
  // Moves y from the pen to the top of the text: BOTTOM puts the pen on the last pixel row,
  // BASELINE on the font's baseline.
  switch (_TextAlign & GUI_TA_VERTICAL) {
    case GUI_TA_BOTTOM:
      y -= pFont->YSize - 1;
      break;
    case GUI_TA_VCENTER:
      y -= pFont->YSize / 2;
      break;
    case GUI_TA_BASELINE:
      y -= pFont->Baseline;
      break;
    default:
      break;
  }
  int x0 = _DispPosX, x = x0, NumNL = 0;
  Line l;
  const char *p = s;
  // With width 0 and no wrap, lines split only at '\n'.
  while (p - s < MaxBytes && _GetLine(pFont, p, 0, GUI_WRAPMODE_NONE, &l)) {
    int n = l.DispBytes;
    if (p - s + n > MaxBytes) n = MaxBytes - (int)(p - s);
    int w = _DistBytes(pFont, p, n);
    int Align = _TextAlign & GUI_TA_HORIZONTAL;
    // Each line is placed relative to x0: a right-aligned line ends just left of x0, a centred one
    // straddles it.
    int xl = Align == GUI_TA_RIGHT ? x0 - w : Align == GUI_TA_HCENTER ? x0 - w / 2 : x0;
    x = _DrawLine(pFont, p, n, xl, y);
    // A new line starts only if its '\n' lies within MaxBytes; x then returns to the left border.
    if (l.NextBytes > l.DispBytes && p - s + l.NextBytes <= MaxBytes) {
      y += pFont->YDist;
      NumNL++;
      x0 = x = _LBorder;
    }
    p += l.NextBytes;
  }
  // The pen is left after the last character, with y moved down by each newline.
  _DispPosX = x;
  _DispPosY += NumNL * pFont->YDist;
}

void GUI_DispString(const char *s) {
  if (s) _DispAtPen(s, (int)strlen(s));
}

void GUI_DispStringAt(const char *s, int x, int y) {
  GUI_GotoXY(x, y);
  GUI_DispString(s);
}

void GUI_DispStringLen(const char *s, int MaxNumChars) {
  if (s) _DispAtPen(s, _BytesOfChars(_Font(), s, MaxNumChars, 0));
}

void GUI_DispStringHCenterAt(const char *s, int x, int y) {
  int Old = _TextAlign;
  // Centres only this call; the caller's alignment is restored afterwards.
  _TextAlign = (_TextAlign & ~GUI_TA_HORIZONTAL) | GUI_TA_HCENTER;
  GUI_DispStringAt(s, x, y);
  _TextAlign = Old;
}

void GUI_DispChar(U16 Char) {
  SIM__CheckLock();
  const GUI_FONT *pFont = _Font();
  // Treated as in strings: back to the left border and down one line.
  if (Char == '\n') {
    _DispPosX = _LBorder;
    _DispPosY += pFont->YDist;
    return;
  }
  if (pFont->pMethods) {
    _DispPosX += pFont->pMethods->pfDispChar(pFont, Char, _DispPosX + GUI_pContext->xOff,
                                             _DispPosY + GUI_pContext->yOff);
  }
}

void GUI_DispCharAt(U16 Char, int x, int y) {
  GUI_GotoXY(x, y);
  GUI_DispChar(Char);
}

void GUI_GetTextExtend(GUI_RECT *pRect, const char *s, int MaxNumChars) {
  if (!pRect) return;
  const GUI_FONT *pFont = _Font();
  int Max = s ? _BytesOfChars(pFont, s, MaxNumChars, 0) : 0;
  int w = 0, n = 0;
  Line l;
  // A NULL s leaves p NULL, so no lines are counted.
  for (const char *p = s; p && p - s < Max && _GetLine(pFont, p, 0, GUI_WRAPMODE_NONE, &l);
       p += l.NextBytes) {
    int b = l.DispBytes;
    if (p - s + b > Max) b = Max - (int)(p - s);
    int lw = _DistBytes(pFont, p, b);
    if (lw > w) w = lw;
    n++;
  }
  // Empty text gives x1 = -1 and y1 = -1, a rectangle with no pixels.
  pRect->x0 = pRect->y0 = 0;
  pRect->x1 = (I16)(w - 1);
  pRect->y1 = (I16)(n * pFont->YDist - 1);
}

/*---- Modes, alignment, pen position ----*/

int GUI_SetTextMode(int Mode) {
  int Old = GUI_pContext->TextMode;
  // Stored as U8; the old mode is returned.
  GUI_pContext->TextMode = (U8)Mode;
  return Old;
}

int GUI_GetTextMode(void) { return GUI_pContext->TextMode; }

int GUI_SetTextAlign(int Align) {
  int Old = _TextAlign;
  _TextAlign = Align;
  return Old;
}

int GUI_GetTextAlign(void) { return _TextAlign; }

int GUI_GotoXY(int x, int y) {
  // GotoXY and GotoX also move the left border that '\n' returns to; GotoY does not. Each returns
  // 0.
  _DispPosX = _LBorder = x;
  _DispPosY = y;
  return 0;
}

int GUI_GotoX(int x) {
  _DispPosX = _LBorder = x;
  return 0;
}

int GUI_GotoY(int y) {
  _DispPosY = y;
  return 0;
}

int GUI_GetDispPosX(void) { return _DispPosX; }
int GUI_GetDispPosY(void) { return _DispPosY; }

/*---- Texts in memory blocks ----*/

int GUI__SetText(GUI_HMEM *phText, const char *s) {
  // Copies s with its terminator into a new block, then frees the old one; a NULL s just frees it
  // and stores 0. If allocation fails, the call returns 0 and the old text stays.
  if (!phText) return 0;
  GUI_HMEM hNew = 0;
  if (s) {
    size_t n = strlen(s) + 1;
    hNew = GUI_ALLOC_AllocNoInit((GUI_ALLOC_DATATYPE)n);
    if (!hNew) return 0;
    void *p = GUI_ALLOC_LockH(hNew);
    memcpy(p, s, n);
    GUI_ALLOC_UnlockH(&p);
  }
  GUI_ALLOC_Free(*phText);
  *phText = hNew;
  return 1;
}
