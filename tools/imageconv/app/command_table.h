// The command table of the command line: names in lookup order, their menu command ids and
// the help text. Plain data with no state, shared by the batch driver and the menu's
// "Command line options" item.
#pragma once

#include <cstddef>
#include <string>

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
