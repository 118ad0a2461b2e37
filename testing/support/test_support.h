// Helpers every host test needs: a private temporary folder, whole-file reading and writing,
// running a shell command, and the base of hook captures. Header-only; add_project_test puts
// testing/ on the include path, so tests say #include "support/test_support.h".
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder of its own (mkdtemp under $TMPDIR or /tmp), so that tests running at the
// same time under ctest -j never share names. Removed with everything in it on
// destruction unless Keep() was called (to look at the files of a failed test).
// Path() is empty when the folder could not be made.
class TempDir {
 public:
  explicit TempDir(const std::string &prefix = "test") {
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    if (mkdtemp(&pattern[0])) path_ = pattern;
  }
  ~TempDir() {
    if (!path_.empty() && !keep_) std::system(("rm -rf '" + path_ + "'").c_str());
  }
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  const std::string &Path() const { return path_; }
  // The path of a name inside the folder.
  std::string File(const std::string &name) const { return path_ + "/" + name; }
  std::string operator/(const std::string &name) const { return File(name); }
  void Keep() { keep_ = true; }

 private:
  std::string path_;
  bool keep_ = false;
};

// The whole file as bytes; empty when it cannot be read (a folder included: the stream opens
// one and then throws on the first read).
inline std::string ReadFile(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  try {
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  } catch (const std::exception &) {
    return std::string();
  }
}

// The whole file as a byte vector; empty when it cannot be read.
inline std::vector<uint8_t> ReadBytes(const std::string &path) {
  std::string s = ReadFile(path);
  return std::vector<uint8_t>(s.begin(), s.end());
}

// Writes bytes to path (replacing it); false on failure.
inline bool WriteFile(const std::string &path, const std::string &bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
  return bool(f.flush());
}

inline bool WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
  return WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

// Runs cmd through the shell and returns what it wrote on stdout (add 2>&1 for stderr).
// *pStatus receives the exit code, or -1 when the command could not run or was killed.
inline std::string RunCommand(const std::string &cmd, int *pStatus = nullptr) {
  std::string out;
  int status = -1;
  if (std::FILE *p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int rc = pclose(p);
    status = rc != -1 && WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  if (pStatus) *pStatus = status;
  return out;
}

// Base of a capture that hooks taking plain function pointers reach through Current(): the
// innermost live T, so that a capture made while another lives takes over until it ends.
template <typename T>
class InnermostCapture {
 public:
  InnermostCapture(const InnermostCapture &) = delete;
  InnermostCapture &operator=(const InnermostCapture &) = delete;

 protected:
  InnermostCapture() : outer_(Current()) { Current() = static_cast<T *>(this); }
  ~InnermostCapture() { Current() = outer_; }
  bool Outermost() const { return outer_ == nullptr; }
  static T *&Current() {
    static T *p = nullptr;
    return p;
  }

 private:
  T *outer_;
};

}  // namespace testsupport
