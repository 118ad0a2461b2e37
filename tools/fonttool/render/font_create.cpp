// Fonts from installed font files: fontconfig finds the face (face_lookup.cpp), the
// character map gives the characters (cmap.cpp), FreeType draws them (ft_source.cpp).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "font_source_private.h"
#include "unicode_tables.h"

using fontrender::FtSource;

namespace {

// Characters are drawn on demand, long after the command that created the font; a damaged
// file is caught here already by drawing a few characters (the first codes of the map and
// the letters the writers measure).
bool Probe(FtSource *src, const FONT_CONTEXT *font) {
  std::vector<uint16_t> codes = {'A', 'a', 'e'};
  for (int code = 0, n = 0; code < 16 * font->numBlocks && n < 5; ++code)
    if (font->chars[code].exists) {
      codes.push_back(uint16_t(code));
      ++n;
    }
  bool mono = font->type == FONT_TYPE_STD || font->type == FONT_TYPE_EXT ||
              font->type == FONT_TYPE_EXT_FRM || fontrender::InternalAA(font);
  for (uint16_t code : codes) {
    if (!font->chars[code].exists) continue;
    src->Load(fontrender::CodePoint(font, code), mono);
    if (!src->error.empty()) {
      FONT_ShowError(src->error.c_str());
      return false;
    }
  }
  return true;
}

std::unique_ptr<FONT_CONTEXT> CreateWith(std::unique_ptr<FtSource> src, const FONT_LOGFONT &logFont,
                                         int type, int encoding, int method) {
  if (type < 0 || type >= FONT_NUM_TYPES || encoding < 0 || encoding > FONT_ENC_JIS || method < 0 ||
      method > FONT_AA_INTERNAL) {
    FONT_ShowError("Illegal font parameters");
    return nullptr;
  }
  int height = std::abs(logFont.height);
  bool internal = method == FONT_AA_INTERNAL && (type == FONT_TYPE_AA2 || type == FONT_TYPE_AA4);
  if (height < 1 || height > 1024) {
    FONT_ShowError("Illegal font height (1 to 1024 pixels)");
    return nullptr;
  }
  if (internal && 4 * height > 4 * FONT_OVS_MAX_CELLS) {
    // The fourfold drawing must fit the 1024-pixel oversampling surface.
    FONT_ShowError("Internal antialiasing works up to a font height of 256 pixels");
    return nullptr;
  }
  std::unique_ptr<FONT_CONTEXT> font = FONT_New();
  font->encoding = encoding;
  font->method = method;
  font->type = type;
  font->logFont = logFont;
  font->currentChar = 0x41;

  if (!src->SetCellHeight(internal ? 4 * height : height, logFont.weight, logFont.italic != 0)) {
    FONT_ShowError(src->error.c_str());
    return nullptr;
  }

  // Characters, blocks and the default enabling.
  std::vector<uint16_t> starts, ends;
  bool usable = encoding != FONT_ENC_ISO8859 && fontrender::ReadCmap(src->Face(), &starts, &ends);
  if (FONT_IsExtType(type) && !usable) {
    FONT_ShowError(
        "An extended font file requires a true type or an open type font.\r\n"
        "The selected font is not such a font.");
    return nullptr;
  }
  for (int code = 0; code < FONT_NUM_CODES; ++code) font->chars[code].ySize = height;
  if (!usable) {
    font->numBlocks = 16;
    for (int code = 0; code < 0x100; ++code) {
      font->chars[code].exists = 1;
      if ((code & 0x7F) >= 0x20) FONT_EnableChar(font.get(), uint16_t(code), true);
    }
  } else {
    font->numBlocks = FONT_MAX_BLOCKS;
    font->areasFlag = 1;
    FT_Face face = src->Face();
    for (size_t s = 0; s < starts.size(); ++s) {
      // The closing 0xFFFF segment of a format 4 map is a terminator, not a character.
      unsigned last = ends[s] == 0xFFFF ? 0xFFFE : ends[s];
      for (unsigned u = starts[s]; u <= last; ++u) {
        // Codes a segment spans but maps to no glyph are not characters of the face.
        if (!FT_Get_Char_Index(face, u)) continue;
        unsigned code = u;
        if (encoding == FONT_ENC_JIS) {
          code = FONT_UnicodeToSjis(uint16_t(u));
          if (!code) continue;
        }
        font->chars[code].exists = 1;
        FONT_EnableChar(font.get(), uint16_t(code), true);
      }
    }
    font->numSegments = int(starts.size());
    font->segStart.reset(new uint16_t[starts.size() + 1]);
    font->segEnd.reset(new uint16_t[starts.size() + 1]);
    std::copy(starts.begin(), starts.end(), font->segStart.get());
    std::copy(ends.begin(), ends.end(), font->segEnd.get());
  }
  FONT_AssignAreas(font.get());
  if (!Probe(src.get(), font.get())) return nullptr;

  // Metrics.
  font->height = internal ? src->CellHeight() / 4 : src->CellHeight();
  font->maxWidth = internal ? src->MaxWidth() / 4 : src->MaxWidth();
  if (FONT_IsExtType(type)) font->baseline = src->Ascent();
  if (type == FONT_TYPE_EXT_FRM) {
    font->height += 2;
    font->maxWidth += 2;
  }
  font->source = std::move(src);
  font->editLog.clear();
  char line[64];
  std::snprintf(line, sizeof line, "* Initial font height:  %d", font->height);
  FONT_AddLogLine(font.get(), line);
  return font;
}

}  // namespace

std::unique_ptr<FONT_CONTEXT> FONT_Create(const FONT_LOGFONT &logFont, int type, int encoding,
                                          int method) {
  fontrender::FaceFile file;
  if (!fontrender::FindFace(logFont.faceName, logFont.weight, logFont.italic != 0, &file)) {
    FONT_ShowError("Font does not exist");
    return nullptr;
  }
  return FONT_CreateFromFile(file.path, file.index, logFont, type, encoding, method);
}

std::unique_ptr<FONT_CONTEXT> FONT_CreateFromFile(const std::string &path, int faceIndex,
                                                  const FONT_LOGFONT &logFont, int type,
                                                  int encoding, int method) {
  std::unique_ptr<FtSource> src(new FtSource());
  if (!src->Open(path, faceIndex)) {
    FONT_ShowError(src->error.c_str());
    return nullptr;
  }
  return CreateWith(std::move(src), logFont, type, encoding, method);
}

std::unique_ptr<FONT_CONTEXT> FONT_CreateFromMemory(const std::string &data, int faceIndex,
                                                    const FONT_LOGFONT &logFont, int type,
                                                    int encoding, int method) {
  std::unique_ptr<FtSource> src(new FtSource());
  if (data.empty() || !src->Open("<memory>", faceIndex, data)) {
    FONT_ShowError(data.empty() ? "The font file <memory> is empty." : src->error.c_str());
    return nullptr;
  }
  return CreateWith(std::move(src), logFont, type, encoding, method);
}