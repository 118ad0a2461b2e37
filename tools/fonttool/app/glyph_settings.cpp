/*
 * Loads and saves the font tool's settings record through a hostlib INI file, all keys in one
 * [Settings] section. One table pairs each key with a pointer to its GLYPH_SETTINGS member and a
 * range, so load and save walk the same list and stay in step. Loading starts from the struct's
 * defaults, so a key the file lacks keeps its default.
 */
#include "glyph_settings.h"

#include "hostlib/settings.h"

const char *const GLYPH_SettingsEnv = "GLYPHMOLD_SETTINGS";

namespace {

const char kSection[] = "Settings";

// One settings key: its INI name, the member it fills, and the inclusive range passed to GetInt.
struct Field {
  const char *name;
  int GLYPH_SETTINGS::*member;
  int min, max;
};

const Field kFields[] = {
    {"V350_Compatibility", &GLYPH_SETTINGS::v350Compatibility, 0, 1},
    {"MagX", &GLYPH_SETTINGS::magX, 1, 4},
    {"MagY", &GLYPH_SETTINGS::magY, 1, 4},
    {"SuppressLogging", &GLYPH_SETTINGS::suppressLogging, 0, 1},
    {"SuppressOptAA", &GLYPH_SETTINGS::suppressOptAA, 0, 1},
    {"EnableGamma", &GLYPH_SETTINGS::enableGamma, 0, 1},
    {"PointMode", &GLYPH_SETTINGS::pointMode, 0, 1},
    {"GetTypeXBF", &GLYPH_SETTINGS::getTypeXBF, 0, 6},
    {"SuppressDetectXBF", &GLYPH_SETTINGS::suppressDetectXBF, 0, 1},
    {"SuppressMessage", &GLYPH_SETTINGS::suppressMessage, 0, 1},
    {"LogInWorkingDir", &GLYPH_SETTINGS::logInWorkingDir, 0, 1},
};

}  // namespace

std::string GLYPH_SettingsPath() {
  return hostlib::Settings::PathFor("Glyphmold", GLYPH_SettingsEnv);
}

GLYPH_SETTINGS GLYPH_LoadSettings() {
  GLYPH_SETTINGS s;
  hostlib::Settings ini;
  ini.Load(GLYPH_SettingsPath());
  for (const Field &f : kFields)
    s.*f.member = ini.GetInt(kSection, f.name, s.*f.member, f.min, f.max);
  // A second read with default -1 tells whether the key is present: a missing key gives -1, while
  // a stored value is clamped into 0..6, so hasTypeXBF is true only when an answer was stored.
  s.hasTypeXBF = ini.GetInt(kSection, "GetTypeXBF", -1, -1, 6) >= 0;
  // Only the standard and extended types can be asked for.
  if (s.getTypeXBF == 1 || s.getTypeXBF == 2) s.getTypeXBF = 0;
  return s;
}

bool GLYPH_SaveSettings(const GLYPH_SETTINGS &settings) {
  hostlib::Settings ini;
  ini.Load(GLYPH_SettingsPath());
  // Every table field is written, defaults included; hasTypeXBF has no key and is not written.
  for (const Field &f : kFields) ini.SetInt(kSection, f.name, settings.*f.member);
  return ini.Save();
}
