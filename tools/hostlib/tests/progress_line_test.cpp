// The progress line: silent for short work and when disabled, redraws at most every
// interval, one line cut to the width, erased by Clear.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "hostlib/progress_line.h"

namespace {

using hostlib::ProgressLine;
using ms = std::chrono::milliseconds;

std::string Written(std::FILE *f) {
  std::fflush(f);
  long n = std::ftell(f);
  std::string s(size_t(n), '\0');
  std::rewind(f);
  EXPECT_EQ(std::fread(&s[0], 1, s.size(), f), s.size());
  return s;
}

TEST(ProgressLine, DelayIntervalAndClear) {
  std::FILE *f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(hostlib::IsTerminal(f));
  const ProgressLine::Clock::time_point t0{};
  {
    ProgressLine line(f, true, ms(500), ms(100));
    line.Show("row 1/9", t0);             // too early
    line.Show("row 2/9", t0 + ms(600));   // shown
    line.Show("row 3/9", t0 + ms(650));   // too soon after
    line.Show("row\t4\n", t0 + ms(700));  // shown, one line
    line.Clear();
    line.Show("again", t0 + ms(800));  // the delay starts over
    line.Show(std::string(100, 'x').c_str(), t0 + ms(1300));
  }  // the destructor clears
  EXPECT_EQ(Written(f),
            "\rrow 2/9\033[K\rrow 4 \033[K\r\033[K\r" + std::string(79, 'x') + "\033[K\r\033[K");
  std::fclose(f);

  f = std::tmpfile();
  {
    ProgressLine quiet(f, false, ms(0), ms(0));
    quiet.Show("never", t0 + ms(5000));
    quiet.Clear();
  }
  EXPECT_EQ(Written(f), "");
  std::fclose(f);
}

}  // namespace
