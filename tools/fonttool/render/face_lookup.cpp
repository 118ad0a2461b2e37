// Finding an installed face by family and style with fontconfig, and font file names.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "font_source_private.h"

namespace fontrender {

// FcInitLoadConfigAndFonts runs once even with several threads calling. FindFace and
// FONT_ListFamilies share its result, which may be null, and it is never destroyed.
static FcConfig *Config() {
  static FcConfig *config = nullptr;
  static std::once_flag once;
  std::call_once(once, [] { config = FcInitLoadConfigAndFonts(); });
  return config;
}

// Lists the faces of `family` and keeps only those whose family names include it byte for byte and
// which have a file. Among them it picks the lowest score. A null `out` just answers whether such
// a face exists.
bool FindFace(const char *family, int weight, bool italic, FaceFile *out) {
  FcConfig *config = Config();
  if (!config || !family || !*family) return false;
  FcPattern *pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
  FcObjectSet *objects =
      FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
  FcFontSet *set = FcFontList(config, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (!set) return false;
  long bestScore = -1;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern *font = set->fonts[i];
    bool exact = false;
    FcChar8 *name = nullptr;
    for (int k = 0; FcPatternGetString(font, FC_FAMILY, k, &name) == FcResultMatch; ++k)
      if (std::strcmp(reinterpret_cast<const char *>(name), family) == 0) exact = true;
    FcChar8 *file = nullptr;
    if (!exact || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
    // These defaults stand when the face lacks the property.
    int index = 0, fcWeight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FcPatternGetInteger(font, FC_WEIGHT, 0, &fcWeight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    FcPatternGetInteger(font, FC_WIDTH, 0, &width);
    if (!out) {
      FcFontSetDestroy(set);
      return true;
    }
    // For example, asking for 400 upright and getting a face of OpenType weight 700 that is italic
    // and of width 87 scores 300 + 1000 + 1300 = 2600.
    long score = std::labs(long(FcWeightToOpenType(fcWeight)) - weight);
    if ((slant != FC_SLANT_ROMAN) != italic) score += 1000;
    score += std::labs(long(width) - FC_WIDTH_NORMAL) * 100;
    // A strict comparison keeps the first of equal scores in fontconfig's list order.
    if (bestScore < 0 || score < bestScore) {
      bestScore = score;
      out->path = reinterpret_cast<const char *>(file);
      out->index = index;
    }
  }
  FcFontSetDestroy(set);
  // The score stays -1, and `out` stays unchanged, when no face matched.
  return bestScore >= 0;
}

}  // namespace fontrender

bool FONT_FaceExists(const char *family) {
  // With a null `out`, the weight and slant given here play no part.
  return fontrender::FindFace(family, 400, false, nullptr);
}

// Returns every family name of the installed faces, sorted and with duplicates removed, since one
// family appears once per face. Names longer than FONT_MAX_FACENAME are left out.
std::vector<std::string> FONT_ListFamilies(bool trueTypeOnly) {
  std::vector<std::string> names;
  FcConfig *config = fontrender::Config();
  if (!config) return names;
  FcPattern *pattern = FcPatternCreate();
  FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr);
  FcFontSet *set = FcFontList(config, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (!set) return names;
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8 *format = nullptr;
    // With `trueTypeOnly`, a face is skipped if it reports no format or a format other than
    // "TrueType".
    if (trueTypeOnly &&
        (FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch ||
         std::strcmp(reinterpret_cast<const char *>(format), "TrueType") != 0))
      continue;
    // Every family name of a face finds it (FindFace matches any of them).
    FcChar8 *name = nullptr;
    for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &name) == FcResultMatch; ++k)
      if (std::strlen(reinterpret_cast<const char *>(name)) <= FONT_MAX_FACENAME)
        names.push_back(reinterpret_cast<const char *>(name));
  }
  FcFontSetDestroy(set);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// Splits "file:N" into a path and a face index, so "/f/a.ttc:2" gives "/f/a.ttc" and 2. The suffix
// must be 1 to 5 digits with no slash after the colon, so "C:/x" and "a:123456" stay whole.
bool FONT_SplitFontFileName(const std::string &name, std::string *path, int *faceIndex) {
  std::string file = name;
  int index = 0;
  size_t colon = name.find_last_of(':');
  if (colon != std::string::npos && colon + 1 < name.size() && colon + 6 >= name.size() &&
      name.find_first_not_of("0123456789", colon + 1) == std::string::npos &&
      name.find('/', colon) == std::string::npos) {
    file = name.substr(0, colon);
    index = std::atoi(name.c_str() + colon + 1);
  }
  // The extension is taken only when the name is longer than 4 characters, and it is compared in
  // lower case.
  std::string ext = file.size() > 4 ? file.substr(file.size() - 4) : std::string();
  for (char &ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  bool named = ext == ".ttf" || ext == ".otf" || ext == ".ttc" || ext == ".otc" || ext == ".bdf";
  // A bare name such as "Arial", with no slash and no known extension, gives false and leaves
  // `path` and `faceIndex` untouched.
  if (!named && file.find('/') == std::string::npos) return false;
  *path = file;
  *faceIndex = index;
  return true;
}
