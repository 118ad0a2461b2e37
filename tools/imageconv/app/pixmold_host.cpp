/*
 * Console output of the headless host: a message box's text goes to standard error after the
 * progress line is cleared, and the help goes to standard output with each CR LF pair turned into
 * LF.
 */
#include "pixmold_host.h"

#include <cstdio>

#include "hostlib/progress_line.h"

void HeadlessHost::MessageBox(const char *text, const char *) {
  hostlib::ClearProgressLine();
  std::fprintf(stderr, "%s\n", text);
}

void HeadlessHost::ShowHelp(const std::string &text) {
  std::string plain;
  plain.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    plain += text[i];
  }
  std::fputs("Valid command line options:\n", stdout);
  std::fputs(plain.c_str(), stdout);
  std::fflush(stdout);
}
