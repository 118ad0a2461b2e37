#include "desktop/status.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>

namespace desktop {

namespace {
QPointer<QStatusBar> s_bar;
}  // namespace

QStatusBar *CreateStatusBar(QMainWindow *window, const QString &readyText) {
  auto *bar = new QStatusBar(window);
  // A normal widget shows while no temporary message is set, which is exactly when the
  // bar should read "Ready".
  auto *ready = new QLabel(readyText, bar);
  ready->setObjectName("readyText");
  bar->addWidget(ready, 1);
  window->setStatusBar(bar);
  BindStatusBar(bar);
  return bar;
}

void BindStatusBar(QStatusBar *bar) { s_bar = bar; }

void StatusText(const char *text) {
  if (!s_bar) return;
  s_bar->showMessage(QString::fromUtf8(text ? text : ""));
  if (s_bar->isVisible()) s_bar->repaint();
}

QString CurrentStatusText() {
  if (!s_bar) return {};
  QString message = s_bar->currentMessage();
  if (!message.isEmpty()) return message;
  auto *ready = s_bar->findChild<QLabel *>("readyText");
  return ready ? ready->text() : QString();
}

}  // namespace desktop
