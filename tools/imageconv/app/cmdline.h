// The command line and batch driver: the command table, the queue of menu command ids,
// the parameter readers the command handlers use in batch mode, error reporting to the
// log file, and the help text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PixmoldHost;

enum CMDLINE_ACTION {
  CMDLINE_QUEUE,  // queued and run as its menu command id
  CMDLINE_HIDE,   // hides the window at parse time
  CMDLINE_HELP,   // shows the help at parse time
};

struct CMDLINE_ENTRY {
  const char *sName;
  int Id;
  CMDLINE_ACTION Action;
  const char *sHelp;  // nullptr: the save help text
};

constexpr int CMDLINE_MAX_COMMANDS = 20;
constexpr size_t CMDLINE_MAX_PARAM = 499;

// The table in lookup order; *pNum receives the number of entries.
const CMDLINE_ENTRY *CMDLINE_GetTable(int *pNum);
// The first entry whose name starts `sArg` (without its "-" or "/"), case-sensitive;
// *psParam receives the rest of sArg. nullptr when none matches.
const CMDLINE_ENTRY *CMDLINE_Lookup(const char *sArg, const char **psParam);
// The help window's text: one line "-" + name + help + "\r\n" per entry.
std::string CMDLINE_GetHelpText();

// Start-up: parses the arguments (argv[0] is the program), loads the image file, and
// runs the queued commands in batch mode. Errors go to the log `sLogName` (created on
// the first error) as the batch rules say. Returns the exit code so far.
int CMDLINE_Start(int argc, const char *const *argv, PixmoldHost &host, const char *sCaption,
                  const char *sLogName);
// True when the arguments hold an `exit` command: such a run never needs a window (or a
// display), so the program can decide before creating one.
bool CMDLINE_HasExit(int argc, const char *const *argv);
// True when `exit` was queued: the program ends after the queue without showing a window.
bool CMDLINE_ExitRequested();
int CMDLINE_GetExitCode();
bool CMDLINE_IsBatch();
// Closes the log and forgets the state (tests run several command lines in one process).
void CMDLINE_Shutdown();

/*---- Parameter readers: all read from the parameter text of the running command ----*/

// The next character, 0 at the end of the text.
int CMDLINE_GetNextChar();
int CMDLINE_PeekChar();
// Decimal value of the characters "0123456789-,%" up to the next ",", "-" or "%".
// Reports code 23 (other character) or 24 (no digit) and returns false. Values beyond
// the int range are clamped, so range checks reject them.
bool CMDLINE_GetDecValue(int *pValue);
// Hex value of "0123456789abcdefABCDEF-," up to the next "-" or ","; a leading "-"
// negates. Reports code 3 (other character) or 4 (no digit) and returns false. Clamped
// to +/- 2^40.
bool CMDLINE_GetHexValue(int64_t *pValue);
// Text up to the next "," or the end. Reports code 5 (more than MaxLen characters) or
// code 6 (empty) and returns false.
bool CMDLINE_GetString(std::string &s, size_t MaxLen);
