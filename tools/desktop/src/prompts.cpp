/*
 * Routes the program's messages and yes/no questions through one replaceable Prompter, which
 * defaults to Qt message boxes. A file-local pointer holds the current prompter. SetPrompter swaps
 * it and returns the previous one so callers can restore it, and a null argument brings back the
 * message-box default, so the pointer is never null. ShowMessage, ShowError, AskYesNo and
 * ErrorText all dispatch through that pointer, which lets tests answer prompts without opening
 * windows.
 */
#include "desktop/prompts.h"

#include <QApplication>
#include <QMessageBox>

#include "desktop/app_info.h"

namespace desktop {

namespace {

class MessageBoxPrompter : public Prompter {
 public:
  void Message(QWidget *parent, const QString &caption, const QString &text,
               MessageIcon icon) override {
    QMessageBox box(ToQt(icon), caption, text, QMessageBox::Ok, parent);
    box.exec();
  }
  bool YesNo(QWidget *parent, const QString &caption, const QString &text) override {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    // Yes is the default button, so pressing Enter answers yes.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
  }

 private:
  static QMessageBox::Icon ToQt(MessageIcon icon) {
    switch (icon) {
      case MessageIcon::Information: return QMessageBox::Information;
      case MessageIcon::Warning: return QMessageBox::Warning;
      case MessageIcon::Error: return QMessageBox::Critical;
      case MessageIcon::Question: return QMessageBox::Question;
      // None, and any value outside the listed enumerators, falls through to no icon.
      case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
  }
};

MessageBoxPrompter s_messageBoxes;
Prompter *s_current = &s_messageBoxes;

}  // namespace

Prompter &CurrentPrompter() { return *s_current; }

Prompter *SetPrompter(Prompter *prompter) {
  Prompter *previous = s_current;
  s_current = prompter ? prompter : &s_messageBoxes;
  return previous;
}

void ShowMessage(QWidget *parent, const QString &caption, const QString &text,
                 MessageIcon icon) {
  s_current->Message(parent, caption, text, icon);
}

void ShowError(QWidget *parent, const QString &text) {
  s_current->Message(parent, GetAppInfo().title, text, MessageIcon::Error);
}

bool AskYesNo(QWidget *parent, const QString &caption, const QString &text) {
  return s_current->YesNo(parent, caption, text);
}

void ErrorText(const char *text) {
  // Taking a C string lets this serve as a plain function-pointer error hook. A null text becomes
  // empty, and the active window, which may be null, becomes the parent.
  ShowError(QApplication::activeWindow(), QString::fromUtf8(text ? text : ""));
}

}  // namespace desktop
