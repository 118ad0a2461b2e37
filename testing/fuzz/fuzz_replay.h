// Replays the saved inputs of a fuzz target (its seeds and every finding kept as a
// regression file) through the target's own entry inside an ordinary test, so CI checks
// them in the default and sanitizer builds.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace fuzzreplay {

// The files directly inside `dir`, sorted by name.
inline std::vector<std::string> SavedInputs(const std::string &dir) {
  std::vector<std::string> files;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.') files.push_back(dir + "/" + e->d_name);
    closedir(d);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Feeds every saved input of `dir` to `entry`; the folder must not be empty.
inline void Replay(const std::string &dir, int (*entry)(const uint8_t *, size_t)) {
  const std::vector<std::string> files = SavedInputs(dir);
  ASSERT_FALSE(files.empty()) << "no saved inputs in " << dir;
  for (const std::string &path : files) {
    SCOPED_TRACE(path);
    const std::string data = testsupport::ReadFile(path);
    entry(reinterpret_cast<const uint8_t *>(data.data()), data.size());
  }
}

}  // namespace fuzzreplay
