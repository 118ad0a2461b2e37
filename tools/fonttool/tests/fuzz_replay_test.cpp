// The saved inputs of the XBF and command-line fuzzers go through the fuzzers' own
// entries: none may crash, leak or break the checks there (the sanitizer build runs this
// too). Each test runs in a process of its own, so the entries' private folders and
// working directory stay apart.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int FuzzXbfOne(const uint8_t *pData, size_t NumBytes);
int FuzzGlyphCmdlineOne(const uint8_t *pData, size_t NumBytes);

namespace {

std::vector<std::string> Inputs(const std::string &name) {
  std::vector<std::string> files;
  const std::string dir = std::string(REGRESSIONS_DIR) + "/" + name;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.') files.push_back(dir + "/" + e->d_name);
    closedir(d);
  }
  std::sort(files.begin(), files.end());
  return files;
}

void Replay(const std::string &name, int (*entry)(const uint8_t *, size_t)) {
  const std::vector<std::string> files = Inputs(name);
  ASSERT_FALSE(files.empty()) << "no saved inputs in " << name;
  for (const std::string &path : files) {
    SCOPED_TRACE(path);
    std::ifstream f(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    entry(reinterpret_cast<const uint8_t *>(data.data()), data.size());
  }
}

TEST(GlyphmoldFuzzReplay, XbfFiles) { Replay("xbf", FuzzXbfOne); }
TEST(GlyphmoldFuzzReplay, CommandLines) { Replay("glyph_cmdline", FuzzGlyphCmdlineOne); }

}  // namespace
