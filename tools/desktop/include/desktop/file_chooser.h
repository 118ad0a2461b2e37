// Open and save file dialogs, and the colour chooser, behind interfaces that tests replace.
//
// Filters are given the way the programs document them: a label and a ';'-separated
// pattern list ("Image file (*.bmp, *.gif)", "*.bmp;*.gif"). "*.*" means every file, also
// names without a dot.
#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QWidget;

namespace desktop {

struct FileFilter {
  QString label;
  QString patterns;
};

struct FileRequest {
  QString title;
  QList<FileFilter> filters;
  int selectedFilter = 0;  // in: the preselected filter; out: the one the user chose
  QString directory;       // starting folder; empty: the current folder
  QString fileName;        // preset name (save dialogs)
  QString defaultSuffix;   // appended to a saved name typed without extension ("c")
  bool confirmOverwrite = false;
  // Save dialogs: choosing another filter gives the typed name that filter's extension
  // (the one of its first pattern, "*.gif" -> ".gif").
  bool followFilterExtension = false;
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The chosen file, or an empty string when the user cancelled.
  virtual QString OpenFile(QWidget *parent, FileRequest &request) = 0;
  virtual QString SaveFile(QWidget *parent, FileRequest &request) = 0;
};

// The chooser in use: QFileDialog unless SetFileChooser() installed another.
FileChooser &CurrentFileChooser();
// Installs `chooser` (nullptr: QFileDialog again); returns the previous one.
FileChooser *SetFileChooser(FileChooser *chooser);

class ScopedFileChooser {
 public:
  explicit ScopedFileChooser(FileChooser *c) : previous_(SetFileChooser(c)) {}
  ~ScopedFileChooser() { SetFileChooser(previous_); }
  ScopedFileChooser(const ScopedFileChooser &) = delete;
  ScopedFileChooser &operator=(const ScopedFileChooser &) = delete;

 private:
  FileChooser *previous_;
};

QString ChooseOpenFile(QWidget *parent, FileRequest &request);
QString ChooseSaveFile(QWidget *parent, FileRequest &request);

// The QFileDialog name filter of `filter` ("Image file (*.bmp *.gif)").
QString QtNameFilter(const FileFilter &filter);

class ColorChooser {
 public:
  virtual ~ColorChooser() = default;
  // Returns false when the user cancelled; `colour` is then unchanged.
  virtual bool ChooseColor(QWidget *parent, const QString &title, QColor &colour) = 0;
};

// QColorDialog, centred on `parent`, unless SetColorChooser() installed another.
ColorChooser &CurrentColorChooser();
ColorChooser *SetColorChooser(ColorChooser *chooser);

class ScopedColorChooser {
 public:
  explicit ScopedColorChooser(ColorChooser *c) : previous_(SetColorChooser(c)) {}
  ~ScopedColorChooser() { SetColorChooser(previous_); }
  ScopedColorChooser(const ScopedColorChooser &) = delete;
  ScopedColorChooser &operator=(const ScopedColorChooser &) = delete;

 private:
  ColorChooser *previous_;
};

bool ChooseColor(QWidget *parent, const QString &title, QColor &colour);

}  // namespace desktop
