// The font tool's settings record, kept in an INI file under the XDG config directory
// (`$XDG_CONFIG_HOME/Brenlo/Glyphmold.ini`, section [Settings]). The environment
// variable GLYPHMOLD_SETTINGS names another file (tests use it). Values out of range are
// clamped.
#pragma once

#include <string>

struct GLYPH_SETTINGS {
  int v350Compatibility = 0;  // V350_Compatibility: 0..1
  int magX = 1;               // MagX: 1..4
  int magY = 1;               // MagY: 1..4
  int suppressLogging = 0;    // SuppressLogging: 0..1
  int suppressOptAA = 0;      // SuppressOptAA: 0..1
  int enableGamma = 0;        // EnableGamma: 0..1
  int pointMode = 0;          // PointMode: 0..1
  int getTypeXBF = 0;         // GetTypeXBF: 0, 3..6
  int suppressDetectXBF = 0;  // SuppressDetectXBF: 0..1
  int suppressMessage = 0;    // SuppressMessage: 0..1
  int logInWorkingDir = 0;    // LogInWorkingDir: 0..1
  bool hasTypeXBF = false;    // GetTypeXBF is in the file (an answer was stored)
};

extern const char *const GLYPH_SettingsEnv;  // "GLYPHMOLD_SETTINGS"

std::string GLYPH_SettingsPath();
// Reads the settings; a missing file gives the defaults.
GLYPH_SETTINGS GLYPH_LoadSettings();
// Writes them back (the window's options dialogs); false on a write error.
bool GLYPH_SaveSettings(const GLYPH_SETTINGS &settings);
