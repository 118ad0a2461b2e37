// Building fonts from installed system fonts, and the pixel rules of the rasteriser.
//
// The platform layer (FreeType for glyphs, fontconfig for finding faces) sits behind
// FONT_SOURCE (font.h); what is fixed is the pixel grid that results: box, origin,
// advance and the index of every pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "font.h"

// Options the renderer reads on every character (the program keeps them in step with its
// settings).
struct FONT_RENDER_OPTIONS {
  int enableGamma = 0;    // gamma tables for AA2/AA4 drawn by the rasteriser
  int suppressOptAA = 0;  // no per-character phase choice for internal antialiasing
};
void FONT_SetRenderOptions(const FONT_RENDER_OPTIONS &options);
const FONT_RENDER_OPTIONS &FONT_GetRenderOptions();

// True when `family` is the exact family name of an installed font.
bool FONT_FaceExists(const char *family);

// The installed families FONT_Create finds, sorted; `trueTypeOnly` keeps the families with
// a TrueType face (the font chooser of the extended types).
std::vector<std::string> FONT_ListFamilies(bool trueTypeOnly);
// A font named by its file instead of an installed family: a name that contains '/' or
// ends in .ttf, .otf, .ttc, .otc or .bdf (any case), optionally followed by ":<face index>"
// (collections). Sets the path and the index (0 without one) and returns true for such
// names.
bool FONT_SplitFontFileName(const std::string &name, std::string *path, int *faceIndex);
// The family name of face `faceIndex` of a font file, or false with the reason in `error`.
bool FONT_FamilyOfFile(const std::string &path, int faceIndex, std::string *family,
                       std::string *error);

// Creates a font; returns nullptr after reporting the reason.
std::unique_ptr<FONT_CONTEXT> FONT_Create(const FONT_LOGFONT &logFont, int type, int encoding,
                                          int method);

// Creates a font from a font file directly (tests and tools that pin a file).
std::unique_ptr<FONT_CONTEXT> FONT_CreateFromFile(const std::string &path, int faceIndex,
                                                  const FONT_LOGFONT &logFont, int type,
                                                  int encoding, int method);
// The same from a file image in memory (the fuzzer of damaged font files).
std::unique_ptr<FONT_CONTEXT> FONT_CreateFromMemory(const std::string &data, int faceIndex,
                                                    const FONT_LOGFONT &logFont, int type,
                                                    int encoding, int method);

// ---- Pixel rules ----

// Gamma tables: grey value 0..255 to index (2 bpp: 0..3, 4 bpp: 0..15).
const uint8_t *FONT_GetGammaTable(int bitsPerPixel);
// Grey of display palette entry k for n = 3 or 15 (index 0 white, n black).
int FONT_GetPaletteGrey(int n, int k);
// Index of a drawn grey g (0 black .. 255 white) for the given type and method, by the
// rules of the rasteriser; 0 for the background.
int FONT_GreyToIndex(int type, int g, int enableGamma);
// Grey drawn for a 65-level coverage value v (0..64).
int FONT_Level65ToGrey(int v);

// ---- Internal antialiasing (4 x 4 oversampling) ----

enum { FONT_OVS_MAX_CELLS = 256 };

// Intensity 0..15 of a cell with `count` (0..16) lit sub-pixels.
int FONT_CountToIntensity(int count);

// Reduces a 1 bpp drawing (`lit`, cx x cy bytes, non-zero = ink) to cells of 4 x 4
// sub-pixels. Writes ((cx + 3) / 4) x ((cy + 3) / 4) intensities (0..15) to `out`, row by
// row, using the enabled phases of the process-wide state: the cheapest horizontal and
// vertical phase pair, or horizontal phase 0 when `suppressOpt` is set. cx and cy must not
// exceed 4 x FONT_OVS_MAX_CELLS. Returns false when they do.
bool FONT_Oversample(const uint8_t *lit, int cx, int cy, bool suppressOpt, uint8_t *out);

// The global vertical phase: chosen once per run from sample drawings (each a 1 bpp
// drawing as above); later characters share it. Returns the phase.
struct FONT_OVS_SAMPLE {
  const uint8_t *lit;
  int cx, cy;
};
int FONT_ChooseVerticalPhase(const FONT_OVS_SAMPLE *samples, int numSamples);
// -1 before the choice.
int FONT_GetVerticalPhase();
// Forgets the choice (tests only: a run chooses once).
void FONT_ResetOversampling();
