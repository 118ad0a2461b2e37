/*
 * Google Test cases for the host library. They cover atomic replacement and cleanup of output
 * files, buffered text output, INI parsing and settings paths, whole-file reads that refuse other
 * file types, and the parallel part runner. Failed writes come from a forked child with a file
 * size limit, so the test process itself never hits the limit. Several tests change environment
 * variables that the library reads on each call.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>
#include <string>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "hostlib/atomic_file.h"
#include "hostlib/parallel.h"
#include "hostlib/settings.h"
#include "hostlib/text_out.h"
#include "support/test_support.h"

namespace {

using testsupport::TempDir;

using testsupport::ReadFile;

// Counts the folder's entries, hidden ones included, through the shell; returns -1 when the
// command fails. It shows whether a temporary file is left beside the destination.
int CountEntries(const std::string &dir) {
  int status = -1;
  std::string n = testsupport::RunCommand("ls -A '" + dir + "' | wc -l", &status);
  return status == 0 ? std::atoi(n.c_str()) : -1;
}

TEST(AtomicFile, AbandonedWriteLeavesOldFileAndNoTemporary) {
  TempDir dir;
  std::string path = dir.Path() + "/out.c";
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
  EXPECT_EQ(ReadFile(path), "old");
  // One entry means only out.c; a leftover temporary file would make it 2.
  EXPECT_EQ(CountEntries(dir.Path()), 1);
}

TEST(AtomicFile, UnwritableFolderFailsCleanly) {
  hostlib::AtomicFile f;
  EXPECT_FALSE(f.Open("/nonexistent-folder/x.c"));
  EXPECT_FALSE(f.Error().empty());
  // Commit on a writer whose Open failed returns false, because no file is open.
  EXPECT_FALSE(f.Commit());
}

TEST(TextOut, LargeOutputThroughSmallPiecesIsExact) {
  TempDir dir;
  std::string path = dir.Path() + "/big.txt";
  std::string expected;
  hostlib::AtomicFile f;
  ASSERT_TRUE(f.Open(path));
  {
    hostlib::TextOut out(f);
    // 50000 pieces of 8 bytes make 400000 bytes and force several buffer flushes. The 200000-byte
    // string is larger than the buffer, so it is written directly.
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
  EXPECT_EQ(ReadFile(path), expected);
}

TEST(Settings, ReadsClampsAndRoundTrips) {
  TempDir dir;
  std::string path = dir.Path() + "/sub/Tool.ini";
  // The override variable wins over the XDG path; it is unset again so that later code sees the
  // default.
  setenv("HOSTLIB_TEST_SETTINGS", path.c_str(), 1);
  EXPECT_EQ(hostlib::Settings::PathFor("Tool", "HOSTLIB_TEST_SETTINGS"), path);
  unsetenv("HOSTLIB_TEST_SETTINGS");

  hostlib::Settings s;
  ASSERT_TRUE(s.Load(path));  // missing file: defaults
  EXPECT_EQ(s.GetInt("Options", "MagX", 1, 1, 8), 1);
  // The values are stored as strings: "99" clamps to the maximum 8 and "-4" to the minimum 1.
  // "abc" is not a number and gives the default. SetInt writes 16 in decimal.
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

TEST(Settings, CommentsAfterValuesAndSaturatedNumbers) {
  TempDir dir;
  std::string path = dir.Path() + "/Tool.ini";
  // The file has a comment line, comments behind values after a space and after a tab, a path
  // whose ';' and '#' follow no white space, and numbers past the range of long long.
  ASSERT_TRUE(testsupport::WriteFile(path,
                                     "; header comment\n[Options]\nMagX=3 ; 1..4\nMagY=2\t# two\n"
                                     "Path=/a;b#c\nHuge=99999999999999999999999\n"
                                     "Tiny=-99999999999999999999999\n"));
  hostlib::Settings s;
  ASSERT_TRUE(s.Load(path));
  EXPECT_EQ(s.GetInt("Options", "MagX", 1, 1, 4), 3);
  EXPECT_EQ(s.GetInt("Options", "MagY", 1, 1, 4), 2);
  EXPECT_EQ(s.GetString("Options", "Path", ""), "/a;b#c");
  // strtoll saturates, so "Huge" clamps to 8 and "Tiny" to 1 instead of giving the default.
  EXPECT_EQ(s.GetInt("Options", "Huge", 5, 1, 8), 8);
  EXPECT_EQ(s.GetInt("Options", "Tiny", 5, 1, 8), 1);
}

TEST(Settings, XdgFallbacksWhenVariablesAreUnset) {
  std::string saved_config = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
  std::string saved_state = getenv("XDG_STATE_HOME") ? getenv("XDG_STATE_HOME") : "";
  std::string saved_home = getenv("HOME") ? getenv("HOME") : "";
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_STATE_HOME");
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(hostlib::ConfigHome(), "/home/someone/.config");
  EXPECT_EQ(hostlib::StateHome(), "/home/someone/.local/state");
  EXPECT_EQ(hostlib::Settings::PathFor("Tool", nullptr), "/home/someone/.config/Brenlo/Tool.ini");
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  setenv("XDG_STATE_HOME", "", 1);  // empty counts as unset
  EXPECT_EQ(hostlib::ConfigHome(), "/cfg");
  EXPECT_EQ(hostlib::StateHome(), "/home/someone/.local/state");
  // An empty saved value is restored as unset, so a variable that was set but empty comes back
  // unset.
  auto restore = [](const char *name, const std::string &value) {
    if (value.empty())
      unsetenv(name);
    else
      setenv(name, value.c_str(), 1);
  };
  restore("XDG_CONFIG_HOME", saved_config);
  restore("XDG_STATE_HOME", saved_state);
  restore("HOME", saved_home);
}

// Runs `body` in a child process whose files may grow to `limit` bytes, so a write
// fails part-way like on a full disk; returns the child's exit code.
template <typename Body>
int WithFileSizeLimit(rlim_t limit, Body body) {
  pid_t pid = fork();
  if (pid == 0) {
    // SIGXFSZ is ignored so that crossing the limit makes the write return an error instead of
    // killing the child; a child that dies by a signal reports 100.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit rl = {limit, limit};
    setrlimit(RLIMIT_FSIZE, &rl);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(AtomicFile, FailedWriteMakesCommitFailAndKeepsOldFile) {
  TempDir dir;
  std::string path = dir.Path() + "/out.c";
  {
    hostlib::AtomicFile f;
    ASSERT_TRUE(f.Open(path));
    f.Write("old", 3);
    ASSERT_TRUE(f.Commit());
  }
  // 1: TextOut did not notice; 2: error not sticky; 3: Commit succeeded.
  int rc = WithFileSizeLimit(100000, [&] {
    hostlib::AtomicFile f;
    if (!f.Open(path)) return 4;
    hostlib::TextOut out(f);
    std::string block(4096, 'x');
    // 100 blocks of 4096 bytes, 409600 in all, pass the 100000-byte limit, so a buffer flush fails
    // part-way and the later Flush reports it.
    for (int i = 0; i < 100; ++i) out.Put(block);
    if (out.Flush()) return 1;
    out.Put("more");
    if (out.Ok() || out.Flush()) return 2;
    if (f.Commit()) return 3;
    return f.Error().empty() ? 5 : 0;
  });
  EXPECT_EQ(rc, 0);
  // The old contents survive the failed run, and the failed temporary is gone.
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(CountEntries(dir.Path()), 1);
}

TEST(AtomicFile, AbortDropsTheTemporaryAndCommitThenFails) {
  TempDir dir;
  std::string path = dir.Path() + "/out.c";
  hostlib::AtomicFile f;
  ASSERT_TRUE(f.Open(path));
  f.Write("abc", 3);
  f.Abort();
  // Abort alone removed the temporary; out.c was never created.
  EXPECT_EQ(CountEntries(dir.Path()), 0);
  EXPECT_FALSE(f.Commit());
  EXPECT_FALSE(hostlib::FileExists(path));
}

TEST(ReadFile, RefusesFilesOverTheLimitAndMissingFiles) {
  TempDir dir;
  std::string path = dir.Path() + "/data.bin";
  {
    hostlib::AtomicFile f;
    ASSERT_TRUE(f.Open(path));
    f.Write("0123456789", 10);
    ASSERT_TRUE(f.Commit());
  }
  std::string s, e;
  // The limit is inclusive: 10 bytes read with a maximum of 10 and fail with 9.
  EXPECT_TRUE(hostlib::ReadFile(path, s, e, 10));
  EXPECT_EQ(s, "0123456789");
  EXPECT_FALSE(hostlib::ReadFile(path, s, e, 9));
  EXPECT_FALSE(e.empty());
  e.clear();
  EXPECT_FALSE(hostlib::ReadFile(dir.Path() + "/missing", s, e));
  EXPECT_FALSE(e.empty());
}

// A named pipe without a writer would block an open for reading forever; a folder reads as
// an error only on some systems. Both are refused by their type, before a byte is read.
TEST(ReadFile, RefusesWhatIsNotARegularFileWithoutBlocking) {
  TempDir dir;
  std::string fifo = dir.Path() + "/pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    hostlib::ReadStatus status;
  } cases[] = {{fifo, hostlib::ReadStatus::kNotRegular},
               {dir.Path(), hostlib::ReadStatus::kNotRegular},
               {dir.Path() + "/missing", hostlib::ReadStatus::kNotFound},
               {dir.Path() + "/missing/x", hostlib::ReadStatus::kNotFound}};
  for (const Case &c : cases) {
    // The buffer starts non-empty to check that each failure clears the output.
    std::vector<uint8_t> bytes{1, 2};
    std::string e;
    EXPECT_EQ(hostlib::ReadWholeFile(c.path, bytes, 100, &e), c.status) << c.path;
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(e.empty());
  }
  std::string s, e;
  EXPECT_FALSE(hostlib::ReadFile(fifo, s, e));
  EXPECT_EQ(e, fifo + ": not a regular file");
}

}  // namespace

// Every part runs once, part 0 on the caller; the limit comes from SetMaxThreads, else from
// BRENLO_THREADS, and never exceeds the machine's cores.
TEST(Parallel, PartsRunOnceWithinTheThreadLimit) {
  unsigned cores = std::thread::hardware_concurrency() ? std::thread::hardware_concurrency() : 1;
  EXPECT_LE(hostlib::MaxThreads(), cores);
  // Limit 1 runs every part on the caller, while 0 restores the default and uses helper threads;
  // in both cases each of the 37 parts must run once.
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
  // After the loop the set limit is 0, so BRENLO_THREADS decides. A set limit then takes
  // precedence over the variable, and "junk" parses below 1 and leaves the core count.
  setenv("BRENLO_THREADS", "1", 1);
  EXPECT_EQ(hostlib::MaxThreads(), 1u);
  hostlib::SetMaxThreads(cores);
  EXPECT_EQ(hostlib::MaxThreads(), cores);
  setenv("BRENLO_THREADS", "junk", 1);
  hostlib::SetMaxThreads(0);
  EXPECT_EQ(hostlib::MaxThreads(), cores);
  unsetenv("BRENLO_THREADS");
}
