// Conversion options that the program's settings control (the Options menu and the
// settings file). The conversions read them at the moment they run.
#pragma once

#include "cvt_bitmap.h"

struct CVT_OPTIONS {
  // Fully transparent pixels (T = 255) of a true-colour image with alpha (HasAlpha) become
  // palette index 0 and mark it transparent, instead of being converted by their colour.
  int PreserveTrans;
  // Colour of the transparent entry 0 of "best palette + transparency".
  CVT_COLOR BkColor;
};

// The program-wide options; defaults PreserveTrans 0, BkColor white 0xFFFFFF.
CVT_OPTIONS *CvtOptions_Get(void);
