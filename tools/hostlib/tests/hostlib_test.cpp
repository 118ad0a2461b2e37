#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "hostlib/atomic_file.h"
#include "hostlib/parallel.h"
#include "hostlib/settings.h"
#include "hostlib/text_out.h"

namespace {

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/hostlibXXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  const std::string &path() const { return path_; }

 private:
  std::string path_;
};

std::string Slurp(const std::string &path) {
  std::string s, e;
  EXPECT_TRUE(hostlib::ReadFile(path, s, e)) << e;
  return s;
}

int CountEntries(const std::string &dir) {
  std::string cmd = "ls -A '" + dir + "' | wc -l";
  FILE *p = popen(cmd.c_str(), "r");
  int n = -1;
  if (p) {
    if (fscanf(p, "%d", &n) != 1) n = -1;
    pclose(p);
  }
  return n;
}

TEST(AtomicFile, AbandonedWriteLeavesOldFileAndNoTemporary) {
  TempDir dir;
  std::string path = dir.path() + "/out.c";
  {
    hostlib::AtomicFile f;
    ASSERT_TRUE(f.Open(path));
    f.Write("old", 3);
    ASSERT_TRUE(f.Commit());
  }
  {
    hostlib::AtomicFile f;
    ASSERT_TRUE(f.Open(path));
    f.Write("new", 3);
    // destroyed without Commit: an error path
  }
  EXPECT_EQ(Slurp(path), "old");
  EXPECT_EQ(CountEntries(dir.path()), 1);
}

TEST(AtomicFile, UnwritableFolderFailsCleanly) {
  hostlib::AtomicFile f;
  EXPECT_FALSE(f.Open("/nonexistent-folder/x.c"));
  EXPECT_FALSE(f.Error().empty());
  EXPECT_FALSE(f.Commit());
}

TEST(TextOut, LargeOutputThroughSmallPiecesIsExact) {
  TempDir dir;
  std::string path = dir.path() + "/big.txt";
  std::string expected;
  hostlib::AtomicFile f;
  ASSERT_TRUE(f.Open(path));
  {
    hostlib::TextOut out(f);
    for (int i = 0; i < 50000; ++i) {
      out.Printf("0x%.4X, ", i & 0xFFFF);
      char buf[16];
      snprintf(buf, sizeof buf, "0x%.4X, ", i & 0xFFFF);
      expected += buf;
    }
    std::string huge(200000, 'z');
    out.Put(huge);
    expected += huge;
    ASSERT_TRUE(out.Flush());
  }
  ASSERT_TRUE(f.Commit());
  EXPECT_EQ(Slurp(path), expected);
}

TEST(Settings, ReadsClampsAndRoundTrips) {
  TempDir dir;
  std::string path = dir.path() + "/sub/Tool.ini";
  setenv("HOSTLIB_TEST_SETTINGS", path.c_str(), 1);
  EXPECT_EQ(hostlib::Settings::PathFor("Tool", "HOSTLIB_TEST_SETTINGS"), path);
  unsetenv("HOSTLIB_TEST_SETTINGS");

  hostlib::Settings s;
  ASSERT_TRUE(s.Load(path));  // missing file: defaults
  EXPECT_EQ(s.GetInt("Options", "MagX", 1, 1, 8), 1);
  s.SetString("Options", "MagX", "99");
  s.SetString("Options", "MagY", "-4");
  s.SetString("Options", "Gamma", "abc");
  s.SetInt("Options", "Hex", 0x10);
  ASSERT_TRUE(s.Save());

  hostlib::Settings t;
  ASSERT_TRUE(t.Load(path));
  EXPECT_EQ(t.GetInt("Options", "MagX", 1, 1, 8), 8);
  EXPECT_EQ(t.GetInt("Options", "MagY", 1, 1, 8), 1);
  EXPECT_EQ(t.GetInt("Options", "Gamma", 7, 0, 10), 7);
  EXPECT_EQ(t.GetInt("Options", "Hex", 0, 0, 100), 16);
  EXPECT_EQ(t.GetString("Other", "Missing", "d"), "d");
}

}  // namespace

// Every part runs once, part 0 on the caller; the limit comes from SetMaxThreads, else from
// BRENLO_THREADS, and never exceeds the machine's cores.
TEST(Parallel, PartsRunOnceWithinTheThreadLimit) {
  unsigned cores = std::thread::hardware_concurrency() ? std::thread::hardware_concurrency() : 1;
  EXPECT_LE(hostlib::MaxThreads(), cores);
  for (unsigned limit : {1u, 0u}) {
    hostlib::SetMaxThreads(limit);
    std::vector<std::atomic<int>> runs(37);
    std::thread::id caller = std::this_thread::get_id(), first;
    hostlib::RunParts(37, [&](unsigned i) {
      if (i == 0) first = std::this_thread::get_id();
      ++runs[i];
    });
    for (auto &r : runs) EXPECT_EQ(r.load(), 1);
    EXPECT_EQ(first, caller);
  }
  setenv("BRENLO_THREADS", "1", 1);
  EXPECT_EQ(hostlib::MaxThreads(), 1u);
  hostlib::SetMaxThreads(cores);
  EXPECT_EQ(hostlib::MaxThreads(), cores);
  setenv("BRENLO_THREADS", "junk", 1);
  hostlib::SetMaxThreads(0);
  EXPECT_EQ(hostlib::MaxThreads(), cores);
  unsetenv("BRENLO_THREADS");
}
