// Animated sprite and cursor C files: every image of a GIF as an 8-bit palette bitmap,
// with the arrays of bitmap pointers and delays (and for a cursor its GUI_CURSOR_ANIM).
#pragma once

#include <cstddef>
#include <cstdint>

#include "hostlib/text_out.h"

enum ANIM_KIND { ANIM_SPRITE, ANIM_CURSOR };

// Writes the file for the GIF in pGif (NumBytes long; at most 8000000) to `out`; the
// identifier comes from sOutName. Images are taken as the GIF reader decodes them, each
// screen-sized and not composited with the ones before (disposal is ignored). A palette
// is written for every image with its own colour table, and for the images on the global
// table once per distinct palette they end with (a transparent entry moves entry 0).
// Delays of 0 become 100 ms. Returns 0, or 1 after reporting the reason through ShowError
// (nothing useful written then).
int Anim_Write(hostlib::TextOut &out, const uint8_t *pGif, size_t NumBytes, ANIM_KIND kind,
               const char *sOutName);
