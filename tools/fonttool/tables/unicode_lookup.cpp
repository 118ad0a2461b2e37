/*
 * Fills 64K-entry arrays once, on the first call, from the constant Shift JIS and Unicode name
 * tables. After that every lookup is a single array read, and a code without a row gives 0 or
 * nullptr.
 */
#include <mutex>

#include "unicode_tables.h"

namespace {

struct Lookup {
  uint16_t sjisToUnicode[0x10000];
  uint16_t unicodeToSjis[0x10000];
  const char *sjisName[0x10000];
  const char *unicodeName[0x10000];
  uint8_t category[0x10000];
};

const Lookup &Tables() {
  static Lookup *lookup = nullptr;
  static std::once_flag once;
  std::call_once(once, [] {
    lookup = new Lookup();  // zero-filled; lives for the whole run
    // Names go in first because the Shift JIS loop below copies them.
    for (int i = 0; i < FONT_NumUcNameRows; ++i) {
      const FONT_UCNAME_ROW &r = FONT_UcNameTable[i];
      lookup->unicodeName[r.code] = r.name;
      lookup->category[r.code] = r.category;
    }
    for (int i = 0; i < FONT_NumSjisRows; ++i) {
      const FONT_SJIS_ROW &r = FONT_SjisTable[i];
      lookup->sjisToUnicode[r.sjis] = r.unicode;
      // Where several Shift JIS codes share one code point, the first row keeps the reverse entry;
      // later rows only overwrite the forward one.
      if (!lookup->unicodeToSjis[r.unicode]) lookup->unicodeToSjis[r.unicode] = r.sjis;
      const char *name = lookup->unicodeName[r.unicode];
      lookup->sjisName[r.sjis] = name ? name : "<CJK>";
    }
  });
  return *lookup;
}

}  // namespace

uint16_t FONT_SjisToUnicode(uint16_t sjis) { return Tables().sjisToUnicode[sjis]; }
uint16_t FONT_UnicodeToSjis(uint16_t unicode) { return Tables().unicodeToSjis[unicode]; }
const char *FONT_GetSjisName(uint16_t sjis) { return Tables().sjisName[sjis]; }
const char *FONT_GetUnicodeName(uint16_t code) { return Tables().unicodeName[code]; }
int FONT_GetUnicodeCategory(uint16_t code) { return Tables().category[code]; }
