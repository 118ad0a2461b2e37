/*
 * Reads a compiled GUI_BITMAP back into pixel values, the way a device would: plain rows
 * by BitsPerPixel and drawing method, RLE streams decoded from the stream rules (runs
 * "count, value", literal blocks "0, n, values", a final 0). Knows nothing of the writer.
 *
 * Output per bitmap: a header line "name xSize ySize BytesPerLine BitsPerPixel method" (the
 * method's name without "GUI_BitmapMethods", "-" when there is none), then one
 * line per row with one token per pixel:
 *   palette formats     index:colour   (colour of the palette, "-" without colours)
 *   16-bit words        WWWW
 *   24 bits             RRGGBB
 *   alpha + 16 bits     TT:WWWW
 *   32-bit words, RLE32 8 hex digits (RLE32 as the colour word T, B, G, R)
 *   alpha stream        TT
 * or a line starting with "error" when the data are malformed.
 */
#include <stdio.h>
#include <stdlib.h>

#include "GUI.h"

/* Id picks the decoding; Name tells the methods apart, so a record naming the wrong one of
 * two methods that decode alike still shows in the header line. */
struct GUI_BITMAP_METHODS {
  int Id;
  const char *Name;
};

const GUI_BITMAP_METHODS GUI_BitmapMethodsRLE4 = {1, "RLE4"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsRLE8 = {2, "RLE8"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsRLE16 = {3, "RLE16"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsRLEM16 = {4, "RLEM16"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsRLE32 = {5, "RLE32"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsRLEAlpha = {6, "RLEAlpha"};
const GUI_BITMAP_METHODS GUI_BitmapMethods565 = {10, "565"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsM565 = {10, "M565"};
const GUI_BITMAP_METHODS GUI_BitmapMethods555 = {10, "555"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsM555 = {10, "M555"};
const GUI_BITMAP_METHODS GUI_BitmapMethods444_12 = {10, "444_12"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsM444_12 = {10, "M444_12"};
const GUI_BITMAP_METHODS GUI_BitmapMethods444_12_1 = {10, "444_12_1"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsM444_12_1 = {10, "M444_12_1"};
const GUI_BITMAP_METHODS GUI_BitmapMethods444_16 = {10, "444_16"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsM444_16 = {10, "M444_16"};
const GUI_BITMAP_METHODS GUI_BitmapMethods24 = {11, "24"};
const GUI_BITMAP_METHODS GUI_BitmapMethods8888 = {12, "8888"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsM8888I = {12, "M8888I"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsA555 = {13, "A555"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsAM555 = {13, "AM555"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsA565 = {13, "A565"};
const GUI_BITMAP_METHODS GUI_BitmapMethodsAM565 = {13, "AM565"};

void CFILE_Dump(const char *sName, const GUI_BITMAP *pBm, FILE *f);

static void _PutIndex(const GUI_BITMAP *pBm, unsigned Index, FILE *f) {
  const GUI_LOGPALETTE *pPal = pBm->pPal;
  if (!pPal || (int)Index >= pPal->NumEntries) {
    fprintf(f, " %u:bad", Index);
  } else if (!pPal->pPalEntries) {
    fprintf(f, " %u:-", Index);
  } else {
    fprintf(f, " %u:%.8lX", Index, (unsigned long)pPal->pPalEntries[Index]);
  }
}

/* Decodes an RLE stream into aValue (NumPixels entries). BytesPerValue: 1 (RLE8, alpha),
   2 (RLE16), 4 (RLE32); RLE4 packs literal blocks two indices per byte. Returns 0 on
   success, 1 when the stream overruns the image or does not end with a 0. */
static int _DecodeRLE(const U8 *p, int IsRLE4, int BytesPerValue, unsigned long *aValue,
                      long NumPixels) {
  long Pos = 0;
  int i;
  while (Pos < NumPixels) {
    unsigned Count = *p++;
    if (Count) {
      unsigned long v = 0;
      for (i = 0; i < BytesPerValue; i++) v |= (unsigned long)*p++ << (8 * i);
      if (Pos + (long)Count > NumPixels) return 1;
      while (Count--) aValue[Pos++] = v;
    } else {
      unsigned n = *p++, k;
      if (n < 2 || Pos + (long)n > NumPixels) return 1;
      for (k = 0; k < n; k++) {
        unsigned long v = 0;
        if (IsRLE4) {
          v = (k & 1) ? (p[k / 2] & 0xFu) : (p[k / 2] >> 4);
        } else {
          for (i = 0; i < BytesPerValue; i++) v |= (unsigned long)*p++ << (8 * i);
        }
        aValue[Pos++] = v;
      }
      if (IsRLE4) p += (n + 1) / 2;
    }
  }
  return *p != 0;
}

void CFILE_Dump(const char *sName, const GUI_BITMAP *pBm, FILE *f) {
  const GUI_BITMAP_METHODS *pM = pBm->pMethods;
  long xSize = pBm->XSize, ySize = pBm->YSize, x, y;
  unsigned long *aValue = (unsigned long *)calloc((size_t)(xSize * ySize), sizeof(unsigned long));
  fprintf(f, "%s %ld %ld %u %u %s\n", sName, xSize, ySize, pBm->BytesPerLine, pBm->BitsPerPixel,
          pM ? pM->Name : "-");
  if (!aValue) {
    fprintf(f, "error out of memory\n");
    return;
  }
  if (pM && pM->Id >= 1 && pM->Id <= 6) {
    int Bytes = (pM->Id == 3 || pM->Id == 4) ? 2 : (pM->Id == 5) ? 4 : 1;
    if (_DecodeRLE(pBm->pData, pM->Id == 1, Bytes, aValue, xSize * ySize)) {
      fprintf(f, "error bad stream\n");
      free(aValue);
      return;
    }
  }
  for (y = 0; y < ySize; y++) {
    for (x = 0; x < xSize; x++) {
      long i = y * xSize + x;
      if (!pM) {
        /* Plain palette indices, BitsPerPixel each, first pixel in the top bits. */
        unsigned Bpp = pBm->BitsPerPixel;
        const U8 *pRow = pBm->pData + y * pBm->BytesPerLine;
        unsigned long Bit = (unsigned long)x * Bpp;
        unsigned Index = (pRow[Bit / 8] >> (8 - Bpp - Bit % 8)) & ((1u << Bpp) - 1);
        _PutIndex(pBm, Index, f);
        continue;
      }
      switch (pM->Id) {
      case 1:
      case 2:
        _PutIndex(pBm, (unsigned)aValue[i], f);
        break;
      case 3:
      case 4:
        fprintf(f, " %.4lX", aValue[i]);
        break;
      case 5:
        /* Stream bytes R, G, B, T, read low byte first, are the colour word. */
        fprintf(f, " %.8lX", aValue[i]);
        break;
      case 6:
        fprintf(f, " %.2lX", aValue[i]);
        break;
      case 10:
        fprintf(f, " %.4X", (unsigned)((const unsigned short *)(const void *)pBm->pData)[i]);
        break;
      case 11: {
        const U8 *p = pBm->pData + y * pBm->BytesPerLine + 3 * x;
        fprintf(f, " %.2X%.2X%.2X", p[0], p[1], p[2]);
        break;
      }
      case 12:
        fprintf(f, " %.8lX", ((const unsigned long *)(const void *)pBm->pData)[i] & 0xFFFFFFFFul);
        break;
      case 13: {
        const U8 *p = pBm->pData + y * pBm->BytesPerLine + 3 * x;
        fprintf(f, " %.2X:%.2X%.2X", p[0], p[1], p[2]);
        break;
      }
      default:
        fprintf(f, " unknown");
      }
    }
    fprintf(f, "\n");
  }
  free(aValue);
}
