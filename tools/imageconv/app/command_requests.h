// The parameters of the command-line commands, read once from the text after the command
// name into a typed request. Reading reports nothing: it returns the code of the first
// error, and the batch driver reports it once the command's own preconditions (an image to
// work on) are met, so a missing image is named before a bad parameter.
#pragma once

#include <cstdint>
#include <string>

#include "c_bitmap_writer.h"

// -saveas FNAME,TYPE[,FORMAT[,NOPALETTE]]. Options.Format stays 0 when no FORMAT is given
// (or when reading stopped before it): the file then gets the format its image needs.
struct CMDLINE_SAVE_REQUEST {
  std::string Name;
  SAVE_OPTIONS Options;
};

// -scale WIDTH[%],HEIGHT: the width in pixels, or in percent of the image's width.
struct CMDLINE_SCALE_REQUEST {
  int Width = 0;
  bool WidthPercent = false;
  int Height = 0;
};

// -reducecolors NUM_COLORS (1..255).
struct CMDLINE_REDUCE_REQUEST {
  int NumColors = 0;
};

// -transparency COLOR: a hex colour 0xRRGGBB as the palette holds it (0..0xFFFFFF).
struct CMDLINE_COLOR_REQUEST {
  uint32_t Color = 0;
};

// The file names of -savepalette, -alphamask (one), -createalpha, -sprite, -cursor (two)
// and -convertintocustompalette (one, which may start with ",").
struct CMDLINE_FILES_REQUEST {
  std::string First;
  std::string Second;
};

// -preview FNAME[,FORMAT]; Format 0 when none is given.
struct CMDLINE_PREVIEW_REQUEST {
  std::string Name;
  int Format = 0;
};

// Each reader returns 0, or the CVT_ERROR_CODE of the first error; it stops there, and the
// fields read before the error keep their values. Numbers beyond the int range saturate,
// so that the range checks reject them.
int CMDLINE_ParseSave(const char *sText, CMDLINE_SAVE_REQUEST *pRequest);
int CMDLINE_ParseScale(const char *sText, CMDLINE_SCALE_REQUEST *pRequest);
int CMDLINE_ParseReduceColors(const char *sText, CMDLINE_REDUCE_REQUEST *pRequest);
int CMDLINE_ParseColor(const char *sText, CMDLINE_COLOR_REQUEST *pRequest);
// NumNames 1 or 2: "A" or "A,B", each name 1..259 characters.
int CMDLINE_ParseFileNames(const char *sText, int NumNames, CMDLINE_FILES_REQUEST *pRequest);
// The palette file of -convertintocustompalette: the whole text (1..499 characters).
int CMDLINE_ParsePaletteFile(const char *sText, CMDLINE_FILES_REQUEST *pRequest);
int CMDLINE_ParsePreview(const char *sText, CMDLINE_PREVIEW_REQUEST *pRequest);

// The width in pixels the scale request asks for an image `xSize` pixels wide (percent
// widths clamped to the int range).
int CMDLINE_ScaleWidth(const CMDLINE_SCALE_REQUEST &request, int xSize);
