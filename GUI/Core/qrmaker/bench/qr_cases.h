// The three symbols the QR benchmarks encode: versions 1-M, 10-M and 40-L, filled with 8-bit
// text. The 1-M text is lower case: libqrencode would put upper case letters into an
// alphanumeric segment and so make another symbol.
#pragma once

#include <string>

#include "GUI_QR_Private.h"

struct QrBenchCase {
  const char *pName;
  int Version;
  int Level;
  std::string Text;
};

inline std::string QrBenchRepeat(const char *p, size_t Len) {
  std::string s;
  while (s.size() < Len) s += p;
  s.resize(Len);
  return s;
}

// i = 0, 1, 2.
inline const QrBenchCase &QrBenchGetCase(int i) {
  static const QrBenchCase aCase[3] = {
    {"1-M", 1, QR_LEVEL_M, "hello world"},
    {"10-M", 10, QR_LEVEL_M, QrBenchRepeat("the quick brown fox jumps over the lazy dog; ", 200)},
    {"40-L", 40, QR_LEVEL_L, QrBenchRepeat("Lorem ipsum dolor sit amet, consectetur adipiscing elit. ", 2900)},
  };
  return aCase[i];
}
