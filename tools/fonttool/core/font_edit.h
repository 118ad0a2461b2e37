// Editing a font: the operations of the Edit menu on the current character (insert,
// delete, shift and move pixels, cursor distance), the font height, single pixels and the
// enabling of characters. Each writes its edit-log line first, also when the effect does
// not apply (limits reached); the views redraw themselves from the record.
#pragma once

#include "font.h"

enum FONT_EDIT_OP {
  FONT_EDIT_INSERT_RIGHT,
  FONT_EDIT_INSERT_LEFT,
  FONT_EDIT_INSERT_TOP,
  FONT_EDIT_INSERT_BOTTOM,
  FONT_EDIT_DELETE_RIGHT,
  FONT_EDIT_DELETE_LEFT,
  FONT_EDIT_DELETE_TOP,
  FONT_EDIT_DELETE_BOTTOM,
  FONT_EDIT_SHIFT_RIGHT,
  FONT_EDIT_SHIFT_LEFT,
  FONT_EDIT_SHIFT_UP,
  FONT_EDIT_SHIFT_DOWN,
  FONT_EDIT_MOVE_RIGHT,
  FONT_EDIT_MOVE_LEFT,
  FONT_EDIT_MOVE_UP,
  FONT_EDIT_MOVE_DOWN,
  FONT_EDIT_DIST_INCREASE,
  FONT_EDIT_DIST_DECREASE,
  FONT_EDIT_HEIGHT_INSERT_TOP,
  FONT_EDIT_HEIGHT_INSERT_BOTTOM,
  FONT_EDIT_HEIGHT_DELETE_TOP,
  FONT_EDIT_HEIGHT_DELETE_BOTTOM,
  FONT_EDIT_NUM_OPS
};

// Command-line names of the operations, in FONT_EDIT_ order, nullptr-terminated:
// "INSERT_RIGHT" ... "HEIGHT_DELETE_BOTTOM".
extern const char *const FONT_EditOpNames[];

// The edit-log line of an operation on `code` (unpadded).
std::string FONT_GetEditLogLine(int op, uint16_t code);

// Runs one operation on the current character (or the whole font). Returns false only
// when the operation reported "Could not delete pixel!" (standard font of height 1).
//
// FONT_TYPE_EXT_FRM characters have their own rows like the other extended types, so the
// four top/bottom operations take the per-character road for them too: no row outside a
// bitmap is touched and both planes keep the same size.
bool FONT_Edit(FONT_CONTEXT *font, int op);

// Resizes a character's planes to `width` x `rows`, keeping every pixel (frame included)
// moved by (dx, dy); pixels that fall outside are dropped. Sets xSize, not ySize.
void FONT_ResizeChar(FONT_CONTEXT *font, uint16_t code, int width, int rows, int dx, int dy);

// ---- pixels of the current character ----

// Sets pixel (x, y) to `value` when it is in range (0 to the type's maximum, and -1 for
// FONT_TYPE_EXT_FRM) and inside the bitmap, with its log line. Returns false when nothing
// was done. The key-driven edits of the character view follow each call with
// FONT_UpdateFrame in framed fonts (FONT_PixelKey does both).
bool FONT_SetPixelLogged(FONT_CONTEXT *font, int x, int y, int value);

enum { FONT_PIXEL_SET, FONT_PIXEL_INCREASE, FONT_PIXEL_DECREASE, FONT_PIXEL_INVERT };
// One key of the character view on pixel (x, y): set to `value`, increase, decrease or
// invert; framed fonts then recompute the frame of the character.
bool FONT_PixelKey(FONT_CONTEXT *font, int key, int x, int y, int value = 0);

// ---- enabling ----

// Flips the current character's enabled flag, with its log line.
void FONT_ToggleChar(FONT_CONTEXT *font);
// FONT_EnableBlock for the current character's block (no log line).
void FONT_EnableCurrentBlock(FONT_CONTEXT *font, bool on);
// FONT_EnableRange with its log line. First above last: "First character has to be <=
// last character!" and false; last is clamped to the font's last code.
bool FONT_EnableRangeLogged(FONT_CONTEXT *font, unsigned first, unsigned last, bool on);
// Disables every code of the font, with the range log line.
void FONT_DisableAll(FONT_CONTEXT *font);
