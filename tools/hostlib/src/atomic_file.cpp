#include "hostlib/atomic_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace hostlib {

AtomicFile::~AtomicFile() { Abort(); }

bool AtomicFile::Open(const std::string &path) {
  Abort();
  path_ = path;
  error_.clear();
  failed_ = false;
  // mkstemp keeps two writers of the same destination from sharing a temporary file.
  std::string tmpl = path + ".tmpXXXXXX";
  int fd = mkstemp(tmpl.data());
  if (fd < 0) {
    error_ = std::string("cannot create ") + path + ": " + std::strerror(errno);
    return false;
  }
  // mkstemp creates 0600; give the result the permissions an ordinary new file gets.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  file_ = fdopen(fd, "wb");
  if (!file_) {
    error_ = std::string("cannot open ") + tmpl + ": " + std::strerror(errno);
    close(fd);
    unlink(tmpl.c_str());
    return false;
  }
  temp_path_ = tmpl;
  return true;
}

bool AtomicFile::Write(const void *data, size_t size) {
  if (!file_ || failed_) return false;
  if (size && std::fwrite(data, 1, size, file_) != size) {
    failed_ = true;
    error_ = std::string("cannot write ") + path_ + ": " + std::strerror(errno);
  }
  return !failed_;
}

bool AtomicFile::Commit() {
  if (!file_) return false;
  if (!failed_ && std::fflush(file_) != 0) {
    failed_ = true;
    error_ = std::string("cannot write ") + path_ + ": " + std::strerror(errno);
  }
  int rc = std::fclose(file_);
  file_ = nullptr;
  if (!failed_ && rc != 0) {
    failed_ = true;
    error_ = std::string("cannot close ") + path_ + ": " + std::strerror(errno);
  }
  if (!failed_ && std::rename(temp_path_.c_str(), path_.c_str()) != 0) {
    failed_ = true;
    error_ = std::string("cannot rename to ") + path_ + ": " + std::strerror(errno);
  }
  if (failed_) unlink(temp_path_.c_str());
  temp_path_.clear();
  return !failed_;
}

void AtomicFile::Abort() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_path_.empty()) {
    unlink(temp_path_.c_str());
    temp_path_.clear();
  }
}

bool ReadFile(const std::string &path, std::string &contents, std::string &error,
              size_t max_bytes) {
  contents.clear();
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = std::string("cannot open ") + path + ": " + std::strerror(errno);
    return false;
  }
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    if (contents.size() + n > max_bytes) {
      error = path + ": file too large";
      std::fclose(f);
      return false;
    }
    contents.append(buf, n);
  }
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) error = std::string("cannot read ") + path;
  return ok;
}

bool FileExists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace hostlib
