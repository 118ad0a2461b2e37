/*
 * Carries out the edit operations on the font record. Single-character operations go through
 * FONT_Edit, which logs, renders the current character, then changes its size, pixels or
 * placement. Font-wide row changes on standard types resize every character and the font height
 * together. Resizing and wrapping shifts copy the whole bitmap into a flat vector first, then
 * write it back through FONT_SetPixel. Pixel keys and enabling commands add their own log lines.
 */
#include "font_edit.h"

#include <cstdio>
#include <vector>

namespace {

// Indexed by FONT_EDIT_OP, so the order must match the enum. Each line takes the code twice, as
// hex and decimal; the four font-height lines have no conversions, and printf ignores the extra
// arguments.
const char *const kLogTexts[FONT_EDIT_NUM_OPS] = {
    "* Edit/Insert/Right     at character 0x%X (%d)",
    "* Edit/Insert/Left      at character 0x%X (%d)",
    "* Edit/Insert/Top       at character 0x%X (%d)",
    "* Edit/Insert/Bottom    at character 0x%X (%d)",
    "* Edit/Delete/Right     at character 0x%X (%d)",
    "* Edit/Delete/Left      at character 0x%X (%d)",
    "* Edit/Delete/Top       at character 0x%X (%d)",
    "* Edit/Delete/Bottom    at character 0x%X (%d)",
    "* Edit/Shift/Right      at character 0x%X (%d)",
    "* Edit/Shift/Left       at character 0x%X (%d)",
    "* Edit/Shift/Up         at character 0x%X (%d)",
    "* Edit/Shift/Down       at character 0x%X (%d)",
    "* Edit/Move/Right       at character 0x%X (%d)",
    "* Edit/Move/Left        at character 0x%X (%d)",
    "* Edit/Move/Up          at character 0x%X (%d)",
    "* Edit/Move/Down        at character 0x%X (%d)",
    "* Edit/Cursor Distance/Increase at character 0x%X (%d)",
    "* Edit/Cursor Distance/Decrease at character 0x%X (%d)",
    "* Edit/Increase/Top     of font.",
    "* Edit/Increase/Bottom  of font.",
    "* Edit/Decrease/Top     of font.",
    "* Edit/Decrease/Bottom  of font.",
};

}  // namespace

// Same order as FONT_EDIT_OP, so a name's index is its operation. The nullptr end lets callers
// scan the list without a count.
const char *const FONT_EditOpNames[] = {"INSERT_RIGHT",
                                        "INSERT_LEFT",
                                        "INSERT_TOP",
                                        "INSERT_BOTTOM",
                                        "DELETE_RIGHT",
                                        "DELETE_LEFT",
                                        "DELETE_TOP",
                                        "DELETE_BOTTOM",
                                        "SHIFT_RIGHT",
                                        "SHIFT_LEFT",
                                        "SHIFT_UP",
                                        "SHIFT_DOWN",
                                        "MOVE_RIGHT",
                                        "MOVE_LEFT",
                                        "MOVE_UP",
                                        "MOVE_DOWN",
                                        "DIST_INCREASE",
                                        "DIST_DECREASE",
                                        "HEIGHT_INSERT_TOP",
                                        "HEIGHT_INSERT_BOTTOM",
                                        "HEIGHT_DELETE_TOP",
                                        "HEIGHT_DELETE_BOTTOM",
                                        nullptr};

namespace {

// Extended characters have rows of their own; standard ones span the font height (their
// ySize, which is the font height or 0 for it).
bool OwnRows(const FONT_CONTEXT *font) { return FONT_IsExtType(font->type); }

int Rows(const FONT_CONTEXT *font, const FONT_CHAR &c) { return FONT_GetRows(font, &c); }

// Every pixel of a character, row by row (frame pixels as -1).
std::vector<int> Snapshot(const FONT_CONTEXT *font, uint16_t code, int w, int h) {
  // Row-major: pixel (x, y) is at index y * w + x, e.g. (2, 1) in a 5-wide bitmap is at 7.
  std::vector<int> v(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) v[size_t(y) * w + x] = FONT_GetPixel(font, code, x, y);
  return v;
}

void Status(int code) {
  // Reports only every 256th code (low byte zero, e.g. 0x0100, 0x0200), which keeps status updates
  // rare during font-wide loops.
  if ((code & 0xFF) != 0) return;
  char text[40];
  std::snprintf(text, sizeof text, "Modifying character %04X   ", code);
  FONT_ShowStatus(text);
}

// Standard types: a row added or removed at the top or bottom of every character.
void FontWideRows(FONT_CONTEXT *font, bool insert, bool top) {
  // Draws pending characters first, so each has its final bitmap before a row is added or removed.
  FONT_PrepareSave(font);
  int numCodes = 16 * font->numBlocks;
  for (int code = 0; code < numCodes; ++code) {
    FONT_CHAR &c = font->chars[code];
    if (c.xSize <= 0) continue;
    Status(code);
    int rows = FONT_GetRows(font, &c);
    // Deleting never goes below one row: a 1-row character stays at 1.
    int newRows = insert ? rows + 1 : (rows > 1 ? rows - 1 : 1);
    // Inserting at the top moves the old pixels down by one row, leaving an empty top row.
    // Deleting at the top moves them up by one, dropping row 0. Bottom changes keep the pixels
    // where they are.
    int dy = top ? (insert ? 1 : -1) : 0;
    FONT_ResizeChar(font, uint16_t(code), c.xSize, newRows, 0, dy);
    // FONT_ResizeChar sets xSize only, so the new row count is stored here.
    c.ySize = newRows;
  }
  font->height = insert ? font->height + 1 : (font->height > 1 ? font->height - 1 : 1);
  FONT_ShowStatus("Ready");
}

// yTop of every existing code moves by `delta`; codes not drawn yet are drawn first, or
// their drawing would later overwrite the change.
void ShiftAllTops(FONT_CONTEXT *font, int delta) {
  for (int code = 0; code < FONT_NUM_CODES; ++code) {
    FONT_CHAR &c = font->chars[code];
    if (!c.exists) continue;
    if (!c.rendered) FONT_RenderChar(font, uint16_t(code));
    c.yTop += delta;
  }
}

void Rotate(FONT_CONTEXT *font, uint16_t code, int dx, int dy) {
  FONT_CHAR &c = font->chars[code];
  int w = c.xSize, h = Rows(font, c);
  if (w <= 0 || h <= 0) return;
  std::vector<int> v = Snapshot(font, code, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The double modulo wraps negative offsets too: with w = 5, x = 0 and dx = -1, ((-1 % 5) +
      // 5) % 5 = 4. A pixel shifted off one edge comes back at the other.
      int tx = ((x + dx) % w + w) % w, ty = ((y + dy) % h + h) % h, p = v[size_t(y) * w + x];
      FONT_SetPixel(font, code, tx, ty, 0);  // a frame pixel leaves no glyph bit behind
      if (p) FONT_SetPixel(font, code, tx, ty, p);
    }
}

bool CouldNotDelete(FONT_CONTEXT *font) {
  // Standard fonts keep at least one row, so a delete at height 1 is refused with this message.
  if (font->height > 1) return false;
  FONT_ShowError("Could not delete pixel!");
  return true;
}

}  // namespace

std::string FONT_GetEditLogLine(int op, uint16_t code) {
  // An unknown operation gives an empty line rather than indexing past the table.
  if (op < 0 || op >= FONT_EDIT_NUM_OPS) return "";
  char line[96];
  std::snprintf(line, sizeof line, kLogTexts[op], code, code);
  return line;
}

void FONT_ResizeChar(FONT_CONTEXT *font, uint16_t code, int width, int rows, int dx, int dy) {
  FONT_CHAR &c = font->chars[code];
  int w = c.xSize, h = FONT_GetRows(font, &c);
  // The old pixels must be copied before FONT_AllocChar replaces the planes with zero-filled ones.
  std::vector<int> v = Snapshot(font, code, w, h);
  FONT_AllocChar(font, code, width, rows);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (int p = v[size_t(y) * w + x]) FONT_SetPixel(font, code, x + dx, y + dy, p);
  // maxWidth only grows here; narrowing a character never lowers it.
  if (width > font->maxWidth) font->maxWidth = width;
}

bool FONT_Edit(FONT_CONTEXT *font, int op) {
  if (op < 0 || op >= FONT_EDIT_NUM_OPS) return true;
  const uint16_t code = font->currentChar;
  // The log line is written before any limit check, so an edit that changes nothing is still
  // logged.
  FONT_AddLogLine(font, FONT_GetEditLogLine(op, code));
  // Rendering first stops a later drawing of an unrendered character from overwriting this edit.
  FONT_RenderChar(font, code);
  FONT_CHAR &c = font->chars[code];
  const int w = c.xSize, h = Rows(font, c);
  switch (op) {
    case FONT_EDIT_INSERT_RIGHT:
    case FONT_EDIT_INSERT_LEFT:
      // The bool converts to dx = 1 for a left insert, so the pixels move right and the new empty
      // column is at x = 0.
      FONT_ResizeChar(font, code, w + 1, h, op == FONT_EDIT_INSERT_LEFT, 0);
      c.xDist += 1;
      break;
    case FONT_EDIT_DELETE_RIGHT:
    case FONT_EDIT_DELETE_LEFT:
      if (w <= 0) break;
      FONT_ResizeChar(font, code, w - 1, h, op == FONT_EDIT_DELETE_LEFT ? -1 : 0, 0);
      c.xDist -= 1;
      break;
    case FONT_EDIT_INSERT_TOP:
      if (!OwnRows(font)) {
        FontWideRows(font, true, true);
      } else if (c.yTop < font->baseline) {
        FONT_ResizeChar(font, code, w, h + 1, 0, 1);
        c.ySize = h + 1;
        c.yTop += 1;
      }
      break;
    case FONT_EDIT_INSERT_BOTTOM:
      if (!OwnRows(font)) {
        FontWideRows(font, true, false);
      } else if (font->baseline + c.ySize - c.yTop < font->height) {
        FONT_ResizeChar(font, code, w, h + 1, 0, 0);
        c.ySize = h + 1;
      }
      break;
    case FONT_EDIT_DELETE_TOP:
      if (!OwnRows(font)) {
        if (CouldNotDelete(font)) return false;
        FontWideRows(font, false, true);
      } else if (c.ySize > 1) {
        FONT_ResizeChar(font, code, w, h - 1, 0, -1);
        c.ySize = h - 1;
        c.yTop -= 1;
      }
      break;
    case FONT_EDIT_DELETE_BOTTOM:
      if (!OwnRows(font)) {
        if (CouldNotDelete(font)) return false;
        FontWideRows(font, false, false);
      } else if (c.ySize > 1) {
        FONT_ResizeChar(font, code, w, h - 1, 0, 0);
        c.ySize = h - 1;
      }
      break;
    case FONT_EDIT_SHIFT_RIGHT:
      Rotate(font, code, 1, 0);
      break;
    case FONT_EDIT_SHIFT_LEFT:
      Rotate(font, code, -1, 0);
      break;
    case FONT_EDIT_SHIFT_UP:
      Rotate(font, code, 0, -1);
      break;
    case FONT_EDIT_SHIFT_DOWN:
      Rotate(font, code, 0, 1);
      break;
    case FONT_EDIT_MOVE_RIGHT:
      c.x0 += 1;
      break;
    case FONT_EDIT_MOVE_LEFT:
      c.x0 -= 1;
      break;
    case FONT_EDIT_MOVE_UP:
      // yTop counts rows from the bitmap top down to the baseline, so a larger value places the
      // glyph higher.
      c.yTop += 1;
      break;
    case FONT_EDIT_MOVE_DOWN:
      c.yTop -= 1;
      break;
    case FONT_EDIT_DIST_INCREASE:
      // The distance stays within 0 to 255.
      if (c.xDist != 255) c.xDist += 1;
      break;
    case FONT_EDIT_DIST_DECREASE:
      if (c.xDist != 0) c.xDist -= 1;
      break;
    case FONT_EDIT_HEIGHT_INSERT_TOP:
      font->height += 1;
      // A new top row of the font moves every existing character's yTop by -1. The bottom variants
      // change only the height.
      ShiftAllTops(font, -1);
      break;
    case FONT_EDIT_HEIGHT_INSERT_BOTTOM:
      font->height += 1;
      break;
    case FONT_EDIT_HEIGHT_DELETE_TOP:
      // The font height never drops below 1.
      if (font->height >= 2) {
        font->height -= 1;
        ShiftAllTops(font, 1);
      }
      break;
    case FONT_EDIT_HEIGHT_DELETE_BOTTOM:
      if (font->height >= 2) font->height -= 1;
      break;
  }
  return true;
}

bool FONT_SetPixelLogged(FONT_CONTEXT *font, int x, int y, int value) {
  const uint16_t code = font->currentChar;
  FONT_RenderChar(font, code);
  const FONT_CHAR &c = font->chars[code];
  // -1 (a frame pixel) is a valid value only for FONT_TYPE_EXT_FRM.
  int min = font->type == FONT_TYPE_EXT_FRM ? -1 : 0;
  if (value < min || value > FONT_GetMaxPixel(font->type)) return false;
  // Bounds are checked here so that an out-of-bitmap write, which FONT_SetPixel would silently
  // ignore, gets no log line.
  if (x < 0 || y < 0 || x >= c.xSize || y >= Rows(font, c)) return false;
  char line[96];
  std::snprintf(line, sizeof line, "* Pixel index of character 0x%X (%d) at %d/%d set to %d", code,
                code, x, y, value);
  FONT_AddLogLine(font, line);
  FONT_SetPixel(font, code, x, y, value);
  return true;
}

bool FONT_PixelKey(FONT_CONTEXT *font, int key, int x, int y, int value) {
  const uint16_t code = font->currentChar;
  FONT_RenderChar(font, code);
  int current = FONT_GetPixel(font, code, x, y);
  bool done;
  switch (key) {
    case FONT_PIXEL_INCREASE:
      // At the maximum this asks for an out-of-range value, e.g. 4 in a 2-bit type, and nothing is
      // done. Decreasing from 0 gives -1, which only a framed font accepts.
      done = FONT_SetPixelLogged(font, x, y, current + 1);
      break;
    case FONT_PIXEL_DECREASE:
      done = FONT_SetPixelLogged(font, x, y, current - 1);
      break;
    case FONT_PIXEL_INVERT:
      // A frame pixel counts as background here.
      done = FONT_SetPixelLogged(font, x, y,
                                 FONT_GetMaxPixel(font->type) - (current < 0 ? 0 : current));
      break;
    default:
      done = FONT_SetPixelLogged(font, x, y, value);
      break;
  }
  // Runs even when nothing was set. For types other than FONT_TYPE_EXT_FRM it returns 0 without
  // changes.
  FONT_UpdateFrame(font, code);
  return done;
}

void FONT_ToggleChar(FONT_CONTEXT *font) {
  const uint16_t code = font->currentChar;
  // The flag is read before FONT_EnableChar changes it, so the log line matches the new state.
  bool on = !font->chars[code].enabled;
  FONT_EnableChar(font, code, on);
  char line[64];
  std::snprintf(line, sizeof line,
                on ? "* Character enabled:   0x%X (%d)" : "* Character disabled:  0x%X (%d)", code,
                code);
  FONT_AddLogLine(font, line);
}

void FONT_EnableCurrentBlock(FONT_CONTEXT *font, bool on) {
  // Sixteen codes per block: code 0x41 is in block 4.
  FONT_EnableBlock(font, font->currentChar / 16, on);
}

bool FONT_EnableRangeLogged(FONT_CONTEXT *font, unsigned first, unsigned last, bool on) {
  if (first > last) {
    FONT_ShowError("First character has to be <= last character!");
    return false;
  }
  unsigned end = unsigned(16 * font->numBlocks - 1);
  if (last > end) last = end;
  // Clamping can leave first above last; then nothing changes but the line is still logged. With
  // 16 blocks, 0x100-0x200 becomes 0x100-0xFF.
  if (first <= last) FONT_EnableRange(font, first, last, on);
  char line[64];
  std::snprintf(line, sizeof line,
                on ? "* Range enabled:        %04X - %04X" : "* Range disabled:       %04X - %04X",
                first, last);
  FONT_AddLogLine(font, line);
  return true;
}

void FONT_DisableAll(FONT_CONTEXT *font) {
  // Goes through the logged path, so the whole font gives a single range log line.
  FONT_EnableRangeLogged(font, 0, unsigned(16 * font->numBlocks - 1), false);
}
