// Pieces of the text of generated C files that every writer shares: upper-case hex digits
// and the lines of the comment banner.
#pragma once

#include <cstddef>
#include <string>

namespace hostlib {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes `value` as exactly `digits` upper-case hex digits (the low ones, as "%.*X" prints
// values that fit) to `dst` and returns the end. No terminating zero is written.
inline char *PutHex(char *dst, unsigned value, int digits) {
  for (int i = digits - 1; i >= 0; --i) {
    dst[i] = kHexDigits[value & 0xFu];
    value >>= 4;
  }
  return dst + digits;
}

// The column of the closing '*' of a banner line.
constexpr size_t kBannerColumn = 69;

// A banner line: `text` padded with spaces to kBannerColumn, then "*\r\n". A longer text
// is not cut; the star follows it directly.
inline std::string BannerLine(const std::string &text) {
  std::string line = text;
  if (line.size() < kBannerColumn) line.append(kBannerColumn - line.size(), ' ');
  line += "*\r\n";
  return line;
}

}  // namespace hostlib
