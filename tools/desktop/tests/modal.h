// Helpers for window tests: readable Qt values, answering modal windows.
#pragma once

#include <functional>

#include <ostream>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "desktop/prompts.h"

// Readable values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) {
  *os << '{';
  for (const QString &s : l) *os << " \"" << s.toStdString() << '"';
  *os << " }";
}
inline void PrintTo(const QSize &s, std::ostream *os) {
  *os << s.width() << 'x' << s.height();
}

namespace desktop_test {

// A prompter that answers every question with `answer` and keeps "caption: text" of each
// message and "caption? text" of each question.
struct RecordingPrompter : desktop::Prompter {
  bool answer = false;
  QStringList seen;
  void Message(QWidget *, const QString &caption, const QString &text,
               desktop::MessageIcon) override {
    seen << caption + ": " + text;
  }
  bool YesNo(QWidget *, const QString &caption, const QString &text) override {
    seen << caption + "? " + text;
    return answer;
  }
};

// Calls `act` with the first modal window that opens (polling the event loop), for
// example to check its texts and press one of its buttons. When none opens within about
// 5 s the test fails here, and every open dialog is rejected so the test does not block.
inline void WhenModal(std::function<void(QWidget *)> act, int triesLeft = 500) {
  QTimer::singleShot(triesLeft == 500 ? 0 : 10, [act, triesLeft] {
    if (QWidget *w = QApplication::activeModalWidget()) {
      act(w);
    } else if (triesLeft > 0) {
      WhenModal(act, triesLeft - 1);
    } else {
      ADD_FAILURE() << "no modal window opened within 5 s";
      for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
          dialog->reject();
    }
  });
}

}  // namespace desktop_test
