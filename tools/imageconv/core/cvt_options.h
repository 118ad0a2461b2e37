// Conversion options that the program's settings control (the Options menu and the
// settings file). The conversions take them as an argument (the "...With" functions); the
// program keeps the ones in force here and passes them down.
#pragma once

#include "cvt_bitmap.h"

struct CVT_OPTIONS {
  // Fully transparent pixels (T = 255) of a true-colour image with alpha (HasAlpha) become
  // palette index 0 and mark it transparent, instead of being converted by their colour.
  int PreserveTrans = 0;
  // Colour of the transparent entry 0 of "best palette + transparency".
  CVT_COLOR BkColor = 0xFFFFFF;
};

// The program-wide options in force, for the program to pass to the conversions; defaults
// PreserveTrans 0, BkColor white 0xFFFFFF. The functions without an options argument use
// them too.
CVT_OPTIONS *CvtOptions_Get(void);
