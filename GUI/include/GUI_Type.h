/*
 * Basic types of the target GUI core.
 *
 * Everything here is plain C99 so that generated bitmap and font files, the target
 * modules (C++) and host tests all compile against the same declarations.
 */
#ifndef GUI_TYPE_H
#define GUI_TYPE_H

#include <stddef.h>
#include <stdint.h>

typedef int8_t   I8;
typedef uint8_t  U8;
typedef int16_t  I16;
typedef uint16_t U16;
typedef int32_t  I32;
typedef uint32_t U32;

/* Colour word: red in bits 0-7, green 8-15, blue 16-23, transparency in 24-31
   (0 opaque, 255 fully transparent). */
typedef U32 GUI_COLOR;
typedef U32 LCD_COLOR;
typedef U32 LCD_PIXELINDEX;

/* Handle of a block of the core's allocator; 0 means none. */
typedef I32 GUI_HMEM;

/* Inclusive rectangle. */
typedef struct {
  I16 x0, y0, x1, y1;
} GUI_RECT;
typedef GUI_RECT LCD_RECT;

/* A point of 16-bit coordinates. */
typedef struct {
  I16 x, y;
} GUI_POINT;

/* Milliseconds of the core's clock. */
typedef int GUI_TIMER_TIME;

/* Byte counts handed to the allocator. */
typedef I32 GUI_ALLOC_DATATYPE;

typedef struct {
  int NumEntries;
  char HasTrans; /* entry 0 is transparent */
  const GUI_COLOR *pPalEntries;
} GUI_LOGPALETTE;

/* Drawing methods of a bitmap format (uncompressed high/true colour, RLE streams).
   The core defines the records; generated files only take their addresses. */
typedef struct GUI_BITMAP_METHODS GUI_BITMAP_METHODS;

/* The field order is fixed: generated files and modules initialise it positionally. */
typedef struct {
  U16 XSize;
  U16 YSize;
  U16 BytesPerLine;
  U16 BitsPerPixel;
  const U8 *pData;
  const GUI_LOGPALETTE *pPal;
  const GUI_BITMAP_METHODS *pMethods;
} GUI_BITMAP;

#ifndef GUI_CONST_STORAGE
  #define GUI_CONST_STORAGE const
#endif

/* 0: colours are 0xTTBBGGRR words; 1: 0xAARRGGBB. */
#ifndef GUI_USE_ARGB
  #define GUI_USE_ARGB 0
#endif

#endif /* GUI_TYPE_H */
