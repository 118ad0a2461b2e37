// Helpers shared by the QR tests: printed symbols from the encoder and an independent
// reading of format information. Plain C++ so that it also builds for the Cortex-M4.
#ifndef QR_TEST_UTIL_H
#define QR_TEST_UTIL_H

#include "GUI_QR_Private.h"

// Remainder of Data * x^(GenBits - 1) divided by Gen over GF(2).
static inline unsigned QrTest_BchRemainder(unsigned Data, unsigned Gen, int GenBits) {
  unsigned r = Data << (GenBits - 1);
  for (int i = 31; i >= GenBits - 1; i--) {
    if ((r >> i) & 1) {
      r ^= Gen << (i - (GenBits - 1));
    }
  }
  return r;
}

static inline int QrTest_PopCount(unsigned v) {
  int n = 0;
  for (; v; v &= v - 1) {
    n++;
  }
  return n;
}

// Encodes pText (8-bit hint unless Hint says Kanji) at (Version, Level) with Mask into pDark (1 dark, 0 light,
// row-major). Returns the version used, or 0 on failure. pDark holds 177 * 177 bytes.
static inline int QrTest_Encode(const char *pText, int Version, int Level, int Mask,
                                unsigned char *pDark, int *pWidth, int Hint = QR_SEG_8) {
  int Result = 0;
  GUI_ALLOC_Lock();
  GUI_HMEM hInput = GUI_QR__CreateInput(Version, Level);
  if (hInput) {
    QR_INPUT *pInput = static_cast<QR_INPUT *>(GUI_ALLOC_LockH(hInput));
    GUI_HMEM hCode = 0;
    if (GUI_QR__SplitString(pText, pInput, Hint) == 0) {
      hCode = GUI_QR__EncodeMask(pInput, Mask);
    }
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pInput));
    GUI_QR__DeleteInput(hInput);
    if (hCode) {
      QR_CODE *pCode = static_cast<QR_CODE *>(GUI_ALLOC_LockH(hCode));
      const U8 *pM = static_cast<const U8 *>(GUI_ALLOC_LockH(pCode->hMatrix));
      for (int i = 0; i < pCode->Width * pCode->Width; i++) {
        pDark[i] = (pM[i] & 2) ? !(pM[i] & 1) : (pM[i] & 1);
      }
      *pWidth = pCode->Width;
      Result = pCode->Version;
      GUI_ALLOC_UnlockH(reinterpret_cast<void **>(const_cast<U8 **>(&pM)));
      GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pCode));
      GUI_QR__FreeCode(hCode);
    }
  }
  GUI_QR__FreeCaches();
  GUI_ALLOC_Unlock();
  return Result;
}

// The 15-bit format word of a printed symbol, first copy (around the top-left finder),
// read along the standard's module order; -1 when the second copy disagrees.
static inline int QrTest_ReadFormat(const unsigned char *pDark, int Width) {
  unsigned a = 0, b = 0;
  // First copy, most significant bit first: row 8 columns 0-5, 7, 8, then column 8 rows 7, 5-0.
  static const unsigned char aCol[15] = {0, 1, 2, 3, 4, 5, 7, 8, 8, 8, 8, 8, 8, 8, 8};
  static const unsigned char aRow[15] = {8, 8, 8, 8, 8, 8, 8, 8, 7, 5, 4, 3, 2, 1, 0};
  for (int i = 0; i < 15; i++) {
    a = (a << 1) | pDark[aRow[i] * Width + aCol[i]];
  }
  // Second copy: column 8 from the bottom (7 modules), then row 8 from column W-8 rightwards.
  for (int i = 0; i < 7; i++) {
    b = (b << 1) | pDark[(Width - 1 - i) * Width + 8];
  }
  for (int i = 0; i < 8; i++) {
    b = (b << 1) | pDark[8 * Width + Width - 8 + i];
  }
  return (a == b) ? (int)a : -1;
}

#endif // QR_TEST_UTIL_H
