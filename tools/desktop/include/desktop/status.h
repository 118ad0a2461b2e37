// The status bar as the target of the cores' status hooks.
//
// Cores report progress through a plain `void (*)(const char *)` hook while they run
// synchronously; StatusText() is such a hook and repaints the bound bar at once, because
// the event loop does not run until the work is done.
#pragma once

#include <QString>

class QMainWindow;
class QStatusBar;

namespace desktop {

// Creates the window's status bar with `readyText` shown whenever no other text is set
// (after a menu's help text goes away, for example) and binds it.
QStatusBar *CreateStatusBar(QMainWindow *window, const QString &readyText = "Ready");
// Makes `bar` the target of StatusText(); nullptr unbinds. A destroyed bar unbinds itself.
void BindStatusBar(QStatusBar *bar);
// Shows `text` (UTF-8) in the bound bar until the next text; an empty text shows the
// ready text. Without a bound bar the text is dropped.
void StatusText(const char *text);
// The text the bound bar shows now (the ready text when none is set).
QString CurrentStatusText();

}  // namespace desktop
