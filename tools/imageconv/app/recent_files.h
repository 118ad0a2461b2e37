// The recent-file list: at most eight names, newest first, kept as File1..File8 in the
// "Recent File List" section of the settings file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

constexpr int PIXMOLD_MAX_RECENT = 8;
constexpr size_t PIXMOLD_MAX_RECENT_NAME = 259;

// Reads the list from the settings file (empty and missing entries are skipped).
std::vector<std::string> Pixmold_LoadRecentFiles();

// After a load or a save: a name already in the list (compared without regard to case)
// changes nothing and returns false; otherwise it goes to the top, the ninth falls out,
// and the list is written back into the settings file as it is on disk now, so the
// other settings stored there are kept. Names longer than PIXMOLD_MAX_RECENT_NAME are not
// remembered.
bool Pixmold_AddRecentFile(std::vector<std::string> &list, const std::string &name);
