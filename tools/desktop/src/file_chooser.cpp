/*
 * Routes file and colour requests through a replaceable current chooser: a static pointer starts
 * at a default built on QFileDialog or QColorDialog, and SetFileChooser or SetColorChooser swaps
 * it, falling back to the default on nullptr. The dialog path turns each FileFilter into a Qt name
 * filter, sets up a QFileDialog from the request, and writes the chosen filter's index back into
 * request.selectedFilter. Save dialogs can also rewrite the extension of the typed name whenever
 * the user picks another filter.
 */
#include "desktop/file_chooser.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QStringList>

namespace desktop {

namespace {

QStringList QtNameFilters(const QList<FileFilter> &filters) {
  QStringList list;
  for (const FileFilter &f : filters) list << QtNameFilter(f);
  return list;
}

// The extension of a filter's first pattern ("*.gif;*.GIF" -> "gif"), empty for "*.*".
QString FilterExtension(const FileFilter &filter) {
  // Only the first pattern counts, and its case is kept: "*.GIF" gives "GIF", while "*" or
  // "name.bmp" give no extension.
  const QString first = filter.patterns.split(';').value(0).trimmed();
  if (!first.startsWith("*.") || first == "*.*") return {};
  return first.mid(2);
}

void FollowFilterExtension(QFileDialog &dialog, const QList<FileFilter> &filters,
                           const QStringList &qtFilters) {
  // The lambda copies both filter lists but takes the dialog by reference, which holds because the
  // dialog lives on Run's stack until exec returns.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog, filters, qtFilters](const QString &f) {
                     const int i = qtFilters.indexOf(f);
                     const QString ext = i >= 0 ? FilterExtension(filters[i]) : QString();
                     // The name field is looked up by its object name; when it is not found,
                     // nothing changes.
                     auto *edit = dialog.findChild<QLineEdit *>("fileNameEdit");
                     if (ext.isEmpty() || !edit || edit->text().isEmpty()) return;
                     QString name = edit->text();
                     const int dot = name.lastIndexOf('.');
                     // The old extension is dropped only when the last dot is not the first
                     // character and no '/' follows it: "pic.bmp" becomes "pic.gif", ".profile"
                     // becomes ".profile.gif", "a.x/pic" becomes "a.x/pic.gif".
                     if (dot > 0 && name.indexOf('/', dot) < 0) name.truncate(dot);
                     edit->setText(name + "." + ext);
                   });
}

class DialogChooser : public FileChooser {
 public:
  QString OpenFile(QWidget *parent, FileRequest &request) override {
    return Run(parent, request, QFileDialog::AcceptOpen);
  }
  QString SaveFile(QWidget *parent, FileRequest &request) override {
    return Run(parent, request, QFileDialog::AcceptSave);
  }

 private:
  static QString Run(QWidget *parent, FileRequest &request, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, request.title, request.directory);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    // Qt asks before overwriting by default, so the option is set only to turn that off.
    if (!request.confirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
    QStringList filters = QtNameFilters(request.filters);
    if (!filters.isEmpty()) {
      dialog.setNameFilters(filters);
      // An out-of-range selectedFilter leaves Qt's own preselection.
      if (request.selectedFilter >= 0 && request.selectedFilter < filters.size()) {
        dialog.selectNameFilter(filters[request.selectedFilter]);
      }
    }
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    if (request.followFilterExtension) FollowFilterExtension(dialog, request.filters, filters);
    // On cancel, request.selectedFilter keeps its input value.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // The match is by Qt filter text, so two FileFilters yielding the same text both report the
    // first one's index.
    int chosen = filters.indexOf(dialog.selectedNameFilter());
    if (chosen >= 0) request.selectedFilter = chosen;
    return dialog.selectedFiles().first();
  }
};

DialogChooser s_dialogs;
FileChooser *s_current = &s_dialogs;

class ColorDialogChooser : public ColorChooser {
 public:
  bool ChooseColor(QWidget *parent, const QString &title, QColor &colour) override {
    QColorDialog dialog(colour, parent);
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid()) return false;
    colour = dialog.selectedColor();
    return true;
  }
};

ColorDialogChooser s_colorDialog;
ColorChooser *s_currentColor = &s_colorDialog;

}  // namespace

QString QtNameFilter(const FileFilter &filter) {
  // The label may carry its own pattern text in parentheses; QFileDialog would read that
  // as the patterns, so it is replaced by the real list.
  QString label = filter.label.trimmed();
  // A parenthesised tail is removed only when it does not start the label: "Image file (*.bmp,
  // *.gif)" becomes "Image file", while "(all)" stays as it is.
  int open = label.lastIndexOf('(');
  if (open > 0 && label.endsWith(')')) label = label.left(open).trimmed();
  QStringList patterns;
  for (const QString &p : filter.patterns.split(';', Qt::SkipEmptyParts)) {
    QString t = p.trimmed();
    if (t.isEmpty()) continue;
    // Mapping "*.*" to "*" lets names without a dot match too; the patterns are then joined by
    // spaces, so "*.bmp;*.gif" gives "(*.bmp *.gif)".
    patterns << (t == "*.*" ? QString("*") : t);
  }
  // A pattern list that is empty or only separators shows every file.
  if (patterns.isEmpty()) patterns << "*";
  return label + " (" + patterns.join(' ') + ")";
}

FileChooser &CurrentFileChooser() { return *s_current; }

FileChooser *SetFileChooser(FileChooser *chooser) {
  FileChooser *previous = s_current;
  // nullptr restores the default dialog, so the current pointer is never null.
  s_current = chooser ? chooser : &s_dialogs;
  return previous;
}

QString ChooseOpenFile(QWidget *parent, FileRequest &request) {
  return s_current->OpenFile(parent, request);
}

QString ChooseSaveFile(QWidget *parent, FileRequest &request) {
  return s_current->SaveFile(parent, request);
}

ColorChooser &CurrentColorChooser() { return *s_currentColor; }

ColorChooser *SetColorChooser(ColorChooser *chooser) {
  ColorChooser *previous = s_currentColor;
  s_currentColor = chooser ? chooser : &s_colorDialog;
  return previous;
}

bool ChooseColor(QWidget *parent, const QString &title, QColor &colour) {
  return s_currentColor->ChooseColor(parent, title, colour);
}

}  // namespace desktop
