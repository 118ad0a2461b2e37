/*
 * Wraps a hostlib::Settings store for Qt code, converting between QString and std::string and
 * storing window geometry as four integers per section. The constructor records whether the file
 * loaded, and Save refuses to write when it did not. RestoreGeometry reads back what StoreGeometry
 * wrote and applies it only when the stored rectangle overlaps some screen.
 */
#include "desktop/settings.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace desktop {

AppSettings::AppSettings(const std::string &program, const char *overrideEnv) {
  readable_ = settings_.Load(hostlib::Settings::PathFor(program, overrideEnv));
}

bool AppSettings::Save() const {
  // Writing over a file that could not be read would throw its contents away.
  return readable_ && settings_.Save();
}

QString AppSettings::GetString(const char *section, const char *key, const QString &def) const {
  return QString::fromStdString(settings_.GetString(section, key, def.toStdString()));
}

void AppSettings::SetString(const char *section, const char *key, const QString &value) {
  settings_.SetString(section, key, value.toStdString());
}

void AppSettings::StoreGeometry(const char *section, const QWidget *window) {
  QRect r = window->normalGeometry();
  // When normalGeometry gives no valid rectangle, the current geometry is stored instead.
  if (!r.isValid()) r = window->geometry();
  settings_.SetInt(section, "X", r.x());
  settings_.SetInt(section, "Y", r.y());
  settings_.SetInt(section, "Width", r.width());
  settings_.SetInt(section, "Height", r.height());
}

bool AppSettings::RestoreGeometry(const char *section, QWidget *window) const {
  const int kBig = 1 << 20;
  int w = settings_.GetInt(section, "Width", -1, -1, kBig);
  int h = settings_.GetInt(section, "Height", -1, -1, kBig);
  // Width and height default to -1, so a missing section fails here before the window is touched.
  if (w <= 0 || h <= 0) return false;
  int x = settings_.GetInt(section, "X", 0, -kBig, kBig);
  int y = settings_.GetInt(section, "Y", 0, -kBig, kBig);
  QRect wanted(x, y, w, h);
  // A screen that was unplugged since must not leave the window out of reach.
  bool visible = false;
  for (QScreen *s : QGuiApplication::screens()) {
    // Overlapping any available area by even one pixel counts as visible.
    if (s->availableGeometry().intersects(wanted)) visible = true;
  }
  if (!visible) return false;
  window->resize(w, h);
  window->move(x, y);
  return true;
}

}  // namespace desktop
