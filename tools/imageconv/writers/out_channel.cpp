/*
 * Formatted output for OutChannel: Printf goes to the TextOut without wrapping, while ItemPrintf
 * becomes one wrapped item.
 */
#include "out_channel.h"

#include <cstdarg>
#include <cstdio>

void OutChannel::Printf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  out_.VPrintf(format, args);
  va_end(args);
}

void OutChannel::ItemPrintf(const char *format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return;
  // vsnprintf returns the untruncated length, so longer text is cut to the 511 characters it
  // actually stored.
  if (size_t(n) >= sizeof buffer) n = int(sizeof buffer) - 1;
  Item(buffer, size_t(n));
}
