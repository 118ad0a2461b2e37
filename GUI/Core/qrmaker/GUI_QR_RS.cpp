/*
 * Reed-Solomon error correction over GF(256) (field polynomial 0x11D, first consecutive
 * root 0, primitive element 1) and the interleaving of the symbol's blocks.
 */
#include <string.h>

#include "GUI_QR_Private.h"

#define GF_POLY 0x11D
#define RS_MAX_ROOTS 30 /* the most error-correction codewords of a QR block */

/*---- Field tables, built by the compiler into read-only data ----*/

typedef struct {
  U8 aExp[512]; /* alpha^i, doubled so that sums of two logs need no reduction */
  U8 aLog[256]; /* log of a non-zero element */
} GF_TABLES;

static constexpr GF_TABLES _MakeTables() {
  GF_TABLES t = {};
  unsigned x = 1;
  for (int i = 0; i < 255; i++) {
    t.aExp[i]       = (U8)x;
    t.aExp[i + 255] = (U8)x;
    t.aLog[x]       = (U8)i;
    x <<= 1;
    if (x & 0x100) {
      x ^= GF_POLY;
    }
  }
  t.aExp[510] = t.aExp[255];
  t.aExp[511] = t.aExp[256];
  return t;
}

static constexpr GF_TABLES _GF = _MakeTables();

/*---- Codec cache ----
   A codec holds the generator polynomial for one number of roots as logarithms of its
   coefficients. The generator depends on the number of roots only, so both block groups
   of a symbol share one codec. */

typedef struct {
  GUI_HMEM hNext;
  int      NumRoots;
  U8       aGenLog[1]; /* NumRoots entries: coefficients of x^(NumRoots-1) .. x^0 */
} RS_CODEC;

static GUI_HMEM _pRSList;

static GUI_HMEM _CreateCodec(int NumRoots) {
  GUI_HMEM  hCodec;
  RS_CODEC *pCodec;
  U8        aGen[RS_MAX_ROOTS + 1];
  int       i, j;
  if ((NumRoots <= 0) || (NumRoots > RS_MAX_ROOTS)) {
    return 0;
  }
  hCodec = GUI_ALLOC_AllocNoInit((GUI_ALLOC_DATATYPE)(offsetof(RS_CODEC, aGenLog) + (size_t)NumRoots));
  if (hCodec == 0) {
    return 0;
  }
  /* g(x) = (x - a^0)(x - a^1)...(x - a^(n-1)); aGen[0] is the leading coefficient. */
  memset(aGen, 0, sizeof(aGen));
  aGen[0] = 1;
  for (i = 0; i < NumRoots; i++) {
    for (j = i + 1; j > 0; j--) {
      U8 Prod = aGen[j - 1] ? _GF.aExp[_GF.aLog[aGen[j - 1]] + i] : 0;
      aGen[j] = (U8)(aGen[j] ^ Prod);
    }
  }
  /* aGen[1..n] are the remaining coefficients, none of them zero for these roots. */
  pCodec = (RS_CODEC *)GUI_ALLOC_LockH(hCodec);
  pCodec->hNext    = _pRSList;
  pCodec->NumRoots = NumRoots;
  for (i = 0; i < NumRoots; i++) {
    pCodec->aGenLog[i] = _GF.aLog[aGen[i + 1]];
  }
  GUI_ALLOC_UnlockH((void **)&pCodec);
  _pRSList = hCodec;
  return hCodec;
}

static GUI_HMEM _GetCodec(int NumRoots) {
  GUI_HMEM  hCodec = _pRSList;
  RS_CODEC *pCodec;
  while (hCodec) {
    GUI_HMEM hNext;
    pCodec = (RS_CODEC *)GUI_ALLOC_LockH(hCodec);
    hNext  = pCodec->hNext;
    if (pCodec->NumRoots == NumRoots) {
      GUI_ALLOC_UnlockH((void **)&pCodec);
      return hCodec;
    }
    GUI_ALLOC_UnlockH((void **)&pCodec);
    hCodec = hNext;
  }
  return _CreateCodec(NumRoots);
}

void GUI_QR__RS_FreeCache(void) {
  while (_pRSList) {
    RS_CODEC *pCodec = (RS_CODEC *)GUI_ALLOC_LockH(_pRSList);
    GUI_HMEM  hNext  = pCodec->hNext;
    GUI_ALLOC_UnlockH((void **)&pCodec);
    GUI_ALLOC_Free(_pRSList);
    _pRSList = hNext;
  }
}

/*---- Encoding ----*/

static void _Encode(const RS_CODEC *pCodec, const U8 *pData, int NumData, U8 *pParity) {
  int        n    = pCodec->NumRoots;
  const U8  *pGen = pCodec->aGenLog;
  int        i, j;
  memset(pParity, 0, (size_t)n);
  for (i = 0; i < NumData; i++) {
    U8 Feedback = (U8)(pData[i] ^ pParity[0]);
    memmove(pParity, pParity + 1, (size_t)(n - 1));
    pParity[n - 1] = 0;
    if (Feedback) {
      const U8 *pExp = _GF.aExp + _GF.aLog[Feedback];
      for (j = 0; j < n; j++) {
        pParity[j] ^= pExp[pGen[j]];
      }
    }
  }
}

int GUI_QR__RS_Encode(const U8 *pData, int NumData, U8 *pParity, int NumRoots) {
  GUI_HMEM  hCodec = _GetCodec(NumRoots);
  RS_CODEC *pCodec;
  if (hCodec == 0) {
    return -1;
  }
  pCodec = (RS_CODEC *)GUI_ALLOC_LockH(hCodec);
  _Encode(pCodec, pData, NumData, pParity);
  GUI_ALLOC_UnlockH((void **)&pCodec);
  return 0;
}

/*---- Blocks and interleaving ----
   Data codewords go out position by position across all blocks (the longer blocks of
   the second group add one last round), then the error-correction codewords the same way.
   Each block's parity is written straight to its interleaved places. */

GUI_HMEM GUI_QR__RAW_Create(const U8 *pData, int Version, int Level) {
  int NumB1     = GUI_QR__aaaEccTable[Version][Level][0];
  int NumB2     = GUI_QR__aaaEccTable[Version][Level][1];
  int NumBlocks = NumB1 + NumB2;
  int NumData   = GUI_QR__GetDataLength(Version, Level);
  int NumWords  = GUI_QR__aCapacity[Version].NumWords;
  int DataLen1  = NumData / NumBlocks;
  int EccLen    = GUI_QR__aCapacity[Version].aNumEcc[Level] / NumBlocks;
  GUI_HMEM hCodec, hRaw;
  RS_CODEC *pCodec;
  U8 *pRaw;
  U8  aParity[RS_MAX_ROOTS];
  int b, i;
  hCodec = _GetCodec(EccLen);
  if (hCodec == 0) {
    return 0;
  }
  hRaw = GUI_ALLOC_AllocNoInit(NumWords);
  if (hRaw == 0) {
    return 0;
  }
  pRaw   = (U8 *)GUI_ALLOC_LockH(hRaw);
  pCodec = (RS_CODEC *)GUI_ALLOC_LockH(hCodec);
  for (b = 0; b < NumBlocks; b++) {
    int Len = DataLen1 + ((b >= NumB1) ? 1 : 0);
    for (i = 0; i < DataLen1; i++) {
      pRaw[i * NumBlocks + b] = pData[i];
    }
    if (Len > DataLen1) {
      pRaw[DataLen1 * NumBlocks + (b - NumB1)] = pData[DataLen1];
    }
    _Encode(pCodec, pData, Len, aParity);
    for (i = 0; i < EccLen; i++) {
      pRaw[NumData + i * NumBlocks + b] = aParity[i];
    }
    pData += Len;
  }
  GUI_ALLOC_UnlockH((void **)&pCodec);
  GUI_ALLOC_UnlockH((void **)&pRaw);
  return hRaw;
}
