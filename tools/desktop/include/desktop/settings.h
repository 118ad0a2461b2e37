// A program's settings file (INI under the XDG config folder) and window geometry in it.
#pragma once

#include <QString>

#include "hostlib/settings.h"

class QWidget;

namespace desktop {

class AppSettings {
 public:
  // Reads hostlib::Settings::PathFor(program, overrideEnv). An unreadable file counts as
  // empty (settings never stop a program from starting) and is then never written.
  AppSettings(const std::string &program, const char *overrideEnv = nullptr);

  hostlib::Settings &Values() { return settings_; }
  const hostlib::Settings &Values() const { return settings_; }
  // Writes the file; false when it cannot be written or could not be read.
  bool Save() const;

  QString GetString(const char *section, const char *key, const QString &def = {}) const;
  void SetString(const char *section, const char *key, const QString &value);

  // Position and size under `section` (keys X, Y, Width, Height). Restore keeps the
  // current geometry when none is stored or the stored one lies off every screen.
  void StoreGeometry(const char *section, const QWidget *window);
  bool RestoreGeometry(const char *section, QWidget *window) const;

 private:
  hostlib::Settings settings_;
  bool readable_ = true;
};

}  // namespace desktop
