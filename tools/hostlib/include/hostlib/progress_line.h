// One updating status line on a terminal while long work runs.
//
// Status texts arrive often (a conversion reports every row); the line shows them only
// when standard error is a terminal and the work has lasted a moment, redrawn a few times
// a second, so short runs, pipes and logs stay quiet. Whatever else goes to the terminal
// should call Clear() first, so it starts on a clean line.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace hostlib {

// True when `stream` is a terminal that understands carriage return and erase-line.
bool IsTerminal(std::FILE *stream);

// Clears the line that is shown now, if any (for code that prints without knowing it).
void ClearProgressLine();

class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;

  // `enabled` false makes every call a no-op. `delay`: how long the work must last before
  // the line appears; `interval`: the shortest time between two redraws.
  ProgressLine(std::FILE *out, bool enabled, Clock::duration delay = std::chrono::milliseconds(500),
               Clock::duration interval = std::chrono::milliseconds(100));
  ~ProgressLine();
  ProgressLine(const ProgressLine &) = delete;
  ProgressLine &operator=(const ProgressLine &) = delete;

  // Shows `text` (cut to 79 characters) in place of the previous one when it is time to.
  void Show(const char *text);
  // Same, with the current time given (tests).
  void Show(const char *text, Clock::time_point now);
  // Erases the line if one is shown; the next Show starts the delay again.
  void Clear();

 private:
  std::FILE *out_;
  bool enabled_;
  Clock::duration delay_, interval_;
  bool started_ = false, shown_ = false;
  Clock::time_point start_, last_;
};

}  // namespace hostlib
