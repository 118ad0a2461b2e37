/*
 * Exercises the desktop library through its public functions with GoogleTest under a QApplication.
 * Tests that open real dialogs register a WhenModal callback before the blocking call, so the
 * callback can inspect the dialog and close it from the event loop. Prompter tests swap in a
 * recording prompter. Settings tests write and reread an INI file in the configuration folder.
 * Window tests send synthetic key, status-tip and drag-and-drop events.
 */
#include <QAction>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "desktop/app_info.h"
#include "desktop/file_chooser.h"
#include "desktop/prompts.h"
#include "desktop/settings.h"
#include "desktop/status.h"
#include "desktop/windows.h"
#include "modal.h"
#include "support/test_support.h"

using desktop_test::WhenModal;

/*---- Message boxes ----*/

struct BoxCase {
  // question selects AskYesNo over ShowError. press is the button the modal callback clicks.
  // expected is the answer the call should return.
  bool question;
  QMessageBox::StandardButton press;
  bool expected;
};

TEST(Prompts, MessageBoxesShowCaptionTextAndReturnTheAnswer) {
  desktop::SetAppInfo({"Product Title", "5.40", "", ""});
  const BoxCase cases[] = {
      {true, QMessageBox::Yes, true},
      {true, QMessageBox::No, false},
      {false, QMessageBox::Ok, false},
  };
  for (const BoxCase &c : cases) {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Queued before the blocking call below, this runs once the box is the active modal widget. It
    // records what the box shows and then clicks the chosen button.
    WhenModal([&](QWidget *w) {
      auto *box = qobject_cast<QMessageBox *>(w);
      ASSERT_NE(box, nullptr);
      caption = box->windowTitle();
      text = box->text();
      icon = box->icon();
      box->button(c.press)->click();
    });
    bool answer = false;
    if (c.question) {
      answer = desktop::AskYesNo(nullptr, "Question", "Overwrite existing file?");
      EXPECT_EQ(caption, "Question");
      EXPECT_EQ(text, "Overwrite existing file?");
      EXPECT_EQ(icon, QMessageBox::Question);
    } else {
      desktop::ShowError(nullptr, "File not found");
      EXPECT_EQ(caption, "Product Title");
      EXPECT_EQ(text, "File not found");
      EXPECT_EQ(icon, QMessageBox::Critical);
    }
    // ShowError returns nothing, so answer stays false in the message case, which matches its
    // expected false.
    EXPECT_EQ(answer, c.expected);
  }
}

TEST(Prompts, ScopedPrompterAnswersWithoutAWindowAndIsRemovedAfterwards) {
  struct Recorder : desktop::Prompter {
    QStringList seen;
    void Message(QWidget *, const QString &cap, const QString &text,
                 desktop::MessageIcon) override {
      seen << cap + ": " + text;
    }
    bool YesNo(QWidget *, const QString &cap, const QString &text) override {
      seen << cap + "? " + text;
      return true;
    }
  } recorder;
  // The prompter active before the scope is kept so the test can check that ScopedPrompter
  // restores it.
  desktop::Prompter *before = &desktop::CurrentPrompter();
  {
    desktop::ScopedPrompter scope(&recorder);
    desktop::ShowMessage(nullptr, "Error", "No file selected");
    EXPECT_TRUE(desktop::AskYesNo(nullptr, "Question", "Overwrite existing file?"));
    desktop::SetAppInfo({"Product Title", "", "", ""});
    // Binding ErrorText to a plain function pointer checks that it fits a C-style hook. Its
    // caption comes from the app title set just above.
    void (*hook)(const char *) = desktop::ErrorText;  // fits the cores' error hooks
    hook("Illegal size.");
  }
  // Messages join caption and text with a colon and questions with a question mark, which tells
  // the calls apart in the list.
  EXPECT_EQ(recorder.seen, QStringList({"Error: No file selected",
                                        "Question? Overwrite existing file?",
                                        "Product Title: Illegal size."}));
  EXPECT_EQ(&desktop::CurrentPrompter(), before);
}

/*---- File dialogs ----*/

TEST(FileChooser, FilterLabelsBecomeQtNameFilters) {
  const struct {
    const char *label, *patterns, *qt;
  } cases[] = {
      {"All files (*.*)", "*.*", "All files (*)"},
      {"Image file (*.bmp, *.gif, *.sbmp, *.png, *.jp*)", "*.bmp;*.gif;*.sbmp;*.png; *.jp*",
       "Image file (*.bmp *.gif *.sbmp *.png *.jp*)"},
      {"'C'-files (*.c)", "*.c", "'C'-files (*.c)"},
      {"\"C\" sprite file (*.c)", "*.c", "\"C\" sprite file (*.c)"},
      {"txt-files", "", "txt-files (*)"},
  };
  // Each case gives a menu label, its patterns and the expected Qt filter. "*.*" becomes "*",
  // comma lists become space lists, quotes in the label survive, and a label without patterns gets
  // "(*)".
  for (const auto &c : cases) {
    EXPECT_EQ(desktop::QtNameFilter({c.label, c.patterns}), QString(c.qt)) << c.label;
  }
}

TEST(FileChooser, DefaultChooserIsAFileDialogWithTitleFiltersAndChoice) {
  testsupport::TempDir dir("desktop");
  ASSERT_FALSE(dir.Path().empty());
  // A file without an extension shows that the "All files" filter, turned into "*", still lets it
  // be chosen.
  const QString noExtension = QString::fromStdString(dir / "README");
  QFile(noExtension).open(QIODevice::WriteOnly);
  desktop::FileRequest request;
  request.title = "Select source file name";
  request.filters = {{"Text (*.txt)", "*.txt"}, {"All files (*.*)", "*.*"}};
  // Index 1 preselects the second filter; it is checked below as the dialog's selected name filter
  // and must stay unchanged in the request.
  request.selectedFilter = 1;
  request.directory = QString::fromStdString(dir.Path());
  QString title;
  QStringList filters;
  QString selectedFilter;
  WhenModal([&](QWidget *w) {
    auto *dialog = qobject_cast<QFileDialog *>(w);
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    filters = dialog->nameFilters();
    selectedFilter = dialog->selectedNameFilter();
    dialog->selectFile(noExtension);
    static_cast<QDialog *>(dialog)->accept();  // QFileDialog::accept is protected
  });
  QString chosen = desktop::ChooseOpenFile(nullptr, request);
  EXPECT_EQ(title, "Select source file name");
  EXPECT_EQ(filters, QStringList({"Text (*.txt)", "All files (*)"}));
  EXPECT_EQ(selectedFilter, "All files (*)");
  // Comparing canonical paths keeps the check true when the temporary folder is reached through a
  // symbolic link.
  EXPECT_EQ(QFileInfo(chosen).canonicalFilePath(), QFileInfo(noExtension).canonicalFilePath());
  EXPECT_EQ(request.selectedFilter, 1);

  // Rejecting the save dialog must give an empty name.
  WhenModal([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
  EXPECT_TRUE(desktop::ChooseSaveFile(nullptr, request).isEmpty());
}

TEST(FileChooser, DefaultColourChooserIsTheColourDialog) {
  const struct {
    bool accept;
    QColor picked, expected;
  } cases[] = {
      {true, QColor(0x12, 0x34, 0x56), QColor(0x12, 0x34, 0x56)},
      {false, QColor(0x12, 0x34, 0x56), QColor(Qt::white)},
  };
  for (const auto &c : cases) {
    // The colour starts white each round and changes only when the dialog is accepted. A rejected
    // pick therefore leaves it white, and ChooseColor returns false.
    QColor colour(Qt::white);
    QString title;
    QColor preset;
    WhenModal([&](QWidget *w) {
      auto *dialog = qobject_cast<QColorDialog *>(w);
      ASSERT_NE(dialog, nullptr);
      title = dialog->windowTitle();
      preset = dialog->currentColor();
      dialog->setCurrentColor(c.picked);
      if (c.accept) {
        dialog->accept();
      } else {
        dialog->reject();
      }
    });
    EXPECT_EQ(desktop::ChooseColor(nullptr, "Choose color", colour), c.accept);
    EXPECT_EQ(title, "Choose color");
    EXPECT_EQ(preset, QColor(Qt::white));
    EXPECT_EQ(colour, c.expected);
  }
}

/*---- Status bar ----*/

TEST(Status, HookTextsMenuTipsAndReady) {
  auto *window = new QMainWindow;
  desktop::CreateStatusBar(window);
  window->show();
  // Before any message is shown, the bar reports its ready label's text.
  EXPECT_EQ(desktop::CurrentStatusText(), "Ready");
  desktop::StatusText("Converting image, line 3/10");
  EXPECT_EQ(desktop::CurrentStatusText(), "Converting image, line 3/10");
  // A menu item's help text replaces it while highlighted; leaving the item shows "Ready".
  QStatusTipEvent tip("Open an existing image.");
  QApplication::sendEvent(window, &tip);
  EXPECT_EQ(desktop::CurrentStatusText(), "Open an existing image.");
  QStatusTipEvent none("");
  // An empty status tip clears the temporary message, so the ready label shows again.
  QApplication::sendEvent(window, &none);
  EXPECT_EQ(desktop::CurrentStatusText(), "Ready");
  EXPECT_TRUE(window->statusBar()->findChild<QLabel *>("readyText")->isVisible());
  // Non-ASCII UTF-8 bytes check that StatusText decodes its argument as UTF-8.
  desktop::StatusText("Gr\xc3\xb6\xc3\x9f" "e");
  EXPECT_EQ(desktop::CurrentStatusText(), QString::fromUtf8("Gr\xc3\xb6\xc3\x9f" "e"));
  delete window;
  // Once the window is deleted, the guarded bar pointer becomes null. StatusText then does nothing
  // and CurrentStatusText is empty.
  desktop::StatusText("after the window is gone");  // must not touch the dead bar
  EXPECT_TRUE(desktop::CurrentStatusText().isEmpty());
}

/*---- Settings ----*/

TEST(Settings, ValuesAndGeometryLiveInAnIniFileUnderTheConfigFolder) {
  QWidget window;
  window.setGeometry(40, 50, 300, 200);
  {
    desktop::AppSettings settings("DesktopTest");
    settings.SetString("Files", "LastDir", QString::fromUtf8("/tmp/\xc3\xa4 b"));
    settings.StoreGeometry("Window", &window);
    ASSERT_TRUE(settings.Save());
  }
  // The test main points XDG_CONFIG_HOME at a temporary folder, so this path lies inside it.
  const QString path = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Brenlo/DesktopTest.ini";
  ASSERT_TRUE(QFile::exists(path)) << path.toStdString();

  desktop::AppSettings again("DesktopTest");
  EXPECT_EQ(again.GetString("Files", "LastDir"), QString::fromUtf8("/tmp/\xc3\xa4 b"));
  EXPECT_EQ(again.GetString("Files", "Missing", "dflt"), "dflt");
  QWidget other;
  other.resize(10, 10);
  // The target starts at 10x10, so a restored 300x200 proves the size came from the file.
  ASSERT_TRUE(again.RestoreGeometry("Window", &other));
  EXPECT_EQ(other.size(), QSize(300, 200));
  EXPECT_EQ(other.pos(), QPoint(40, 50));

  // A window stored on a screen that is gone keeps its current place.
  again.Values().SetInt("Window", "X", 100000);
  // X = 100000 lies beyond the test's screens, so no screen intersects the stored rectangle and
  // the window keeps its place.
  EXPECT_FALSE(again.RestoreGeometry("Window", &other));
  // A section with no stored width fails the same way.
  EXPECT_FALSE(again.RestoreGeometry("NoSuchWindow", &other));
  EXPECT_EQ(other.pos(), QPoint(40, 50));
}

TEST(Settings, AFileThatCannotBeReadIsNeverOverwritten) {
  testsupport::TempDir dir("desktop");
  ASSERT_FALSE(dir.Path().empty());
  const QString path = QString::fromStdString(dir / "Broken.ini");
  // A folder at the settings path makes loading fail, so Save must refuse and the folder must
  // remain a folder.
  ASSERT_TRUE(QDir().mkpath(path));  // a folder where the file should be
  // This variable's name is passed as overrideEnv, which the constructor hands to
  // Settings::PathFor together with the program name.
  qputenv("DESKTOP_TEST_SETTINGS", path.toUtf8());
  desktop::AppSettings settings("Broken", "DESKTOP_TEST_SETTINGS");
  settings.SetString("A", "B", "C");
  EXPECT_FALSE(settings.Save());
  EXPECT_TRUE(QFileInfo(path).isDir());
  qunsetenv("DESKTOP_TEST_SETTINGS");
}

/*---- Windows ----*/

TEST(Windows, HelpWindowShowsTheTextAndEscapeClosesIt) {
  desktop::HelpWindow help(nullptr, "Valid command line options:",
                           "-help\t\t\t\tDisplays this box\r\n-exit\r\n", QSize(550, 300));
  help.show();
  EXPECT_EQ(help.windowTitle(), "Valid command line options:");
  // The console "\r\n" endings arrive as plain line breaks, and the tabs are kept.
  EXPECT_EQ(help.TextField()->toPlainText(), "-help\t\t\t\tDisplays this box\n-exit\n");
  EXPECT_TRUE(help.TextField()->isReadOnly());
  // Escape pressed in the text field reaches the dialog, which hides.
  QTest::keyClick(help.TextField(), Qt::Key_Escape);
  EXPECT_FALSE(help.isVisible());
}

TEST(Windows, DroppedFilesReachTheCallbackFirstLocalFileOnly) {
  QWidget target;
  QStringList dropped;
  desktop::AcceptFileDrops(&target, [&](const QString &f) { dropped << f; });
  EXPECT_TRUE(target.acceptDrops());
  const struct {
    QList<QUrl> urls;
    const char *expected;
  } cases[] = {
      {{QUrl("https://example.org/a.bmp"), QUrl::fromLocalFile("/tmp/b.bmp"),
        QUrl::fromLocalFile("/tmp/c.bmp")},
       "/tmp/b.bmp"},
      {{QUrl("https://example.org/a.bmp")}, nullptr},
  };
  // The first case mixes a web URL with two local files and expects only the first local one. The
  // second has no local file and expects no callback.
  for (const auto &c : cases) {
    dropped.clear();
    QMimeData mime;
    mime.setUrls(c.urls);
    // As a drag does it: the enter event picks the target, the drop follows.
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    EXPECT_EQ(dropped, c.expected ? QStringList({c.expected}) : QStringList());
  }
}
