/*
 * Buffers text for an AtomicFile in a fixed 64 KiB array, or keeps it in a string when no file was
 * given. The first failed write clears ok_, and every later call then does nothing.
 */
#include "hostlib/text_out.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace hostlib {

void TextOut::Put(const char *text) { Write(text, std::strlen(text)); }

void TextOut::Write(const char *data, size_t size) {
  if (!ok_) return;
  if (!file_) {
    memory_.append(data, size);
    return;
  }
  // A piece that would overflow the buffer flushes it first; a piece of 64 KiB or more then goes
  // straight to the file instead of being copied.
  if (used_ + size > kBufferSize) {
    Flush();
    if (size >= kBufferSize) {
      ok_ = file_->Write(data, size);
      return;
    }
  }
  std::memcpy(buffer_ + used_, data, size);
  used_ += size;
}

void TextOut::Printf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  VPrintf(format, args);
  va_end(args);
}

void TextOut::VPrintf(const char *format, va_list args) {
  char small[512];
  va_list copy;
  va_copy(copy, args);
  // The first try formats into a 512-byte stack buffer. Only a longer result is formatted a second
  // time, into a heap buffer of the reported length. That is why args is copied: it is used twice.
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) {
    ok_ = false;
    return;
  }
  if (size_t(n) < sizeof small) {
    Write(small, size_t(n));
    return;
  }
  std::vector<char> big(size_t(n) + 1);
  std::vsnprintf(big.data(), big.size(), format, args);
  Write(big.data(), size_t(n));
}

bool TextOut::Flush() {
  if (file_ && ok_ && used_) ok_ = file_->Write(buffer_, used_);
  used_ = 0;
  return ok_;
}

}  // namespace hostlib
