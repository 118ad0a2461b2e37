// Progressive Huffman decoding (T.81 G.1.2): DC first and refinement scans, AC first and
// refinement scans with end-of-band runs. Coefficients accumulate in the component store.
#include "jpeg_private.h"

int JPEG__DecodeDcFirst(JPEG_READER *d, int i, int16_t *pBlock) {
  int s = JPEG__DecodeSymbol(d, &d->aDc[i]);
  if (s < 0) return -1;
  int diff = s ? JPEG__Extend(JPEG__GetBits(d, s), s) : 0;
  d->aDcPred[i] = int16_t(uint16_t(d->aDcPred[i] + diff));
  pBlock[0] = int16_t(uint16_t(d->aDcPred[i] * (1 << d->Al)));
  return 0;
}

int JPEG__DecodeDcRefine(JPEG_READER *d, int16_t *pBlock) {
  if (JPEG__GetBit(d)) pBlock[0] = int16_t(pBlock[0] | (1 << d->Al));
  return 0;
}

static int _StartEobRun(JPEG_READER *d, int r) {
  int run = 1 << r;
  if (r) run += JPEG__GetBits(d, r);
  return run;
}

int JPEG__DecodeAcFirst(JPEG_READER *d, int16_t *pBlock) {
  if (d->EobRun > 0) {
    d->EobRun--;
    return 0;
  }
  const JPEG_HUFF_TABLE *t = &d->aAc[0];
  for (int k = d->Ss; k <= d->Se; k++) {
    int rs = JPEG__DecodeSymbol(d, t);
    if (rs < 0) return -1;
    int r = rs >> 4, s = rs & 15;
    if (s) {
      k += r;
      int v = JPEG__Extend(JPEG__GetBits(d, s), s);
      pBlock[JPEG__aNatural[k]] = int16_t(uint16_t(v * (1 << d->Al)));
    } else if (r < 15) {
      d->EobRun = _StartEobRun(d, r) - 1;
      break;
    } else {
      k += 15;
    }
  }
  return 0;
}

// Adds the correction bit of an already non-zero coefficient.
static inline void _Refine(JPEG_READER *d, int16_t *pCoef, int p1) {
  if (JPEG__GetBit(d) && (*pCoef & p1) == 0) {
    *pCoef = int16_t(*pCoef >= 0 ? *pCoef + p1 : *pCoef - p1);
  }
}

int JPEG__DecodeAcRefine(JPEG_READER *d, int16_t *pBlock) {
  const int p1 = 1 << d->Al;
  const JPEG_HUFF_TABLE *t = &d->aAc[0];
  int k = d->Ss;
  if (d->EobRun == 0) {
    for (; k <= d->Se; k++) {
      int rs = JPEG__DecodeSymbol(d, t);
      if (rs < 0) return -1;
      int r = rs >> 4, s = rs & 15;
      int value = 0;
      if (s) {
        // Only magnitude 1 is valid here; other sizes are read as 1, as decoders do.
        value = JPEG__GetBit(d) ? p1 : -p1;
      } else if (r != 15) {
        d->EobRun = _StartEobRun(d, r);
        break;
      }
      // Skip r zero coefficients, refining the non-zero ones passed on the way.
      do {
        int16_t *pCoef = &pBlock[JPEG__aNatural[k]];
        if (*pCoef != 0) {
          _Refine(d, pCoef, p1);
        } else {
          if (--r < 0) break;
        }
        k++;
      } while (k <= d->Se);
      if (value) pBlock[JPEG__aNatural[k]] = int16_t(value);
    }
  }
  if (d->EobRun > 0) {
    for (; k <= d->Se; k++) {
      int16_t *pCoef = &pBlock[JPEG__aNatural[k]];
      if (*pCoef != 0) _Refine(d, pCoef, p1);
    }
    d->EobRun--;
  }
  return 0;
}
