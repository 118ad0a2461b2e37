// The font tool's application state and its commands, shared by the command line and the
// window's menu. No user-interface code here: the platform (console or window) plugs in
// through GlyphPlatform.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "font.h"
#include "font_edit.h"
#include "font_formats.h"
#include "glyph_commands.h"
#include "glyph_settings.h"

class GlyphPlatform {
 public:
  virtual ~GlyphPlatform() = default;
  // Console output: `error` texts go to standard error, others (help) to standard output.
  virtual void Console(const std::string &text, bool error) = 0;
  // A warning box in interactive use.
  virtual void MessageBox(const std::string &text) = 0;
  // An information box (the magnification note after a save).
  virtual void Info(const std::string &text) = 0;
  virtual void Status(const std::string &text) { (void)text; }
  // True when the platform has a window to ask questions in.
  virtual bool CanAsk() const { return false; }
  // The type question for an XBF without a marker; -1 for cancel.
  virtual int AskXbfType(int preset) {
    (void)preset;
    return -1;
  }
};

class GlyphApp {
 public:
  explicit GlyphApp(GlyphPlatform *platform);
  ~GlyphApp();
  GlyphApp(const GlyphApp &) = delete;
  GlyphApp &operator=(const GlyphApp &) = delete;

  // ---- state ----
  GLYPH_SETTINGS &Settings() { return settings_; }
  void ApplySettings();  // after a change of Settings()
  FONT_CONTEXT *Font() { return font_.get(); }
  void SetFont(std::unique_ptr<FONT_CONTEXT> font) { font_ = std::move(font); }

  bool commandLineMode = false;
  bool messagesSuppressed = false;
  bool exitRequested = false;
  bool failed = false;   // an error was reported in this run
  bool stopped = false;  // the command line stops (error reported in command-line mode)

  // ---- error path ----
  void ReportError(const std::string &text);
  void ReportInfo(const std::string &text);
  void Print(const std::string &text) { platform_->Console(text, false); }
  void PrintError(const std::string &text) {
    failed = true;
    platform_->Console(text, true);
  }
  std::string LogPath() const;
  static const char *ErrorFileName() { return "Glyphmold.err"; }

  // ---- commands (each reports its own errors; returns success) ----
  // From the installed family of `logFont`, or from face `faceIndex` of `file` when given.
  bool Create(const FONT_LOGFONT &logFont, int type, int encoding, int method,
              const std::string &file = std::string(), int faceIndex = 0);
  bool LoadFile(const std::string &path);  // .xbf (.c when its reader lands)
  bool EnableRange(unsigned first, unsigned last, bool on);
  // One operation of the Edit menu (FONT_EDIT_...) `count` times on the current character.
  bool Edit(int op, int count);
  // The same on character `code` (which becomes the current character).
  bool EditChar(unsigned code, int op, int count);
  // A key of the character view on pixel (x, y) of `code`: the value set, with its log
  // line; framed fonts recompute the frame.
  bool SetPixel(unsigned code, int x, int y, int value);
  bool ToggleChar(unsigned code);
  bool Merge(const std::string &path);
  bool ReadPattern(const std::string &path);
  bool SavePattern(const std::string &path);
  bool SaveAs(const std::string &path, int format);

  // ---- the menu's commands by id ----
  // Runs a command that needs no further values (the Edit menu, the pixel keys, toggling,
  // "All Characters", "Save" with a known file). Returns false when it failed or when the
  // id needs values first (GLYPH_NeedsDialog, or "Save" without a file to save to).
  bool Exec(int id);
  GLYPH_VIEW_STATE view;
  // The file "Save" writes to and its format (0 C, 1 SIF, 2 XBF); empty when "Save" has to
  // ask (a new font, or a BDF file, which no writer produces).
  std::string savePath;
  int saveFormat = 0;

 private:
  std::unique_ptr<FONT_CONTEXT> ReadFontFile(const std::string &path);
  FONT_XBF_READ_OPTIONS XbfOptions();
  friend int StoredTypeHook(int preset);

  GlyphPlatform *platform_;
  GLYPH_SETTINGS settings_;
  std::unique_ptr<FONT_CONTEXT> font_;
  std::FILE *errorFile_ = nullptr;
  bool reporting_ = false;
};

// Lower-case extension of a file name including the dot ("" when none).
std::string GLYPH_Extension(const std::string &path);
