// Constant Unicode and Shift JIS tables and the lookup arrays built from them.
//
// The tables are generated (gen_unicode_tables.py) from the Unicode character database
// and the published Shift JIS mapping; the lookup arrays are filled once, on first use.
#pragma once

#include <cstdint>

// A Shift JIS code's name is the Unicode name of its code point ("<CJK>" for ideographs).
struct FONT_SJIS_ROW {
  uint16_t sjis;
  uint16_t unicode;
};

struct FONT_UCNAME_ROW {
  uint16_t code;
  uint8_t category;
  const char *categoryName;
  const char *name;
};

extern const int FONT_NumSjisRows;
extern const FONT_SJIS_ROW FONT_SjisTable[];
extern const int FONT_NumUcNameRows;
extern const FONT_UCNAME_ROW FONT_UcNameTable[];

// Category number of non-spacing combining marks (Mn).
enum { FONT_CATEGORY_MN = 7 };

// Unicode code point of a Shift JIS code; 0 where none.
uint16_t FONT_SjisToUnicode(uint16_t sjis);
// Shift JIS code of a code point; 0 where none.
uint16_t FONT_UnicodeToSjis(uint16_t unicode);
// Name of a Shift JIS code, or nullptr.
const char *FONT_GetSjisName(uint16_t sjis);
// Unicode character name, or nullptr.
const char *FONT_GetUnicodeName(uint16_t code);
// General category number (0 where the database has none).
int FONT_GetUnicodeCategory(uint16_t code);
