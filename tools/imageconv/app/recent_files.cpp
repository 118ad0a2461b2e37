/*
 * Reads and updates the recent-file list kept under File1, File2 and so on in the "Recent File
 * List" section of the settings file. Loading drops empty and overlong names, so the list can be
 * shorter than the number of slots. Adding reloads the file, then rewrites every slot from the
 * list and clears the slots past its end, so names removed from the list also disappear from the
 * file.
 */
#include "recent_files.h"

#include <cctype>

#include "hostlib/settings.h"
#include "pixmold_settings.h"

namespace {

const char kSection[] = "Recent File List";

// Zero-based index to one-based key: 0 gives "File1", 7 gives "File8".
std::string Key(int i) { return "File" + std::to_string(i + 1); }

bool SameName(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The unsigned char cast keeps negative char values away from tolower, which accepts only
    // unsigned char values and EOF; only single-byte case is folded.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> Pixmold_LoadRecentFiles() {
  hostlib::Settings ini;
  ini.Load(Pixmold_SettingsPath());
  std::vector<std::string> list;
  for (int i = 0; i < PIXMOLD_MAX_RECENT; ++i) {
    std::string name = ini.GetString(kSection, Key(i), "");
    // An overlong name in the file is skipped, not shortened.
    if (!name.empty() && name.size() <= PIXMOLD_MAX_RECENT_NAME) list.push_back(name);
  }
  return list;
}

bool Pixmold_AddRecentFile(std::vector<std::string> &list, const std::string &name) {
  if (name.empty() || name.size() > PIXMOLD_MAX_RECENT_NAME) return false;
  for (const std::string &entry : list) {
    if (SameName(entry, name)) return false;
  }
  list.insert(list.begin(), name);
  // At most PIXMOLD_MAX_RECENT names: with eight already there, the new name pushes the oldest
  // out.
  if (list.size() > size_t(PIXMOLD_MAX_RECENT)) list.resize(PIXMOLD_MAX_RECENT);
  hostlib::Settings ini;
  // The list in memory has changed in either case, so true is still returned.
  if (!ini.Load(Pixmold_SettingsPath())) return true;  // unreadable: never overwrite it
  for (int i = 0; i < PIXMOLD_MAX_RECENT; ++i) {
    ini.SetString(kSection, Key(i), i < int(list.size()) ? list[size_t(i)] : "");
  }
  ini.Save();
  return true;
}
