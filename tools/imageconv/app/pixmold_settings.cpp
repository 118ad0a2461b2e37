/*
 * Keeps the settings in force in one function-local record and moves them between that record and
 * the settings file through a table that pairs each key with a PIXMOLD_SETTINGS member and its
 * range. Loading starts from the struct's defaults and passes each default and range to GetInt. It
 * then puts the result in force through Pixmold_ApplySettings, which also copies the two fields
 * the conversion core reads into its options. Saving writes the record in force, not what the file
 * held before.
 */
#include "pixmold_settings.h"

#include "cvt_options.h"
#include "hostlib/settings.h"

const char *const PIXMOLD_SettingsEnv = "PIXMOLD_SETTINGS";

namespace {

const char kSection[] = "Settings";

// One setting: its key in the "Settings" section, the int member it fills through a
// pointer-to-member, and the range handed to GetInt.
struct Field {
  const char *name;
  int PIXMOLD_SETTINGS::*member;
  int min, max;
};

// Load and save both walk this table, so a new setting needs a member and a row here; BkColor's
// range 0..0xFFFFFF is a 24-bit colour word.
const Field kFields[] = {
    {"BkColor", &PIXMOLD_SETTINGS::BkColor, 0, 0xFFFFFF},
    {"ViewOption", &PIXMOLD_SETTINGS::ViewOption, 0, 2},
    {"Preview", &PIXMOLD_SETTINGS::Preview, 0, 1},
    {"PreserveTrans", &PIXMOLD_SETTINGS::PreserveTrans, 0, 1},
    {"BigEndianMode", &PIXMOLD_SETTINGS::BigEndianMode, 0, 1},
    {"UseARGB", &PIXMOLD_SETTINGS::UseARGB, 0, 1},
};

}  // namespace

PIXMOLD_SETTINGS &Pixmold_Settings() {
  // Built on first use with the struct's defaults, so code that runs before Pixmold_LoadSettings
  // sees those defaults.
  static PIXMOLD_SETTINGS settings;
  return settings;
}

std::string Pixmold_SettingsPath() { return hostlib::Settings::PathFor("Pixmold", PIXMOLD_SettingsEnv); }

void Pixmold_ApplySettings(const PIXMOLD_SETTINGS &settings) {
  // The whole record is replaced; only PreserveTrans and BkColor are copied on into the conversion
  // options.
  Pixmold_Settings() = settings;
  CVT_OPTIONS *options = CvtOptions_Get();
  options->PreserveTrans = settings.PreserveTrans;
  options->BkColor = CVT_COLOR(settings.BkColor);
}

void Pixmold_LoadSettings() {
  PIXMOLD_SETTINGS s;
  hostlib::Settings ini;
  ini.Load(Pixmold_SettingsPath());
  // Each key read replaces the default in s; `s.*f.member` is both the default passed in and the
  // place the result goes.
  for (const Field &f : kFields) s.*f.member = ini.GetInt(kSection, f.name, s.*f.member, f.min, f.max);
  Pixmold_ApplySettings(s);
}

bool Pixmold_SaveSettings() {
  hostlib::Settings ini;
  // The file is loaded before writing so that its other sections, such as the recent-file list,
  // are written back along with these keys.
  ini.Load(Pixmold_SettingsPath());
  for (const Field &f : kFields) ini.SetInt(kSection, f.name, Pixmold_Settings().*f.member);
  return ini.Save();
}
