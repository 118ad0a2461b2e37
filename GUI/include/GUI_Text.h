/*
 * Text output of the target GUI core: the selected font, text modes, alignment, string
 * output (plain, in a rectangle, word-wrapped), measurement, pen size and anti-aliased
 * circles. Coordinates are relative to the selected window, as for the other drawing
 * calls; strings are UTF-8 (Shift JIS for the _SJIS font types).
 */
#ifndef GUI_TEXT_H
#define GUI_TEXT_H

#include "GUI_Font.h"
#include "GUI_Type.h"

#ifdef __cplusplus
extern "C" {
#endif

/*---- Built-in fonts (DejaVu Sans). The _1 fonts are 1 bpp proportional; B is bold. ----*/

extern GUI_CONST_STORAGE GUI_FONT GUI_Font13_1;
extern GUI_CONST_STORAGE GUI_FONT GUI_Font16_1;
extern GUI_CONST_STORAGE GUI_FONT GUI_Font16B_1;
extern GUI_CONST_STORAGE GUI_FONT GUI_Font20_1;
/* 4 bpp anti-aliased proportional, 1 bpp extended and 4 bpp extended. */
extern GUI_CONST_STORAGE GUI_FONT GUI_Font16_AA4;
extern GUI_CONST_STORAGE GUI_FONT GUI_Font16_EXT;
extern GUI_CONST_STORAGE GUI_FONT GUI_Font16_EXTAA4;

/*---- Font selection and metrics ----*/

/* Selects the font for all later text output; returns the previous one. NULL is ignored
   (the previous font stays and is returned). The font at start is GUI_Font13_1. */
const GUI_FONT *GUI_SetFont(const GUI_FONT *pFont);
const GUI_FONT *GUI_GetFont(void);
/* Height of a character cell (GUI_FONT.YSize) and line distance (YDist) of the current
   font; GUI_GetYSizeOfFont/GUI_GetYDistOfFont of any font (0 for NULL). */
int GUI_GetFontSizeY(void);
int GUI_GetFontDistY(void);
int GUI_GetYSizeOfFont(const GUI_FONT *pFont);
int GUI_GetYDistOfFont(const GUI_FONT *pFont);
/* Advance of one character in the current font; 0 when the font lacks it. */
int GUI_GetCharDistX(U16 Char);
/* Sum of the advances of a string's characters up to its end or its first '\n'. */
int GUI_GetStringDistX(const char *s);
/* Advance of the first NumChars characters (not bytes). */
int GUI_GetLineDistX(const char *s, int NumChars);
/* Non-zero when the font (NULL: the current one) has the character. */
int GUI_IsInFont(const GUI_FONT *pFont, U16 Char);
/* Rectangle the string covers when drawn at (0, 0) with GUI_DispString ('\n' included):
   x1 = widest line - 1, y1 = lines * line distance - 1. */
void GUI_GetTextExtend(GUI_RECT *pRect, const char *s, int MaxNumChars);

/*---- Text modes (GUI_CONTEXT.TextMode) ----
   NORMAL draws background pixels in the background colour; TRANS leaves them; XOR
   inverts the pixels under the ink (REV swaps foreground and background). */

#define GUI_TEXTMODE_NORMAL 0
#define GUI_TEXTMODE_XOR    1
#define GUI_TEXTMODE_TRANS  2
#define GUI_TEXTMODE_REV    4
#define GUI_TM_NORMAL       GUI_TEXTMODE_NORMAL
#define GUI_TM_XOR          GUI_TEXTMODE_XOR
#define GUI_TM_TRANS        GUI_TEXTMODE_TRANS
#define GUI_TM_REV          GUI_TEXTMODE_REV

/* Returns the previous mode. */
int GUI_SetTextMode(int Mode);
int GUI_GetTextMode(void);

/*---- Alignment word: bits 0-1 horizontal, bits 2-3 vertical ----
   In a rectangle the block of lines is placed as a whole; at a point (GUI_DispStringAt)
   the point is the left/right/centre and top/bottom/centre/baseline of the first line. */

#define GUI_TA_LEFT       0
#define GUI_TA_RIGHT      1
#define GUI_TA_HCENTER    2
#define GUI_TA_CENTER     GUI_TA_HCENTER
#define GUI_TA_HORIZONTAL 3
#define GUI_TA_TOP        0
#define GUI_TA_BOTTOM     4
#define GUI_TA_BASELINE   8 /* at a point only; in a rectangle it counts as top */
#define GUI_TA_VCENTER    12
#define GUI_TA_VERTICAL   12

/* Alignment of GUI_DispString/GUI_DispStringAt; returns the previous one. */
int GUI_SetTextAlign(int Align);
int GUI_GetTextAlign(void);

/*---- Wrap modes of the rectangle output ----
   WORD breaks after the last space that fits (spaces at a break are not drawn and do not
   start the next line); a word wider than the rectangle breaks between characters. CHAR
   breaks before the first character that does not fit. Every line holds at least one
   character. '\n' always ends a line. */

#define GUI_WRAPMODE_NONE 0
#define GUI_WRAPMODE_WORD 1
#define GUI_WRAPMODE_CHAR 2

/*---- Output ----
   The pen advances by each character's advance; '\n' moves to the next line at the x
   where the string started. Characters the font lacks are skipped. */

void GUI_DispChar(U16 Char);
void GUI_DispCharAt(U16 Char, int x, int y);
void GUI_DispString(const char *s);
void GUI_DispStringAt(const char *s, int x, int y);
/* At most MaxNumChars characters. */
void GUI_DispStringLen(const char *s, int MaxNumChars);
/* Centred horizontally on x, whatever the alignment. */
void GUI_DispStringHCenterAt(const char *s, int x, int y);
/* Lines ('\n' only) aligned in the rectangle and clipped to it. NULL: the whole window. */
void GUI_DispStringInRect(const char *s, GUI_RECT *pRect, int TextAlign);
/* As GUI_DispStringInRect, at most MaxLen characters. */
void GUI_DispStringInRectMax(const char *s, GUI_RECT *pRect, int TextAlign, int MaxLen);
/* Lines wrapped to the rectangle's width with WrapMode, aligned and clipped. Draws
   exactly GUI_WrapGetNumLines(s, width, WrapMode) lines. */
void GUI_DispStringInRectWrap(const char *s, GUI_RECT *pRect, int TextAlign, int WrapMode);
/* Number of lines the wrapped output of s takes in xSize pixels (0 for NULL or ""). */
int GUI_WrapGetNumLines(const char *s, int xSize, int WrapMode);

/* Pen position (window coordinates) of the next character. */
int GUI_GotoXY(int x, int y);
int GUI_GotoX(int x);
int GUI_GotoY(int y);
int GUI_GetDispPosX(void);
int GUI_GetDispPosY(void);

/*---- Texts in memory blocks ----*/

/* Stores a copy of s (with its terminator) in a new block, frees the block *phText held
   and stores the new handle there. Returns 1 when done, 0 when memory ran out (*phText
   is unchanged then). s NULL frees the text and stores 0. */
int GUI__SetText(GUI_HMEM *phText, const char *s);

/*---- Pen and anti-aliased shapes ----*/

/* Width of lines drawn by GUI_DrawLine and the outline calls; returns the previous one
   (1 at start; values below 1 are taken as 1). */
U8 GUI_SetPenSize(U8 PenSize);
U8 GUI_GetPenSize(void);
/* Line from (x0, y0) to (x1, y1) with the pen size. */
void GUI_DrawLine(int x0, int y0, int x1, int y1);
/* Filled circle of radius r around (x0, y0), sampled 4 x 4 per pixel: a pixel with all
   16 samples inside gets the foreground, one with k of 16 the foreground mixed with the
   pixel below at intensity k * 255 / 16. r < 0 draws nothing, r = 0 one pixel. */
void GUI_AA_FillCircle(int x0, int y0, int r);
/* The same without anti-aliasing: pixels whose centre is inside the circle. */
void GUI_FillCircle(int x0, int y0, int r);

#ifdef __cplusplus
}
#endif

#endif /* GUI_TEXT_H */
