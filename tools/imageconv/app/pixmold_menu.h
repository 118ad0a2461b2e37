// The window's menu as data: every item's command id, text, accelerators and status-bar
// help, and the rules that enable items. Kept free of Qt so that the rules can be tested
// (and reused) without a window; the window builds its actions from this table.
#pragma once

#include <vector>

enum {
  ID_RECENT_FIRST = 1101,
  ID_RECENT_LAST = 1108,
  ID_FILE_OPEN = 1200,
  ID_EDIT_UNDO = 1300,
  ID_EDIT_COPY = 1301,
  ID_EDIT_PASTE = 1302,
  ID_ZOOM_IN = 1400,
  ID_ZOOM_OUT = 1401,
  ID_DITHER_FIRST = 1600,
  ID_DITHER_LAST = 1614,
  ID_IMAGE_INFO = 1712,
  ID_OPTIONS = 1800,
  ID_HELP_ABOUT = 1901,
};

enum PIXMOLD_MENU_KIND {
  PIXMOLD_ITEM,
  PIXMOLD_SEPARATOR,
  PIXMOLD_SUBMENU,
  PIXMOLD_END_SUBMENU,
  PIXMOLD_RECENT
};

struct PIXMOLD_MENU_ITEM {
  int Menu;  // 0 File, 1 Edit, 2 Zoom, 3 Image, 4 Options, 5 Help
  PIXMOLD_MENU_KIND Kind;
  int Id;                  // command id (0 for separators and submenus)
  const char *sText;       // with '&' mnemonics; the submenu's title for PIXMOLD_SUBMENU
  const char *sShortcuts;  // "Ctrl+C;Ctrl+Insert" (first one shown in the menu), or ""
  const char *sHelp;       // status-bar text while highlighted; nullptr: "Ready"
};

// The menu titles, by PIXMOLD_MENU_ITEM::Menu.
const char *const *Pixmold_MenuTitles(int *pNum);
// The items in menu order.
const std::vector<PIXMOLD_MENU_ITEM> &Pixmold_MenuItems();
// The item of `id`, or nullptr.
const PIXMOLD_MENU_ITEM *Pixmold_FindMenuItem(int id);

// What the enabling rules look at. The colour count is needed only by the items that
// depend on it, so callers count lazily (it can take a while on a large image).
struct PIXMOLD_MENU_STATE {
  bool HasImage = false;
  int NumColors = 0;   // palette size, 0 for true colour
  int UsedColors = 0;  // distinct colours in the image (counted)
  bool CanUndo = false;
  bool ClipboardHasDib = false;
};

// Whether the item `id` is enabled in `state`.
bool Pixmold_IsEnabled(int id, const PIXMOLD_MENU_STATE &state);
// True for the ids whose rule needs PIXMOLD_MENU_STATE::UsedColors.
bool Pixmold_NeedsColorCount(int id);
