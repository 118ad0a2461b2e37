/*
 * Holds the menu and toolbar as static tables, together with the queries built on them that the
 * window and GlyphApp::Exec use: lookup by id, status-bar help, which ids need a dialog, which are
 * enabled for the current font and view, and clamping of the pixel cursor. The menu is one flat
 * array in which marker ids open a submenu (-1), close it (-2), separate items (0) and end the
 * table (-3). The predicates work on numeric id ranges rather than on the table, so renumbering an
 * item means updating the ranges here, in EditOpOf and in the pixel dispatch of Exec.
 */
#include "glyph_commands.h"

#include "font.h"

namespace {

// clang-format off
#define SUB(title) {-1, title, "", ""}
// END closes the innermost open submenu; SEP draws a separator; both carry no title.
#define END {-2, nullptr, "", ""}
#define SEP {0, nullptr, "", ""}

// &Edit stays open across its nested submenus, each closed by its own END, until the END after
// 760. In the pixel group, id - 700 is the pixel value, which Exec and GLYPH_IsEnabled both rely
// on.
const GLYPH_MENU_ITEM kMenu[] = {
    SUB("&File"),
    {520, "&New", "Ctrl+N", "Open font dialog"},
    {521, "&Save", "Ctrl+S", "Save the font data"},
    {522, "Save &As...", "", "Save the font data to a different file"},
    SEP,
    {523, "&Load 'C' file...", "", "Load a font 'C' file"},
    {525, "&Merge 'C' file...", "", "Merges a font 'C' file"},
    SEP,
    {524, "L&oad 'XBF' file...", "", "Load a font 'XBF' file"},
    {526, "M&erge 'XBF' file...", "", "Merges a font 'XBF' file"},
    SEP,
    {527, "Load '&BDF' file...", "", "Load a 'BDF' font file"},
    SEP,
    {528, "E&xit", "Alt+F4", "Ends the program"},
    END,
    SUB("&Edit"),
    SUB("&Insert"),
    {540, "&Right", "Ctrl+R", "Insert a column at the right side of the current character"},
    {541, "&Left", "Ctrl+L", "Insert a column at the left side of the current character"},
    {542, "&Top", "Ctrl+T", "Insert a row at the top of the font/character"},
    {543, "&Bottom", "Ctrl+B", "Insert a row at the bottom of the font/character"},
    END,
    SUB("&Delete"),
    {560, "&Right", "Shift+R", "Delete a column at the right side of the current character"},
    {561, "&Left", "Shift+L", "Delete a column at the left side of the current character"},
    {562, "&Top", "Shift+T", "Delete a row from the top of the font/character"},
    {563, "&Bottom", "Shift+B", "Delete a row from the bottom of the font/character"},
    END,
    SUB("&Shift"),
    {580, "&Right", "Ctrl+Shift+R", "Shift pixel data to the right"},
    {581, "&Left", "Ctrl+Shift+L", "Shift pixel data to the left"},
    {582, "&Up", "Ctrl+Shift+U", "Shift pixel data up"},
    {583, "&Down", "Ctrl+Shift+D", "Shift pixel data down"},
    END,
    SUB("&Move"),
    {600, "&Right", "Shift+Alt+R", "Move the character to the right"},
    {601, "&Left", "Shift+Alt+L", "Move the character to the left"},
    {602, "&Up", "Shift+Alt+U", "Move the character one pixel up"},
    {603, "&Down", "Shift+Alt+D", "Move the character one pixel down"},
    END,
    SUB("&Font height"),
    {640, "Insert &top", "", "Insert a row at the top of the font"},
    {641, "Insert &bottom", "", "Insert a row at the bottom of the font"},
    {642, "Delete t&op", "", "Delete a row from the top of the font"},
    {643, "Delete b&ottom", "", "Delete a row from the bottom of the font"},
    END,
    SUB("&Cursor distance"),
    {620, "&Increase", "", "Increase cursor distance"},
    {621, "&Decrease", "", "Decrease cursor distance"},
    END,
    SEP,
    {660, "&Toggle character", "Space", "Toggle the activation of the current character"},
    SEP,
    SUB("Pi&xel index"),
    {680, "&Increase index", "+", "Increase the index of the current pixel"},
    {681, "&Decrease index", "-", "Decrease the index of the current pixel"},
    {682, "In&vert index", "Space", "Invert the index of the current pixel"},
    SEP,
    {700, "Set index to &0", "0", "Set the current pixel to index 0"},
    {701, "Set index to &1", "1", "Set the current pixel to index 1"},
    {702, "Set index to &2", "2", "Set the current pixel to index 2"},
    {703, "Set index to &3", "3", "Set the current pixel to index 3"},
    {704, "Set index to &4", "4", "Set the current pixel to index 4"},
    {705, "Set index to &5", "5", "Set the current pixel to index 5"},
    {706, "Set index to &6", "6", "Set the current pixel to index 6"},
    {707, "Set index to &7", "7", "Set the current pixel to index 7"},
    {708, "Set index to &8", "8", "Set the current pixel to index 8"},
    {709, "Set index to &9", "9", "Set the current pixel to index 9"},
    {710, "Set index to &A (10)", "A", "Set the current pixel to index 10"},
    {711, "Set index to &B (11)", "B", "Set the current pixel to index 11"},
    {712, "Set index to &C (12)", "C", "Set the current pixel to index 12"},
    {713, "Set index to &D (13)", "D", "Set the current pixel to index 13"},
    {714, "Set index to &E (14)", "E", "Set the current pixel to index 14"},
    {715, "Set index to &F (15)", "F", "Set the current pixel to index 15"},
    END,
    SEP,
    {720, "&Enable range of characters...", "", "Enable the characters of the given area"},
    {721, "Disa&ble range of characters...", "", "Disable the characters of the given area"},
    {722, "Disable &all characters", "", "Disable all characters"},
    SEP,
    {740, "&Read pattern file...", "", "Enable the characters of the given pattern file"},
    {741, "Save &pattern file...", "",
     "Save the currently enabled characters to a pattern file"},
    SEP,
    {760, "&All Characters", "", "Show enabled characters only"},
    END,
    SUB("&Options"),
    {780, "&Compatibility...", "", ""},
    {781, "&Magnification...", "", ""},
    {782, "&Logging/Messages...", "", ""},
    {783, "&Antialiasing...", "", ""},
    {784, "&XBF fonts...", "", ""},
    END,
    SUB("&Help"),
    {800, "&About...", "F1", "Show the about box"},
    {801, "&CMD Options", "", "Show a list of commands"},
    END,
    {-3, nullptr, "", ""}};

// Menu ids in toolbar order, with 0 between groups and -1 at the end.
const int kToolbar[] = {520, 521, 0,   540, 541, 542, 543, 0,   560, 561, 562, 563, 0,   580,
                        581, 582, 583, 0,   600, 601, 602, 603, 0,   640, 641, 642, 643, 0,
                        620, 621, 0,   760, -1};

// clang-format on

bool InRange(int id, int first, int last) { return id >= first && id <= last; }

}  // namespace

const GLYPH_MENU_ITEM *GLYPH_GetMenu() { return kMenu; }

// Ids of 0 and below return nullptr, so the marker entries are never returned; the scan is linear
// and stops at the -3 entry.
const GLYPH_MENU_ITEM *GLYPH_FindCommand(int id) {
  if (id <= 0) return nullptr;
  for (const GLYPH_MENU_ITEM *m = kMenu; m->id != -3; ++m)
    if (m->id == id) return m;
  return nullptr;
}

std::string GLYPH_HelpText(int id) {
  const GLYPH_MENU_ITEM *m = GLYPH_FindCommand(id);
  // Both an unknown id and an item with empty help, such as the Options entries, give "Ready".
  return m && *m->help ? m->help : "Ready";
}

const int *GLYPH_GetToolbar() { return kToolbar; }

// The keys of the character view: toggling the character, the three index keys, and setting
// indexes 0-15.
bool GLYPH_IsViewKey(int id) {
  return id == GLYPH_CMD_TOGGLE_CHAR || InRange(id, 680, 682) || InRange(id, 700, 715);
}

// These ids need values from the user before they can run, such as a file name, a range, an
// options dialog or a help window, so Exec refuses them.
bool GLYPH_NeedsDialog(int id) {
  return id == 520 || InRange(id, 522, 527) || id == 720 || id == 721 || id == 740 || id == 741 ||
         InRange(id, 780, 784) || id == 800 || id == 801;
}

bool GLYPH_IsEnabled(int id, const FONT_CONTEXT *font, const GLYPH_VIEW_STATE &view) {
  // These are enabled even without a font; the merge ids 525 and 526 are among them, and
  // GlyphApp::Merge then reports "No font data".
  if (id == 520 || InRange(id, 523, 528) || InRange(id, 780, 784) || id == 800 || id == 801)
    return true;
  if (!font) return false;
  // The operations that need an extended type are defined for all four of them.
  if (InRange(id, 600, 603) || id == 620 || id == 621 || InRange(id, 640, 643))
    return FONT_IsExtType(font->type);
  // Toggling applies only in view 0, and the pixel keys only in view 1.
  if (id == 660) return view.activeView == 0;
  if (InRange(id, 680, 715)) {
    if (view.activeView != 1) return false;
    // With a maximum pixel value of 3, ids 700-703 are enabled and 704-715 are disabled.
    return id - 700 <= FONT_GetMaxPixel(font->type);  // 680..682 are always below
  }
  // All other ids that need only a font; an id not listed here is disabled.
  return id == 521 || id == 522 || InRange(id, 540, 543) || InRange(id, 560, 563) ||
         InRange(id, 580, 583) || InRange(id, 720, 722) || id == 740 || id == 741 || id == 760;
}

void GLYPH_ClampCursor(const FONT_CONTEXT *font, GLYPH_VIEW_STATE *view) {
  if (!font) return;
  // Uses the width and row count of the current character.
  const FONT_CHAR &c = font->chars[font->currentChar];
  int w = c.xSize, h = FONT_GetRows(font, &c);
  // The upper bounds are applied before the lower ones, so a zero width sends cursorX from 5 to -1
  // and then to 0, keeping the result non-negative.
  if (view->cursorX >= w) view->cursorX = w - 1;
  if (view->cursorY >= h) view->cursorY = h - 1;
  if (view->cursorX < 0) view->cursorX = 0;
  if (view->cursorY < 0) view->cursorY = 0;
}
