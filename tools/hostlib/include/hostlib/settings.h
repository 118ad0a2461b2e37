// Program settings kept in an INI file under the XDG config directory.
//
// The file is `$XDG_CONFIG_HOME/Brenlo/<Program>.ini` (`~/.config/...` when the variable is
// unset). A program may name an environment variable that overrides the whole path; tests
// use it to point at a file of their own. A missing file means "all defaults".
#pragma once

#include <map>
#include <string>

namespace hostlib {

// `$XDG_CONFIG_HOME` or `~/.config`; `$XDG_STATE_HOME` or `~/.local/state`.
std::string ConfigHome();
std::string StateHome();
// Creates the folder and its parents; returns false when that fails.
bool MakeDirs(const std::string &path);

class Settings {
 public:
  // The settings path of `program`, or the value of `override_env` when that is set.
  static std::string PathFor(const std::string &program, const char *override_env);

  // Reads the file. Returns false only when the file exists but cannot be read. Text after
  // a ';' or '#' that follows white space is a comment, also behind a value.
  bool Load(const std::string &path);
  // Writes the file through a temporary file; creates the folder.
  bool Save() const;

  // A value read back as an integer, clamped to [min, max]; `def` when absent or not a
  // number.
  int GetInt(const std::string &section, const std::string &key, int def, int min,
             int max) const;
  std::string GetString(const std::string &section, const std::string &key,
                        const std::string &def) const;
  void SetInt(const std::string &section, const std::string &key, int value);
  void SetString(const std::string &section, const std::string &key, const std::string &value);

  const std::string &Path() const { return path_; }

 private:
  std::string path_;
  std::map<std::string, std::map<std::string, std::string>> values_;
};

}  // namespace hostlib
