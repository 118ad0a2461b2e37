// The glyph sheet: a picture of a font's enabled characters for people who would rather
// look than read the C file.
#pragma once

#include <string>

#include "font.h"

// Renders the enabled characters that exist and writes them as a PNG file: a grid of 16
// columns in code order, each cell labelled with the code in hexadecimal above the glyph,
// which stands on the font's baseline in black on white at the font's bit depth (grey
// levels for the antialiased types). Returns "" on success, else the message.
std::string FONT_WriteGlyphSheet(FONT_CONTEXT *font, const std::string &path);
