/*
 * Writes a destination through a unique temporary file in the same folder, renamed over the
 * destination on Commit, and reads whole files with type and size checks. An AtomicFile is used as
 * Open, then any number of Write calls, then Commit or Abort. The destructor calls Abort, so a
 * writer left uncommitted removes its temporary file. The first write, flush, close or rename
 * error is kept in error_, and failed_ makes every later step fail. Both readers share one
 * template for strings and byte vectors, and report through ReadStatus.
 */
#include "hostlib/atomic_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hostlib {

AtomicFile::~AtomicFile() { Abort(); }

bool AtomicFile::Open(const std::string &path) {
  // Abort first, so that reopening a writer drops any temporary file left from an earlier Open;
  // the failure flag and message then start fresh.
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
  // After a failure every call returns false without writing, so the message kept is the one from
  // the first error.
  if (!file_ || failed_) return false;
  if (size && std::fwrite(data, 1, size, file_) != size) {
    failed_ = true;
    error_ = std::string("cannot write ") + path_ + ": " + std::strerror(errno);
  }
  return !failed_;
}

bool AtomicFile::Commit() {
  // Without an open file (Open failed, or after Abort or an earlier Commit) nothing is flushed or
  // renamed.
  if (!file_) return false;
  if (!failed_ && std::fflush(file_) != 0) {
    failed_ = true;
    error_ = std::string("cannot write ") + path_ + ": " + std::strerror(errno);
  }
  // The file is closed even after a failed write, and file_ is cleared so that the destructor's
  // Abort does not close it a second time.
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
  // On any failure the temporary is removed here and temp_path_ is cleared, so a later Abort has
  // nothing to delete and the destination keeps its old contents.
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

namespace {

template <typename Buffer>
ReadStatus ReadWhole(const std::string &path, Buffer &contents, size_t max_bytes,
                     std::string *error) {
  contents.clear();
  // Every failure empties contents, so a caller never sees part of a file.
  auto fail = [&](ReadStatus status, const std::string &text) {
    if (error) *error = text;
    contents.clear();
    return status;
  };
  // Non-blocking, so that a named pipe without a writer cannot stall the open.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    int e = errno;
    return fail(e == ENOENT || e == ENOTDIR ? ReadStatus::kNotFound : ReadStatus::kCannotOpen,
                std::string("cannot open ") + path + ": " + std::strerror(e));
  }
  struct stat st;
  ReadStatus status = ReadStatus::kOk;
  std::string text;
  // A failed fstat is reported as kNotRegular too.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    status = ReadStatus::kNotRegular;
    text = path + ": not a regular file";
  } else if (uint64_t(st.st_size) > max_bytes) {
    status = ReadStatus::kTooLarge;
    text = path + ": file too large";
  } else {
    // Blocking is turned back on once the file is known to be regular, so read() waits for data in
    // the normal way.
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    contents.reserve(size_t(st.st_size));
    char buf[65536];
    for (;;) {
      ssize_t n = read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        status = ReadStatus::kReadError;
        text = std::string("cannot read ") + path;
        break;
      }
      if (n == 0) break;
      // The file may grow while it is read: the limit holds for what is read too.
      if (contents.size() + size_t(n) > max_bytes) {
        status = ReadStatus::kTooLarge;
        text = path + ": file too large";
        break;
      }
      contents.insert(contents.end(), buf, buf + n);
    }
  }
  close(fd);
  // The descriptor is closed on every path before the status is returned.
  return status == ReadStatus::kOk ? status : fail(status, text);
}

}  // namespace

ReadStatus ProbeInputFile(const std::string &path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? ReadStatus::kNotFound : ReadStatus::kCannotOpen;
  if (!S_ISREG(st.st_mode)) return ReadStatus::kNotRegular;
  // A regular file that exists but fails the read-permission check gives kCannotOpen.
  return access(path.c_str(), R_OK) == 0 ? ReadStatus::kOk : ReadStatus::kCannotOpen;
}

ReadStatus ReadWholeFile(const std::string &path, std::string &contents, size_t max_bytes,
                         std::string *error) {
  return ReadWhole(path, contents, max_bytes, error);
}

ReadStatus ReadWholeFile(const std::string &path, std::vector<uint8_t> &contents, size_t max_bytes,
                         std::string *error) {
  return ReadWhole(path, contents, max_bytes, error);
}

bool ReadFile(const std::string &path, std::string &contents, std::string &error,
              size_t max_bytes) {
  return ReadWholeFile(path, contents, max_bytes, &error) == ReadStatus::kOk;
}

bool FileExists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace hostlib
