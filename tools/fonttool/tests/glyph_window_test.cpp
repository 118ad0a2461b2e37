// Glyphmold's window, offscreen: the menu and toolbar against the documented tables, the
// enabling rules, the views drawn from the font record, keys, dialogs, and saved bytes
// against the command line's.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>

#include "../../desktop/tests/modal.h"
#include "desktop/file_chooser.h"
#include "desktop/prompts.h"
#include "desktop/status.h"
#include "font_formats.h"
#include "font_render.h"
#include "glyph_dialogs.h"
#include "glyph_window.h"
#include "support/test_support.h"
#include "test_fonts.h"

using glyphwin::GlyphWindow;

namespace {

// Says Yes unless told otherwise.
struct FakePrompter : desktop_test::RecordingPrompter {
  // Any yes/no question is answered Yes; tests that need the refusing path set answer to false
  // before the call, as the Save As overwrite check does.
  FakePrompter() { answer = true; }
};

// Both dialogs return the preset path and keep a copy of each request, so tests can check the
// titles, filters and preselected filter that the window passed in.
struct FakeChooser : desktop::FileChooser {
  QString answer;
  // This is the filter index SaveFile writes back into the request, as though the user had picked
  // it; OpenFile leaves the request's filter as the window set it.
  int chosenFilter = 0;
  QList<desktop::FileRequest> requests;
  QString OpenFile(QWidget *, desktop::FileRequest &r) override {
    // The request is recorded before anything is returned, so requests[0] is the first dialog the
    // window opened, requests[1] the second, and so on.
    requests << r;
    return answer;
  }
  QString SaveFile(QWidget *, desktop::FileRequest &r) override {
    requests << r;
    // The request is copied into requests before this write. requests therefore keeps the filter
    // the window preselected, while the window sees the one chosen here; the Save As test relies
    // on both.
    r.selectedFilter = chosenFilter;
    return answer;
  }
};

// Calls `act` with the first modal dialog of type T (polling the event loop).
template <class T>
void WhenDialog(std::function<void(T *)> act, int tries = 500) {
  // Each try waits 10 ms, so 500 tries give the dialog about five seconds to become the active
  // modal widget. The timer must be armed before the call that opens the dialog, because that call
  // blocks in the dialog's own event loop until act closes it.
  QTimer::singleShot(10, [act, tries] {
    // dynamic_cast rejects a modal widget of another type, so an unrelated modal dialog only keeps
    // the polling going.
    if (auto *d = dynamic_cast<T *>(QApplication::activeModalWidget())) {
      act(d);
    } else if (tries > 0) {
      WhenDialog<T>(act, tries - 1);
    } else {
      // After the last try the failure is recorded and any open modal dialog is rejected, so the
      // blocked call returns instead of hanging the test.
      ADD_FAILURE() << "the dialog did not open";
      if (auto *m = qobject_cast<QDialog *>(QApplication::activeModalWidget())) m->reject();
    }
  });
}

// Runs the program's command line in `dir` (never its window) with `ini` as settings;
// returns the exit status.
int RunCli(const std::string &dir, const std::string &ini, const std::string &args) {
  // The [Settings] header is written here, so callers pass bare key=value lines, or an empty
  // string for the defaults.
  testsupport::WriteFile(dir + "/cli.ini", "[Settings]\n" + ini);
  int status = -1;
  // With the display variables removed the program cannot open a window and must work from its
  // arguments alone. The settings and state paths are relative and resolve inside dir after the
  // cd. dir and the executable are single-quoted; args are not, so callers quote arguments that
  // contain spaces themselves.
  testsupport::RunCommand("cd '" + dir +
                              "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "
                              "GLYPHMOLD_SETTINGS=cli.ini XDG_STATE_HOME=state '" GLYPHMOLD_EXE
                              "' " +
                              args,
                          &status);
  return status;
}

// Images written here are kept for inspection; they are not compared by any test.
std::string Artifact(const char *name) { return std::string(ARTIFACT_DIR) + "/" + name; }

class GlyphWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // tmp_ is declared before window_, so it is destroyed after the window.
    dir_ = tmp_.Path();
    // Each test starts from the default settings.
    qputenv("GLYPHMOLD_SETTINGS", QByteArray::fromStdString(dir_ + "/settings.ini"));
    // The window is created only after GLYPHMOLD_SETTINGS points at this test's fresh file, so it
    // cannot pick up settings written by an earlier test.
    window_.reset(new GlyphWindow);
    window_->show();
    // A fixed size keeps the cell sizes and grabbed images the same from run to run; processEvents
    // lets layout and the first paint finish before a test grabs or clicks.
    window_->resize(800, 640);
    QApplication::processEvents();
  }
  // The window is destroyed explicitly while the temporary folder it may have written into still
  // exists.
  void TearDown() override { window_.reset(); }
  // Installs a fresh test font of the given type, makes 0x41 current and repaints. Most view tests
  // start here so that their pixel reads refer to 'A'.
  void Use(int type) {
    window_->App().SetFont(MakeTestFont(type));
    FONT_SetCurrentChar(window_->App().Font(), 0x41);
    window_->Refresh();
    QApplication::processEvents();
  }
  // Returns null after SetFont(nullptr), as the enabling and drop tests use.
  FONT_CONTEXT *Font() { return window_->App().Font(); }
  testsupport::TempDir tmp_{"glyphmold-window"};
  std::string dir_;
  std::unique_ptr<GlyphWindow> window_;
};

// ---- menu and toolbar model ----

struct MenuCase {
  int id;
  // A null text means the label is not checked; only the shortcut and help are checked then.
  const char *text;
  // An empty string builds an empty QKeySequence, which matches an action without a shortcut.
  const char *shortcut;
  // The expected statusTip, which is the text the status bar shows for the item.
  const char *help;
};

TEST_F(GlyphWindowTest, MenuItemsCarryIdTextShortcutAndHelp) {
  const MenuCase cases[] = {
      {520, "&New", "Ctrl+N", "Open font dialog"},
      {521, "&Save", "Ctrl+S", "Save the font data"},
      {522, "Save &As...", "", "Save the font data to a different file"},
      {523, "&Load 'C' file...", "", "Load a font 'C' file"},
      {524, "L&oad 'XBF' file...", "", "Load a font 'XBF' file"},
      {525, "&Merge 'C' file...", "", "Merges a font 'C' file"},
      {526, "M&erge 'XBF' file...", "", "Merges a font 'XBF' file"},
      {527, "Load '&BDF' file...", "", "Load a 'BDF' font file"},
      {528, "E&xit", "Alt+F4", "Ends the program"},
      {540, nullptr, "Ctrl+R", "Insert a column at the right side of the current character"},
      {543, nullptr, "Ctrl+B", "Insert a row at the bottom of the font/character"},
      {561, nullptr, "Shift+L", "Delete a column at the left side of the current character"},
      {563, nullptr, "Shift+B", "Delete a row from the bottom of the font/character"},
      {582, nullptr, "Ctrl+Shift+U", "Shift pixel data up"},
      {603, nullptr, "Shift+Alt+D", "Move the character one pixel down"},
      {620, nullptr, "", "Increase cursor distance"},
      {642, nullptr, "", "Delete a row from the top of the font"},
      {660, "&Toggle character\tSpace", "", "Toggle the activation of the current character"},
      {682, nullptr, "", "Invert the index of the current pixel"},
      {715, nullptr, "", "Set the current pixel to index 15"},
      {720, "&Enable range of characters...", "", "Enable the characters of the given area"},
      {721, "Disa&ble range of characters...", "", "Disable the characters of the given area"},
      {722, "Disable &all characters", "", "Disable all characters"},
      {740, "&Read pattern file...", "", "Enable the characters of the given pattern file"},
      {741, "Save &pattern file...", "", "Save the currently enabled characters to a pattern file"},
      {760, "&All Characters", "", "Show enabled characters only"},
      {780, "&Compatibility...", "", "Ready"},
      {784, "&XBF fonts...", "", "Ready"},
      {800, "&About...", "F1", "Show the about box"},
      {801, "&CMD Options", "", "Show a list of commands"},
  };
  for (const MenuCase &c : cases) {
    // Labels any failure inside the loop with the menu id.
    SCOPED_TRACE(c.id);
    QAction *a = window_->MenuAction(c.id);
    ASSERT_NE(a, nullptr);
    // data() carries the id the window dispatches on; the toolbar test reads the same field.
    EXPECT_EQ(a->data().toInt(), c.id);
    if (c.text) {
      EXPECT_EQ(a->text(), c.text);
    }
    EXPECT_EQ(a->shortcut(), QKeySequence(c.shortcut));
    EXPECT_EQ(a->statusTip(), c.help);
  }
  // Every id of the table exists once, and the view keys are no window shortcuts.
  int count = 0;
  // The table ends at an entry with id -3. Only positive ids count as items; entries with id 0 or
  // below are skipped here and in the enabling test.
  for (const GLYPH_MENU_ITEM *m = GLYPH_GetMenu(); m->id != -3; ++m) count += m->id > 0;
  // The groups add up to 64 items.
  EXPECT_EQ(count, 9 + 22 + 1 + 3 + 16 + 3 + 2 + 1 + 5 + 2);
  // About keeps F1 and also answers Alt+?.
  EXPECT_TRUE(window_->MenuAction(800)->shortcuts().contains(QKeySequence("Alt+?")));
  // Index 11 is labelled with the hex digit B, which appears only in the text after the tab.
  EXPECT_EQ(window_->MenuAction(711)->text(), "Set index to &B (11)\tB");
}

TEST_F(GlyphWindowTest, ToolbarHas25ButtonsWithSeparators) {
  std::vector<int> ids;
  // Separators become 0, so the layout is compared as one vector.
  for (QAction *a : window_->ToolbarActions())
    ids.push_back(a->isSeparator() ? 0 : a->data().toInt());
  // 32 entries: 25 buttons and 7 separators. The 640 group comes before the 620 group.
  const std::vector<int> expected = {520, 521, 0,   540, 541, 542, 543, 0,   560, 561, 562,
                                     563, 0,   580, 581, 582, 583, 0,   600, 601, 602, 603,
                                     0,   640, 641, 642, 643, 0,   620, 621, 0,   760};
  EXPECT_EQ(ids, expected);
  for (QAction *a : window_->ToolbarActions()) {
    if (!a->isSeparator()) {
      EXPECT_FALSE(a->icon().isNull()) << a->data().toInt();
    }
  }
}

// The rules written out independently of the table code.
bool Expected(int id, int type, int view) {
  // These ids are enabled even without a font: 520, 523 to 528, 780 to 784, and everything from
  // 800 up.
  bool always = id == 520 || (id >= 523 && id <= 528) || (id >= 780 && id <= 784) || id >= 800;
  if (always) return true;
  // A negative type stands for "no font loaded", so everything else is disabled.
  if (type < 0) return false;
  // Types 3 and above are the extended types; the ids below exist only for those.
  bool ext = type >= 3;
  if ((id >= 600 && id <= 603) || id == 620 || id == 621 || (id >= 640 && id <= 643)) return ext;
  // View 0 is the font view and view 1 the character view.
  if (id == 660) return view == 0;
  if (id >= 680 && id <= 701) return view == 1;
  // Bits per pixel: types 1 and 5 have 2, types 2 and 6 have 4, and the rest have 1. For example,
  // type 5 in view 1 enables 702 but not 710.
  int bpp = type == 1 || type == 5 ? 2 : type == 2 || type == 6 ? 4 : 1;
  if (id == 702 || id == 703) return view == 1 && bpp >= 2;
  if (id >= 704 && id <= 715) return view == 1 && bpp == 4;
  // Any other id is enabled whenever a font exists, in either view.
  return true;
}

TEST_F(GlyphWindowTest, EnablingMatrixPerTypeAndView) {
  // Starts at -1, which runs the no-font row of the matrix.
  for (int type = -1; type < FONT_NUM_TYPES; ++type) {
    for (int view = 0; view < 2; ++view) {
      if (type < 0) {
        window_->App().SetFont(nullptr);
      } else {
        window_->App().SetFont(MakeTestFont(type));
      }
      window_->SetActiveView(view);
      for (const GLYPH_MENU_ITEM *m = GLYPH_GetMenu(); m->id != -3; ++m) {
        if (m->id <= 0) continue;
        SCOPED_TRACE(testing::Message() << "type " << type << " view " << view << " id " << m->id);
        EXPECT_EQ(window_->MenuAction(m->id)->isEnabled(), Expected(m->id, type, view));
        // The menu entry and its toolbar action must agree for every id, checked against the same
        // expectation.
        EXPECT_EQ(window_->ToolAction(m->id)->isEnabled(), Expected(m->id, type, view));
      }
    }
  }
}

TEST_F(GlyphWindowTest, AllCharactersIsCheckedInMenuAndPressedWhenOffOnToolbar) {
  Use(FONT_TYPE_EXT);
  // The two actions show opposite check states. The menu is checked while all characters are
  // shown; the toolbar button is pressed while only enabled ones are shown.
  EXPECT_TRUE(window_->MenuAction(760)->isChecked());
  EXPECT_FALSE(window_->ToolAction(760)->isChecked());
  // Triggering the toolbar action clears view.allChars, and both check states flip with it.
  window_->ToolAction(760)->trigger();
  EXPECT_FALSE(window_->App().view.allChars);
  EXPECT_FALSE(window_->MenuAction(760)->isChecked());
  EXPECT_TRUE(window_->ToolAction(760)->isChecked());
}

// ---- Exec dispatch (no window needed, but the window's state is the app's) ----

TEST_F(GlyphWindowTest, ExecRunsEditOperationsAndPixelKeysOnTheCursor) {
  GlyphApp &app = window_->App();
  app.SetFont(MakeTestFont(FONT_TYPE_EXT_AA4));
  FONT_SetCurrentChar(app.Font(), 0x41);
  // The reference font is built the same way and edited straight through FONT_Edit, so Exec is
  // compared with the model operation it should run.
  auto reference = MakeTestFont(FONT_TYPE_EXT_AA4);
  FONT_SetCurrentChar(reference.get(), 0x41);
  ASSERT_TRUE(app.Exec(GLYPH_CMD_INSERT_RIGHT));
  FONT_Edit(reference.get(), FONT_EDIT_INSERT_RIGHT);
  EXPECT_EQ(app.Font()->chars[0x41].xSize, reference->chars[0x41].xSize);
  EXPECT_FALSE(app.Exec(GLYPH_CMD_SET_INDEX_0 + 9));  // font view active
  // Pixel commands work on cursorX and cursorY, in view 1 only.
  app.view.activeView = 1;
  app.view.cursorX = 1;
  app.view.cursorY = 2;
  ASSERT_TRUE(app.Exec(GLYPH_CMD_SET_INDEX_0 + 9));
  EXPECT_EQ(FONT_GetPixel(app.Font(), 0x41, 1, 2), 9);
  ASSERT_TRUE(app.Exec(GLYPH_CMD_INDEX_INVERT));
  // Inverting a 4-bit index gives 15 minus the value: 15 - 9 = 6.
  EXPECT_EQ(FONT_GetPixel(app.Font(), 0x41, 1, 2), 6);
  EXPECT_FALSE(app.Exec(GLYPH_CMD_NEW));   // needs its dialogs
  EXPECT_FALSE(app.Exec(GLYPH_CMD_SAVE));  // no file yet
}

// ---- views ----

TEST_F(GlyphWindowTest, CharacterViewDrawsCellsColoursAndInvertedCursor) {
  // The cases cover a 1-bit standard font, a 4-bit font and an extended framed font, where rows
  // are placed by yTop.
  for (int type : {FONT_TYPE_STD, FONT_TYPE_AA4, FONT_TYPE_EXT_FRM}) {
    SCOPED_TRACE(type);
    Use(type);
    window_->SetActiveView(1);
    window_->App().view.cursorX = 1;
    window_->App().view.cursorY = 1;
    window_->Refresh();
    glyphwin::CharView *v = window_->Chars();
    QImage img = v->grab().toImage();
    const FONT_CONTEXT *f = Font();
    const FONT_CHAR &c = f->chars[0x41];
    // The cell size is the view height divided by the font height, but at least 1.
    int s = std::max(1, v->height() / f->height);
    ASSERT_EQ(s, v->CellSize());
    bool ext = FONT_IsExtType(type);
    for (int r = 0; r < f->height; ++r)
      for (int x = 0; x < c.xSize; ++x) {
        // For extended types, screen row r shows bitmap row yTop + r - baseline. With yTop 2 and
        // baseline 6, screen row 4 is bitmap row 0, and screen rows 0 to 3 get the pale yellow
        // filler.
        int y = ext ? c.yTop + r - f->baseline : r;
        int rows = FONT_GetRows(f, &c);
        QColor want = y < 0 || y >= rows ? QColor(255, 255, 128)
                                         : glyphwin::PixelColor(type, FONT_GetPixel(f, 0x41, x, y));
        // The centre of each cell carries the pixel colour; its top-left pixel is the black grid
        // line.
        QPoint centre(x * s + s / 2, r * s + s / 2);
        ASSERT_EQ(img.pixelColor(centre), want) << "x " << x << " row " << r;
        ASSERT_EQ(img.pixelColor(x * s, r * s), QColor(Qt::black));  // the border
      }
    // ScreenRow maps bitmap row 1 to the screen row it is drawn on, so the cursor check also holds
    // for extended fonts.
    int cr = v->ScreenRow(1);
    QColor under = img.pixelColor(1 * s + s / 2, cr * s + s / 2);
    // One pixel inside the cell's left edge lies on the cursor ring. Its colour must be the RGB
    // complement of the cell's centre colour.
    QColor ring = img.pixelColor(1 * s + 1, cr * s + s / 2);
    EXPECT_EQ(ring, QColor(255 - under.red(), 255 - under.green(), 255 - under.blue()));
    // Moving the cursor also updates the status line with the index under it.
    EXPECT_EQ(desktop::CurrentStatusText(),
              QString::asprintf("Index of pixel [ 1, 1 ] = %d", FONT_GetPixel(f, 0x41, 1, 1)));
    if (type == FONT_TYPE_EXT_FRM) img.save(QString::fromStdString(Artifact("glyph_charview.png")));
  }
}

TEST_F(GlyphWindowTest, CharacterViewCellIsAtLeastOnePixel) {
  Use(FONT_TYPE_EXT);
  // A height of 3 is below the font height, so the division gives 0 and the size is clamped to 1.
  window_->Chars()->resize(200, 3);
  EXPECT_EQ(window_->Chars()->CellSize(), 1);
  window_->Chars()->grab();  // drawing stays inside the view
}

TEST_F(GlyphWindowTest, FontViewDrawsLabelsCellsAndPixels) {
  Use(FONT_TYPE_STD);
  glyphwin::FontView *v = window_->Fonts();
  // Only the viewport is grabbed, so CellRect positions index the image directly.
  QImage img = v->viewport()->grab().toImage();
  const FONT_CONTEXT *f = Font();
  QRect cell = v->CellRect(0x41);
  ASSERT_FALSE(cell.isEmpty());
  // Cells are the widest character wide, at least 1, and the font height tall, at least 16.
  EXPECT_EQ(cell.size(), QSize(std::max(1, f->maxWidth), std::max(16, f->height)));
  const FONT_CHAR &c = f->chars[0x41];
  // Pixels are drawn 1:1 from the cell's top-left corner, with no magnification.
  for (int y = 0; y < f->height; ++y)
    for (int x = 0; x < c.xSize; ++x)
      ASSERT_EQ(img.pixelColor(cell.topLeft() + QPoint(x, y)),
                glyphwin::PixelColor(FONT_TYPE_STD, FONT_GetPixel(f, 0x41, x, y)))
          << x << "," << y;
  // A disabled character sits on grey.
  QRect off = v->CellRect(0x42);
  // In the standard test font 0x42 is disabled.
  EXPECT_EQ(img.pixelColor(off.topLeft()), QColor(192, 192, 192));
  // Only listed blocks without "All Characters".
  size_t all = v->Rows().size();
  // Turning All Characters off leaves only the listed blocks as rows.
  window_->Run(GLYPH_CMD_ALL_CHARS);
  EXPECT_LT(v->Rows().size(), all);
  EXPECT_EQ(int(v->Rows().size()), Font()->numListedBlocks);
  window_->grab().save(QString::fromStdString(Artifact("glyph_window.png")));
}

TEST_F(GlyphWindowTest, KeysGoToTheActiveViewAndTabSwapsIt) {
  Use(FONT_TYPE_AA4);
  window_->activateWindow();
  window_->SetActiveView(0);
  bool before = Font()->chars[0x41].enabled;
  // In the font view, Space toggles whether the current character is enabled.
  QTest::keyClick(window_->Fonts(), Qt::Key_Space);
  EXPECT_NE(bool(Font()->chars[0x41].enabled), before);
  QTest::keyClick(window_->Fonts(), Qt::Key_Right);
  // Right steps one code. Down steps 16, one row of the grid: 0x42 becomes 0x52. Home goes to the
  // row start, 0x50.
  EXPECT_EQ(Font()->currentChar, 0x42);
  QTest::keyClick(window_->Fonts(), Qt::Key_Down);
  EXPECT_EQ(Font()->currentChar, 0x52);
  QTest::keyClick(window_->Fonts(), Qt::Key_Home);
  EXPECT_EQ(Font()->currentChar, 0x50);
  // 0x41 is made current again so the pixel checks below refer to 'A'.
  FONT_SetCurrentChar(Font(), 0x41);
  QTest::keyClick(window_->Fonts(), Qt::Key_Tab);
  EXPECT_EQ(window_->App().view.activeView, 1);
  // The cursor starts at (0,0); Right then Down put it on (1,1).
  window_->App().view.cursorX = window_->App().view.cursorY = 0;
  QTest::keyClick(window_->Chars(), Qt::Key_Right);
  QTest::keyClick(window_->Chars(), Qt::Key_Down);
  QTest::keyClick(window_->Chars(), Qt::Key_B);
  EXPECT_EQ(FONT_GetPixel(Font(), 0x41, 1, 1), 11);
  // Space inverts the 4-bit index: 15 - 11 = 4. Keypad plus then adds one, giving 5.
  QTest::keyClick(window_->Chars(), Qt::Key_Space);
  EXPECT_EQ(FONT_GetPixel(Font(), 0x41, 1, 1), 4);
  QTest::keyClick(window_->Chars(), Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(FONT_GetPixel(Font(), 0x41, 1, 1), 5);
  // Shift+B is "Delete Bottom", not index 11.
  int rows = FONT_GetRows(Font(), &Font()->chars[0x41]);
  int height = Font()->height;
  QTest::keyClick(window_->Chars(), Qt::Key_B, Qt::ShiftModifier);
  EXPECT_EQ(FONT_GetPixel(Font(), 0x41, 1, 1), 5);
  EXPECT_TRUE(FONT_GetRows(Font(), &Font()->chars[0x41]) < rows || Font()->height < height);
  QTest::keyClick(window_->Chars(), Qt::Key_Tab);
  EXPECT_EQ(window_->App().view.activeView, 0);
}

// Picks the item `text` of the next popup menu.
void WhenPopup(const QString &text, QStringList *items, int tries = 500) {
  // Same polling as WhenDialog, but after the last try it returns silently without recording a
  // failure.
  QTimer::singleShot(10, [text, items, tries] {
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu) {
      if (tries > 0) WhenPopup(text, items, tries - 1);
      return;
    }
    for (QAction *a : menu->actions()) {
      *items << a->text();
      if (a->text() == text) menu->setActiveAction(a);
    }
    // Return triggers whichever action was made active.
    QTest::keyClick(menu, Qt::Key_Return);
  });
}

TEST_F(GlyphWindowTest, RightClickMenusOfTheViews) {
  Use(FONT_TYPE_AA2);
  glyphwin::FontView *v = window_->Fonts();
  QRect cell = v->CellRect(0x61);
  QStringList items;
  // Armed before the click, because the popup runs its own event loop until an item is picked.
  WhenPopup("&Disable block", &items);
  QTest::mouseClick(v->viewport(), Qt::RightButton, {}, cell.center());
  EXPECT_EQ(items, (QStringList{"&Toggle character", "&Disable block", "&Enable block"}));
  // The right click also makes the clicked character current.
  EXPECT_EQ(Font()->currentChar, 0x61);
  // Disable block acts on the 16-code block that holds 0x61, that is 0x60 to 0x6F.
  for (int code = 0x60; code < 0x70; ++code) EXPECT_FALSE(Font()->chars[code].enabled) << code;
  // The character view's menu is the "Pixel index" submenu, on the clicked pixel.
  window_->SetActiveView(1);
  int s = window_->Chars()->CellSize();
  items.clear();
  WhenPopup("Set index to &3\t3", &items);
  // Clicks the centre of the cell at x 1 on the screen row of bitmap row 2.
  QTest::mouseClick(window_->Chars(), Qt::RightButton, {},
                    QPoint(s + s / 2, window_->Chars()->ScreenRow(2) * s + s / 2));
  // Counts every action in the popup, with separators, since each action's text was recorded.
  EXPECT_EQ(items.size(), 3 + 1 + 16);
  // The click first moves the cursor to the clicked pixel; the chosen index is then written there.
  EXPECT_EQ(window_->App().view.cursorX, 1);
  EXPECT_EQ(window_->App().view.cursorY, 2);
  EXPECT_EQ(FONT_GetPixel(Font(), 0x61, 1, 2), 3);
}

TEST_F(GlyphWindowTest, PropertyViewShowsFontAndCharacterValues) {
  Use(FONT_TYPE_EXT);
  const FONT_CONTEXT *f = Font();
  QStringList lines = window_->Props()->Lines();
  EXPECT_EQ(lines[0], "Font Information");
  // Labels are padded to one column width, so the values line up.
  EXPECT_TRUE(lines.contains(QString::asprintf("Height:       %i", f->height)));
  EXPECT_TRUE(lines.contains(QString::asprintf("Baseline:     %i", f->baseline)));
  // The code is shown in decimal and as four-digit hex.
  EXPECT_TRUE(lines.contains("Code:         65 (0x0041)"));
  EXPECT_TRUE(lines.contains("Character:    LATIN CAPITAL LETTER A"));
  EXPECT_TRUE(lines.contains("Disabled:     No"));
  EXPECT_TRUE(lines.contains(QString::asprintf("Cursor dist:  %i", f->chars[0x41].xDist)));
}

// ---- dialogs ----

TEST_F(GlyphWindowTest, RangeDialogValidatesOnOkAndReopensWithLastValues) {
  Use(FONT_TYPE_EXT);
  FakePrompter prompter;
  // Every validation message is caught by the prompter and answered Yes, so the dialog stays open
  // for the next attempt.
  desktop::ScopedPrompter scoped(&prompter);
  WhenDialog<glyphwin::RangeDialog>([&](glyphwin::RangeDialog *d) {
    d->Field(1)->setText("5F");
    // The field's validator admits hex digits only, so the typed x, G and - are dropped.
    QTest::keyClicks(d->Field(1), "xG-");  // only hexadecimal digits are typed
    EXPECT_EQ(d->Field(1)->text(), "5F");
    d->Field(0)->setText("");  // empty: below the minimum
    // An invalid value does not close the dialog; each refused accept adds one prompt.
    d->accept();
    EXPECT_TRUE(d->isVisible());
    // 10000 is above the largest code, FFFF.
    d->Field(0)->setText("10000");
    d->accept();
    EXPECT_TRUE(d->isVisible());
    d->Field(0)->setText("50");
    d->Field(1)->setText("4F");
    d->accept();
    EXPECT_TRUE(d->isVisible());  // first above last
    d->Field(1)->setText("5F");
    d->accept();
  });
  window_->Run(GLYPH_CMD_DISABLE_RANGE);
  // Three prompts in all: the empty field, the value too large, and first above last.
  ASSERT_EQ(prompter.seen.size(), 3);
  EXPECT_EQ(prompter.seen[0],
            "Value out of range: \"First character\" exceeds minimum value.\nMinimum value is: 0");
  EXPECT_EQ(
      prompter.seen[1],
      "Value out of range: \"First character\" exceeds maximum value.\nMaximum value is: FFFF");
  // The range is inclusive at both ends: 0x50 and 0x5F are both disabled.
  EXPECT_FALSE(Font()->chars[0x50].enabled);
  EXPECT_FALSE(Font()->chars[0x5F].enabled);
  WhenDialog<glyphwin::RangeDialog>([&](glyphwin::RangeDialog *d) {
    // The dialog reopens with the last accepted values.
    EXPECT_EQ(d->Field(0)->text(), "50");
    EXPECT_EQ(d->Field(1)->text(), "5F");
    d->reject();
  });
  window_->Run(GLYPH_CMD_ENABLE_RANGE);
  EXPECT_FALSE(Font()->chars[0x50].enabled);  // cancel changes nothing
}

TEST_F(GlyphWindowTest, SaveAsOffersFiltersSwitchesExtensionAndAsksBeforeOverwrite) {
  Use(FONT_TYPE_AA2);
  FakeChooser chooser;
  desktop::ScopedFileChooser scopedChooser(&chooser);
  FakePrompter prompter;
  desktop::ScopedPrompter scopedPrompter(&prompter);
  // lastFilter is the filter the window preselects next time.
  window_->lastFilter = 2;  // XBF chosen before: not offered for AA2
  QString out = QString::fromStdString(dir_) + "/font.xbf";
  chooser.answer = out;
  chooser.chosenFilter = 1;
  window_->Run(GLYPH_CMD_SAVE_AS);
  ASSERT_EQ(chooser.requests.size(), 1);
  // Only two filters are offered for AA2, and the window preselected filter 1 in place of 2.
  EXPECT_EQ(chooser.requests[0].filters.size(), 2);
  EXPECT_EQ(chooser.requests[0].selectedFilter, 1);
  // Filter 1 writes .sif and replaces the extension the user typed, so no .xbf file appears.
  QString sif = QString::fromStdString(dir_) + "/font.sif";
  EXPECT_TRUE(QFile::exists(sif));
  EXPECT_FALSE(QFile::exists(out));
  // The title shows the file's base name without its extension.
  EXPECT_TRUE(window_->windowTitle().endsWith(" - font"));
  // Save writes back without asking; Save As asks, and No leaves the file alone.
  std::string before = testsupport::ReadFile(sif.toStdString());
  testsupport::WriteFile(sif.toStdString(), "x");
  window_->Run(GLYPH_CMD_SAVE);
  // Save writes the same bytes again over the "x" placeholder, without prompting.
  EXPECT_EQ(testsupport::ReadFile(sif.toStdString()), before);
  EXPECT_TRUE(prompter.seen.isEmpty());
  testsupport::WriteFile(sif.toStdString(), "x");
  prompter.answer = false;
  window_->Run(GLYPH_CMD_SAVE_AS);
  EXPECT_EQ(prompter.seen, QStringList{"Question? Overwrite existing file?"});
  // Answering No leaves the existing file with its placeholder content.
  EXPECT_EQ(testsupport::ReadFile(sif.toStdString()), "x");
}

TEST_F(GlyphWindowTest, SavedBytesEqualTheCommandLinesAndFollowMagnification) {
  Use(FONT_TYPE_EXT_AA2);
  std::string xbf = dir_ + "/in.xbf";
  // Filter index 2 is XBF, as the Save As dialog below also uses.
  ASSERT_TRUE(window_->App().SaveAs(xbf, 2));
  FakeChooser chooser;
  desktop::ScopedFileChooser scopedChooser(&chooser);
  FakePrompter prompter;
  desktop::ScopedPrompter scopedPrompter(&prompter);
  chooser.answer = QString::fromStdString(xbf);
  window_->Run(GLYPH_CMD_LOAD_XBF);
  EXPECT_TRUE(window_->windowTitle().endsWith(" - in"));
  // The magnification dialog's change reaches the next save.
  WhenDialog<QDialog>([](QDialog *d) {
    // The magnification dialog has two combo boxes. Index 1 of the first one gives magX 2.
    auto boxes = d->findChildren<QComboBox *>();
    ASSERT_EQ(boxes.size(), 2);
    boxes[0]->setCurrentIndex(1);
    d->accept();
  });
  window_->Run(GLYPH_CMD_OPT_MAG);
  EXPECT_EQ(window_->App().Settings().magX, 2);
  chooser.answer = QString::fromStdString(dir_ + "/gui.xbf");
  chooser.chosenFilter = 2;
  window_->Run(GLYPH_CMD_SAVE_AS);
  ASSERT_EQ(prompter.seen.size(), 1);
  // Saving as XBF shows one message that ends with the magnification in effect.
  EXPECT_TRUE(prompter.seen[0].endsWith("X: 2\nY: 1"));
  // The command line gets the same magnification through its settings and must produce the
  // identical file.
  ASSERT_EQ(RunCli(dir_, "MagX=2\nSuppressMessage=1\n", "in.xbf -saveascli.xbf,XBF -exit"), 0);
  std::string cli = testsupport::ReadFile(dir_ + "/cli.xbf");
  ASSERT_FALSE(cli.empty());
  EXPECT_EQ(testsupport::ReadFile(dir_ + "/gui.xbf"), cli);
  // Save after loading XBF writes XBF again.
  window_->App().Settings().magX = 1;
  // The chooser still answers gui.xbf here; the next load switches back to in.xbf before saving.
  window_->Run(GLYPH_CMD_LOAD_XBF);
  chooser.answer = QString::fromStdString(xbf);
  window_->Run(GLYPH_CMD_LOAD_XBF);
  window_->Run(GLYPH_CMD_SAVE);
  // magX is now 1 and cli.xbf was written at 2, so only the first three bytes are compared.
  EXPECT_EQ(testsupport::ReadFile(xbf).substr(0, 3),
            testsupport::ReadFile(dir_ + "/cli.xbf").substr(0, 3));
}

TEST_F(GlyphWindowTest, DroppedFilesByExtension) {
  Use(FONT_TYPE_EXT);
  FakePrompter prompter;
  desktop::ScopedPrompter scoped(&prompter);
  // The upper-case .C extension is still recognised.
  std::string c = dir_ + "/Drop.C";
  // Filter 0 writes a C file.
  ASSERT_TRUE(window_->App().SaveAs(c, 0));
  // The font is cleared, so a non-null font afterwards can only come from the drop.
  window_->App().SetFont(nullptr);
  window_->DropFile(QString::fromStdString(c));
  ASSERT_NE(Font(), nullptr);
  EXPECT_TRUE(window_->windowTitle().endsWith(" - Drop"));
  // An unknown extension loads nothing and shows one message.
  window_->DropFile(QString::fromStdString(dir_ + "/x.txt"));
  ASSERT_EQ(prompter.seen.size(), 1);
  EXPECT_TRUE(prompter.seen[0].endsWith("File extension must be 'XBF' or 'C'"));
}

TEST_F(GlyphWindowTest, XbfTypeDialogReturnsTheChosenType) {
  WhenDialog<QDialog>([](QDialog *d) {
    EXPECT_EQ(d->windowTitle(), "Type of XBF-font to be read");
    for (QRadioButton *r : d->findChildren<QRadioButton *>())
      if (r->text() == "Extended, framed") r->setChecked(true);
    d->accept();
  });
  // The argument is the preselected type. Choosing "Extended, framed" returns 4, and cancelling
  // returns -1.
  EXPECT_EQ(window_->AskXbfType(3), 4);
  WhenDialog<QDialog>([](QDialog *d) { d->reject(); });
  EXPECT_EQ(window_->AskXbfType(3), -1);
}

TEST_F(GlyphWindowTest, PatternFilesRoundTrip) {
  Use(FONT_TYPE_EXT);
  FakeChooser chooser;
  desktop::ScopedFileChooser scopedChooser(&chooser);
  // The same path is used for saving and reading, so reading restores what was saved.
  chooser.answer = QString::fromStdString(dir_ + "/p.txt");
  window_->Run(GLYPH_CMD_SAVE_PATTERN);
  // The request titles tell the two file dialogs apart.
  EXPECT_EQ(chooser.requests[0].title, "Save pattern file");
  std::string saved = testsupport::ReadFile(dir_ + "/p.txt");
  ASSERT_FALSE(saved.empty());
  window_->Run(GLYPH_CMD_DISABLE_ALL);
  EXPECT_FALSE(Font()->chars[0x41].enabled);
  window_->Run(GLYPH_CMD_READ_PATTERN);
  EXPECT_EQ(chooser.requests[1].title, "Select pattern file");
  EXPECT_TRUE(Font()->chars[0x41].enabled);
}

// ---- the "New" sequence ----

TEST_F(GlyphWindowTest, GenerationDialogHidesExtendedTypesOutsideUnicode) {
  glyphwin::NewFontChoice preset;
  preset.type = FONT_TYPE_EXT_AA2;
  glyphwin::GenerationDialog d(window_.get(), preset);
  // Under Unicode all 7 types are listed, and the preset is an extended type.
  EXPECT_EQ(d.Types()->count(), 7);
  EXPECT_FALSE(d.Method(0)->isEnabled());
  d.Encoding(FONT_ENC_ISO8859)->setChecked(true);
  // ISO 8859 leaves only the three non-extended types. The extended preset is then not listed, so
  // the selection falls back to row 0.
  EXPECT_EQ(d.Types()->count(), 3);
  EXPECT_EQ(d.Types()->currentRow(), 0);
  // For the non-extended types the row number equals the type number.
  d.Types()->setCurrentRow(FONT_TYPE_AA4);
  EXPECT_TRUE(d.Method(1)->isEnabled());
  d.Encoding(FONT_ENC_UC16)->setChecked(true);
  EXPECT_EQ(d.Types()->count(), 7);
  // Switching back keeps the AA4 selection.
  EXPECT_EQ(d.Types()->currentRow(), FONT_TYPE_AA4);
}

TEST_F(GlyphWindowTest, NewSequenceCreatesWhatTheCommandLineCreates) {
  // The command line creates the bold face by family name through fontconfig.
  if (DejaVuPath().empty() || !FONT_FaceExists("DejaVu Sans") ||
      !FontconfigHasFace("DejaVu Sans", 200, 0))
    GTEST_SKIP() << "fontconfig does not resolve DejaVu Sans bold (fonts-dejavu-core)";
  FakePrompter prompter;
  desktop::ScopedPrompter scoped(&prompter);
  // The chooser handler is armed inside the generation handler, before g->accept(), so it is
  // already polling when the chooser opens.
  WhenDialog<glyphwin::GenerationDialog>([](glyphwin::GenerationDialog *g) {
    g->Types()->setCurrentRow(FONT_TYPE_EXT_FRM);
    WhenDialog<glyphwin::FontChooserDialog>([](glyphwin::FontChooserDialog *c) {
      auto found = c->Families()->findItems("DejaVu Sans", Qt::MatchExactly);
      ASSERT_FALSE(found.isEmpty());
      c->Families()->setCurrentItem(found.first());
      c->Styles()->setCurrentRow(12);  // BOLD
      c->Pixels()->setChecked(true);
      c->Size()->setText("abc");  // refused, the dialog stays
      c->accept();
      EXPECT_TRUE(c->isVisible());
      c->Size()->setText("20");
      c->accept();
    });
    g->accept();
  });
  // Run blocks through both dialogs and returns once the font has been created.
  window_->Run(GLYPH_CMD_NEW);
  ASSERT_NE(Font(), nullptr);
  EXPECT_EQ(Font()->type, FONT_TYPE_EXT_FRM);
  EXPECT_EQ(Font()->currentChar, 0x41);
  EXPECT_TRUE(window_->windowTitle().endsWith(" - Untitled"));
  // The GUI font is saved the same way as the command line's -saveas, so the two files can be
  // compared byte for byte.
  ASSERT_TRUE(window_->App().SaveAs(dir_ + "/gui.xbf", 2));
  ASSERT_EQ(RunCli(dir_, "", "'-createDejaVu Sans,BOLD,18,EXT_FRM,UC16' -saveascli.xbf,XBF -exit"),
            0);
  EXPECT_EQ(testsupport::ReadFile(dir_ + "/gui.xbf"), testsupport::ReadFile(dir_ + "/cli.xbf"));
  window_->grab().save(QString::fromStdString(Artifact("glyph_new_font.png")));
}

TEST_F(GlyphWindowTest, ChooserOffersTrueTypeOnlyForExtendedTypes) {
  glyphwin::NewFontChoice c;
  c.type = FONT_TYPE_EXT;
  glyphwin::FontChooserDialog ext(window_.get(), c, 0);
  c.type = FONT_TYPE_STD;
  glyphwin::FontChooserDialog std(window_.get(), c, 1);
  // The extended chooser never offers more families than the standard one.
  EXPECT_LE(ext.Families()->count(), std.Families()->count());
  // A standard chooser starts with Points selected.
  EXPECT_TRUE(std.Points()->isChecked());
  for (int i = 0; i < std.Families()->count(); ++i)
    ASSERT_TRUE(FONT_FaceExists(std.Families()->item(i)->text().toUtf8().constData()));
  // Points at 96 pixels per inch.
  std.Size()->setText("12");
  FONT_LOGFONT lf;
  int pm = 0;
  // Read is checked only when at least one family is listed.
  if (std.Families()->count()) {
    ASSERT_TRUE(std.Read(&lf, &pm));
    // 12 points at 96 pixels per inch give 12 * 96 / 72 = 16 pixels.
    EXPECT_EQ(lf.height, 16);
    EXPECT_EQ(pm, 1);
  }
}

}  // namespace
