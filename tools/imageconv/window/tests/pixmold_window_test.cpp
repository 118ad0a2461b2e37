/*
 * Tests the main window under gtest: the menus built from the command table, enabling, the recent
 * list, the zoomed view, the options, save and other dialogs, the clipboard, and the program run
 * as a separate process. The fixture builds a fresh window for each test. It points the settings
 * file at a temporary folder through the environment and installs the window as host, so commands
 * take the same dispatch the command line uses. Modal dialogs are driven by WhenModal callbacks
 * queued before the command that opens them. File choosers and prompts are replaced by fakes that
 * record each request and return scripted answers.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <set>

#include "../../../desktop/tests/modal.h"
#include "c_bitmap_writer.h"
#include "command_ids.h"
#include "commands.h"
#include "cvt_bitmap.h"
#include "desktop/file_chooser.h"
#include "desktop/prompts.h"
#include "document.h"
#include "hostlib/settings.h"
#include "pixmold_dialogs.h"
#include "pixmold_menu.h"
#include "pixmold_settings.h"
#include "pixmold_window.h"
#include "support/test_support.h"

using desktop_test::WhenModal;

namespace {

// Stands in for the file dialogs: it records every request and returns the queued answers one at a
// time. Once the queue is empty it returns an empty string, which the code under test treats as a
// cancelled dialog.
struct FakeChooser : desktop::FileChooser {
  QStringList answers;  // consumed in order
  // A save dialog writes this index into the request as the chosen filter, so a test can check
  // what the window does with the filter the user picked.
  int filter = -1;      // the filter the "user" picks in a save dialog, -1: keep
  QList<desktop::FileRequest> requests;
  QString Next() { return answers.isEmpty() ? QString() : answers.takeFirst(); }
  // The request is recorded before the answer is taken, so a test can check the title, filters and
  // proposed name even when it cancels.
  QString OpenFile(QWidget *, desktop::FileRequest &r) override {
    requests << r;
    return Next();
  }
  QString SaveFile(QWidget *, desktop::FileRequest &r) override {
    requests << r;
    // The request is recorded before the filter is overwritten, so requests keeps the filter the
    // window preselected.
    if (filter >= 0) r.selectedFilter = filter;
    return Next();
  }
};

// Stands in for message boxes and yes/no questions. It logs each one as "caption: text" (message)
// or "caption? text" (question), so tests can tell the two kinds apart, and it answers every
// question with `answer`.
struct FakePrompter : desktop::Prompter {
  bool answer = true;
  QStringList seen;
  QList<desktop::MessageIcon> icons;
  void Message(QWidget *, const QString &caption, const QString &text,
               desktop::MessageIcon icon) override {
    seen << caption + ": " + text;
    icons << icon;
  }
  bool YesNo(QWidget *, const QString &caption, const QString &text) override {
    seen << caption + "? " + text;
    return answer;
  }
};

// Builds a palette colour from the index with three byte-wide linear mixes. Red is the low byte,
// then green, then blue (0xBBGGRR). For i = 2: red (74+5)&0xFF = 79, green (182+17) = 199, blue
// (106+99) = 205.
CVT_COLOR PalColor(int i) {
  return CVT_COLOR((i * 37 + 5) & 0xFF) | CVT_COLOR((i * 91 + 17) & 0xFF) << 8 |
         CVT_COLOR((i * 53 + 99) & 0xFF) << 16;
}

// A palette image whose pixel (x, y) is index (x + 3 * y) % n.
CVT_BITMAP *PaletteImage(int w, int h, int n) {
  // Example: a 4 x 3 image with 5 entries has index (1 + 3*2) % 5 = 2 at pixel (1, 2).
  CVT_BITMAP *p = CvtBitmap_Create(w, h, n);
  for (int i = 0; i < n; ++i) CvtBitmap_SetPalEntry(p, i, PalColor(i));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) CvtBitmap_SetPixel(p, x, y, uint32_t((x + 3 * y) % n));
  return p;
}

// A true-colour image with `n` distinct colours (n <= w * h).
CVT_BITMAP *TrueImage(int w, int h, int n, bool alpha) {
  // Zero palette entries makes a true-colour bitmap, whose pixels hold colour words rather than
  // indices.
  CVT_BITMAP *p = CvtBitmap_Create(w, h, 0);
  p->HasAlpha = alpha;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // i runs over 0..n-1 and repeats when w*h > n. The low 12 bits hold i*7, which stays below
      // 4096 for i up to 585, so those bits alone keep the colours distinct. For n = 300, i = 299
      // gives 2093 | (8 << 12). With alpha, 0x40 goes into the top byte of every pixel.
      const int i = (x + w * y) % n;
      CvtBitmap_SetPixel(p, x, y, (i * 7) | ((i / 37) << 12) | (alpha ? 0x40000000u : 0u));
    }
  return p;
}

// Swaps the red and blue bytes, turning a 0xBBGGRR colour word into the 0xRRGGBB layout of a QRgb
// pixel. Example: 0x2040F0 becomes 0xF04020.
uint32_t Rgb(CVT_COLOR c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

QByteArray Read(const QString &path) {
  return QByteArray::fromStdString(testsupport::ReadFile(path.toStdString()));
}

class PixmoldWindowTest : public ::testing::Test {
 protected:
  // The settings file lives in the temporary folder and is named through the environment before
  // the settings load and the window is built. That way no test reads or writes a shared settings
  // file, and each starts from defaults.
  void SetUp() override {
    ASSERT_FALSE(dir_.Path().empty());
    settings_ = InDir("Pixmold.ini");
    qputenv(PIXMOLD_SettingsEnv, settings_.toUtf8());
    Pixmold_LoadSettings();
    window_ = new PixmoldWindow;
    // Installing the window as host routes the document commands' messages, questions and dialogs
    // to this window.
    Pixmold_SetHost(window_);
    window_->resize(700, 500);
  }
  void TearDown() override {
    // On failure the temporary folder is kept, so the images and settings it wrote can be
    // inspected.
    if (HasFailure()) dir_.Keep();
    // The host is cleared before the window is deleted, so no later command reaches a destroyed
    // window. The document is reset so the next test starts with no image.
    Pixmold_SetHost(nullptr);
    delete window_;
    CvtDoc_Reset();
    qunsetenv(PIXMOLD_SettingsEnv);
  }
  // Writes `p` as a Windows bitmap `name` in the test folder (the image stays current).
  QString WriteBmp(CVT_BITMAP *p, const QString &name) {
    // The bitmap is handed to the document as the current image before saving, because
    // Pixmold_Save writes the document's current image.
    CvtDoc_SetImage(p);
    SAVE_OPTIONS opt;
    opt.FileType = SAVE_TYPE_WINDOWS_BMP;
    const QString path = InDir(name);
    // A return of 0 means the save succeeded.
    EXPECT_EQ(Pixmold_Save(path.toStdString(), opt), 0);
    return path;
  }
  QImage Grab() {
    // The window must be shown and its events processed before grab(), so that layout and painting
    // of the view have happened.
    window_->show();
    QApplication::processEvents();
    return window_->View()->grab().toImage();
  }
  void Shot(const char *name) {
    // Writes a screenshot of the whole window to the artifact folder for manual inspection; the
    // tests never compare against it.
    window_->grab().save(QString(ARTIFACT_DIR "/pixmold_%1.png").arg(name));
  }

  QString DirPath() const { return QString::fromStdString(dir_.Path()); }
  QString InDir(const QString &name) const {
    return QString::fromStdString(dir_ / name.toStdString());
  }

  testsupport::TempDir dir_{"pixmold_window"};
  QString settings_;
  PixmoldWindow *window_ = nullptr;
};

/*---- Menu model ----*/

TEST_F(PixmoldWindowTest, MenuItemsHaveTheirIdsTextsAndShortcuts) {
  // Each row gives a command id, its menu text with & mnemonic, and its shortcuts in order. An
  // empty list means the item has no shortcut.
  const struct {
    int id;
    const char *text;
    QList<QKeySequence> keys;
  } items[] = {
      {1200, "&Open...", {QKeySequence("Ctrl+O")}},
      {1203, "Save &As ...", {}},
      {1204, "&Create Alpha...", {}},
      {1205, "&Load Alpha mask...", {}},
      {1206, "Create animated s&prite from GIF...", {}},
      {1207, "Create animated c&ursor from GIF...", {}},
      {1208, "&Save palette...", {}},
      {1209, "E&xit", {}},
      {1300, "&Undo", {QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")}},
      {1301, "&Copy", {QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Insert")}},
      {1302, "&Paste", {QKeySequence("Ctrl+V"), QKeySequence("Shift+Insert")}},
      {1400, "Zoom In", {QKeySequence("+"), QKeySequence(Qt::Key_Up)}},
      {1401, "Zoom Out", {QKeySequence("-"), QKeySequence(Qt::Key_Down)}},
      {1500, "&Transparency...", {}},
      {1519, "Best palette", {}},
      {1520, "Best palette + transparency", {}},
      {1521, "Custom palette...", {}},
      {1712, "Info", {}},
      {1713, "&Scale...", {}},
      {1800, "&Options", {}},
      {1900, "&Command line options...", {}},
      {1901, "&About Pixshaper...", {}},
  };
  for (const auto &item : items) {
    SCOPED_TRACE(item.id);
    QAction *a = window_->Action(item.id);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), item.text);
    // Each action carries its command id as data, which is how a triggered item finds its command.
    EXPECT_EQ(a->data().toInt(), item.id);
    EXPECT_EQ(a->shortcuts(), item.keys);
  }
  EXPECT_EQ(window_->Action(1200)->statusTip(), "Open an existing image.");
  // Every convert and dither id of the format map has its item, 1514 included.
  for (int id :
       {1502, 1503, 1504, 1505, 1506, 1507, 1508, 1509, 1510, 1511, 1512, 1513, 1514, 1516, 1518})
    EXPECT_NE(window_->Action(id), nullptr) << id;
  // Ids 1600 to 1614 all have items except 1613.
  for (int id = 1600; id <= 1614; ++id) EXPECT_EQ(window_->Action(id) != nullptr, id != 1613) << id;
  // These ids have no menu item, so Action returns null for them.
  for (int id : {1501, 1711, 1515, 1517}) EXPECT_EQ(window_->Action(id), nullptr) << id;
  // Every entry of the command table that is a plain item, not a separator or submenu kind, must
  // have a non-empty status tip.
  for (const PIXMOLD_MENU_ITEM &item : Pixmold_MenuItems())
    if (item.Kind == PIXMOLD_ITEM) {
      EXPECT_FALSE(window_->Action(item.Id)->statusTip().isEmpty()) << item.Id;
    }
  QStringList titles;
  for (QAction *m : window_->menuBar()->actions()) titles << m->text();
  EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Zoom", "&Image", "&Options", "&Help"}));
  EXPECT_EQ(window_->windowTitle(), "Pixshaper (ZP) for Zanto V5.40 - No file");
}

TEST_F(PixmoldWindowTest, EnablingFollowsImageUndoAndColourCount) {
  // Ids whose enabled state is checked for every image kind below. Any id missing from a case's
  // disabled set must be enabled.
  const int ids[] = {1200, 1203, 1204, 1205, 1206, 1208, 1209, 1300, 1301, 1400, 1500, 1502, 1514,
                     1516, 1518, 1521, 1600, 1614, 1700, 1707, 1708, 1709, 1710, 1712, 1713, 1800};
  struct Case {
    const char *name;
    CVT_BITMAP *(*make)();
    std::set<int> disabled;
  };
  const std::set<int> noImage = {1203, 1205, 1208, 1300, 1301, 1400, 1500, 1502, 1514, 1516, 1518,
                                 1521, 1600, 1614, 1700, 1707, 1708, 1709, 1710, 1712, 1713};
  // The cases span no image, small and large palettes, more than 256 true colours, few true
  // colours, and alpha. The disabled sets are what tie colour count and alpha to particular items.
  // Undo (1300) is disabled in every case because the reset clears the history.
  const Case cases[] = {
      {"none", [] { return (CVT_BITMAP *)nullptr; }, noImage},
      {"2 colours", [] { return PaletteImage(4, 3, 2); }, {1300, 1708, 1709, 1710}},
      {"16 colours", [] { return PaletteImage(8, 8, 16); }, {1300, 1709, 1710}},
      {"300 colours", [] { return TrueImage(20, 20, 300, false); }, {1208, 1300}},
      {"true colour", [] { return TrueImage(4, 4, 16, false); }, {1208, 1300, 1709, 1710}},
      {"alpha", [] { return TrueImage(4, 4, 3, true); }, {1208, 1300, 1708, 1709, 1710}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The document is reset before each case, so undo history and the previous image cannot leak
    // into it.
    CvtDoc_Reset();
    if (CVT_BITMAP *p = c.make()) CvtDoc_SetImage(p);
    window_->UpdateEnabling();
    for (int id : ids) EXPECT_EQ(window_->Action(id)->isEnabled(), !c.disabled.count(id)) << id;
  }
  // Undo follows the history, Paste the clipboard.
  window_->Command(ID_IMAGE_FLIPH);
  QApplication::clipboard()->clear();
  window_->UpdateEnabling();
  EXPECT_TRUE(window_->Action(ID_EDIT_UNDO)->isEnabled());
  EXPECT_FALSE(window_->Action(ID_EDIT_PASTE)->isEnabled());
  window_->Command(ID_EDIT_COPY);
  // After Copy the clipboard holds an image, so Paste enables. Undo then uses up the only history
  // step, so Undo disables.
  window_->Command(ID_EDIT_UNDO);
  window_->UpdateEnabling();
  EXPECT_FALSE(window_->Action(ID_EDIT_UNDO)->isEnabled());
  EXPECT_TRUE(window_->Action(ID_EDIT_PASTE)->isEnabled());
}

/*---- Recent files and title ----*/

TEST_F(PixmoldWindowTest, OpenKeepsRecentListNewestFirstWithoutMovingOrOverflowing) {
  QStringList files;
  // Nine files, one more than the recent list holds, so the last open has to evict an entry.
  for (int i = 0; i < 9; ++i) files << WriteBmp(PaletteImage(4, 3, 4), QString("f%1.bmp").arg(i));
  CvtDoc_Reset();
  // A value written to the settings file before the list changes must survive the list's own
  // writes to the same file.
  hostlib::Settings pre;  // another value in the file survives the list's writes
  pre.Load(settings_.toStdString());
  pre.SetInt("Settings", "ViewOption", 1);
  pre.Save();
  // After these eight opens the list reads files 7, 6, ..., 0, newest first, and the title shows
  // the last file opened.
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(window_->OpenFile(files[i]));
  EXPECT_EQ(window_->windowTitle(), "Pixshaper (ZP) for Zanto V5.40 - " + files[7]);
  // Reopening a listed file does not move it: files[3] stays fifth, after files 7, 6, 5 and 4.
  ASSERT_TRUE(window_->OpenFile(files[3]));  // already listed: stays where it is
  ASSERT_EQ(window_->RecentActions().size(), 8);
  EXPECT_EQ(window_->RecentActions()[0]->text(), "&1 " + files[7]);
  EXPECT_EQ(window_->RecentActions()[4]->text(), "&5 " + files[3]);
  // Recent entries get command ids counting up from 1101, so the first entry is 1101 and the
  // eighth is 1108.
  EXPECT_EQ(window_->RecentActions()[0]->data().toInt(), 1101);
  // Opening files[8] puts it first and drops files[0], the oldest, so File8 in the settings holds
  // files[1].
  ASSERT_TRUE(window_->OpenFile(files[8]));  // the ninth evicts the oldest
  hostlib::Settings ini;
  ini.Load(settings_.toStdString());
  EXPECT_EQ(ini.GetString("Recent File List", "File1", ""), files[8].toStdString());
  EXPECT_EQ(ini.GetString("Recent File List", "File8", ""), files[1].toStdString());
  EXPECT_EQ(ini.GetInt("Settings", "ViewOption", 0, 0, 2), 1);
  // The menu sits at position 3 of File: Open, Save As, a separator, then the list.
  QMenu *file = window_->menuBar()->actions()[0]->menu();
  // Open, Save As and a separator fill positions 0 to 2, so the first recent entry sits at index
  // 3.
  EXPECT_EQ(file->actions().indexOf(window_->RecentActions()[0]), 3);
  // A recent entry opens its file; a dropped file opens and the list moves on.
  window_->Command(1108);
  EXPECT_STREQ(CvtDoc_GetFileName(), files[1].toStdString().c_str());
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(files[0])});
  // A drag-enter carrying a file URL must come before the drop, as in a real drag. The dropped
  // file opens and moves to the top of the list.
  QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_, &enter);
  QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window_, &drop);
  EXPECT_STREQ(CvtDoc_GetFileName(), files[0].toStdString().c_str());
  EXPECT_EQ(window_->RecentActions()[0]->text(), "&1 " + files[0]);
}

/*---- The view ----*/

TEST_F(PixmoldWindowTest, ViewShowsZoomedPixelsAndFrame) {
  // With no image, the point at the image origin is the white background of the "No bitmap" view.
  EXPECT_EQ(Grab().pixel(window_->View()->ImageOrigin()), qRgb(255, 255, 255));  // "No bitmap"
  Shot("no_bitmap");
  const QString path = WriteBmp(PaletteImage(4, 3, 5), "small.bmp");
  ASSERT_TRUE(window_->OpenFile(path));
  // A 4 x 3 image opens at zoom 20, which draws each image pixel as a 2 x 2 block. Zoom 10 draws
  // pixels one to one.
  EXPECT_EQ(window_->View()->Zoom(), 20);
  const CVT_BITMAP *p = CvtDoc_GetImage();
  QImage img = Grab();
  Shot("palette_z20");
  const QPoint o = window_->View()->ImageOrigin();
  // Screen pixel (x, y) shows image pixel (x/2, y/2). Example: screen (3, 4) shows image (1, 2),
  // whose index is (1 + 6) % 5 = 2.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(img.pixel(o.x() + x, o.y() + y) & 0xFFFFFF,
                Rgb(PalColor((x / 2 + 3 * (y / 2)) % 5)))
          << x << "," << y;
  EXPECT_EQ(p->xSize, 4);
  // The zoomed image spans 8 x 6 screen pixels. A one-pixel white gap surrounds it, and the black
  // frame lies two pixels outside: rows -2 and 7, with x running from -2 to 9.
  for (int x = -2; x <= 9; ++x) {  // the frame, two pixels outside the image
    EXPECT_EQ(img.pixel(o.x() + x, o.y() - 2) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(o.x() + x, o.y() + 7) & 0xFFFFFF, 0u);
  }
  EXPECT_EQ(img.pixel(o.x() - 1, o.y() - 1) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(img.pixel(o.x() + 8, o.y()) & 0xFFFFFF, 0xFFFFFFu);
  // Zoom limits: 40 and 1 are the ends; Up and Down keys zoom too.
  for (int i = 0; i < 30; ++i) window_->Command(ID_ZOOM_IN);
  EXPECT_EQ(window_->View()->Zoom(), 40);
  QTest::keyClick(window_, Qt::Key_Down);
  EXPECT_EQ(window_->View()->Zoom(), 39);
  QTest::keyClick(window_, Qt::Key_Up);
  // Fifty zoom-outs go past 1, so the view must stop at 1.
  for (int i = 0; i < 50; ++i) window_->Command(ID_ZOOM_OUT);
  EXPECT_EQ(window_->View()->Zoom(), 1);
  // A wide image opens at 1.0 and is drawn as it is.
  ASSERT_TRUE(window_->OpenFile(WriteBmp(PaletteImage(301, 10, 7), "wide.bmp")));
  EXPECT_EQ(window_->View()->Zoom(), 10);
  img = Grab();
  // Pixel (300, 9) has index (300 + 27) % 7 = 5.
  EXPECT_EQ(img.pixel(o.x() + 300, o.y() + 9) & 0xFFFFFF, Rgb(PalColor((300 + 27) % 7)));
}

// At zoom 5 each screen pixel averages a 2 x 2 area. The four greys 10, 30, 50 and 70 average to
// 40 = 0x28 in each channel.
TEST_F(PixmoldWindowTest, ShrinkingAveragesAreas) {
  CVT_BITMAP *p = CvtBitmap_Create(2, 2, 0);
  const int v[4] = {10, 30, 50, 70};
  for (int i = 0; i < 4; ++i) CvtBitmap_SetPixel(p, i % 2, i / 2, uint32_t(v[i] * 0x010101));
  CvtDoc_SetImage(p);
  window_->View()->SetZoom(5);
  const QImage img = Grab();
  EXPECT_EQ(img.pixel(window_->View()->ImageOrigin()) & 0xFFFFFF, 0x282828u);  // (10+30+50+70)/4
}

TEST_F(PixmoldWindowTest, AlphaPixelsOverBackgroundAndBlinkingCheckerboard) {
  // Six pixels, T = 0, 128, 255 twice, so both checkerboard squares of the row show.
  const uint32_t colour = 0x2040F0;  // 0xBBGGRR
  CVT_BITMAP *p = CvtBitmap_Create(6, 1, 0);
  p->HasAlpha = 1;
  const int t[6] = {0, 128, 255, 0, 128, 255};
  // The top byte of each pixel word is T: 0 is fully opaque and 255 fully transparent. This is the
  // reverse of a usual alpha, as expected() below shows.
  for (int x = 0; x < 6; ++x) CvtBitmap_SetPixel(p, x, 0, colour | uint32_t(t[x]) << 24);
  CvtDoc_SetImage(p);
  // The blend the view must produce for one pixel, channel by channel in QRgb order. T = 0 keeps
  // the colour, T = 255 shows the background, and any other T mixes (T*bg + (255-T)*colour)/256.
  // Example: red 0xF0 over a grey 0xCC with T = 128 gives (128*204 + 127*240)/256 = 221.
  auto expected = [&](int x, uint32_t bg) {
    const uint32_t px = Rgb(colour);
    uint32_t out = 0;
    for (int s = 0; s <= 16; s += 8) {
      const int a = (px >> s) & 0xFF, b = (bg >> s) & 0xFF;
      const int c = t[x] == 0 ? a : t[x] == 255 ? b : (t[x] * b + (255 - t[x]) * a) / 256;
      out |= uint32_t(c) << s;
    }
    return out;
  };
  // Checkerboard squares are three pixels wide, so pixels 0 to 2 and 3 to 5 fall on different
  // squares. The phase swaps which square is dark.
  auto checker = [](int x, int phase) { return ((phase + x / 3) & 1) ? 0x808080u : 0xCCCCCCu; };
  for (int option = 0; option <= 2; ++option) {
    SCOPED_TRACE(option);
    PIXMOLD_SETTINGS s = Pixmold_Settings();
    s.ViewOption = option;
    // BkColor is a 0xBBGGRR colour word, so it shows on screen as 0x80FF00. View option 2 blends
    // over this plain colour; options 0 and 1 use the checkerboard.
    s.BkColor = 0x00FF80;  // colour word: red 0x80, green 0xFF
    Pixmold_ApplySettings(s);
    // The view caches composed copies per phase, so after the settings change it must be
    // invalidated, or it would show the old background.
    window_->View()->Invalidate();
    window_->View()->SetZoom(10);
    const int phase0 = window_->View()->Phase();
    for (int tick = 0; tick < 2; ++tick) {
      const QImage img = Grab();
      const int phase = window_->View()->Phase();
      const QPoint o = window_->View()->ImageOrigin();
      for (int x = 0; x < 6; ++x)
        EXPECT_EQ(img.pixel(o.x() + x, o.y()) & 0xFFFFFF,
                  expected(x, option == 2 ? 0x80FF00u : checker(x, phase)))
            << x;
      if (option == 0 && tick == 0) Shot("alpha_checkerboard");
      // Twenty-five ticks of 20 ms make 500 ms, exactly one blink period. Only option 0 flips the
      // phase; the others keep the phase read before the loop.
      for (int i = 0; i < 25; ++i) window_->View()->Tick();  // 25 x 20 ms
      EXPECT_EQ(window_->View()->Phase(), option == 0 ? (phase ^ 1) : phase0);
    }
  }
}

/*---- Options ----*/

TEST_F(PixmoldWindowTest, OptionsPreviewApplyOkCancel) {
  PIXMOLD_SETTINGS start;
  std::vector<PIXMOLD_SETTINGS> applied;
  int saves = 0;
  // Builds a dialog whose apply callback records each applied settings value and whose save
  // callback counts saves and reports success.
  auto make = [&](const PIXMOLD_SETTINGS &s) {
    applied.clear();
    return new PixmoldOptionsDialog(
        nullptr, s, [&](const PIXMOLD_SETTINGS &v) { applied.push_back(v); },
        [&](const PIXMOLD_SETTINGS &) { return ++saves, true; });
  };
  {  // Preview on: a change applies at once; Cancel restores the settings it opened with.
    std::unique_ptr<PixmoldOptionsDialog> d(make(start));
    EXPECT_FALSE(d->ApplyButton()->isEnabled());
    EXPECT_FALSE(d->ChooseColorButton()->isVisibleTo(d.get()));
    // With Preview on, checking a radio applies it at once. View option 2 also shows the colour
    // button, which picks the plain background that option uses.
    d->ViewRadio(2)->setChecked(true);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied.back().ViewOption, 2);
    EXPECT_TRUE(d->ChooseColorButton()->isVisibleTo(d.get()));
    EXPECT_TRUE(d->ApplyButton()->isEnabled());
    // Cancel applies the opening settings once more, which is why a second entry appears with
    // ViewOption back at 0.
    d->reject();
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied.back().ViewOption, 0);
  }
  {  // Preview off: nothing applies until Apply; Cancel then keeps what Apply applied.
    PIXMOLD_SETTINGS s;
    s.Preview = 0;
    std::unique_ptr<PixmoldOptionsDialog> d(make(s));
    d->ArgbBox()->setChecked(true);
    EXPECT_TRUE(applied.empty());
    EXPECT_TRUE(d->ApplyButton()->isEnabled());
    // Apply is enabled only while the dialog's values differ from the last applied ones. After a
    // click they match again, so it disables.
    d->ApplyButton()->click();
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied.back().UseARGB, 1);
    EXPECT_FALSE(d->ApplyButton()->isEnabled());
    // The comparison is against the last Apply, not the opening settings, so toggling back to the
    // applied value disables Apply again.
    d->BigEndianBox()->setChecked(true);  // differs from the last Apply
    EXPECT_TRUE(d->ApplyButton()->isEnabled());
    d->BigEndianBox()->setChecked(false);  // back to the last Apply
    EXPECT_FALSE(d->ApplyButton()->isEnabled());
    d->reject();
    EXPECT_EQ(applied.size(), 1u);
  }
  {  // Preview off, OK: applied (once, it differs) and saved.
    PIXMOLD_SETTINGS s;
    s.Preview = 0;
    std::unique_ptr<PixmoldOptionsDialog> d(make(s));
    d->PreserveBox()->setChecked(true);
    const int before = saves;
    // OK with preview off applies the pending change and then saves.
    d->accept();
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied.back().PreserveTrans, 1);
    EXPECT_EQ(saves, before + 1);
  }
  // Only the OK case saved, so the counter stays at one across all three dialogs.
  EXPECT_EQ(saves, 1);  // Cancel never saves
}

TEST_F(PixmoldWindowTest, OptionsWriteTheSettingsFileOnlyOnOk) {
  // A colour chooser that always answers with the colour (0x12, 0x34, 0x56), in place of the
  // platform dialog.
  struct Chooser : desktop::ColorChooser {
    bool ChooseColor(QWidget *, const QString &, QColor &c) override {
      c = QColor(0x12, 0x34, 0x56);
      return true;
    }
  } chooser;
  desktop::ScopedColorChooser scoped(&chooser);
  // The first run changes the view option and cancels: the settings file must not exist yet, and
  // the live settings keep option 0.
  WhenModal([](QWidget *w) {
    auto *d = static_cast<PixmoldOptionsDialog *>(w);
    d->ViewRadio(1)->setChecked(true);
    d->CancelButton()->click();
  });
  window_->Command(ID_OPTIONS);
  EXPECT_FALSE(QFile::exists(settings_));
  EXPECT_EQ(Pixmold_Settings().ViewOption, 0);
  // The second run sets option 2, picks the scripted colour and big-endian mode, then presses OK,
  // which writes all three to the settings file.
  WhenModal([](QWidget *w) {
    auto *d = static_cast<PixmoldOptionsDialog *>(w);
    d->ViewRadio(2)->setChecked(true);
    d->ChooseColorButton()->click();
    d->BigEndianBox()->setChecked(true);
    d->OkButton()->click();
  });
  window_->Command(ID_OPTIONS);
  hostlib::Settings ini;
  ASSERT_TRUE(ini.Load(settings_.toStdString()));
  EXPECT_EQ(ini.GetInt("Settings", "ViewOption", -1, 0, 2), 2);
  // The chosen colour is stored as a 0xBBGGRR word, so red 0x12, green 0x34, blue 0x56 read back
  // as 0x563412.
  EXPECT_EQ(ini.GetInt("Settings", "BkColor", -1, 0, 0xFFFFFF), 0x563412);
  EXPECT_EQ(ini.GetInt("Settings", "BigEndianMode", -1, 0, 1), 1);
  EXPECT_EQ(Pixmold_Settings().BkColor, 0x563412);
}

/*---- Save ----*/

TEST_F(PixmoldWindowTest, SaveAsThroughTheDialogsWritesTheCommandLinesBytes) {
  const QString src = WriteBmp(PaletteImage(7, 5, 12), "src.bmp");
  QDir(DirPath()).mkdir("gui");
  QDir(DirPath()).mkdir("cli");
  ASSERT_TRUE(window_->OpenFile(src));
  FakeChooser chooser;
  desktop::ScopedFileChooser scoped(&chooser);
  // Each case gives the filter index the user picks, the output name, the row to pick in the
  // format dialog (only the C and DTA types show one), and the text appended after the output name
  // in the command line's -saveas option.
  const struct {
    int filter;
    const char *name;
    const char *format;  // the format dialog's row text, nullptr: no format dialog
    const char *cli;
  } cases[] = {
      {0, "out.c", "8 bit per pixel", "1,5"}, {2, "out.dta", "Compressed, RLE4", "3,6"},
      {1, "out.bmp", nullptr, "2"},           {3, "out.gif", nullptr, "4"},
      {4, "out.png", nullptr, "5"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The same source image is saved through the dialogs into gui/ and by a separate run of the
    // program into cli/. The two files must be byte-identical and more than 20 bytes long.
    chooser.answers = {InDir(QString("gui/") + c.name)};
    chooser.filter = c.filter;
    if (c.format) {
      WhenModal([&c](QWidget *w) {
        auto *d = static_cast<PixmoldFormatDialog *>(w);
        const auto found = d->List()->findItems(c.format, Qt::MatchExactly);
        if (!found.isEmpty()) d->List()->setCurrentItem(found[0]);
        d->accept();
      });
    }
    window_->Command(ID_FILE_SAVEAS);
    const QString cliOut = InDir(QString("cli/") + c.name);
    QProcess proc;
    // The program runs with the source, the save option and -exit, so it saves and ends without
    // opening a window.
    proc.start(PIXMOLD_EXE, {src, QString("-saveas%1,%2").arg(cliOut, c.cli), "-exit"});
    ASSERT_TRUE(proc.waitForFinished(30000));
    EXPECT_EQ(proc.exitCode(), 0);
    const QByteArray gui = Read(InDir(QString("gui/") + c.name));
    EXPECT_GT(gui.size(), 20);
    EXPECT_EQ(gui, Read(cliOut));
  }
  // BMP, GIF and PNG saves name the window and join the recent list.
  EXPECT_EQ(window_->windowTitle(), "Pixshaper (ZP) for Zanto V5.40 - " + InDir("gui/out.png"));
  EXPECT_EQ(window_->RecentActions()[0]->text(), "&1 " + InDir("gui/out.png"));
}

TEST_F(PixmoldWindowTest, SaveDialogProposesThePreselectedFiltersExtension) {
  CvtDoc_SetImage(PaletteImage(4, 3, 4));
  // A file name that is only a folder path with a trailing slash makes the dialog propose a
  // generated name in that folder. With the PNG type the proposal ends in .png and the PNG filter,
  // index 4, is preselected.
  CvtDoc_SetFileName((DirPath() + "/").toUtf8().constData());
  CvtDoc_SetFileType(CVT_FILETYPE_PNG);
  FakeChooser chooser;
  desktop::ScopedFileChooser scoped(&chooser);
  // The chooser has no answers, so the dialog returns empty and the save is cancelled after the
  // request was recorded.
  window_->Command(ID_FILE_SAVEAS);  // cancelled
  ASSERT_EQ(chooser.requests.size(), 1);
  const desktop::FileRequest &r = chooser.requests[0];
  EXPECT_EQ(r.title, "Save bitmap file");
  EXPECT_EQ(r.selectedFilter, 4);
  EXPECT_EQ(r.fileName, InDir("Image_000.png"));
  EXPECT_TRUE(r.confirmOverwrite);
  ASSERT_EQ(r.filters.size(), 5);
  EXPECT_EQ(r.filters[3].label, "Graphics interchange format(*.gif)");
}

TEST_F(PixmoldWindowTest, SwitchingTheFilterReplacesTheExtension) {
  CvtDoc_SetImage(PaletteImage(4, 3, 4));
  CvtDoc_SetFileName((DirPath() + "/").toUtf8().constData());
  CvtDoc_SetFileType(CVT_FILETYPE_C);
  QStringList names;
  // Drives the real save dialog instead of the fake. It reads the proposed name, moves the type
  // combo three rows down from the C filter to the GIF filter, and reads the name again to check
  // that the extension followed.
  WhenModal([&names](QWidget *w) {
    auto *combo = w->findChild<QComboBox *>("fileTypeCombo");
    auto *edit = w->findChild<QLineEdit *>("fileNameEdit");
    ASSERT_TRUE(combo && edit);
    names << edit->text();
    for (int i = 0; i < 3; ++i) QTest::keyClick(combo, Qt::Key_Down);  // to the GIF filter
    names << edit->text();
    static_cast<QDialog *>(w)->reject();
  });
  window_->Command(ID_FILE_SAVEAS);
  EXPECT_EQ(names, QStringList({"Image_000.c", "Image_000.gif"}));
}

TEST_F(PixmoldWindowTest, FormatListFollowsTheImage) {
  CVT_BITMAP *pal = PaletteImage(4, 4, 4);
  // The dialog is built directly from a 4-colour palette image. Its first row, which is also
  // preselected, is 2 bits per pixel, and saving without a palette is allowed.
  PixmoldFormatDialog d(nullptr, pal, SAVE_TYPE_C_BITMAP);
  ASSERT_GE(d.List()->count(), 4);
  EXPECT_EQ(d.List()->item(0)->text(), "2 bit per pixel");
  EXPECT_EQ(d.List()->currentRow(), 0);
  EXPECT_TRUE(d.WithoutPalette()->isEnabled());
  CVT_BITMAP *alpha = TrueImage(2, 2, 2, true);
  // For an alpha image the no-palette option is disabled and the chosen format reports 16.
  PixmoldFormatDialog a(nullptr, alpha, SAVE_TYPE_C_STREAM);
  EXPECT_FALSE(a.WithoutPalette()->isEnabled());
  EXPECT_EQ(a.Format(), 16);
  // These images were never handed to the document, so the test must delete them itself.
  CvtBitmap_Delete(pal);
  CvtBitmap_Delete(alpha);
}

/*---- Other dialogs ----*/

TEST_F(PixmoldWindowTest, ScaleDialogComputesSizeAndRefusesOutOfRange) {
  CvtDoc_SetImage(PaletteImage(40, 20, 4));
  WhenModal([](QWidget *w) {
    auto *d = static_cast<PixmoldScaleDialog *>(w);
    EXPECT_TRUE(d->KeepProportions()->isChecked());
    // A 40 x 20 image with proportions kept: width 10 gives height 10 * 20 / 40 = 5.
    d->Width()->setValue(10);  // keeps proportions: height 5
    EXPECT_EQ(d->Height()->value(), 5);
    // Switching to percent shows the current size as 100.
    d->PercentRadio()->setChecked(true);
    EXPECT_EQ(d->Width()->value(), 100);
    // 20000 % of 40 is 8000 pixels, above the 4095 limit, so accept refuses and the dialog stays
    // visible.
    d->Width()->setValue(20000);  // 8000 px: beyond 4095, the dialog stays open
    d->accept();
    EXPECT_TRUE(d->isVisible());
    // 50 % of 40 x 20 gives 20 x 10.
    d->Width()->setValue(50);
    d->accept();
  });
  window_->Command(ID_IMAGE_SCALE);
  EXPECT_EQ(CvtDoc_GetImage()->xSize, 20);
  EXPECT_EQ(CvtDoc_GetImage()->ySize, 10);
  // The scale mode persists from one dialog to the next, so a new dialog opens in percent mode.
  PixmoldScaleDialog again(nullptr, 8, 8);  // percent mode is kept between uses
  EXPECT_TRUE(again.PercentRadio()->isChecked());
  // Switching back to pixels keeps the persisted mode from reaching later scale dialogs.
  again.PixelsRadio()->setChecked(true);
}

TEST_F(PixmoldWindowTest, TransparencyDialogMakesTheChosenEntryTransparent) {
  CvtDoc_SetImage(PaletteImage(4, 3, 4));
  WhenModal([](QWidget *w) {
    auto *d = static_cast<PixmoldTransparencyDialog *>(w);
    // Four palette entries plus the "No transparency" row make five, so row 3 is palette index 2.
    EXPECT_EQ(d->Choice()->count(), 5);
    EXPECT_EQ(d->Choice()->itemText(0), "No transparency");
    EXPECT_EQ(d->Choice()->itemText(3), QString::asprintf("Index 2: %.6X", PalColor(2)));
    d->Choice()->setCurrentIndex(3);
    d->accept();
  });
  window_->Command(ID_IMAGE_TRANSPARENCY_DIALOG);
  const CVT_BITMAP *p = CvtDoc_GetImage();
  EXPECT_TRUE(p->HasTrans);
  // Making index 2 transparent moves its colour to entry 0 and remaps the pixels. Pixel (2, 0) had
  // index (2 + 0) % 4 = 2 and now reads 0.
  EXPECT_EQ(CvtBitmap_GetPalEntry(p, 0) & 0xFFFFFF, PalColor(2));
  EXPECT_EQ(CvtBitmap_GetPixel(p, 2, 0), 0u);  // pixel (2,0) had index 2
}

TEST_F(PixmoldWindowTest, BestPaletteAsksForMoreThan256Colours) {
  FakePrompter prompter;
  desktop::ScopedPrompter scoped(&prompter);
  // 300 distinct colours exceed a palette, so Best palette first asks. Answering no leaves the
  // image true colour, with NumColors 0.
  CvtDoc_SetImage(TrueImage(20, 20, 300, false));
  prompter.answer = false;
  window_->Command(ID_CONVERT_BESTPALETTE);
  ASSERT_EQ(prompter.seen.size(), 1);
  EXPECT_TRUE(
      prompter.seen[0].startsWith("Warning? This bitmap contains 300 colors.In a paletized mode"));
  EXPECT_EQ(CvtDoc_GetImage()->NumColors, 0);
  prompter.answer = true;
  // The transparency variant asks a question that names 255 colours, one fewer than Best palette
  // allows. Answering yes converts to at most 256 entries.
  window_->Command(ID_CONVERT_TRANSPALETTE);
  EXPECT_TRUE(prompter.seen[1].contains("no more than 255 colors"));
  EXPECT_GT(CvtDoc_GetImage()->NumColors, 0);
  EXPECT_LE(CvtDoc_GetImage()->NumColors, 256);
  prompter.seen.clear();
  // Ten colours fit a palette, so Best palette converts without asking and makes exactly ten
  // entries.
  CvtDoc_SetImage(TrueImage(4, 4, 10, false));  // few colours: no question
  window_->Command(ID_CONVERT_BESTPALETTE);
  EXPECT_TRUE(prompter.seen.isEmpty());
  EXPECT_EQ(CvtDoc_GetImage()->NumColors, 10);
}

TEST_F(PixmoldWindowTest, FileDialogsFeedTheAlphaAndPaletteCommands) {
  FakePrompter prompter;
  desktop::ScopedPrompter scopedPrompter(&prompter);
  FakeChooser chooser;
  desktop::ScopedFileChooser scoped(&chooser);
  // Load Alpha mask: a grey mask becomes the transparency.
  CVT_BITMAP *mask = CvtBitmap_Create(2, 1, 0);
  CvtBitmap_SetPixel(mask, 0, 0, 0x000000);
  CvtBitmap_SetPixel(mask, 1, 0, 0xFFFFFF);
  const QString maskPath = WriteBmp(mask, "mask.bmp");
  CvtDoc_SetImage(TrueImage(2, 1, 2, false));
  // The answers are used in order: the first Browse gets a .txt file, which is refused, and the
  // second gets the BMP mask.
  chooser.answers = {InDir("mask.txt"), maskPath};
  WhenModal([&](QWidget *w) {
    auto *d = static_cast<PixmoldAlphaDialog *>(w);
    EXPECT_EQ(d->windowTitle(), "Load Alpha mask");
    // Load Alpha mask has only one file field, so Field(1) is null. Create Alpha shows two.
    EXPECT_EQ(d->Field(1), nullptr);
    d->BrowseButton(0)->click();  // not a BMP: warned, the field stays empty
    EXPECT_EQ(prompter.seen, QStringList({"Warning: The image needs to be a BMP file!"}));
    EXPECT_TRUE(d->Field(0)->text().isEmpty());
    // With the field empty, accept keeps the dialog open instead of running the command.
    d->accept();  // an empty field keeps the dialog open
    EXPECT_TRUE(d->isVisible());
    d->BrowseButton(0)->click();
    EXPECT_EQ(d->Field(0)->text(), maskPath);
    d->accept();
  });
  window_->Command(ID_FILE_LOADALPHAMASK);
  EXPECT_EQ(chooser.requests.last().title, "Select Image");
  EXPECT_TRUE(CvtDoc_GetImage()->HasAlpha);
  // The mask is black at x = 0 and white at x = 1, so the two pixels must end up with different
  // top bytes.
  EXPECT_NE(CvtBitmap_GetColor(CvtDoc_GetImage(), 0, 0) >> 24,
            CvtBitmap_GetColor(CvtDoc_GetImage(), 1, 0) >> 24);
  // Create Alpha from the same picture on black and on white: opaque pixels.
  const QString black = WriteBmp(TrueImage(3, 2, 6, false), "black.bmp");
  // Both fields name the same picture, standing in for the one on black and the one on white.
  // Since nothing differs between them, every pixel comes out with top byte 0, which is opaque.
  WhenModal([&](QWidget *w) {
    auto *d = static_cast<PixmoldAlphaDialog *>(w);
    EXPECT_EQ(d->windowTitle(), "Create Alpha");
    d->Field(0)->setText(black);
    d->Field(1)->setText(black);
    d->accept();
  });
  window_->Command(ID_FILE_CREATEALPHA);
  ASSERT_EQ(CvtDoc_GetImage()->xSize, 3);
  EXPECT_EQ(CvtBitmap_GetColor(CvtDoc_GetImage(), 1, 1) >> 24, 0u);
  // Save palette, then map a true-colour image onto it through "Custom palette...".
  CvtDoc_SetImage(PaletteImage(4, 3, 4));
  chooser.answers = {InDir("p.GUIPal")};
  window_->Command(ID_FILE_SAVEPALETTE);
  // A saved palette file begins with the eight bytes "ZantoPal".
  EXPECT_EQ(Read(InDir("p.GUIPal")).left(8), "ZantoPal");
  CVT_BITMAP *rgb = CvtBitmap_Create(2, 1, 0);
  // Pixels set to the exact colours of entries 3 and 1 must map back to those indices after the
  // conversion loads the saved 4-entry palette.
  CvtBitmap_SetPixel(rgb, 0, 0, PalColor(3));
  CvtBitmap_SetPixel(rgb, 1, 0, PalColor(1));
  CvtDoc_SetImage(rgb);
  chooser.answers = {InDir("p.GUIPal")};
  window_->Command(ID_CONVERT_CUSTOMPALETTE);
  ASSERT_EQ(CvtDoc_GetImage()->NumColors, 4);
  EXPECT_EQ(CvtBitmap_GetPixel(CvtDoc_GetImage(), 0, 0), 3u);
  EXPECT_EQ(CvtBitmap_GetPixel(CvtDoc_GetImage(), 1, 0), 1u);
  EXPECT_EQ(chooser.requests.last().title, "Open custom palette");
}

/*---- Clipboard ----*/

TEST_F(PixmoldWindowTest, CopyPasteKeepsPaletteAndPixelsAndForeignImagesPaste) {
  FakePrompter prompter;
  desktop::ScopedPrompter scoped(&prompter);
  CvtDoc_SetImage(PaletteImage(5, 3, 6));
  // Copying puts an image on the system clipboard. Pasting it back restores the palette, the
  // indices and the zoom a small image opens with, and replaces the true-colour image set in
  // between.
  window_->Command(ID_EDIT_COPY);
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasImage());
  CvtDoc_SetImage(TrueImage(2, 2, 2, false));
  window_->Command(ID_EDIT_PASTE);
  const CVT_BITMAP *p = CvtDoc_GetImage();
  ASSERT_EQ(p->NumColors, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(CvtBitmap_GetPalEntry(p, i) & 0xFFFFFF, PalColor(i));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(CvtBitmap_GetPixel(p, x, y), uint32_t((x + 3 * y) % 6));
  EXPECT_EQ(window_->View()->Zoom(), 20);
  // Another program's picture.
  QImage foreign(3, 2, QImage::Format_RGB32);
  foreign.fill(qRgb(10, 200, 30));
  foreign.setPixel(2, 1, qRgb(1, 2, 3));
  QApplication::clipboard()->setImage(foreign);
  window_->Command(ID_EDIT_PASTE);
  p = CvtDoc_GetImage();
  ASSERT_EQ(p->xSize, 3);
  EXPECT_EQ(Rgb(CvtBitmap_GetColor(p, 0, 0) & 0xFFFFFF), 0x0AC81Eu);
  EXPECT_EQ(Rgb(CvtBitmap_GetColor(p, 2, 1) & 0xFFFFFF), 0x010203u);
  // Nothing to paste: code 22 through the warning box.
  QApplication::clipboard()->clear();
  Pixmold_ExecCommand(0);
  window_->Paste();
  ASSERT_FALSE(prompter.seen.isEmpty());
  EXPECT_EQ(prompter.icons.last(), desktop::MessageIcon::Warning);
}

TEST_F(PixmoldWindowTest, InfoAndAbout) {
  FakePrompter prompter;
  desktop::ScopedPrompter scoped(&prompter);
  CvtDoc_SetImage(PaletteImage(4, 3, 5));
  window_->Command(ID_IMAGE_INFO);
  // Info reports its result through a message box with the warning icon and the caption "Image
  // info".
  EXPECT_EQ(prompter.seen, QStringList({"Image info: Number of colors used: 5"}));
  EXPECT_EQ(prompter.icons.last(), desktop::MessageIcon::Warning);
  // The About box is modal, so it is closed from the queued callback; otherwise Command would not
  // return.
  WhenModal([](QWidget *w) {
    EXPECT_EQ(w->windowTitle(), "About Pixshaper (ZP) for Zanto V5.40");
    static_cast<QDialog *>(w)->reject();
  });
  window_->Command(ID_HELP_ABOUT);
}

}  // namespace

namespace {

// Starts the real program three times. With the offscreen platform and a file argument, the window
// opens and the program keeps running. Adding -exit makes it end after the command line. With no
// platform or display variables, it runs the command line only and ends.
TEST_F(PixmoldWindowTest, ProgramOpensTheWindowOnlyWithADisplayAndWithoutExit) {
  const QString image = WriteBmp(PaletteImage(4, 3, 4), "shown.bmp");
  QProcessEnvironment withDisplay = QProcessEnvironment::systemEnvironment();
  withDisplay.insert("QT_QPA_PLATFORM", "offscreen");
  QProcessEnvironment headless = withDisplay;
  for (const char *v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) headless.remove(v);
  const struct {
    QProcessEnvironment env;
    QStringList args;
    bool stays;
  } cases[] = {
      {withDisplay, {image}, true},
      {withDisplay, {image, "-exit"}, false},
      {headless, {image}, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QProcess proc;
    proc.setProcessEnvironment(c.env);
    proc.start(PIXMOLD_EXE, c.args);
    ASSERT_TRUE(proc.waitForStarted());
    // A window keeps the program running; the command line alone ends at once.
    EXPECT_EQ(proc.waitForFinished(c.stays ? 1500 : 30000), !c.stays);
    // A process still running, the one with a window, is killed so the test does not leave it
    // behind.
    if (proc.state() != QProcess::NotRunning) {
      proc.kill();
      proc.waitForFinished();
    }
  }
}

}  // namespace
