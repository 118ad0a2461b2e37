// The font record of the font tool: one font at a time, the whole 16-bit code space as a
// flat array so that a character is found by its code without a search.
//
// Pixel planes keep the leftmost pixel in the least significant bits of a byte (the
// reverse of the file formats; every reader and writer converts).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

enum {
  FONT_TYPE_STD = 0,
  FONT_TYPE_AA2 = 1,
  FONT_TYPE_AA4 = 2,
  FONT_TYPE_EXT = 3,
  FONT_TYPE_EXT_FRM = 4,
  FONT_TYPE_EXT_AA2 = 5,
  FONT_TYPE_EXT_AA4 = 6,
  FONT_NUM_TYPES = 7
};

enum { FONT_ENC_UC16 = 0, FONT_ENC_ISO8859 = 1, FONT_ENC_JIS = 2 };
enum { FONT_AA_OS = 0, FONT_AA_INTERNAL = 1 };

enum {
  FONT_NUM_CODES = 0x10000,
  FONT_MAX_BLOCKS = 4096,
  FONT_NUM_AREAS = 87,
  FONT_MAX_FILENAME = 500,
  FONT_MAX_IDENTIFIER = 99,
  FONT_MAX_FACENAME = 63
};

// Logical description of the source font.
struct FONT_LOGFONT {
  char faceName[FONT_MAX_FACENAME + 1];
  int height;  // positive: cell height in pixels
  int weight;  // 100 .. 900
  int italic;
  int charSet;
};

struct FONT_CHAR {
  int32_t xSize;             // bitmap width; the advance for the standard types
  int32_t bytesPerLineRead;  // as read from a file; informational only
  uint8_t enabled;
  uint8_t rendered;
  uint8_t exists;
  std::unique_ptr<uint8_t[]> pixels;
  std::unique_ptr<uint8_t[]> frame;  // FONT_TYPE_EXT_FRM only
  int32_t bufSize;
  int32_t x0;
  int32_t yTop;   // rows from the top of the bitmap down to the baseline
  int32_t xDist;  // advance (extended types)
  int32_t ySize;  // rows; 0 means the font height
};

struct FONT_BLOCK {
  uint8_t listed;
  int32_t area;  // index into the area table, -1 for none
};

struct FONT_AREA {
  int numBlocks;
  const char *name;
};

struct FONT_CONTEXT;

// The glyph source a font was created from (the platform's font rasteriser). Fonts read
// from files have none and never render.
struct FONT_SOURCE {
  virtual ~FONT_SOURCE() = default;
  // Draws one character into font->chars[code] (size, placement, pixels). A character
  // that cannot be drawn stays empty and the reason goes to `error`.
  virtual void Render(FONT_CONTEXT *font, uint16_t code) = 0;
  // An independent copy that draws the same pixels (its own rasteriser state), so that
  // characters can be drawn on several threads; nullptr when the source cannot be copied.
  virtual std::unique_ptr<FONT_SOURCE> Clone() const { return nullptr; }
  // The first failure of a damaged font file; once set, saving the font is refused.
  std::string error;
  bool errorReported = false;
};

struct FONT_CONTEXT {
  std::unique_ptr<FONT_SOURCE> source;
  FONT_LOGFONT logFont{};
  int type = FONT_TYPE_STD;
  int encoding = FONT_ENC_UC16;
  int method = FONT_AA_OS;
  int height = 0;
  int maxWidth = 0;
  std::unique_ptr<FONT_CHAR[]> chars{new FONT_CHAR[FONT_NUM_CODES]()};
  uint16_t currentChar = 0;
  uint8_t areasFlag = 0;
  int numListedBlocks = 0;
  int numBlocks = FONT_MAX_BLOCKS;
  std::unique_ptr<FONT_BLOCK[]> blocks{new FONT_BLOCK[FONT_MAX_BLOCKS]()};
  int numSegments = 0;
  std::unique_ptr<uint16_t[]> segStart;
  std::unique_ptr<uint16_t[]> segEnd;
  std::string fileName;
  std::string identifier;
  std::string headerText;  // empty: none
  bool hasHeaderText = false;
  int baseline = 0;
  bool heightsKnown = false;
  int lowercaseHeight = 0;
  int capitalHeight = 0;
  // Lines of the edit log, each already padded and ended with "*\r\n".
  std::string editLog;
};

// A new, empty font: no characters, 4096 blocks.
std::unique_ptr<FONT_CONTEXT> FONT_New();
void FONT_Delete(FONT_CONTEXT *font);

// Bits per pixel of a type: 1, 2 or 4.
int FONT_GetBitsPerPixel(int type);
// 1 for the extended types (3 to 6).
bool FONT_IsExtType(int type);
// Largest pixel value: 1, 3 or 15.
int FONT_GetMaxPixel(int type);
// Bytes per line of a row `width` pixels wide at the depth of `type`.
int FONT_CalcBytesPerLine(int type, int width);
// Rows of a character: its ySize, or the font height when ySize is 0.
int FONT_GetRows(const FONT_CONTEXT *font, const FONT_CHAR *c);

// Sets xSize to `width` and allocates zero-filled planes of height x bytes-per-line bytes
// (the frame plane only for FONT_TYPE_EXT_FRM). Does not touch ySize.
void FONT_AllocChar(FONT_CONTEXT *font, uint16_t code, int width, int height);
// The pixel value; -1 for a frame pixel of FONT_TYPE_EXT_FRM. Coordinates outside the
// bitmap read as 0.
int FONT_GetPixel(const FONT_CONTEXT *font, uint16_t code, int x, int y);
// Negative values set the frame bit; others write the pixel plane and clear the frame bit.
// Coordinates outside the bitmap are ignored.
void FONT_SetPixel(FONT_CONTEXT *font, uint16_t code, int x, int y, int value);

void FONT_EnableChar(FONT_CONTEXT *font, uint16_t code, bool on);
void FONT_EnableRange(FONT_CONTEXT *font, unsigned first, unsigned last, bool on);
void FONT_EnableBlock(FONT_CONTEXT *font, int block, bool on);
void FONT_ListBlock(FONT_CONTEXT *font, int block);
void FONT_SetCurrentChar(FONT_CONTEXT *font, unsigned code);

// Draws the character from the source font when it exists and is not yet rendered.
void FONT_RenderChar(FONT_CONTEXT *font, uint16_t code);
// Renders every enabled, existing, unrendered code and disables codes of width 0.
void FONT_PrepareSave(FONT_CONTEXT *font);
// Copies every character the source defines into the target. Returns false (after
// reporting why) when heights or types differ; the target is then unchanged.
bool FONT_Merge(FONT_CONTEXT *target, const FONT_CONTEXT *source);

int FONT_GetBaseline(FONT_CONTEXT *font);
int FONT_GetLowercaseHeight(FONT_CONTEXT *font);
int FONT_GetCapitalHeight(FONT_CONTEXT *font);
// Recomputes the frame plane of a FONT_TYPE_EXT_FRM character; returns 0 for other types.
int FONT_UpdateFrame(FONT_CONTEXT *font, uint16_t code);
void FONT_AssignAreas(FONT_CONTEXT *font);

// The Unicode area table (87 rows, the last a sentinel).
const FONT_AREA *FONT_GetAreas();

// Appends one line to the edit log: padded with spaces to 69 characters, then "*\r\n".
void FONT_AddLogLine(FONT_CONTEXT *font, const std::string &text);
// The padding rule shared with the C banner.
std::string FONT_PadLine(const std::string &text);

// Status and error reporting. The program binds the hooks; without them, status texts are
// dropped and errors go to standard error.
typedef void (*FONT_REPORT_HOOK)(const char *text);
void FONT_SetStatusHook(FONT_REPORT_HOOK hook);
void FONT_SetErrorHook(FONT_REPORT_HOOK hook);
void FONT_ShowStatus(const char *text);
void FONT_ShowError(const char *text);
