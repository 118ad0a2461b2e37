/*
 * Locates, parses and writes INI settings files. Load reads the file into a map from section to
 * key to value, trimming each part and dropping comments. The getters read that map, the setters
 * change it, and Save writes every section in order through AtomicFile and TextOut. Keys before
 * any header go under the empty section name, which Save writes as "[]" and Load reads back into
 * the same section. The folder helpers fall back to paths under HOME, or under "." when HOME is
 * unset or empty.
 */
#include "hostlib/settings.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <sys/stat.h>

#include "hostlib/atomic_file.h"
#include "hostlib/text_out.h"

namespace hostlib {

namespace {

std::string EnvOr(const char *name, const std::string &fallback) {
  const char *v = std::getenv(name);
  // An empty variable counts as unset.
  return (v && *v) ? std::string(v) : fallback;
}

std::string Home() { return EnvOr("HOME", "."); }

// "MagX=1 ; 1..4" as the README shows it: a ';' or '#' after white space starts a comment.
// One without white space before it stays part of the value (paths, colour lists).
std::string StripComment(const std::string &value) {
  // The scan starts at the second character, and the value still has its leading space, so "Key=
  // ;x" loses ";x" while "Key=#FF0000" keeps "#FF0000".
  for (size_t i = 1; i < value.size(); ++i)
    if ((value[i] == ';' || value[i] == '#') && (value[i - 1] == ' ' || value[i - 1] == '\t'))
      return value.substr(0, i);
  return value;
}

std::string Trim(const std::string &s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

}  // namespace

std::string ConfigHome() { return EnvOr("XDG_CONFIG_HOME", Home() + "/.config"); }
std::string StateHome() { return EnvOr("XDG_STATE_HOME", Home() + "/.local/state"); }

bool MakeDirs(const std::string &path) {
  if (path.empty()) return true;
  std::string partial;
  size_t pos = 0;
  while (pos != std::string::npos) {
    // Each '/' after the first character ends a prefix to create in turn: for "/a/b" the loop
    // makes "/a", then "/a/b". A prefix that already exists (EEXIST) is accepted.
    pos = path.find('/', pos + 1);
    partial = path.substr(0, pos);
    if (partial.empty()) continue;
    if (mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  // EEXIST is also given for an existing plain file, so the final stat checks that the path is a
  // folder.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Settings::PathFor(const std::string &program, const char *override_env) {
  if (override_env) {
    const char *v = std::getenv(override_env);
    if (v && *v) return v;
  }
  return ConfigHome() + "/Brenlo/" + program + ".ini";
}

bool Settings::Load(const std::string &path) {
  path_ = path;
  values_.clear();
  // A missing file leaves the map empty, so every getter returns its default, and Save can still
  // create the file at path_.
  if (!FileExists(path)) return true;
  std::string text, error;
  // The file may be at most 1 MiB.
  if (!ReadFile(path, text, error, 1 << 20)) return false;
  std::string section;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    // Trim also drops '\r', so files with CRLF line ends parse the same way.
    std::string line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = Trim(line.substr(1, line.size() - 2));
      continue;
    }
    size_t eq = line.find('=');
    // Lines without '=' are skipped; a key that appears again overwrites its earlier value.
    if (eq == std::string::npos) continue;
    values_[section][Trim(line.substr(0, eq))] = Trim(StripComment(line.substr(eq + 1)));
  }
  return true;
}

bool Settings::Save() const {
  size_t slash = path_.rfind('/');
  if (slash != std::string::npos && !MakeDirs(path_.substr(0, slash))) return false;
  AtomicFile file;
  if (!file.Open(path_)) return false;
  {
    TextOut out(file);
    for (const auto &[section, keys] : values_) {
      // Comments read by Load are not written back, and the maps give sections and keys in sorted
      // order.
      out.Printf("[%s]\n", section.c_str());
      for (const auto &[key, value] : keys) out.Printf("%s=%s\n", key.c_str(), value.c_str());
      out.Put("\n");
    }
    // Returning here destroys the uncommitted AtomicFile, which removes the temporary file and
    // leaves any old settings file as it was.
    if (!out.Flush()) return false;
  }
  // TextOut is already destroyed here; its destructor's flush finds an empty buffer.
  return file.Commit();
}

int Settings::GetInt(const std::string &section, const std::string &key, int def, int min,
                     int max) const {
  std::string s = GetString(section, key, "");
  if (s.empty()) return def;
  char *end = nullptr;
  // Base 0 accepts "0x10" as 16 and reads "010" as octal 8. Any trailing text, such as "3 apples",
  // makes the whole value fall back to def.
  long long v = std::strtoll(s.c_str(), &end, 0);
  if (*end != '\0') return def;
  // An out-of-range number saturates at LLONG_MIN/LLONG_MAX, so it clamps to its own side.
  if (v < min) return min;
  if (v > max) return max;
  return int(v);
}

std::string Settings::GetString(const std::string &section, const std::string &key,
                                const std::string &def) const {
  auto s = values_.find(section);
  if (s == values_.end()) return def;
  auto k = s->second.find(key);
  return k == s->second.end() ? def : k->second;
}

void Settings::SetInt(const std::string &section, const std::string &key, int value) {
  values_[section][key] = std::to_string(value);
}

void Settings::SetString(const std::string &section, const std::string &key,
                         const std::string &value) {
  values_[section][key] = value;
}

}  // namespace hostlib
