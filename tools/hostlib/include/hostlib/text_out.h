// Buffered text output for the generated source files.
//
// The writers put their own "\r\n" line ends into the text; this class only buffers, so
// many small pieces cost one write call per buffer. Errors are sticky: after a failed
// write every call is a no-op and Ok() stays false.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

#include "hostlib/atomic_file.h"

namespace hostlib {

class TextOut {
 public:
  // Writes to `file`, which must stay open while this object is used.
  explicit TextOut(AtomicFile &file) : file_(&file) {}
  // Collects the text in memory (tests, clipboard); String() returns it.
  TextOut() = default;
  ~TextOut() { Flush(); }
  TextOut(const TextOut &) = delete;
  TextOut &operator=(const TextOut &) = delete;

  void Put(const char *text);
  void Put(const std::string &text) { Write(text.data(), text.size()); }
  void Write(const char *data, size_t size);
  void Printf(const char *format, ...) __attribute__((format(printf, 2, 3)));
  void VPrintf(const char *format, va_list args);
  // Hands the buffer to the file. Returns Ok().
  bool Flush();
  bool Ok() const { return ok_; }
  const std::string &String() const { return memory_; }

 private:
  static constexpr size_t kBufferSize = 64 * 1024;
  AtomicFile *file_ = nullptr;
  std::string memory_;
  char buffer_[kBufferSize];
  size_t used_ = 0;
  bool ok_ = true;
};

}  // namespace hostlib
