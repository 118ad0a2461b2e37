/*
 * Drives the Textmold window with Qt's test tools, using a fake file chooser and a recording
 * prompter installed through scoped setters. The tests check the layout, texts, focus and
 * placement. They then run one shared dialog through a sequence of steps: Enter with no selection,
 * choosing a file, converting, answering the overwrite question, a source without the byte order
 * mark, cancelling the chooser, and a new window reusing the last folder. Because these steps
 * share state, their order matters. The About box is inspected by a handler registered before it
 * opens.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

#include "../../desktop/tests/modal.h"
#include "desktop/file_chooser.h"
#include "desktop/prompts.h"
#include "support/test_support.h"
#include "textconv.h"
#include "textmold_dialog.h"

using desktop_test::WhenModal;

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

// Each request is recorded, along with whether the parent window was enabled when the chooser
// opened. The fixed answer acts as the chosen path, and an empty answer acts as Cancel.
struct FakeChooser : desktop::FileChooser {
  QString answer;
  QList<desktop::FileRequest> requests;
  QList<bool> parentEnabled;
  QString OpenFile(QWidget *parent, desktop::FileRequest &request) override {
    requests << request;
    parentEnabled << parent->isEnabled();
    return answer;
  }
  QString SaveFile(QWidget *, desktop::FileRequest &) override { return {}; }
};

using FakePrompter = desktop_test::RecordingPrompter;

void Write(const QString &path, const QByteArray &bytes) {
  ASSERT_TRUE(testsupport::WriteFile(path.toStdString(), bytes.toStdString()));
}

QByteArray Read(const QString &path) {
  return QByteArray::fromStdString(testsupport::ReadFile(path.toStdString()));
}

}  // namespace

TEST(TextmoldDialog, LayoutTextsFocusAndPlace) {
  TextmoldDialog dialog;
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  EXPECT_EQ(dialog.windowTitle(), "Textmold");
  EXPECT_EQ(dialog.size(), QSize(355, 135));
  const QRect screen = dialog.screen()->availableGeometry();
  // The window is centered across the screen and placed one third of the way down. For example, on
  // a 1920 by 1080 screen it sits at x = (1920-355)/2 = 782 and y = (1080-135)/3 = 315.
  EXPECT_EQ(dialog.x() - screen.x(), (screen.width() - 355) / 2);
  EXPECT_EQ(dialog.y() - screen.y(), (screen.height() - 135) / 3);

  QList<QLabel *> labels = dialog.findChildren<QLabel *>();
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0]->text(), "File:");
  EXPECT_TRUE(dialog.FileField()->isReadOnly());
  EXPECT_TRUE(dialog.FileField()->hasFrame());

  QList<QPushButton *> buttons = dialog.findChildren<QPushButton *>();
  std::sort(buttons.begin(), buttons.end(),
            [](QPushButton *a, QPushButton *b) { return a->x() < b->x(); });
  QStringList texts;
  for (QPushButton *b : buttons) texts << b->text();
  EXPECT_EQ(texts, QStringList({"Select file...", "Convert", "About", "Close"}));
  EXPECT_EQ(QApplication::focusWidget(), dialog.SelectButton());

  QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
}

TEST(TextmoldDialog, SelectConvertAndAnswerTheOverwriteQuestion) {
  testsupport::TempDir tmp("textmold_dialog");
  ASSERT_FALSE(tmp.Path().empty());
  const QString dir = QString::fromStdString(tmp.Path());
  const QString source = QString::fromStdString(tmp / "menu.txt");
  const QString output = QString::fromStdString(tmp / "menu.c");
  Write(source, kBom + "Gr\xC3\xB6\xC3\x9F" "e\r\nOK?\r\n");
  FakeChooser chooser;
  FakePrompter prompter;
  desktop::ScopedFileChooser useChooser(&chooser);
  desktop::ScopedPrompter usePrompter(&prompter);

  TextmoldDialog dialog;
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  // Convert is the default button: Enter in the file field presses it.
  dialog.FileField()->setFocus();
  // No file has been chosen yet, so pressing Convert reports an error instead of converting
  // anything.
  QTest::keyClick(dialog.FileField(), Qt::Key_Return);
  EXPECT_EQ(prompter.seen, QStringList({"Error: No file selected"}));

  chooser.answer = source;
  QTest::mouseClick(dialog.SelectButton(), Qt::LeftButton);
  ASSERT_EQ(chooser.requests.size(), 1);
  EXPECT_EQ(chooser.requests[0].title, "Select source file name");
  ASSERT_EQ(chooser.requests[0].filters.size(), 1);
  EXPECT_EQ(chooser.requests[0].filters[0].label, "All files (*.*)");
  // The chooser must see the window disabled while it is open, and the window must be enabled
  // again once it closes.
  EXPECT_FALSE(chooser.parentEnabled[0]) << "the window is disabled while the chooser is open";
  EXPECT_TRUE(dialog.isEnabled());
  EXPECT_EQ(dialog.FileField()->text(), source);

  prompter.seen.clear();
  QTest::mouseClick(dialog.ConvertButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.LastResult(), TEXTCONV_OK);
  EXPECT_TRUE(prompter.seen.isEmpty()) << "success shows nothing";
  const QByteArray expected("\"Gr\\xc3\\xb6\\xc3\\x9f\"\"e\"\n\"OK?\"\n\"\"\n");
  EXPECT_EQ(Read(output), expected);

  // The output exists now: No keeps it, Yes replaces it.
  Write(output, "old");
  prompter.answer = false;
  QTest::mouseClick(dialog.ConvertButton(), Qt::LeftButton);
  EXPECT_EQ(prompter.seen, QStringList({"Question? Overwrite existing file?"}));
  EXPECT_EQ(Read(output), "old");
  prompter.answer = true;
  QTest::mouseClick(dialog.ConvertButton(), Qt::LeftButton);
  EXPECT_EQ(Read(output), expected);

  // A file without the mark: error box, the existing output stays.
  prompter.seen.clear();
  Write(source, "no mark");
  QTest::mouseClick(dialog.ConvertButton(), Qt::LeftButton);
  EXPECT_EQ(prompter.seen, QStringList({"Error: Source file is not a UTF8 file"}));
  EXPECT_EQ(Read(output), expected);

  // Cancelling the chooser keeps the selection.
  chooser.answer.clear();
  // An empty answer from the chooser counts as Cancel, so the earlier source stays selected. The
  // folder offered to the chooser is the folder of that source.
  QTest::mouseClick(dialog.SelectButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.Source(), source);
  EXPECT_EQ(chooser.requests.last().directory, dir);

  // A new window starts the chooser in the last folder, remembered in the settings file.
  TextmoldDialog next;
  // This is a separate dialog with no selection of its own, so the folder it offers can only come
  // from the saved settings.
  next.SelectFile();
  EXPECT_EQ(chooser.requests.last().directory, dir);
  EXPECT_TRUE(QFile::exists(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Brenlo/Textmold.ini"));

  dialog.grab().save(ARTIFACT_DIR "/textmold_dialog.png");
}

TEST(TextmoldDialog, AboutBoxShowsNameVersionAndUsage) {
  TextmoldDialog dialog;
  dialog.show();
  QString title;
  QSize size;
  QStringList lines;
  QString details;
  // The About box is modal, so this handler is registered before the click. It reads the box's
  // title, size and labels, then presses OK itself so the click can finish.
  WhenModal([&](QWidget *w) {
    title = w->windowTitle();
    size = w->size();
    for (QLabel *l : w->findChildren<QLabel *>()) {
      if (!l->text().isEmpty()) lines << l->text();
    }
    if (auto *d = w->findChild<QPlainTextEdit *>("details")) {
      details = d->toPlainText();
      EXPECT_TRUE(d->isReadOnly());
    }
    EXPECT_FALSE(w->findChild<QLabel *>("picture")->pixmap().isNull());
    w->grab().save(ARTIFACT_DIR "/textmold_about.png");
    QPushButton *ok = nullptr;
    for (QPushButton *b : w->findChildren<QPushButton *>()) {
      if (b->text() == "OK") ok = b;
    }
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  QTest::mouseClick(dialog.AboutButton(), Qt::LeftButton);
  EXPECT_EQ(title, " About");
  EXPECT_EQ(size, QSize(288, 264));
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines[0], "Textmold");
  EXPECT_EQ(lines[1], "Version: 5.40");
  EXPECT_TRUE(lines[2].startsWith("Compile time: "));
  EXPECT_TRUE(details.startsWith("\nUsage: Textmold <FILENAME.EXT>")) << details.toStdString();
}
