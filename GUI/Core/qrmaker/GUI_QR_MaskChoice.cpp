/*
 * Choice of the mask on bit planes. The matrix is packed once into 64-bit words, row by
 * row and column by column, as the modules' bit 0 and a plane of data modules; a mask is
 * then a few word operations per line, the 2 x 2 blocks and the balance are counted with
 * population counts, and the run lengths come from the lines' changes of value. The run
 * lists are the ones GUI_QR__EvaluateSymbol builds from the bytes, so the penalties and
 * the choice are the same; only the chosen mask is applied to the bytes.
 */
#include <stdint.h>
#include <string.h>

#include "GUI_QR_Private.h"

#define PENALTY_N2 3 /* per 2 x 2 block of one value */

typedef uint64_t QR_LINE_WORD;

/*---- Mask patterns ----
   Every mask condition repeats within 12 modules along a line and from line to line, so
   the patterns are 12-bit strings per mask, direction and line index modulo 12, built by
   the compiler. Bit a of aRow[m][b] is the condition of mask m at x = a, y = b; aCol is
   the same with x and y exchanged (a column's bits run along y). */

static constexpr int _Cond(int m, int x, int y) {
  switch (m) {
  case 0:  return ((x + y) & 1) != 0;
  case 1:  return (y & 1) != 0;
  case 2:  return x % 3 != 0;
  case 3:  return (x + y) % 3 != 0;
  case 4:  return (((y / 2) + (x / 3)) & 1) != 0;
  case 5:  return ((x * y) % 2) + ((x * y) % 3) != 0;
  case 6:  return ((((x * y) % 2) + ((x * y) % 3)) % 2) == 1;
  default: return ((((x + y) % 2) + ((x * y) % 3)) % 2) == 1;
  }
}

typedef struct {
  U16 aRow[8][12];
  U16 aCol[8][12];
} MASK_PATTERNS;

static constexpr MASK_PATTERNS _MakePatterns() {
  MASK_PATTERNS t = {};
  for (int m = 0; m < 8; m++) {
    for (int b = 0; b < 12; b++) {
      for (int a = 0; a < 12; a++) {
        t.aRow[m][b] = (U16)(t.aRow[m][b] | (_Cond(m, a, b) << a));
        t.aCol[m][b] = (U16)(t.aCol[m][b] | (_Cond(m, b, a) << a));
      }
    }
  }
  return t;
}

static constexpr MASK_PATTERNS _Patterns = _MakePatterns();

/* Word w of a line whose 12-bit pattern is Pat: word w starts at module 64 w, which is
   4 w modulo 12. */
static QR_LINE_WORD _PatternWord(unsigned Pat, int w) {
  unsigned Phase = (unsigned)(4 * w) % 12;
  unsigned Rot   = ((Pat >> Phase) | (Pat << (12 - Phase))) & 0xFFFu;
  return (QR_LINE_WORD)Rot * 0x1001001001001001ull;
}

/*---- Bit helpers ----*/

/* Without a population count instruction in the baseline instruction set, the compiler's
   builtin becomes a library call; the bit-slice count stays inline. */
static int _PopCount(QR_LINE_WORD v) {
  v = v - ((v >> 1) & 0x5555555555555555ull);
  v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return (int)((v * 0x0101010101010101ull) >> 56);
}

static int _LowestBit(QR_LINE_WORD v) {
#if defined(__GNUC__)
  return __builtin_ctzll(v);
#else
  int n = 0;
  while ((v & 1) == 0) {
    v >>= 1;
    n++;
  }
  return n;
#endif
}

static int _HighestBit(QR_LINE_WORD v) {
#if defined(__GNUC__)
  return 63 - __builtin_clzll(v);
#else
  int n = 63;
  while ((v >> n) == 0) {
    n--;
  }
  return n;
#endif
}

/*---- Planes ----*/

typedef struct {
  int           Width;
  int           NumWords;  /* words per line */
  QR_LINE_WORD *pRowV;     /* bit 0 of the modules, rows */
  QR_LINE_WORD *pRowD;     /* data modules, rows */
  QR_LINE_WORD *pColV;     /* the same by columns */
  QR_LINE_WORD *pColD;
  QR_LINE_WORD *pRow;      /* masked matrix with format information, rows */
  QR_LINE_WORD *pCol;      /* and columns */
  int           aaFormat[15][4];  /* GUI_QR__FormatPositions of each format bit */
} QR_PLANES;

/* Bit 0 of eight module bytes as eight bits, the first byte lowest. */
static QR_LINE_WORD _Gather8(QR_LINE_WORD v) {
  return ((v & 0x0101010101010101ull) * 0x0102040810204080ull) >> 56;
}

/* 8 x 8 bit block, byte r holding row r: exchanges rows and columns. */
static QR_LINE_WORD _Transpose8(QR_LINE_WORD x) {
  QR_LINE_WORD t;
  t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
  x = x ^ t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
  x = x ^ t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
  return x ^ t ^ (t << 28);
}

static void _PackRows(int W, int n, const U8 *pFrame, QR_LINE_WORD *pV, QR_LINE_WORD *pD) {
  int x, y;
  for (y = 0; y < W; y++) {
    const U8 *pRow = pFrame + y * W;
    for (x = 0; x < W; x += 8) {
      QR_LINE_WORD v = 0;
      int          k, Num = (W - x < 8) ? W - x : 8;
      for (k = Num - 1; k >= 0; k--) {
        v = (v << 8) | pRow[x + k];
      }
      QR_LINE_WORD Data = _Gather8(~v >> 7) & ((1u << Num) - 1);
      pV[y * n + (x >> 6)] |= _Gather8(v) << (x & 63);
      pD[y * n + (x >> 6)] |= Data << (x & 63);
    }
  }
}

/* Columns from rows, eight by eight modules; rows past the matrix count as zero. */
static void _Transpose(int W, int n, const QR_LINE_WORD *pRows, QR_LINE_WORD *pCols) {
  int bx, by, r, c;
  for (by = 0; by < W; by += 8) {
    for (bx = 0; bx < W; bx += 8) {
      QR_LINE_WORD Block = 0;
      for (r = 7; r >= 0; r--) {
        QR_LINE_WORD Byte = (by + r < W) ? (pRows[(by + r) * n + (bx >> 6)] >> (bx & 63)) & 0xFF : 0;
        Block = (Block << 8) | Byte;
      }
      Block = _Transpose8(Block);
      for (c = 0; c < 8 && bx + c < W; c++) {
        pCols[(bx + c) * n + (by >> 6)] |= ((Block >> (8 * c)) & 0xFF) << (by & 63);
      }
    }
  }
}

static void _Pack(QR_PLANES *p, const U8 *pFrame) {
  int W = p->Width, n = p->NumWords;
  memset(p->pRowV, 0, sizeof(QR_LINE_WORD) * (size_t)(4 * W * n));
  _PackRows(W, n, pFrame, p->pRowV, p->pRowD);
  _Transpose(W, n, p->pRowV, p->pColV);
  _Transpose(W, n, p->pRowD, p->pColD);
}

static void _MaskLines(int W, int n, const U16 (*aPat)[12], int Mask, const QR_LINE_WORD *pV,
                       const QR_LINE_WORD *pD, QR_LINE_WORD *pDst) {
  int b, w;
  for (b = 0; b < W; b++) {
    unsigned Pat = aPat[Mask][b % 12];
    for (w = 0; w < n; w++) {
      pDst[b * n + w] = pV[b * n + w] ^ (_PatternWord(Pat, w) & pD[b * n + w]);
    }
  }
}

static void _SetBit(QR_LINE_WORD *pLine, int i, unsigned Bit) {
  QR_LINE_WORD m = (QR_LINE_WORD)1 << (i & 63);
  pLine[i >> 6]  = Bit ? (pLine[i >> 6] | m) : (pLine[i >> 6] & ~m);
}

/* Format modules are function modules, so neither plane of data holds them: written into
   the masked planes as GUI_QR__WriteFormatInformation writes them into the bytes. */
static void _PutFormat(QR_PLANES *p, int Mask, int Level) {
  unsigned Info = GUI_QR__aaFormatInfo[Level][Mask];
  int      n    = p->NumWords;
  int      i, k;
  for (i = 0; i < 15; i++) {
    unsigned   Bit = (Info >> i) & 1;
    const int *aXY = p->aaFormat[i];
    for (k = 0; k < 4; k += 2) {
      _SetBit(p->pRow + aXY[k + 1] * n, aXY[k], Bit);
      _SetBit(p->pCol + aXY[k] * n, aXY[k + 1], Bit);
    }
  }
}

/* Penalty of one line as GUI_QR__CalcN1N3 counts it on the run lengths that
   _CalcRunLength of GUI_QR_Mask.cpp gives (an entry -1 first when the line starts with a
   1, then the runs in turn). Runs over 4 are counted as they come; a finder-like pattern
   needs a run of ones (odd entry) three times the run before it, so only such entries
   are checked once the list is complete. */
#define PENALTY_N3 40

static int _LinePenalty(const QR_LINE_WORD *pLine, int W, int n, int *pRuns) {
  int          aCand[(QR_VERSION_MAX * 4 + 17) / 2 + 1];
  int          NumCand = 0;
  int          Head    = (int)(pLine[0] & 1);
  int          Prev    = 0;
  int          PrevRun = -1;
  int          Demerit = 0;
  QR_LINE_WORD Carry   = 0;
  int          w, Run, NumRuns, k;
  pRuns[0] = -1;
  for (w = 0; w < n; w++) {
    QR_LINE_WORD v       = pLine[w];
    QR_LINE_WORD Changes = v ^ ((v << 1) | Carry);
    int          Left    = W - 64 * w;  /* modules of the line from this word on */
    Carry = v >> 63;
    if (w == 0) {
      Changes &= ~(QR_LINE_WORD)1;  /* module 0 starts the first run */
    }
    if (Left < 64) {
      Changes &= ((QR_LINE_WORD)1 << Left) - 1;
    }
    while (Changes) {
      int i = 64 * w + _LowestBit(Changes);
      Run      = i - Prev;
      Demerit += (Run > 4) ? Run - 2 : 0;
      aCand[NumCand] = Head;
      NumCand += (Head & 1) & (Head >= 3) & (Run == 3 * PrevRun);
      pRuns[Head++] = Run;
      PrevRun       = Run;
      Prev          = i;
      Changes      &= Changes - 1;
    }
  }
  Run         = W - Prev;
  pRuns[Head] = Run;
  Demerit    += (Run > 4) ? Run - 2 : 0;
  NumRuns     = Head + 1;
  for (k = 0; k < NumCand; k++) {
    int i    = aCand[k];
    int Fact = pRuns[i - 1];
    if ((i < NumRuns - 2) && (pRuns[i - 2] == Fact) && (pRuns[i + 1] == Fact) && (pRuns[i + 2] == Fact)) {
      if ((i == 3) || (pRuns[i - 3] >= 4 * Fact) || (i + 4 >= NumRuns) || (pRuns[i + 3] >= 4 * Fact)) {
        Demerit += PENALTY_N3;
      }
    }
  }
  return Demerit;
}

/* The same for a line of one word (versions 1 to 11) with word operations: a run over 4
   of length L holds L - 4 windows of five equal modules, one of them at its start. A
   finder-like pattern with runs of one module is the exact bit string 1011101 where the
   light run before it reaches the line's start or is 4 modules long, or the run after it
   reaches the end or is 4 long; wider ones need six ones in a row, and only lines with
   such a run take the run list. */
static int _LinePenalty1(QR_LINE_WORD v, int W, int *pRuns) {
  QR_LINE_WORD All = ((QR_LINE_WORD)1 << W) - 1;
  QR_LINE_WORD d   = v;
  QR_LINE_WORD L   = ~v & All;
  QR_LINE_WORD e, w5, Start, P, Before, After;
  if (d & (d >> 1) & (d >> 2) & (d >> 3) & (d >> 4) & (d >> 5)) {
    return _LinePenalty(&v, W, 1, pRuns);
  }
  e     = ~(v ^ (v >> 1)) & (All >> 1);
  w5    = e & (e >> 1) & (e >> 2) & (e >> 3);
  Start = w5 & ~(e << 1);
  if (d == 0) {
    return _PopCount(w5) + 2 * _PopCount(Start);
  }
  P      = d & (L >> 1) & (d >> 2) & (d >> 3) & (d >> 4) & (L >> 5) & (d >> 6);
  P     &= ((L << 1) | 1) & ((L >> 7) | ((QR_LINE_WORD)1 << (W - 7)));
  Before = ((L << 1) & (L << 2) & (L << 3) & (L << 4)) | (d & (~d + 1));
  After  = (L >> 7) & (L >> 8) & (L >> 9) & (L >> 10);
  if (P) {
    int Last = _HighestBit(d);
    if (Last >= 6) {
      After |= (QR_LINE_WORD)1 << (Last - 6);
    }
  }
  return _PopCount(w5) + 2 * _PopCount(Start) + PENALTY_N3 * _PopCount(P & (Before | After));
}

/* 2 x 2 blocks of one value: pairs (x, x + 1) with x < Width - 1 of two adjacent rows. */
static int _Blocks(const QR_LINE_WORD *pAbove, const QR_LINE_WORD *pRow, int W, int n) {
  int Same = 0;
  int w;
  for (w = 0; w < n; w++) {
    QR_LINE_WORD r     = pRow[w], a = pAbove[w];
    QR_LINE_WORD rNext = (w + 1 < n) ? pRow[w + 1] << 63 : 0;
    QR_LINE_WORD aNext = (w + 1 < n) ? pAbove[w + 1] << 63 : 0;
    QR_LINE_WORD Diff  = (r ^ ((r >> 1) | rNext)) | (a ^ ((a >> 1) | aNext)) | (r ^ a);
    int          Valid = W - 1 - 64 * w;
    QR_LINE_WORD Mask  = (Valid >= 64) ? ~(QR_LINE_WORD)0 : (((QR_LINE_WORD)1 << Valid) - 1);
    Same += _PopCount(~Diff & Mask);
  }
  return Same;
}

static int _Penalty(const QR_PLANES *p) {
  int aRuns[QR_VERSION_MAX * 4 + 17 + 1];
  int W = p->Width, n = p->NumWords;
  int Count = 0, Demerit = 0;
  int i, w;
  for (i = 0; i < W; i++) {
    const QR_LINE_WORD *pRow = p->pRow + i * n;
    for (w = 0; w < n; w++) {
      Count += _PopCount(pRow[w]);
    }
    if (n == 1) {
      Demerit += _LinePenalty1(pRow[0], W, aRuns);
      Demerit += _LinePenalty1(p->pCol[i], W, aRuns);
    } else {
      Demerit += _LinePenalty(pRow, W, n, aRuns);
      Demerit += _LinePenalty(p->pCol + i * n, W, n, aRuns);
    }
    if (i > 0) {
      Demerit += _Blocks(pRow - n, pRow, W, n) * PENALTY_N2;
    }
  }
  return Demerit + GUI_QR__CalcBalance(Count, W);
}

int GUI_QR__ChooseMask(int Width, const U8 *pFrame, int Level, int *aPenalty) {
  QR_PLANES     Planes;
  GUI_HMEM      hMem;
  QR_LINE_WORD *pMem;
  int           n     = (Width + 63) / 64;
  size_t        Plane = (size_t)(Width * n);
  int           Best = 0, MinPenalty = 0;
  int           Mask;
  hMem = GUI_ALLOC_AllocNoInit((GUI_ALLOC_DATATYPE)(6 * Plane * sizeof(QR_LINE_WORD)));
  if (hMem == 0) {
    return -1;
  }
  pMem            = (QR_LINE_WORD *)GUI_ALLOC_LockH(hMem);
  Planes.Width    = Width;
  Planes.NumWords = n;
  Planes.pRowV    = pMem;
  Planes.pRowD    = pMem + Plane;
  Planes.pColV    = pMem + 2 * Plane;
  Planes.pColD    = pMem + 3 * Plane;
  Planes.pRow     = pMem + 4 * Plane;
  Planes.pCol     = pMem + 5 * Plane;
  _Pack(&Planes, pFrame);
  for (Mask = 0; Mask < 15; Mask++) {
    GUI_QR__FormatPositions(Width, Mask, Planes.aaFormat[Mask]);
  }
  for (Mask = 0; Mask < 8; Mask++) {
    int Penalty;
    _MaskLines(Width, n, _Patterns.aRow, Mask, Planes.pRowV, Planes.pRowD, Planes.pRow);
    _MaskLines(Width, n, _Patterns.aCol, Mask, Planes.pColV, Planes.pColD, Planes.pCol);
    _PutFormat(&Planes, Mask, Level);
    Penalty = _Penalty(&Planes);
    if (aPenalty) {
      aPenalty[Mask] = Penalty;
    }
    if (Mask == 0 || Penalty < MinPenalty) {
      MinPenalty = Penalty;
      Best       = Mask;
    }
  }
  GUI_ALLOC_UnlockH((void **)&pMem);
  GUI_ALLOC_Free(hMem);
  return Best;
}
