// Output files that appear complete or not at all.
//
// Bytes go to a temporary file beside the destination; Commit() flushes, closes and
// renames it over the destination. A writer that is destroyed without Commit() (an
// error, an early return) removes the temporary file, so an existing file is left intact
// and no half-written or empty file appears.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace hostlib {

class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile();
  AtomicFile(const AtomicFile &) = delete;
  AtomicFile &operator=(const AtomicFile &) = delete;

  // Creates the temporary file for `path`. Returns false (and sets Error()) when the
  // folder is missing or not writable.
  bool Open(const std::string &path);
  // Appends bytes. A failed write is remembered; Commit() then fails.
  bool Write(const void *data, size_t size);
  // Makes the file visible under its final name. Returns false on any write, flush,
  // close or rename error; the destination is then unchanged.
  bool Commit();
  // Drops the temporary file.
  void Abort();

  bool IsOpen() const { return file_ != nullptr; }
  const std::string &Path() const { return path_; }
  const std::string &Error() const { return error_; }

 private:
  std::FILE *file_ = nullptr;
  std::string path_;
  std::string temp_path_;
  std::string error_;
  bool failed_ = false;
};

// Reads a whole file. Returns false with a message in `error` when it cannot be opened
// or read, or is larger than `max_bytes`.
bool ReadFile(const std::string &path, std::string &contents, std::string &error,
              size_t max_bytes = size_t(1) << 31);

// Why a whole-file read failed, for callers that report each case in their own words.
enum class ReadStatus { kOk, kNotFound, kCannotOpen, kNotRegular, kTooLarge, kReadError };

// Reads a whole file into `contents` (std::string or bytes). The type is checked before a
// byte is read and without blocking: a named pipe, device, socket or folder gives
// kNotRegular. kNotFound when the path or a folder on it does not exist, kTooLarge above
// `max_bytes`. On failure `error` (when given) gets the same text ReadFile gives.
// The same checks without reading, for inputs that others open (libraries, readers that
// stream): kOk, kNotFound, kNotRegular, or kCannotOpen when the file is not readable.
ReadStatus ProbeInputFile(const std::string &path);

ReadStatus ReadWholeFile(const std::string &path, std::string &contents, size_t max_bytes,
                         std::string *error = nullptr);
ReadStatus ReadWholeFile(const std::string &path, std::vector<uint8_t> &contents,
                         size_t max_bytes, std::string *error = nullptr);

bool FileExists(const std::string &path);

}  // namespace hostlib
