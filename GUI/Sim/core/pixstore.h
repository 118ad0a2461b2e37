/*
 * A rectangle of stored pixel indices with the twelve drawing operations on it: the
 * common part of the framebuffer driver and the memory devices.
 */
#ifndef SIM_PIXSTORE_H
#define SIM_PIXSTORE_H

#include "sim_internal.h"

struct PixStore {
  U8 *pData;
  int x0, y0;           /* screen position of pixel (0, 0) */
  int xSize, ySize;
  int StoreBits;        /* 1, 8, 16 or 32 bits per stored pixel */
  int BytesPerLine;
  LCD_PIXELINDEX Mask;  /* index bits kept */
};

inline bool PixInside(const PixStore *s, int x, int y) {
  x -= s->x0;
  y -= s->y0;
  return x >= 0 && y >= 0 && x < s->xSize && y < s->ySize;
}

inline LCD_PIXELINDEX PixGet(const PixStore *s, int x, int y) {
  if (!PixInside(s, x, y)) return 0;
  x -= s->x0;
  y -= s->y0;
  const U8 *pRow = s->pData + (long)y * s->BytesPerLine;
  return SIM__GetBits(pRow, x, s->StoreBits);
}

inline void PixSet(PixStore *s, int x, int y, LCD_PIXELINDEX v) {
  if (!PixInside(s, x, y)) return;
  x -= s->x0;
  y -= s->y0;
  U8 *pRow = s->pData + (long)y * s->BytesPerLine;
  v &= s->Mask;
  switch (s->StoreBits) {
  case 1: {
    U8 Bit = (U8)(0x80u >> (x & 7));
    if (v & 1) pRow[x >> 3] |= Bit; else pRow[x >> 3] &= (U8)~Bit;
    break;
  }
  case 8: pRow[x] = (U8)v; break;
  case 16: reinterpret_cast<U16 *>(static_cast<void *>(pRow))[x] = (U16)v; break;
  default: reinterpret_cast<U32 *>(static_cast<void *>(pRow))[x] = v; break;
  }
}

inline void PixFill(PixStore *s, int x0, int y0, int x1, int y1) {
  int Xor = GUI_pContext->DrawMode & GUI_DRAWMODE_XOR;
  LCD_PIXELINDEX v = *GUI_pContext->LCD_pColorIndex;
  for (int y = y0; y <= y1; y++) {
    for (int x = x0; x <= x1; x++) {
      PixSet(s, x, y, Xor ? PixGet(s, x, y) ^ s->Mask : v);
    }
  }
}

inline void PixDrawBitmap(PixStore *s, int x0, int y0, int xSize, int ySize, int Bpp,
                          int BytesPerLine, const U8 *pData, int Diff,
                          const LCD_PIXELINDEX *pTrans) {
  int Mode = GUI_pContext->DrawMode;
  for (int y = 0; y < ySize; y++) {
    const U8 *pRow = pData + (long)y * BytesPerLine;
    for (int x = 0; x < xSize; x++) {
      int Draw, Xor;
      LCD_PIXELINDEX v = SIM__BitmapPixel(pRow, x + Diff, Bpp, pTrans, Mode, &Draw, &Xor);
      if (!Draw) continue;
      int xd = x0 + Diff + x;
      PixSet(s, xd, y0 + y, Xor ? PixGet(s, xd, y0 + y) ^ s->Mask : v);
    }
  }
}

/* The pixels and colour conversion of a memory device (NULL for 0); valid while the
   device lives. */
PixStore *SIM__MemdevStore(GUI_MEMDEV_Handle hMem, const LCD_API_COLOR_CONV **ppConv);

#endif /* SIM_PIXSTORE_H */
