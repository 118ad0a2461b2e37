// Fonts built by hand for the tests: small, fully known, independent of installed fonts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "font.h"
#include "support/test_support.h"

// A font of `type` and height 8 with the codes 0x20, 'A' (0x41), 'a' (0x61), 'e' (0x65),
// 0xC4 and 0xC5 enabled. Pixel values follow a fixed pattern that uses every value of the
// type; extended characters have boxes of their own size and position, space a blank
// 1 x 1 box.
std::unique_ptr<FONT_CONTEXT> MakeTestFont(int type, int encoding = FONT_ENC_UC16);

// A standard 1 bpp font of height `height` with the given codes, each `width` pixels wide
// and fully inked.
std::unique_ptr<FONT_CONTEXT> MakeSolidFont(int height, int width, const std::vector<int> &codes);

// Collects the errors the font library reports while it lives; a capture made while
// another lives takes over until it ends.
class FontErrors : public testsupport::InnermostCapture<FontErrors> {
 public:
  FontErrors() {
    FONT_SetErrorHook([](const char *text) { Current()->errors.push_back(text); });
  }
  ~FontErrors() {
    if (Outermost()) FONT_SetErrorHook(nullptr);
  }

  std::string First() const { return errors.empty() ? "" : errors.front(); }
  std::string Last() const { return errors.empty() ? "" : errors.back(); }

  std::vector<std::string> errors;
};

// Path of DejaVu Sans, or "" when it is not installed.
std::string DejaVuPath();
// True when fontconfig lists a face of `family` with that weight and slant (fontconfig's
// numbers: weight 80 regular, 200 bold; slant 0 roman, 100 italic, 110 oblique; slant -1
// any but roman). A font file on disk is not enough: tests that create fonts by family
// name need the face that fontconfig resolves.
bool FontconfigHasFace(const std::string &family, int weight, int slant);

// Offset and length of table `tag` of a TrueType file.
bool FindTable(const std::string &ttf, const char *tag, size_t *offset, size_t *length);
// The file with its outline table overwritten by 0xFF bytes (names and maps stay valid).
std::string DamageOutlines(const std::string &ttf);
