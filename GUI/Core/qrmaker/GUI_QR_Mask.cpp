/*
 * Masking, format information and the choice of the mask by penalty.
 *
 * A mask inverts bit 0 of data modules where the standard's mask condition is false, so
 * after masking bit 0 of a data module is 1 for light while bit 0 of a function module
 * stays 1 for dark. The penalty and the balance are counted on bit 0 as it stands.
 */
#include <string.h>

#include "GUI_QR_Private.h"

#define PENALTY_N2 3   /* per 2 x 2 block of one value */
#define PENALTY_N3 40  /* per finder-like 1:1:3:1:1 pattern */
#define PENALTY_N4 10  /* per 5 % of imbalance */

/*---- Masks ----*/

#define QR_MASK_FUNC(Name, Cond)                                     \
  static int Name(int Width, const U8 *pSrc, U8 *pDst) {             \
    int x, y, Count = 0;                                             \
    for (y = 0; y < Width; y++) {                                    \
      for (x = 0; x < Width; x++) {                                  \
        U8 m = *pSrc++;                                              \
        if ((m & 0x80) == 0) {                                       \
          m ^= (U8)((Cond) ? 1 : 0);                                 \
        }                                                            \
        *pDst++ = m;                                                 \
        Count  += m & 1;                                             \
      }                                                              \
    }                                                                \
    return Count;                                                    \
  }

QR_MASK_FUNC(_Mask0, (x + y) & 1)
QR_MASK_FUNC(_Mask1, y & 1)
QR_MASK_FUNC(_Mask2, x % 3 != 0)
QR_MASK_FUNC(_Mask3, (x + y) % 3 != 0)
QR_MASK_FUNC(_Mask4, ((y / 2) + (x / 3)) & 1)
QR_MASK_FUNC(_Mask5, ((x * y) % 2) + ((x * y) % 3) != 0)
QR_MASK_FUNC(_Mask6, ((((x * y) % 2) + ((x * y) % 3)) % 2) == 1)
QR_MASK_FUNC(_Mask7, ((((x + y) % 2) + ((x * y) % 3)) % 2) == 1)

typedef int (*MASK_FUNC)(int Width, const U8 *pSrc, U8 *pDst);

static const MASK_FUNC _apf_QR_MaskGen[8] = {
  _Mask0, _Mask1, _Mask2, _Mask3, _Mask4, _Mask5, _Mask6, _Mask7
};

int GUI_QR__MaskGen(int Mask, int Width, const U8 *pSrc, U8 *pDst) {
  return _apf_QR_MaskGen[Mask](Width, pSrc, pDst);
}

/*---- Format information ----
   Bit i (0 = least significant) of the 15-bit word: first copy along column 8 from the
   top (rows 0-5, 7, 8) and then row 8 leftwards (columns 7, 5-0); second copy along row 8
   from the right edge, then column 8 down to the bottom edge. */

void GUI_QR__FormatPositions(int Width, int i, int *aXY) {
  if (i < 6) {
    aXY[0] = 8;      aXY[1] = i;
  } else if (i < 8) {
    aXY[0] = 8;      aXY[1] = i + 1;
  } else if (i == 8) {
    aXY[0] = 7;      aXY[1] = 8;
  } else {
    aXY[0] = 14 - i; aXY[1] = 8;
  }
  if (i < 8) {
    aXY[2] = Width - 1 - i; aXY[3] = 8;
  } else {
    aXY[2] = 8;             aXY[3] = Width - 15 + i;
  }
}

int GUI_QR__WriteFormatInformation(int Width, U8 *pFrame, int Mask, int Level) {
  unsigned Info  = GUI_QR__aaFormatInfo[Level][Mask];
  int      Count = 0;
  int      i;
  for (i = 0; i < 15; i++) {
    U8  Module = (U8)(QR_MODULE_FORMAT | ((Info >> i) & 1));
    int aXY[4];
    GUI_QR__FormatPositions(Width, i, aXY);
    pFrame[aXY[1] * Width + aXY[0]] = Module;
    pFrame[aXY[3] * Width + aXY[2]] = Module;
    Count += 2 * (Module & 1);
  }
  return Count;
}

/*---- Penalty ----*/

int GUI_QR__CalcN1N3(int NumRuns, const int *pRuns) {
  int Demerit = 0;
  int i;
  for (i = 0; i < NumRuns; i++) {
    if (pRuns[i] > 4) {
      Demerit += pRuns[i] - 2;
    }
  }
  /* Runs of value 1 at odd positions: a run of 3 f between four runs of f. */
  for (i = 3; i < NumRuns - 2; i += 2) {
    int Fact = pRuns[i - 1];
    if ((pRuns[i] == 3 * Fact) && (pRuns[i - 2] == Fact) &&
        (pRuns[i + 1] == Fact) && (pRuns[i + 2] == Fact)) {
      if ((i == 3) || (pRuns[i - 3] >= 4 * Fact) ||
          (i + 4 >= NumRuns) || (pRuns[i + 3] >= 4 * Fact)) {
        Demerit += PENALTY_N3;
      }
    }
  }
  return Demerit;
}

/* Run lengths of one line of Width modules, Step apart. A change of bit 0 moves to the
   next entry, so the loop has no data-dependent branch. */
static int _CalcRunLength(int Width, const U8 *p, int Step, int *pRuns) {
  int Head = p[0] & 1;
  int Run  = 1;
  int i;
  pRuns[0] = -1;
  for (i = 1; i < Width; i++) {
    int d = (p[i * Step] ^ p[(i - 1) * Step]) & 1;
    pRuns[Head] = Run;
    Head += d;
    Run   = (Run & (d - 1)) + 1;
  }
  pRuns[Head] = Run;
  return Head + 1;
}

/* Number of bytes among the 8 of v whose bit 0 is 0. */
static int _CountZeroBits(uint64_t v) {
  v = ~v & 0x0101010101010101ull;
  return (int)((v * 0x0101010101010101ull) >> 56);
}

static uint64_t _Load8(const U8 *p) {
  uint64_t v;
  memcpy(&v, p, 8);
  return v;
}

int GUI_QR__EvaluateSymbol(int Width, const U8 *pFrame) {
  int aRuns[QR_VERSION_MAX * 4 + 17 + 1];
  int Demerit = 0;
  int x, y;
  for (y = 0; y < Width; y++) {
    const U8 *pRow = pFrame + y * Width;
    Demerit += GUI_QR__CalcN1N3(_CalcRunLength(Width, pRow, 1, aRuns), aRuns);
    /* 2 x 2 blocks of one value with this row as their lower half, eight at a time */
    if (y > 0) {
      const U8 *pAbove = pRow - Width;
      int Same = 0;
      for (x = 1; x + 8 <= Width; x += 8) {
        uint64_t r1 = _Load8(pRow + x),   r0 = _Load8(pRow + x - 1);
        uint64_t a1 = _Load8(pAbove + x), a0 = _Load8(pAbove + x - 1);
        Same += _CountZeroBits((r1 ^ r0) | (a1 ^ a0) | (r1 ^ a1));
      }
      for (; x < Width; x++) {
        Same += !(((pRow[x] ^ pRow[x - 1]) | (pAbove[x] ^ pAbove[x - 1]) | (pRow[x] ^ pAbove[x])) & 1);
      }
      Demerit += Same * PENALTY_N2;
    }
  }
  for (x = 0; x < Width; x++) {
    Demerit += GUI_QR__CalcN1N3(_CalcRunLength(Width, pFrame + x, Width, aRuns), aRuns);
  }
  return Demerit;
}

int GUI_QR__CalcBalance(int Count, int Width) {
  int N = Width * Width;
  int k = (Count * 200 + N) / N / 2 - 50;
  if (k < 0) {
    k = -k;
  }
  return (k / 5) * PENALTY_N4;
}

int GUI_QR__Mask(GUI_HMEM *phFrame, int Width, int Level, int Mask) {
  U8 *pFrame;
  if (Mask == QR_MASK_AUTO) {
    pFrame = (U8 *)GUI_ALLOC_LockH(*phFrame);
    Mask   = GUI_QR__ChooseMask(Width, pFrame, Level, NULL);
    GUI_ALLOC_UnlockH((void **)&pFrame);
    if (Mask < 0) {
      return -1;
    }
  }
  if (Mask >= 0 && Mask < 8) {
    pFrame = (U8 *)GUI_ALLOC_LockH(*phFrame);
    _apf_QR_MaskGen[Mask](Width, pFrame, pFrame);
    GUI_QR__WriteFormatInformation(Width, pFrame, Mask, Level);
    GUI_ALLOC_UnlockH((void **)&pFrame);
  }
  return 0;
}
