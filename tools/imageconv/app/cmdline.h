// The command line and batch driver: the queue of commands, their parameters read into
// typed requests (command_requests.h) and run through the typed commands (commands.h), and
// the one reporting path of the program (log file, console, message boxes).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "command_table.h"

class PixmoldHost;

// True when the arguments hold an `exit` command: such a run never needs a window (or a
// display), so the program can decide before creating one.
bool CMDLINE_HasExit(int argc, const char *const *argv);

// One run of a command line. While it lives, the errors of the image core come to it (it
// binds the report hooks in Start, and unbinds them when it goes, unless a later batch has
// taken them over); after the queue has run they still reach the window as message boxes.
class PixmoldBatch {
 public:
  // Errors go to the log `sLogName` (created on the first error); `sCaption` titles the
  // message boxes.
  PixmoldBatch(PixmoldHost &host, const char *sCaption, const char *sLogName);
  ~PixmoldBatch();
  PixmoldBatch(const PixmoldBatch &) = delete;
  PixmoldBatch &operator=(const PixmoldBatch &) = delete;

  // Start-up, once per batch: parses the arguments (argv[0] is the program), loads the
  // image file, and runs the queued commands in batch mode. Returns the exit code so far.
  int Start(int argc, const char *const *argv);
  // True when `exit` was queued: the program ends after the queue without showing a window.
  bool ExitRequested() const { return exitRequested_; }
  int ExitCode() const { return exitCode_; }
  // True while the queue runs.
  bool IsBatch() const { return batch_; }

 private:
  enum ShowState { SHOW_PENDING, SHOW_SHOWN, SHOW_SUPPRESSED };
  struct Queued {
    int Id;
    std::string Param;
  };

  static void OnError(int code, const char *text);
  static void OnDetail(const char *text);
  void Report(const char *text, const char *caption, int code);
  void AppendToLog(const char *text);
  void ShowHelp();
  void Show();
  // Reads the arguments into the queue; false after reporting a bad command line.
  bool Parse(int argc, const char *const *argv, std::string &fileName);
  bool Enqueue(const CMDLINE_ENTRY &e, const char *param, bool &overflow);

  PixmoldHost &host_;
  std::string caption_;
  std::string logName_;
  std::FILE *log_ = nullptr;
  bool logBroken_ = false;
  bool batch_ = false;
  bool exitRequested_ = false;
  int exitCode_ = 0;
  ShowState show_ = SHOW_PENDING;
  std::vector<Queued> queue_;
};
