// The program's six persistent settings, kept in the settings file ("Pixmold.ini" under
// the XDG config folder, or the file named by $PIXMOLD_SETTINGS), read once at start.
#pragma once

#include <string>

extern const char *const PIXMOLD_SettingsEnv;  // "PIXMOLD_SETTINGS"

struct PIXMOLD_SETTINGS {
  int BkColor = 0xFFFFFF;  // background of view option 2 and of "best palette + transparency"
  int ViewOption = 0;      // 0 alternating tiles, 1 tiles, 2 coloured background
  int Preview = 1;         // Options dialog changes take effect at once
  int PreserveTrans = 0;   // conversions keep fully transparent pixels transparent
  int BigEndianMode = 0;   // big-endian pixel words in C streams
  int UseARGB = 0;         // palette entries printed with 8 hex digits
};

// The settings in force.
PIXMOLD_SETTINGS &Pixmold_Settings();
std::string Pixmold_SettingsPath();
// Reads the file (defaults for missing or bad values) and puts the settings in force,
// including the conversion options of the image core.
void Pixmold_LoadSettings();
// Puts `settings` in force (conversion options included).
void Pixmold_ApplySettings(const PIXMOLD_SETTINGS &settings);
bool Pixmold_SaveSettings();
