/*
 * Shared window helpers for the desktop tools: placing a window at a fractional spot on its
 * screen, a scoped wait cursor, a read-only help dialog, an about dialog and a file-drop hook.
 * HelpWindow and AboutBox pass their texts through PlainLines so console line ends show as single
 * breaks. AcceptFileDrops installs a DropFilter owned by the target, which hands the first local
 * file of each drop to the callback.
 */
#include "desktop/windows.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include "desktop/app_info.h"

namespace desktop {

/*---- Placement and cursor ----*/

void PlaceOnScreen(QWidget *window, double fx, double fy) {
  // Falls back to the primary screen, and does nothing when there is no screen at all.
  QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect area = screen->availableGeometry();
  QSize size = window->frameGeometry().size();
  // For a hidden window the plain size is used instead of the frame size.
  if (!window->isVisible()) size = window->size();
  // fx and fy share out the free space. For example, an area 1000 wide with a window 400 wide and
  // fx 0.5 gives x = area.x() + 300. The max below keeps the top-left corner inside the area when
  // the window is larger than the area.
  int x = area.x() + int((area.width() - size.width()) * fx);
  int y = area.y() + int((area.height() - size.height()) * fy);
  window->move(std::max(area.x(), x), std::max(area.y(), y));
}

// Each object pushes one override cursor and pops it when destroyed, so nested WaitCursors unwind
// in reverse order.
WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

/*---- Help window ----*/

namespace {
// Texts are kept with the "\r\n" line ends the programs print on their consoles.
QString PlainLines(const QString &text) {
  QString t = text;
  // "\r\n" is replaced before lone "\r", so a pair becomes one break rather than two.
  t.replace("\r\n", "\n");
  t.replace('\r', '\n');
  return t;
}
}  // namespace

HelpWindow::HelpWindow(QWidget *parent, const QString &title, const QString &text,
                       QSize clientSize)
    : QDialog(parent) {
  setWindowTitle(title);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab stops every eight average character widths keep console-style columns lined up.
  text_->setTabStopDistance(8 * QFontMetricsF(text_->font()).averageCharWidth());
  text_->setPlainText(PlainLines(text));
  layout->addWidget(text_);
  resize(clientSize);
  PlaceOnScreen(this, 0.5, 0.5);
}

void ShowHelpWindow(QWidget *parent, const QString &title, const QString &text,
                    QSize clientSize, bool modal) {
  if (modal) {
    // A modal window lives on the stack until exec returns. A modeless one is heap-allocated and
    // deletes itself when closed.
    HelpWindow window(parent, title, text, clientSize);
    window.exec();
    return;
  }
  auto *window = new HelpWindow(parent, title, text, clientSize);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
}

/*---- About box ----*/

QPixmap ProgramPicture(const QString &letters, const QColor &colour, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath tile;
  tile.addRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 6.0, size / 6.0);
  p.fillPath(tile, colour);
  p.setPen(Qt::white);
  QFont font = p.font();
  font.setBold(true);
  // Three or more letters get a smaller font. With size 48, one or two letters are 24 px (96/4)
  // and three are 19 px (96/5).
  font.setPixelSize(size * 2 / (letters.size() > 2 ? 5 : 4));
  p.setFont(font);
  p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, letters);
  return pixmap;
}

AboutBox::AboutBox(QWidget *parent, const AboutContent &content) : QDialog(parent) {
  setWindowTitle(content.windowTitle);
  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  auto *picture = new QLabel(this);
  picture->setObjectName("picture");
  QPixmap pixmap = content.picture;
  // Without a supplied picture, the first letter of the application title is drawn on a 48-pixel
  // tile.
  if (pixmap.isNull()) pixmap = ProgramPicture(GetAppInfo().title.left(1), QColor(0x2a6fb0), 48);
  picture->setPixmap(pixmap);
  picture->setAlignment(Qt::AlignTop);
  top->addWidget(picture);
  auto *lines = new QVBoxLayout;
  for (const QString &line : content.lines) {
    auto *label = new QLabel(line, this);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lines->addWidget(label);
  }
  lines->addStretch(1);
  top->addLayout(lines, 1);
  layout->addLayout(top);
  if (!content.details.isEmpty()) {
    auto *details = new QPlainTextEdit(this);
    details->setObjectName("details");
    details->setReadOnly(true);
    details->setPlainText(PlainLines(content.details));
    layout->addWidget(details, 1);
  }
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->setCenterButtons(true);
  buttons->button(QDialogButtonBox::Ok)->setText("OK");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  // An invalid size keeps the size the layout chose.
  if (content.size.isValid()) resize(content.size);
}

/*---- Dropped files ----*/

namespace {

QString FirstLocalFile(const QMimeData *mime) {
  if (!mime || !mime->hasUrls()) return {};
  for (const QUrl &url : mime->urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return {};
}

class DropFilter : public QObject {
 public:
  DropFilter(QObject *parent, std::function<void(const QString &)> onDrop)
      : QObject(parent), onDrop_(std::move(onDrop)) {}

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::DragEnter) {
      auto *e = static_cast<QDragEnterEvent *>(event);
      // The enter event is consumed either way, but the drag is accepted only when it carries a
      // local file.
      if (!FirstLocalFile(e->mimeData()).isEmpty()) e->acceptProposedAction();
      return true;
    }
    if (event->type() == QEvent::Drop) {
      auto *e = static_cast<QDropEvent *>(event);
      QString file = FirstLocalFile(e->mimeData());
      // A drop without a local file is swallowed without calling the callback.
      if (file.isEmpty()) return true;
      e->acceptProposedAction();
      onDrop_(file);
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(const QString &)> onDrop_;
};

}  // namespace

void AcceptFileDrops(QWidget *target, std::function<void(const QString &)> onDrop) {
  target->setAcceptDrops(true);
  // The filter is parented to the target, so it is deleted together with it.
  target->installEventFilter(new DropFilter(target, std::move(onDrop)));
}

}  // namespace desktop
