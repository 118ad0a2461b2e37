// The Textmold window: pick a UTF-8 file, convert it, read about the program.
#pragma once

#include <QDialog>
#include <QString>

#include "desktop/windows.h"

class QLineEdit;
class QPushButton;

class TextmoldDialog : public QDialog {
 public:
  explicit TextmoldDialog(QWidget *parent = nullptr);

  QString Source() const { return source_; }
  void SetSource(const QString &file);
  // The buttons' actions.
  void SelectFile();
  void Convert();
  void ShowAbout();
  // The TEXTCONV_ result of the last conversion, -1 before the first.
  int LastResult() const { return lastResult_; }

  QLineEdit *FileField() const { return field_; }
  QPushButton *SelectButton() const { return select_; }
  QPushButton *ConvertButton() const { return convert_; }
  QPushButton *AboutButton() const { return about_; }
  QPushButton *CloseButton() const { return close_; }

 private:
  QString source_;
  int lastResult_ = -1;
  QLineEdit *field_;
  QPushButton *select_;
  QPushButton *convert_;
  QPushButton *about_;
  QPushButton *close_;
};

// The About box's content: title, size, picture, name, version, build stamp, usage text.
desktop::AboutContent TextmoldAboutContent();

// Shows the window until it is closed; returns the exit code. Without a display it prints
// `usage` to standard error and returns 2.
int Textmold_RunDialog(int argc, char **argv, const char *usage);
