// Message boxes and yes/no questions behind one small interface, so that tests (and a
// headless run) can answer them without a modal loop.
#pragma once

#include <QString>

class QWidget;

namespace desktop {

enum class MessageIcon { None, Information, Warning, Error, Question };

class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual void Message(QWidget *parent, const QString &caption, const QString &text,
                       MessageIcon icon) = 0;
  // Returns true for Yes. Yes is the default button.
  virtual bool YesNo(QWidget *parent, const QString &caption, const QString &text) = 0;
};

// The prompter in use: modal QMessageBox boxes unless SetPrompter() installed another.
Prompter &CurrentPrompter();
// Installs `prompter` (nullptr: the message boxes again); returns the previous one. The
// caller keeps ownership and must restore the previous one before `prompter` dies.
Prompter *SetPrompter(Prompter *prompter);

class ScopedPrompter {
 public:
  explicit ScopedPrompter(Prompter *p) : previous_(SetPrompter(p)) {}
  ~ScopedPrompter() { SetPrompter(previous_); }
  ScopedPrompter(const ScopedPrompter &) = delete;
  ScopedPrompter &operator=(const ScopedPrompter &) = delete;

 private:
  Prompter *previous_;
};

void ShowMessage(QWidget *parent, const QString &caption, const QString &text,
                 MessageIcon icon = MessageIcon::Information);
// An error box captioned with the product title (GetAppInfo().title).
void ShowError(QWidget *parent, const QString &text);
bool AskYesNo(QWidget *parent, const QString &caption, const QString &text);
// ShowError() over the active window, in the shape of the cores' error hooks
// (`void (*)(const char *)`, UTF-8 text).
void ErrorText(const char *text);

}  // namespace desktop
