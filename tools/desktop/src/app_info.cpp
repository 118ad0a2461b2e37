/*
 * Keeps the program's AppInfo in one function-local static and judges from environment variables
 * whether a window can be shown.
 */
#include "desktop/app_info.h"

#include <cstdlib>

namespace desktop {

namespace {
AppInfo &Info() {
  static AppInfo info;
  return info;
}
// An empty value counts as unset.
bool IsSet(const char *name) {
  const char *v = std::getenv(name);
  return v && *v;
}
}  // namespace

void SetAppInfo(const AppInfo &info) { Info() = info; }
const AppInfo &GetAppInfo() { return Info(); }

bool HaveDisplay() {
  return IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

}  // namespace desktop
