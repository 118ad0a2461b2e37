/*
 * GlyphApp holds the single font being edited and runs the commands that both the command line and
 * the menu use. Errors from the font library come back through a plain-function hook to
 * ReportError, which writes them to a log file, to an error file plus the console, or to a message
 * box, depending on the mode flags. The constructor publishes the instance and platform in
 * file-level pointers so those hooks can reach them, and the destructor clears them. Create and
 * LoadFile replace the font and reset the save target and cursor. Exec maps menu ids onto the same
 * command methods after GLYPH_NeedsDialog and GLYPH_IsEnabled have approved the id.
 */
#include "glyph_app.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "font_render.h"
#include "hostlib/settings.h"

namespace {

// Set by the constructor and cleared by the destructor; the library's hooks are plain functions,
// so they can reach the application only through this pointer.
GlyphApp *g_app = nullptr;

void ErrorHook(const char *text) {
  if (g_app) g_app->ReportError(text);
}

// Discards the text; Merge installs it while reading the source file so that only Merge's own
// message is reported.
void CaptureHook(const char *) {}

GlyphPlatform *g_platform = nullptr;

void StatusHook(const char *text) {
  if (g_platform) g_platform->Status(text);
}

// -1 is the cancel answer, also given when no platform is set.
int AskHook(int preset) { return g_platform ? g_platform->AskXbfType(preset) : -1; }

}  // namespace

// Without a window the stored answer of an earlier question stands in for the question.
int StoredTypeHook(int) { return g_app ? g_app->settings_.getTypeXBF : -1; }

// The dot must come after the last separator of either kind: "dir.v2/font" gives "", "a/B.XBF"
// gives ".xbf", and "font." gives ".".
std::string GLYPH_Extension(const std::string &path) {
  size_t slash = path.find_last_of("\\/");
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

// The hooks are installed before the settings are loaded, so library errors from that point on
// reach this instance; ApplySettings then pushes the loaded render options.
GlyphApp::GlyphApp(GlyphPlatform *platform) : platform_(platform) {
  g_app = this;
  g_platform = platform;
  FONT_SetErrorHook(ErrorHook);
  FONT_SetStatusHook(StatusHook);
  settings_ = GLYPH_LoadSettings();
  messagesSuppressed = settings_.suppressMessage != 0;
  ApplySettings();
}

// The error file stays open across reports and is closed only here; the hooks are removed so the
// library never calls into a destroyed application.
GlyphApp::~GlyphApp() {
  if (errorFile_) std::fclose(errorFile_);
  FONT_SetErrorHook(nullptr);
  FONT_SetStatusHook(nullptr);
  g_app = nullptr;
  g_platform = nullptr;
}

// Changes made through Settings() take effect in rendering only when this copies them into the
// library's options.
void GlyphApp::ApplySettings() {
  FONT_RENDER_OPTIONS options;
  options.enableGamma = settings_.enableGamma;
  options.suppressOptAA = settings_.suppressOptAA;
  FONT_SetRenderOptions(options);
}

std::string GlyphApp::LogPath() const {
  // Beside the program is no place for a log: installed programs live in read-only
  // folders. The working directory when asked for, else the XDG state directory.
  if (settings_.logInWorkingDir) return "glyphmold.log";
  // If the directory cannot be created, the fopen in ReportError fails, and the text goes to the
  // console together with this path.
  std::string dir = hostlib::StateHome() + "/Brenlo";
  hostlib::MakeDirs(dir);
  return dir + "/glyphmold.log";
}

void GlyphApp::ReportError(const std::string &text) {
  // The reporting_ flag stops a report raised from inside a platform call, such as a message box,
  // from recursing.
  if (reporting_) return;  // a report raised while another is shown is dropped
  reporting_ = true;
  failed = true;
  // Three destinations: the log file when messages are suppressed, the error file plus standard
  // error in command-line mode, and a message box otherwise.
  if (messagesSuppressed) {
    if (std::FILE *log = std::fopen(LogPath().c_str(), "ab")) {
      std::fprintf(log, "%s\r\n", text.c_str());
      std::fclose(log);
    } else {
      platform_->Console("Cannot write the log file " + LogPath() + ": " + text + "\n", true);
    }
  } else if (commandLineMode) {
    // Clearing commandLineMode sends later reports down the message-box branch; stopped tells the
    // command line to end.
    commandLineMode = false;
    stopped = true;
    // The file is opened with "wb" once per application, so its old content is truncated at the
    // first error; later writes reuse the open handle.
    if (!errorFile_) errorFile_ = std::fopen(ErrorFileName(), "wb");
    if (errorFile_) {
      std::time_t t = std::time(nullptr);
      std::tm tm{};
      localtime_r(&t, &tm);
      // A blank line, then a line with "*" and the local date and time (four-digit year, the other
      // fields zero-padded to two digits), then the text with no trailing line break.
      std::fprintf(errorFile_, "\r\n* %4d-%02d-%02d, %02d:%02d:%02d\r\n%s", tm.tm_year + 1900,
                   tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, text.c_str());
      std::fflush(errorFile_);
    }
    // Once an exit has been requested, the error still goes to the file but is not echoed to the
    // console.
    if (!exitRequested) platform_->Console(text + "\n", true);
  } else {
    platform_->MessageBox(text);
  }
  reporting_ = false;
}

void GlyphApp::ReportInfo(const std::string &text) {
  // Information is dropped when messages are suppressed; unlike errors, it is not logged.
  if (messagesSuppressed) return;
  platform_->Info(text);
}

FONT_XBF_READ_OPTIONS GlyphApp::XbfOptions() {
  FONT_XBF_READ_OPTIONS o;
  o.suppressDetect = settings_.suppressDetectXBF;
  o.presetType = settings_.getTypeXBF;
  // Asks in the window when the platform can; otherwise uses the stored answer if the settings
  // hold one; otherwise passes no hook.
  o.ask = platform_->CanAsk() ? AskHook : settings_.hasTypeXBF ? StoredTypeHook : nullptr;
  return o;
}

std::unique_ptr<FONT_CONTEXT> GlyphApp::ReadFontFile(const std::string &path) {
  std::string ext = GLYPH_Extension(path);
  if (ext == ".xbf") {
    int asked = -1;
    std::unique_ptr<FONT_CONTEXT> font = FONT_ReadXBFFile(path, XbfOptions(), &asked);
    // asked stays -1 unless the reader put a question; only answers given in a window are saved,
    // so answers from StoredTypeHook never rewrite the settings.
    if (asked >= 0 && platform_->CanAsk()) {
      settings_.getTypeXBF = asked;
      GLYPH_SaveSettings(settings_);
    }
    return font;
  }
  if (ext == ".c") return FONT_ReadCFile(path);
  if (ext == ".bdf") return FONT_ReadBDFFile(path);
  // Reached for every other extension, including a file name without one.
  ReportError("File extension must be 'XBF' or 'C'");
  return nullptr;
}

bool GlyphApp::Create(const FONT_LOGFONT &logFont, int type, int encoding, int method,
                      const std::string &file, int faceIndex) {
  // The new font is built first, so a failed creation leaves the current font in place.
  std::unique_ptr<FONT_CONTEXT> font =
      file.empty() ? FONT_Create(logFont, type, encoding, method)
                   : FONT_CreateFromFile(file, faceIndex, logFont, type, encoding, method);
  if (!font) return false;
  font_ = std::move(font);
  // A created font has no file behind it, so "Save" must ask for one.
  savePath.clear();
  saveFormat = 0;
  view.cursorX = view.cursorY = 0;
  return true;
}

bool GlyphApp::LoadFile(const std::string &path) {
  std::unique_ptr<FONT_CONTEXT> font = ReadFontFile(path);
  if (!font) return false;
  font_ = std::move(font);
  // "Save" writes back in the format the file was read in; no writer makes BDF.
  std::string ext = GLYPH_Extension(path);
  // "a.c" gives savePath "a.c" with format 0, "a.xbf" gives format 2, and "a.bdf" gives an empty
  // path, so "Save" asks.
  savePath = ext == ".bdf" ? "" : path;
  saveFormat = ext == ".xbf" ? 2 : 0;
  view.cursorX = view.cursorY = 0;
  return true;
}

bool GlyphApp::EnableRange(unsigned first, unsigned last, bool on) {
  if (!font_) {
    ReportError("No font data");
    return false;
  }
  // An 8-bit font has codes up to 0xFF only.
  unsigned end = unsigned(16 * font_->numBlocks - 1);
  if (last > end) last = end;
  if (first <= last) FONT_EnableRange(font_.get(), first, last, on);
  char line[80];
  std::snprintf(line, sizeof line,
                on ? "* Range enabled:        %04X - %04X" : "* Range disabled:       %04X - %04X",
                first, last);
  FONT_AddLogLine(font_.get(), line);
  return true;
}

bool GlyphApp::Edit(int op, int count) {
  if (!font_) {
    ReportError("No font data");
    return false;
  }
  FONT_ShowStatus("Executing command...");
  // Stops at the first failing repetition; the repetitions already done stay applied.
  for (int i = 0; i < count; ++i)
    if (!FONT_Edit(font_.get(), op)) return false;
  FONT_ShowStatus("Ready");
  return true;
}

// Selects `code` as the current character; false after a message when the font has no
// such code.
static bool Select(FONT_CONTEXT *font, unsigned code) {
  if (code >= unsigned(16 * font->numBlocks)) {
    FONT_ShowError("The character code is not part of the font");
    return false;
  }
  FONT_SetCurrentChar(font, code);
  return true;
}

bool GlyphApp::EditChar(unsigned code, int op, int count) {
  if (!font_) {
    ReportError("No font data");
    return false;
  }
  // The short-circuit runs Edit only after the selection succeeded; the character stays selected
  // even if Edit fails.
  return Select(font_.get(), code) && Edit(op, count);
}

bool GlyphApp::SetPixel(unsigned code, int x, int y, int value) {
  if (!font_) {
    ReportError("No font data");
    return false;
  }
  if (!Select(font_.get(), code)) return false;
  if (!FONT_PixelKey(font_.get(), FONT_PIXEL_SET, x, y, value)) {
    ReportError("The pixel or its value lies outside the character or the font type");
    return false;
  }
  return true;
}

bool GlyphApp::ToggleChar(unsigned code) {
  if (!font_) {
    ReportError("No font data");
    return false;
  }
  if (!Select(font_.get(), code)) return false;
  FONT_ToggleChar(font_.get());
  return true;
}

bool GlyphApp::Merge(const std::string &path) {
  if (!font_) {
    ReportError("No font data");
    return false;
  }
  std::string ext = GLYPH_Extension(path);
  if (ext != ".xbf" && ext != ".c" && ext != ".bdf") {
    ReportError("File extension must be 'XBF' or 'C'");
    return false;
  }
  // The merge command names one message for any file it cannot read.
  FONT_SetErrorHook(CaptureHook);
  std::unique_ptr<FONT_CONTEXT> source = ReadFontFile(path);
  FONT_SetErrorHook(ErrorHook);
  if (!source) {
    ReportError("Error reading 'C' file");
    return false;
  }
  return FONT_Merge(font_.get(), source.get());
}

bool GlyphApp::ReadPattern(const std::string &path) {
  if (!font_) {
    ReportError("No font data");
    return false;
  }
  return FONT_ReadPatternFile(font_.get(), path);
}

bool GlyphApp::SavePattern(const std::string &path) {
  if (!font_) {
    ReportError("No font data");
    return false;
  }
  // FONT_PrepareSave runs before the pattern file is written, just as a font save needs it.
  FONT_PrepareSave(font_.get());
  return FONT_SavePatternFile(font_.get(), path);
}

bool GlyphApp::SaveAs(const std::string &path, int format) {
  if (!font_) {
    ReportError("No font data");
    return false;
  }
  FONT_SAVE_SETTINGS s;
  // The settings are copied fresh on each call, so option changes apply to the next save without
  // ApplySettings.
  s.v350Compatibility = settings_.v350Compatibility;
  s.magX = settings_.magX;
  s.magY = settings_.magY;
  s.suppressLogging = settings_.suppressLogging;
  if (!FONT_SaveFont(font_.get(), path, format, s, FONT_GetDefaultStamps())) return false;
  // The save target is updated only after a successful write, so a later "Save" repeats this path
  // and format.
  savePath = path;
  saveFormat = format;
  // With factors 1 and 1 the sum is 2 and no note appears; with 2 and 1 the note is shown.
  if (s.magX + s.magY > 2) {
    char text[160];
    std::snprintf(
        text, sizeof text,
        "The font file has been saved with\nthe following magnification factors:\n\nX: %d\nY: %d",
        s.magX, s.magY);
    ReportInfo(text);
  }
  return true;
}

static bool InRange(int id, int first, int last) { return id >= first && id <= last; }

// The Edit menu's operation of a command id, or -1.
static int EditOpOf(int id) {
  // The offset from the first id of a group is added to the first operation of that group, so the
  // FONT_EDIT_ values are taken to run in menu order: 542 gives FONT_EDIT_INSERT_RIGHT + 2.
  if (InRange(id, 540, 543)) return FONT_EDIT_INSERT_RIGHT + id - 540;
  if (InRange(id, 560, 563)) return FONT_EDIT_DELETE_RIGHT + id - 560;
  if (InRange(id, 580, 583)) return FONT_EDIT_SHIFT_RIGHT + id - 580;
  if (InRange(id, 600, 603)) return FONT_EDIT_MOVE_RIGHT + id - 600;
  if (id == 620 || id == 621) return FONT_EDIT_DIST_INCREASE + id - 620;
  if (InRange(id, 640, 643)) return FONT_EDIT_HEIGHT_INSERT_TOP + id - 640;
  return -1;
}

bool GlyphApp::Exec(int id) {
  // Dialog ids and disabled ids are refused first. GLYPH_IsEnabled returns false without a font
  // for the Edit menu ids and the pixel ids 680-715, so their branches below always have a font.
  if (GLYPH_NeedsDialog(id) || !GLYPH_IsEnabled(id, font_.get(), view)) return false;
  // Without a known file, "Save" returns false without a message; the caller then has to ask for a
  // path.
  if (id == GLYPH_CMD_SAVE) return !savePath.empty() && SaveAs(savePath, saveFormat);
  if (id == GLYPH_CMD_EXIT) {
    exitRequested = true;
    return true;
  }
  if (id == GLYPH_CMD_ALL_CHARS) {
    view.allChars = !view.allChars;
    return true;
  }
  FONT_CONTEXT *font = font_.get();
  bool ok = true;
  if (int op = EditOpOf(id); op >= 0) {
    ok = Edit(op, 1);
  } else if (id == GLYPH_CMD_TOGGLE_CHAR) {
    FONT_ToggleChar(font);
  } else if (id == GLYPH_CMD_DISABLE_ALL) {
    FONT_DisableAll(font);
  } else if (InRange(id, 680, 715)) {
    // The cursor is clamped first because it may lie outside a current character that is smaller
    // than the one it was placed in.
    GLYPH_ClampCursor(font, &view);
    int key = id == 680   ? FONT_PIXEL_INCREASE
              : id == 681 ? FONT_PIXEL_DECREASE
              : id == 682 ? FONT_PIXEL_INVERT
                          : FONT_PIXEL_SET;
    // 705 sets the pixel to 5; the increase, decrease and invert keys pass 0.
    ok = FONT_PixelKey(font, key, view.cursorX, view.cursorY, id >= 700 ? id - 700 : 0);
  } else {
    return false;
  }
  // The cursor is clamped again after the command, because edits such as deleting a column can
  // shrink the character.
  GLYPH_ClampCursor(font, &view);
  return ok;
}
