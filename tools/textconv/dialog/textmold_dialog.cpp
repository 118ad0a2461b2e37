/*
 * A fixed-size Qt window that picks a source file and runs TextConv_ConvertFile on it, with errors
 * and questions shown as message boxes. The Select button and file drops both go through
 * SetSource, which keeps source_ and the read-only field in step, and Convert reads source_. The
 * chooser opens in the current source's folder, or in the folder last stored in the settings when
 * no source is set, and stores the chosen folder back. Textmold_RunDialog checks for a display
 * before it creates the QApplication; without one it prints the usage and returns 2.
 */
#include "textmold_dialog.h"

#include <cstdio>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "desktop/app_info.h"
#include "desktop/file_chooser.h"
#include "desktop/prompts.h"
#include "desktop/settings.h"
#include "textconv.h"

namespace {

const char kTitle[] = "Textmold";
const char kVersion[] = "5.40";
const char kNotice[] =
    "\r\n\r\nConverts a UTF-8 text file that starts with a byte order mark into C string "
    "literals, one per source line. Every byte above 0x7F becomes a hexadecimal escape; "
    "the result is written beside the source, with the extension .c.";

// Shows conversion errors as error-icon message boxes and the overwrite question as Yes/No, both
// over the dialog.
class DialogPrompts : public TEXTCONV_PROMPTS {
 public:
  explicit DialogPrompts(QWidget *parent) : parent_(parent) {}
  void Message(const char *caption, const char *text) override {
    desktop::ShowMessage(parent_, caption, text, desktop::MessageIcon::Error);
  }
  bool Question(const char *caption, const char *text) override {
    return desktop::AskYesNo(parent_, caption, text);
  }

 private:
  QWidget *parent_;
};

}  // namespace

TextmoldDialog::TextmoldDialog(QWidget *parent) : QDialog(parent) {
  setWindowTitle(kTitle);
  auto *grid = new QGridLayout(this);
  // Tight enough for the window's 355 pixels with common desktop fonts.
  grid->setContentsMargins(8, 8, 8, 8);
  grid->setHorizontalSpacing(6);
  grid->addWidget(new QLabel("File:", this), 0, 0);
  field_ = new QLineEdit(this);
  field_->setReadOnly(true);
  field_->setFrame(true);
  grid->addWidget(field_, 0, 1);
  auto *buttons = new QHBoxLayout;
  select_ = new QPushButton("Select file...", this);
  convert_ = new QPushButton("Convert", this);
  about_ = new QPushButton("About", this);
  close_ = new QPushButton("Close", this);
  buttons->setSpacing(6);
  for (QPushButton *b : {select_, convert_, about_, close_}) buttons->addWidget(b);
  grid->addLayout(buttons, 1, 0, 1, 2);
  convert_->setDefault(true);
  connect(select_, &QPushButton::clicked, this, [this] { SelectFile(); });
  connect(convert_, &QPushButton::clicked, this, [this] { Convert(); });
  connect(about_, &QPushButton::clicked, this, [this] { ShowAbout(); });
  connect(close_, &QPushButton::clicked, this, [this] { close(); });
  desktop::AcceptFileDrops(this, [this](const QString &file) { SetSource(file); });

  // The window keeps 355x135 unless the layout's minimum size hint needs more, and cannot be
  // resized after that.
  setFixedSize(QSize(355, 135).expandedTo(minimumSizeHint()));
  desktop::PlaceOnScreen(this, 0.5, 1.0 / 3);
  select_->setFocus();
}

void TextmoldDialog::SetSource(const QString &file) {
  source_ = file;
  field_->setText(file);
}

void TextmoldDialog::SelectFile() {
  desktop::AppSettings settings(kTitle);
  desktop::FileRequest request;
  request.title = "Select source file name";
  request.filters = {{"All files (*.*)", "*.*"}};
  request.directory = source_.isEmpty() ? settings.GetString("Files", "LastDir")
                                        : QFileInfo(source_).path();
  // The dialog is disabled while the chooser is open, then raised and activated so that it gets
  // the focus back.
  setEnabled(false);
  QString chosen = desktop::ChooseOpenFile(this, request);
  setEnabled(true);
  raise();
  activateWindow();
  // A cancelled chooser leaves both the source and the stored folder as they were.
  if (chosen.isEmpty()) return;
  SetSource(chosen);
  settings.SetString("Files", "LastDir", QFileInfo(chosen).path());
  settings.Save();
}

// With no source chosen an error is shown and nothing is converted.
void TextmoldDialog::Convert() {
  if (source_.isEmpty()) {
    desktop::ShowMessage(this, TEXTCONV_CAPTION_ERROR, TEXTCONV_MSG_NO_FILE,
                         desktop::MessageIcon::Error);
    return;
  }
  DialogPrompts prompts(this);
  desktop::WaitCursor wait;
  // QFile::encodeName turns the name into the local 8-bit file name encoding; passing false means
  // an existing output is replaced only after a Yes.
  lastResult_ = TextConv_ConvertFile(QFile::encodeName(source_).toStdString(), false, prompts);
}

desktop::AboutContent TextmoldAboutContent() {
  desktop::AboutContent about;
  about.windowTitle = " About";
  about.size = QSize(288, 264);
  about.picture = desktop::ProgramPicture("\\x", QColor(0x2e7d5b), 48);
  about.lines = {kTitle, QString("Version: %1").arg(kVersion), DESKTOP_BUILD_STAMP};
  about.details = QString("\r\nUsage: Textmold <FILENAME.EXT>%1").arg(kNotice);
  return about;
}

void TextmoldDialog::ShowAbout() {
  desktop::AboutBox box(this, TextmoldAboutContent());
  box.exec();
}

int Textmold_RunDialog(int argc, char **argv, const char *usage) {
  if (!desktop::HaveDisplay()) {
    std::fprintf(stderr, "textmold: no display for the window\n%s", usage);
    return 2;
  }
  QApplication app(argc, argv);
  desktop::SetAppInfo({kTitle, kVersion, DESKTOP_BUILD_STAMP, QString(kNotice).trimmed()});
  TextmoldDialog dialog;
  dialog.show();
  app.exec();
  // Returns 0 whatever app.exec() returns.
  return 0;
}
