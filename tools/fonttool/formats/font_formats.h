// Font file formats: the C source writer, the SIF and XBF binary writers, the XBF reader.
//
// Writers take a font that FONT_PrepareSave has run on (FONT_SaveFont does that) and
// produce the whole file into a TextOut, which is either a temporary file or memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "font.h"
#include "hostlib/text_out.h"

enum { FONT_FORMAT_C = 0, FONT_FORMAT_SIF = 1, FONT_FORMAT_XBF = 2 };

// The settings the writers read.
struct FONT_SAVE_SETTINGS {
  int v350Compatibility = 0;
  int magX = 1;  // 1..4
  int magY = 1;  // 1..4
  int suppressLogging = 0;
};

// Texts that depend on the build and the clock; fixed by tests.
struct FONT_WRITER_STAMPS {
  std::string build;  // "Dec 12 2026, 10:46:00"
  std::string now;    // "Dec 12 2026 at 10:46:00" (modification line of a continued banner)
};
FONT_WRITER_STAMPS FONT_GetDefaultStamps();

extern const char *const FONT_ProductTitle;    // "Zanto Glyphshaper (ZP)"
extern const char *const FONT_ProductVersion;  // "5.40"

struct FONT_RANGE {
  uint16_t first;
  uint16_t last;
};

// Maximal runs of enabled codes below 16 x block count; `total` gets the enabled count.
std::vector<FONT_RANGE> FONT_GetRanges(const FONT_CONTEXT *font, int *total);

// The C identifier of the GUI_FONT: the stored identifier, else "GUI_Font" plus the base
// name of `path` cut at its first '.', keeping letters, digits and '_'.
std::string FONT_GetFontName(const FONT_CONTEXT *font, const std::string &path);

// Each writer returns 0, or 1 when no code is enabled (nothing is written then).
int FONT_WriteC(FONT_CONTEXT *font, const std::string &path, const FONT_SAVE_SETTINGS &settings,
                const FONT_WRITER_STAMPS &stamps, hostlib::TextOut &out);
int FONT_WriteSIF(FONT_CONTEXT *font, const FONT_SAVE_SETTINGS &settings, hostlib::TextOut &out);
int FONT_WriteXBF(FONT_CONTEXT *font, const FONT_SAVE_SETTINGS &settings, hostlib::TextOut &out);

// Full save: FONT_PrepareSave, "Nothing to save!" and the XBF type refusal before any file
// is touched, then the writer into a temporary file renamed on success ("Writing error"
// otherwise). Sets the font's file name. Returns true on success.
bool FONT_SaveFont(FONT_CONTEXT *font, const std::string &path, int format,
                   const FONT_SAVE_SETTINGS &settings, const FONT_WRITER_STAMPS &stamps);

// ---- XBF reading ----

// Asks for the type of an XBF file that carries no marker (a dialog in the window; the
// command line has none). Returns 0, 3, 4, 5 or 6, or -1 for cancel.
typedef int (*FONT_XBF_TYPE_ASKER)(int preset);

struct FONT_XBF_READ_OPTIONS {
  int suppressDetect = 0;  // 1: always ask
  int presetType = 0;      // preset of the question
  FONT_XBF_TYPE_ASKER ask = nullptr;
};

// Detects the type of an XBF without a marker: 0, 3, 4, 5, 6, or -1 for no answer
// (1 when "GUIX" is missing, which makes the reading fail).
int FONT_DetectXBFType(const uint8_t *data, size_t size);

// Reads an XBF image; returns nullptr after reporting "Could not create font!".
std::unique_ptr<FONT_CONTEXT> FONT_ReadXBF(const uint8_t *data, size_t size,
                                           const FONT_XBF_READ_OPTIONS &options,
                                           int *askedType = nullptr);
// Reads an XBF file ("Could not open file!" when it cannot be read).
std::unique_ptr<FONT_CONTEXT> FONT_ReadXBFFile(const std::string &path,
                                               const FONT_XBF_READ_OPTIONS &options,
                                               int *askedType = nullptr);

// ---- reading ----

// Reads a whole font file and parses it with `parse`; "Could not open file!" when it cannot
// be read. The font's file name becomes `path`.
std::unique_ptr<FONT_CONTEXT> FONT_ReadFontFile(
    const std::string &path, std::unique_ptr<FONT_CONTEXT> (*parse)(const std::string &text));

// ---- C reading ----

// Reads the text of a C font file; returns nullptr after reporting the reason (with its
// line and column) and "Could not create font!".
std::unique_ptr<FONT_CONTEXT> FONT_ReadC(const std::string &text);
// Reads a C font file ("Could not open file!" when it cannot be read).
std::unique_ptr<FONT_CONTEXT> FONT_ReadCFile(const std::string &path);

// ---- BDF reading ----

// Reads the text of a BDF font into an extended 1 bpp Unicode font, every glyph cropped to
// its inked box; nullptr after reporting the reason and "Could not create font!".
std::unique_ptr<FONT_CONTEXT> FONT_ReadBDF(const std::string &text);
std::unique_ptr<FONT_CONTEXT> FONT_ReadBDFFile(const std::string &path);

// ---- pattern files ----

// Enables every code of a pattern file's data that exists in the font; returns the codes
// that do not (in file order).
std::vector<unsigned> FONT_ApplyPattern(FONT_CONTEXT *font, const std::string &data);
// "The following character codes ..." with the codes ten a line, cut with "..." after 960
// characters.
std::string FONT_MissingCodesMessage(const std::vector<unsigned> &missing);
// Logs "* Read pattern file: %s", applies the file and reports missing codes ("Could not
// open file!" when it cannot be read). Returns false when an error was reported.
bool FONT_ReadPatternFile(FONT_CONTEXT *font, const std::string &path);
// The pattern file of the enabled codes: a byte-order mark, then little-endian units, the
// codes of one 16-code block on one line.
std::string FONT_MakePattern(const FONT_CONTEXT *font);
// Logs "* Save pattern file: %s" and writes the file (temporary file and rename).
bool FONT_SavePatternFile(FONT_CONTEXT *font, const std::string &path);

// ---- shared by the writers ----

// Packs output row `y` of character `code` (magnified) into `bytes` (bytes per line of
// the magnified width), leftmost pixel in the most significant bits. `frame` selects the
// frame plane of FONT_TYPE_EXT_FRM (1 where the pixel is frame).
void FONT_PackRow(const FONT_CONTEXT *font, uint16_t code, int y, int magX, int magY, bool frame,
                  uint8_t *bytes);
