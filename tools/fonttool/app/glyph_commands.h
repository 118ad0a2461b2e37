// The commands of the font tool's menu and toolbar by id: their texts, shortcuts and help
// texts, the toolbar layout, the enabling rules, and the view state they act on. No
// user-interface code: the window builds its actions from this table and passes every
// command back through GlyphApp::Exec (or, for the commands that first ask for values,
// through its own dialogs and then the typed commands of GlyphApp).
#pragma once

#include <string>

struct FONT_CONTEXT;

enum GLYPH_COMMAND_ID {
  GLYPH_CMD_NEW = 520,
  GLYPH_CMD_SAVE = 521,
  GLYPH_CMD_SAVE_AS = 522,
  GLYPH_CMD_LOAD_C = 523,
  GLYPH_CMD_LOAD_XBF = 524,
  GLYPH_CMD_MERGE_C = 525,
  GLYPH_CMD_MERGE_XBF = 526,
  GLYPH_CMD_LOAD_BDF = 527,
  GLYPH_CMD_EXIT = 528,
  GLYPH_CMD_INSERT_RIGHT = 540,  // 540..543 insert, 560..563 delete,
  GLYPH_CMD_DELETE_RIGHT = 560,  // 580..583 shift, 600..603 move,
  GLYPH_CMD_SHIFT_RIGHT = 580,   // 620, 621 cursor distance,
  GLYPH_CMD_MOVE_RIGHT = 600,    // 640..643 font height
  GLYPH_CMD_DIST_INCREASE = 620,
  GLYPH_CMD_DIST_DECREASE = 621,
  GLYPH_CMD_HEIGHT_INSERT_TOP = 640,
  GLYPH_CMD_TOGGLE_CHAR = 660,
  GLYPH_CMD_INDEX_INCREASE = 680,
  GLYPH_CMD_INDEX_DECREASE = 681,
  GLYPH_CMD_INDEX_INVERT = 682,
  GLYPH_CMD_SET_INDEX_0 = 700,  // 700..715
  GLYPH_CMD_ENABLE_RANGE = 720,
  GLYPH_CMD_DISABLE_RANGE = 721,
  GLYPH_CMD_DISABLE_ALL = 722,
  GLYPH_CMD_READ_PATTERN = 740,
  GLYPH_CMD_SAVE_PATTERN = 741,
  GLYPH_CMD_ALL_CHARS = 760,
  GLYPH_CMD_OPT_COMPAT = 780,
  GLYPH_CMD_OPT_MAG = 781,
  GLYPH_CMD_OPT_LOGGING = 782,
  GLYPH_CMD_OPT_AA = 783,
  GLYPH_CMD_OPT_XBF = 784,
  GLYPH_CMD_ABOUT = 800,
  GLYPH_CMD_CMD_HELP = 801
};

// One entry of the menu: a command (id > 0), a separator (id 0, text nullptr), the start
// of a submenu (id -1, its title) or the end of one (id -2). Top-level menus are submenus
// of the menu bar.
struct GLYPH_MENU_ITEM {
  int id;
  const char *text;      // with '&' mnemonics
  const char *shortcut;  // portable key text ("Ctrl+R"), "" for none
  const char *help;      // status-bar help text, "" for none (the bar then says "Ready")
};

// The whole menu in order, ended by an entry with id -3.
const GLYPH_MENU_ITEM *GLYPH_GetMenu();
// The entry of a command id, or nullptr.
const GLYPH_MENU_ITEM *GLYPH_FindCommand(int id);
// The status-bar text of an id ("Ready" when the item has no help text).
std::string GLYPH_HelpText(int id);

// The toolbar: command ids, 0 for a separator, ended by -1.
const int *GLYPH_GetToolbar();

// Keys the views handle themselves (they depend on the active view); the menu shows them
// but they are no window-wide shortcuts.
bool GLYPH_IsViewKey(int id);

// What the commands act on besides the font.
struct GLYPH_VIEW_STATE {
  int activeView = 0;  // 0 font view, 1 character view
  bool allChars = true;
  int cursorX = 0;  // pixel cursor in bitmap coordinates of the current character
  int cursorY = 0;
};

// The enabling rules of the menu and the toolbar for the font (nullptr: none) and view.
bool GLYPH_IsEnabled(int id, const FONT_CONTEXT *font, const GLYPH_VIEW_STATE &view);
// True for the check item "All Characters".
inline bool GLYPH_IsChecked(int id, const GLYPH_VIEW_STATE &view) {
  return id == GLYPH_CMD_ALL_CHARS && view.allChars;
}
// Commands that collect values in a dialog first (the window runs them).
bool GLYPH_NeedsDialog(int id);

// Keeps the pixel cursor inside the current character.
void GLYPH_ClampCursor(const FONT_CONTEXT *font, GLYPH_VIEW_STATE *view);
