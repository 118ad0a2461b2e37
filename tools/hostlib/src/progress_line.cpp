/*
 * Draws one status line on a terminal with carriage return and erase-to-end-of-line. The line
 * appears only after a delay and is redrawn at most once per interval. A file-wide pointer
 * remembers which line is drawn, so ClearProgressLine can erase it.
 */
#include "hostlib/progress_line.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace hostlib {

namespace {
ProgressLine *s_active = nullptr;  // the line on the terminal now
}

void ClearProgressLine() {
  if (s_active) s_active->Clear();
}

bool IsTerminal(std::FILE *stream) {
  const char *term = std::getenv("TERM");
  // A TERM of "dumb" counts as no terminal, since it cannot erase the line.
  return stream && isatty(fileno(stream)) && !(term && std::strcmp(term, "dumb") == 0);
}

ProgressLine::ProgressLine(std::FILE *out, bool enabled, Clock::duration delay,
                           Clock::duration interval)
    : out_(out), enabled_(enabled && out), delay_(delay), interval_(interval) {}

ProgressLine::~ProgressLine() { Clear(); }

void ProgressLine::Show(const char *text) {
  if (enabled_) Show(text, Clock::now());
}

void ProgressLine::Show(const char *text, Clock::time_point now) {
  if (!enabled_ || !text) return;
  if (!started_) {
    started_ = true;
    start_ = now;
  }
  // With a 500 ms delay and a 100 ms interval, calls at 0, 600 and 650 ms draw only at 600 ms.
  if (now - start_ < delay_ || (shown_ && now - last_ < interval_)) return;
  std::string line(text, strnlen(text, 79));
  for (char &ch : line)
    if (ch == '\r' || ch == '\n' || ch == '\t') ch = ' ';
  std::fprintf(out_, "\r%s\033[K", line.c_str());
  std::fflush(out_);
  shown_ = true;
  last_ = now;
  s_active = this;
}

void ProgressLine::Clear() {
  if (shown_) {
    std::fputs("\r\033[K", out_);
    std::fflush(out_);
  }
  shown_ = started_ = false;
  if (s_active == this) s_active = nullptr;
}

}  // namespace hostlib
