// The font tool's command line: the command table, the argument readers and the start-up
// processing of the arguments.
#pragma once

#include <string>

#include "glyph_app.h"

// Exit codes: 0 success, 1 an error was reported, 2 the command line itself was bad
// (unknown command, argument too long, wrong file extension, a second font file).
enum { CMDLINE_EXIT_OK = 0, CMDLINE_EXIT_ERROR = 1, CMDLINE_EXIT_USAGE = 2 };

// Argument readers over the text of one command. Each clears, and on error sets, the
// reader-error flag; errors are reported through the application's error path.
class CmdArgs {
 public:
  CmdArgs(GlyphApp *app, const char *text) : app_(app), p_(text) {}

  bool GetString(std::string *out, size_t size);
  bool GetHexValue(long long *value);
  bool GetDecValue(long long *value);
  bool CheckSeparator(char expected);
  // 1-based position of `word` in `list` (nullptr-terminated), or 0 after "Illegal option".
  int Lookup(const std::string &word, const char *const *list);
  bool Peek(char c) const { return *p_ == c; }
  bool ReaderError() const { return error_; }

 private:
  void Fail(const char *text);
  GlyphApp *app_;
  const char *p_;
  bool error_ = false;
};

extern const char *const CMDLINE_Styles[];
extern const char *const CMDLINE_Types[];
extern const char *const CMDLINE_Encodings[];
extern const char *const CMDLINE_Methods[];
extern const char *const CMDLINE_SaveTypes[];

// "Valid command line options:" and every command with its help text.
std::string CMDLINE_GetHelpText();

// Processes the arguments (argv[0] is the program) and returns the exit code.
int CMDLINE_Run(GlyphApp &app, int argc, char **argv);
