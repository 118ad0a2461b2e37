/*
 * Font records that generated font files instantiate.
 *
 * A generated C font is a set of constant tables: one pixel array per character, a
 * character information table per range, a chain of range descriptors and one GUI_FONT.
 * Pixel rows are bytes-per-line bytes each, leftmost pixel in the most significant bits.
 * The field order is fixed: generated files initialise these records positionally.
 */
#ifndef GUI_FONT_H
#define GUI_FONT_H

#include "GUI_Type.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Standard character (types PROP, PROP_AA2, PROP_AA4): the bitmap spans the font
   height and the advance equals the width. */
typedef struct {
  U8 XSize;        /* width in pixels */
  U8 XDist;        /* advance in pixels */
  U8 BytesPerLine;
  const unsigned char *pData;
} GUI_CHARINFO;

/* Extended character: the bitmap covers only the glyph box. */
typedef struct {
  U8 XSize;        /* box width */
  U8 YSize;        /* box height (rows) */
  I8 XPos;         /* box left edge relative to the pen */
  I8 YPos;         /* box top row relative to the top of the font */
  U8 XDist;        /* advance */
  const unsigned char *pData;
} GUI_CHARINFO_EXT;

/* One run of consecutive codes First..Last; ranges chain in ascending order. */
typedef struct GUI_FONT_PROP {
  U16 First;
  U16 Last;
  const GUI_CHARINFO *paCharInfo;
  const struct GUI_FONT_PROP *pNext;
} GUI_FONT_PROP;

typedef struct GUI_FONT_PROP_EXT {
  U16 First;
  U16 Last;
  const GUI_CHARINFO_EXT *paCharInfo;
  const struct GUI_FONT_PROP_EXT *pNext;
} GUI_FONT_PROP_EXT;

/* Drawing methods of a font type (character layout, depth, encoding). The core defines
   the record and one instance per type; fonts only take its address. */
typedef struct GUI_FONT_METHODS GUI_FONT_METHODS;

extern const GUI_FONT_METHODS GUI_FontMethods_Prop;
extern const GUI_FONT_METHODS GUI_FontMethods_PropAA2;
extern const GUI_FONT_METHODS GUI_FontMethods_PropAA4;
extern const GUI_FONT_METHODS GUI_FontMethods_PropExt;
extern const GUI_FONT_METHODS GUI_FontMethods_PropFrm;
extern const GUI_FONT_METHODS GUI_FontMethods_PropAA2Ext;
extern const GUI_FONT_METHODS GUI_FontMethods_PropAA4Ext;
extern const GUI_FONT_METHODS GUI_FontMethods_Prop_SJIS;
extern const GUI_FONT_METHODS GUI_FontMethods_PropAA2_SJIS;
extern const GUI_FONT_METHODS GUI_FontMethods_PropAA4_SJIS;

#define GUI_FONTTYPE_PROP          (&GUI_FontMethods_Prop)
#define GUI_FONTTYPE_PROP_AA2      (&GUI_FontMethods_PropAA2)
#define GUI_FONTTYPE_PROP_AA4      (&GUI_FontMethods_PropAA4)
#define GUI_FONTTYPE_PROP_EXT      (&GUI_FontMethods_PropExt)
#define GUI_FONTTYPE_PROP_FRM      (&GUI_FontMethods_PropFrm)
#define GUI_FONTTYPE_PROP_AA2_EXT  (&GUI_FontMethods_PropAA2Ext)
#define GUI_FONTTYPE_PROP_AA4_EXT  (&GUI_FontMethods_PropAA4Ext)
#define GUI_FONTTYPE_PROP_SJIS     (&GUI_FontMethods_Prop_SJIS)
#define GUI_FONTTYPE_PROP_AA2_SJIS (&GUI_FontMethods_PropAA2_SJIS)
#define GUI_FONTTYPE_PROP_AA4_SJIS (&GUI_FontMethods_PropAA4_SJIS)

typedef struct GUI_FONT {
  const GUI_FONT_METHODS *pMethods;
  U16 YSize;       /* rows of a character cell */
  U16 YDist;       /* line distance */
  U8 XMag;
  U8 YMag;
  union {
    const void *pFontData;
    const GUI_FONT_PROP *pProp;
    const GUI_FONT_PROP_EXT *pPropExt;
  } p;
  U16 Baseline;    /* rows from the top of the cell to the baseline */
  U16 LHeight;     /* height of lowercase characters */
  U16 CHeight;     /* height of capital characters */
} GUI_FONT;

#ifdef __cplusplus
}
#endif

/* Fonts written in the older compatible layout initialise the GUI_FONT property union
   without its braces. Keep -Wall quiet about that in C, where those files are compiled. */
#if !defined(__cplusplus) && defined(__GNUC__)
  #pragma GCC diagnostic ignored "-Wmissing-braces"
#endif

#endif /* GUI_FONT_H */
