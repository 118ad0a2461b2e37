// Output channel shared by the text writers: buffered text with a column count, and the
// wrapping writer that keeps generated C lines within 254 columns.
#pragma once

#include <cstddef>
#include <cstring>

#include "hostlib/text_out.h"

class OutChannel {
 public:
  static constexpr int kMaxColumn = 254;
  static constexpr int kIndent = 8;

  explicit OutChannel(hostlib::TextOut &out) : out_(out) {}

  // Text that is not subject to wrapping (line ends, fixed blocks). The column is not
  // tracked: callers that continue with items first call ResetColumn().
  void Raw(const char *text) { out_.Write(text, std::strlen(text)); }
  void Raw(const char *text, size_t size) { out_.Write(text, size); }
  void Printf(const char *format, ...) __attribute__((format(printf, 2, 3)));

  // Starts a fresh line: the next item is written at column 0.
  void ResetColumn() { column_ = 0; }
  // One item of a wrapped line: when column + size would exceed 254, "\r\n" and eight
  // spaces are written first and the column becomes 8.
  void Item(const char *text, size_t size) {
    if (column_ + int(size) > kMaxColumn) {
      out_.Write("\r\n        ", 10);
      column_ = kIndent;
    }
    out_.Write(text, size);
    column_ += int(size);
  }
  void Item(const char *text) { Item(text, std::strlen(text)); }
  void ItemPrintf(const char *format, ...) __attribute__((format(printf, 2, 3)));

  int Column() const { return column_; }
  bool Ok() const { return out_.Ok(); }
  bool Flush() { return out_.Flush(); }

 private:
  hostlib::TextOut &out_;
  int column_ = 0;
};

