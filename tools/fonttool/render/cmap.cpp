// The character map of a face: the segments of its Unicode format 4 subtable, read from
// the raw table so that damaged tables are caught rather than trusted.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include "font_source_private.h"
#include "hostlib/byte_order.h"

namespace fontrender {

// Fills `starts` and `ends` with the segment bounds of the (3,1) subtable, or else the (3,0) one,
// which must be format 4. Both vectors are resized only after every check has passed, so a false
// return leaves them untouched.
bool ReadCmap(FT_Face face, std::vector<uint16_t> *starts, std::vector<uint16_t> *ends) {
  FT_ULong length = 0;
  // The first call passes no buffer and so only learns the table length. Four bytes cover the
  // version and the table count.
  if (FT_Load_Sfnt_Table(face, TTAG_cmap, 0, nullptr, &length) || length < 4) return false;
  std::vector<uint8_t> t(length);
  if (FT_Load_Sfnt_Table(face, TTAG_cmap, 0, t.data(), &length)) return false;
  unsigned numTables = hostlib::ReadBE16(&t[2]);
  // Each encoding record is 8 bytes after the 4-byte header, so 3 records need 28 bytes.
  if (numTables > 32 || 4 + 8 * size_t(numTables) > length) return false;
  uint32_t offset = 0;
  // Encoding 1 is searched across all records before encoding 0. A found offset of 0 counts as not
  // found.
  for (int wanted : {1, 0}) {
    for (unsigned i = 0; i < numTables && !offset; ++i) {
      const uint8_t *rec = &t[4 + 8 * i];
      if (hostlib::ReadBE16(rec) == 3 && hostlib::ReadBE16(rec + 2) == wanted) {
        offset = hostlib::ReadBE32(rec + 4);
        break;
      }
    }
    if (offset) break;
  }
  // The 14 bytes are the format, length, language, segCountX2, searchRange, entrySelector and
  // rangeShift fields, which end where the first end code begins.
  if (!offset || size_t(offset) + 14 > length) return false;
  const uint8_t *sub = &t[offset];
  if (hostlib::ReadBE16(sub) != 4) return false;
  unsigned segCount = hostlib::ReadBE16(sub + 6) / 2;
  // Starts follow the ends and a 2-byte pad. For example, offset 100 with 8 segments puts the ends
  // at 114 and the starts at 132, so the check below needs a length of at least 148.
  size_t endsAt = size_t(offset) + 14, startsAt = endsAt + 2 * size_t(segCount) + 2;
  if (startsAt + 2 * size_t(segCount) > length) return false;
  starts->resize(segCount);
  ends->resize(segCount);
  for (unsigned i = 0; i < segCount; ++i) {
    (*ends)[i] = hostlib::ReadBE16(&t[endsAt + 2 * i]);
    (*starts)[i] = hostlib::ReadBE16(&t[startsAt + 2 * i]);
  }
  return true;
}

}  // namespace fontrender
