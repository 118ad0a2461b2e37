// Small windows and window helpers shared by the programs: placement, the wait cursor,
// the help window, the about box, dropped files.
#pragma once

#include <functional>

#include <QDialog>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

class QPlainTextEdit;

namespace desktop {

// Places `window` on its screen: `fx` and `fy` are the fractions of the free space left of
// and above it (0.5, 0.5 centres it; 0.5, 1/3 puts it one third of the way down).
void PlaceOnScreen(QWidget *window, double fx, double fy);

// Shows the wait cursor while alive.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor &) = delete;
  WaitCursor &operator=(const WaitCursor &) = delete;
};

// Plain text ("\r\n" or "\n" line ends, tabs every eight characters) in a read-only field
// that fills the window; Esc closes it. The window is centred on the screen.
class HelpWindow : public QDialog {
 public:
  HelpWindow(QWidget *parent, const QString &title, const QString &text, QSize clientSize);
  QPlainTextEdit *TextField() const { return text_; }

 private:
  QPlainTextEdit *text_;
};

// Shows a HelpWindow; modal windows disable `parent` until closed.
void ShowHelpWindow(QWidget *parent, const QString &title, const QString &text,
                    QSize clientSize, bool modal);

struct AboutContent {
  QString windowTitle;
  QSize size;            // empty: what the content needs
  QPixmap picture;       // null: ProgramPicture() of the product title
  QStringList lines;     // shown one below the other beside the picture
  QString details;       // non-empty: a read-only text field under the lines
};

class AboutBox : public QDialog {
 public:
  AboutBox(QWidget *parent, const AboutContent &content);
};

// A program picture drawn at run time: the `letters` on a rounded tile of `colour`.
QPixmap ProgramPicture(const QString &letters, const QColor &colour, int size = 64);

// Calls `onDrop` with the first local file dropped on `target`.
void AcceptFileDrops(QWidget *target, std::function<void(const QString &)> onDrop);

}  // namespace desktop
