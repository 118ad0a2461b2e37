/*
 * Builds the menu once as a flat, ordered list of items. Each item carries the index of its title
 * in kTitles, a kind, a command id, a label, shortcuts and a status text. Submenus are bracketed
 * by PIXMOLD_SUBMENU and PIXMOLD_END_SUBMENU entries. The list is made on first use and then kept
 * unchanged, so pointers returned by Pixmold_FindMenuItem stay valid. Pixmold_IsEnabled decides an
 * item's state from a PIXMOLD_MENU_STATE snapshot the caller fills in: a few ids have their own
 * rules, and the rest only ask whether an image is loaded.
 */
#include "pixmold_menu.h"

#include "color_formats.h"
#include "command_ids.h"

namespace {

// The first field of every item indexes this array: 0 is File, 5 is Help.
const char *const kTitles[] = {"&File", "&Edit", "&Zoom", "&Image", "&Options", "&Help"};

// Formats of the "Convert to" ids (1502 + i) and the "Dither to" ids (1600 + i); nullptr
// marks an id that has no item. 1518 (RGB) is a conversion only.
const char *const kFormats[] = {"BW",  "Gray4", "Gray16", "Gray64", "Gray256", "111",
                                "222", "233",   "323",    "332",    "444_12",  "8666",
                                "555", nullptr, "565",    nullptr,  "RGB"};
// Counts the 17 entries. The conversion loop runs over all of them; the dither loop uses the same
// indices.
constexpr int kNumFormats = sizeof(kFormats) / sizeof(kFormats[0]);

// Uses the converter's menu label when ColorConv_Find knows the format and the converter has a
// label; otherwise the format name itself.
const char *Label(const char *format) {
  const COLOR_CONV *conv = ColorConv_Find(format);
  return conv && conv->sMenuLabel ? conv->sMenuLabel : format;
}

std::vector<PIXMOLD_MENU_ITEM> Build() {
  std::vector<PIXMOLD_MENU_ITEM> v = {
      {0, PIXMOLD_ITEM, ID_FILE_OPEN, "&Open...", "Ctrl+O", "Open an existing image."},
      {0, PIXMOLD_ITEM, ID_FILE_SAVEAS, "Save &As ...", "",
       "Save the image as C file, bitmap, C stream, GIF or PNG."},
      {0, PIXMOLD_SEPARATOR, 0, "", "", nullptr},
      {0, PIXMOLD_RECENT, 0, "", "", "Open this image."},
      {0, PIXMOLD_SEPARATOR, 0, "", "", nullptr},
      {0, PIXMOLD_ITEM, ID_FILE_CREATEALPHA, "&Create Alpha...", "",
       "Create an image with alpha from a picture on black and on white."},
      {0, PIXMOLD_ITEM, ID_FILE_LOADALPHAMASK, "&Load Alpha mask...", "",
       "Use the grey values of a bitmap as the transparency of the image."},
      {0, PIXMOLD_ITEM, ID_FILE_SPRITE, "Create animated s&prite from GIF...", "",
       "Write an animated sprite C file from an animated GIF."},
      {0, PIXMOLD_ITEM, ID_FILE_CURSOR, "Create animated c&ursor from GIF...", "",
       "Write an animated cursor C file from an animated GIF."},
      {0, PIXMOLD_ITEM, ID_FILE_SAVEPALETTE, "&Save palette...", "",
       "Save the palette of the image as a palette file."},
      {0, PIXMOLD_SEPARATOR, 0, "", "", nullptr},
      {0, PIXMOLD_ITEM, ID_FILE_EXIT, "E&xit", "", "Quit the program."},
      {1, PIXMOLD_ITEM, ID_EDIT_UNDO, "&Undo", "Ctrl+Z;Alt+Backspace", "Undo the last change."},
      {1, PIXMOLD_ITEM, ID_EDIT_COPY, "&Copy", "Ctrl+C;Ctrl+Insert",
       "Copy the image to the clipboard."},
      {1, PIXMOLD_ITEM, ID_EDIT_PASTE, "&Paste", "Ctrl+V;Shift+Insert",
       "Paste an image from the clipboard."},
      {2, PIXMOLD_ITEM, ID_ZOOM_IN, "Zoom In", "+;Up", "Enlarge the view."},
      {2, PIXMOLD_ITEM, ID_ZOOM_OUT, "Zoom Out", "-;Down", "Shrink the view."},
      {3, PIXMOLD_ITEM, ID_IMAGE_TRANSPARENCY_DIALOG, "&Transparency...", "",
       "Choose the transparent palette entry."},
      {3, PIXMOLD_SUBMENU, 0, "Convert to", "", nullptr},
  };
  // Index i becomes id ID_CONVERT_BW + i, so a nullptr entry leaves a gap in the ids instead of
  // shifting the later formats.
  for (int i = 0; i < kNumFormats; ++i) {
    if (kFormats[i]) {
      v.push_back({3, PIXMOLD_ITEM, ID_CONVERT_BW + i, Label(kFormats[i]), "",
                   "Convert the image to this colour format."});
    }
  }
  v.push_back({3, PIXMOLD_ITEM, ID_CONVERT_BESTPALETTE, "Best palette", "",
               "Convert the image to its best palette."});
  v.push_back({3, PIXMOLD_ITEM, ID_CONVERT_TRANSPALETTE, "Best palette + transparency", "",
               "Convert to the best palette with the background colour as transparent entry."});
  v.push_back({3, PIXMOLD_ITEM, ID_CONVERT_CUSTOMPALETTE, "Custom palette...", "",
               "Map the image to the palette of a palette file."});
  v.push_back({3, PIXMOLD_END_SUBMENU, 0, "", "", nullptr});
  v.push_back({3, PIXMOLD_SUBMENU, 0, "Dither to", "", nullptr});
  // Bounded by the dither id range, not by kNumFormats. That range must span no more ids than
  // kFormats has entries, or kFormats[i] reads past its end.
  for (int i = 0; i + ID_DITHER_FIRST <= ID_DITHER_LAST; ++i) {
    if (kFormats[i]) {
      v.push_back({3, PIXMOLD_ITEM, ID_DITHER_FIRST + i, Label(kFormats[i]), "",
                   "Dither the image to this colour format."});
    }
  }
  // The rest of the Image menu, then Options and Help. The first entry closes the Dither to
  // submenu.
  const PIXMOLD_MENU_ITEM rest[] = {
      {3, PIXMOLD_END_SUBMENU, 0, "", "", nullptr},
      {3, PIXMOLD_SEPARATOR, 0, "", "", nullptr},
      {3, PIXMOLD_ITEM, ID_IMAGE_FLIPH, "Flip &horizontally", "",
       "Mirror the image left to right."},
      {3, PIXMOLD_ITEM, ID_IMAGE_FLIPV, "Flip &vertically", "", "Mirror the image top to bottom."},
      {3, PIXMOLD_ITEM, ID_IMAGE_ROTATE90CW, "Rotate 90 degrees &clockwise", "",
       "Rotate the image a quarter turn clockwise."},
      {3, PIXMOLD_ITEM, ID_IMAGE_ROTATE90CCW, "Rotate 90 degrees c&ounterclockwise", "",
       "Rotate the image a quarter turn counterclockwise."},
      {3, PIXMOLD_ITEM, ID_IMAGE_ROTATE180, "Rotate &180 degrees", "",
       "Turn the image upside down."},
      {3, PIXMOLD_ITEM, ID_IMAGE_INVERTINDICES, "Invert &indices", "",
       "Reverse the order of the palette indices."},
      {3, PIXMOLD_ITEM, ID_IMAGE_INVERTPALETTE, "Invert &palette", "", "Invert the colours."},
      {3, PIXMOLD_ITEM, ID_IMAGE_SHRINK50, "Shrink to &50%", "", "Halve the image's size."},
      {3, PIXMOLD_SEPARATOR, 0, "", "", nullptr},
      {3, PIXMOLD_ITEM, ID_IMAGE_REDUCE4, "Reduce to 4 Colors", "",
       "Reduce the image to 4 colours."},
      {3, PIXMOLD_ITEM, ID_IMAGE_REDUCE16, "Reduce to 16 Colors", "",
       "Reduce the image to 16 colours."},
      {3, PIXMOLD_ITEM, ID_IMAGE_REDUCE256, "Reduce to 256 Colors", "",
       "Reduce the image to 256 colours."},
      {3, PIXMOLD_SEPARATOR, 0, "", "", nullptr},
      {3, PIXMOLD_ITEM, ID_IMAGE_INFO, "Info", "", "Count the colours of the image."},
      {3, PIXMOLD_ITEM, ID_IMAGE_SCALE, "&Scale...", "", "Resize the image."},
      {4, PIXMOLD_ITEM, ID_OPTIONS, "&Options", "", "Change the program's settings."},
      {5, PIXMOLD_ITEM, ID_HELP_CMDLINE, "&Command line options...", "",
       "Show the command line options."},
      {5, PIXMOLD_ITEM, ID_HELP_ABOUT, "&About Pixshaper...", "",
       "Show the program's version and notice."},
  };
  v.insert(v.end(), std::begin(rest), std::end(rest));
  return v;
}

bool InRange(int id, int first, int last) { return id >= first && id <= last; }

// Items that need an image: save, alpha mask, copy, zoom, transparency, conversions,
// dithers, flips and rotations, info and scale. Open, Create Alpha, the sprite and cursor
// commands, Exit, Options and Help stay available.
bool NeedsImage(int id) {
  // The literal bounds follow the kFormats numbering. With the conversion ids at 1502 + i, 1514
  // ends the run up to 555 and 1516 is 565, so the ids whose entry is nullptr are left out. The
  // dither check stops at 1612 the same way.
  return id == ID_FILE_SAVEAS || id == ID_FILE_LOADALPHAMASK || id == ID_EDIT_COPY ||
         id == ID_ZOOM_IN || id == ID_ZOOM_OUT || id == ID_IMAGE_TRANSPARENCY_DIALOG ||
         InRange(id, ID_CONVERT_BW, 1514) || id == 1516 ||
         InRange(id, ID_CONVERT_RGB, ID_CONVERT_CUSTOMPALETTE) ||
         InRange(id, ID_DITHER_FIRST, 1612) || id == ID_DITHER_LAST ||
         InRange(id, ID_IMAGE_FLIPH, ID_IMAGE_SHRINK50) || id == ID_IMAGE_INFO ||
         id == ID_IMAGE_SCALE;
}

}  // namespace

const char *const *Pixmold_MenuTitles(int *pNum) {
  *pNum = int(sizeof(kTitles) / sizeof(kTitles[0]));
  return kTitles;
}

const std::vector<PIXMOLD_MENU_ITEM> &Pixmold_MenuItems() {
  // Built on the first call. C++ runs this initialisation once even with concurrent callers, and
  // the vector is not changed afterwards.
  static const std::vector<PIXMOLD_MENU_ITEM> items = Build();
  return items;
}

const PIXMOLD_MENU_ITEM *Pixmold_FindMenuItem(int id) {
  // Linear search for the first plain item with the id. The kind check skips separators, submenu
  // markers and the recent-files entry, all of which have Id 0.
  for (const PIXMOLD_MENU_ITEM &item : Pixmold_MenuItems()) {
    if (item.Kind == PIXMOLD_ITEM && item.Id == id) return &item;
  }
  return nullptr;
}

bool Pixmold_NeedsColorCount(int id) {
  // True only for the three Reduce items, whose enabled state depends on UsedColors.
  return id == ID_IMAGE_REDUCE4 || id == ID_IMAGE_REDUCE16 || id == ID_IMAGE_REDUCE256;
}

bool Pixmold_IsEnabled(int id, const PIXMOLD_MENU_STATE &s) {
  switch (id) {
    case ID_EDIT_UNDO:
      return s.CanUndo;
    case ID_EDIT_PASTE:
      return s.ClipboardHasDib;
    case ID_FILE_SAVEPALETTE:
      // The palette writer needs a palette: a true-colour image has none to save.
      return s.HasImage && s.NumColors > 0 && s.NumColors <= 256;
    case ID_IMAGE_REDUCE4:
      // Each Reduce item is enabled only when the image uses more colours than its target:
      // UsedColors >= 5 is the same as > 4. An image using 16 colours enables Reduce to 4 but not
      // Reduce to 16 or Reduce to 256.
      return s.HasImage && s.UsedColors >= 5;
    case ID_IMAGE_REDUCE16:
      return s.HasImage && s.UsedColors > 16;
    case ID_IMAGE_REDUCE256:
      return s.HasImage && s.UsedColors > 256;
    default:
      // Any other id is enabled when an image is loaded or when NeedsImage does not list it. Ids
      // NeedsImage does not know are therefore always enabled.
      return s.HasImage || !NeedsImage(id);
  }
}
