// What a program tells the shared desktop layer about itself: the product caption of its
// message boxes and windows, its version, build stamp and notice text.
#pragma once

#include <QString>

namespace desktop {

struct AppInfo {
  QString title;       // product caption, e.g. of error boxes
  QString version;     // "5.40"
  QString buildStamp;  // "Compile time: 15:33:32 on Mar 17 2017"
  QString notice;      // the program's notice text
};

// Set once at start-up, before the first window opens.
void SetAppInfo(const AppInfo &info);
const AppInfo &GetAppInfo();

// True when a window can be shown: a Qt platform is forced (QT_QPA_PLATFORM) or an X11 or
// Wayland display is named. Programs check it before creating their QApplication so that a
// run without a display ends with a message instead of an abort.
bool HaveDisplay();

}  // namespace desktop

// The build stamp line of the translation unit that expands it.
#define DESKTOP_BUILD_STAMP "Compile time: " __TIME__ " on " __DATE__
