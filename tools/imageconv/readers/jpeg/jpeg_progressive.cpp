// Progressive Huffman decoding (T.81 G.1.2): DC first and refinement scans, AC first and
// refinement scans with end-of-band runs. Coefficients accumulate in the component store.
#include "jpeg_private.h"

#ifdef __SSE2__
  #include <emmintrin.h>
#endif

int JPEG__DecodeDcFirst(JPEG_READER *d, int i, int16_t *pBlock) {
  int s = JPEG__DecodeSymbol(&d->Br, &d->aDc[i]);
  if (s < 0) return -1;
  int diff = s ? JPEG__Extend(JPEG__GetBits(&d->Br, s), s) : 0;
  d->aDcPred[i] = int16_t(uint16_t(d->aDcPred[i] + diff));
  pBlock[0] = int16_t(uint16_t(d->aDcPred[i] * (1 << d->Al)));
  return 0;
}

int JPEG__DecodeDcRefine(JPEG_READER *d, int16_t *pBlock) {
  if (JPEG__GetBit(&d->Br)) pBlock[0] = int16_t(pBlock[0] | (1 << d->Al));
  return 0;
}

static int _StartEobRun(JPEG_BITS *d, int r) {
  int run = 1 << r;
  if (r) run += JPEG__GetBits(d, r);
  return run;
}

// AC coefficients of progressive images are kept in zig-zag order, so the refinement walks
// run through memory in order; the transform puts them in natural order. A scan writes only
// inside its band: a run that overshoots it (corrupt data) loses its coefficient, where the
// reference decoder would write past the band. Scans of other bands of the same component
// may be decoded at the same time, so that write would race with them.
int JPEG__DecodeAcFirst(JPEG_READER *r, int16_t *pBlock) {
  if (r->EobRun > 0) {
    r->EobRun--;
    return 0;
  }
  JPEG_BITS b = r->Br;
  const JPEG_HUFF_TABLE *t = &r->aAc[0];
  const int se = r->Se, al = r->Al;
  int result = 0;
  for (int k = r->Ss; k <= se; k++) {
    int rs = JPEG__DecodeSymbol(&b, t);
    if (rs < 0) {
      result = -1;
      break;
    }
    int run = rs >> 4, s = rs & 15;
    if (s) {
      k += run;
      int v = JPEG__Extend(JPEG__GetBits(&b, s), s);
      if (k <= se) pBlock[k] = int16_t(uint16_t(v * (1 << al)));
    } else if (run < 15) {
      r->EobRun = _StartEobRun(&b, run) - 1;
      break;
    } else {
      k += 15;
    }
  }
  r->Br = b;
  return result;
}

// Adds the correction bit of an already non-zero coefficient.
static inline void _Refine(JPEG_BITS *b, int16_t *pCoef, int p1) {
  if (JPEG__GetBit(b) && (*pCoef & p1) == 0) {
    *pCoef = int16_t(*pCoef >= 0 ? *pCoef + p1 : *pCoef - p1);
  }
}

// Bit k set where coefficient k (zig-zag order) of the band is non-zero. Only the band is
// read: scans of other bands of the same block may be running on other threads.
#ifdef __SSE2__
// Sixteen coefficients from p[i] on: bits i to i + 15.
static inline uint64_t _NonZero16(const int16_t *p, int i) {
  const __m128i z = _mm_setzero_si128();
  __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
  __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + 8));
  __m128i e = _mm_packs_epi16(_mm_cmpeq_epi16(a, z), _mm_cmpeq_epi16(b, z));
  return uint64_t(uint16_t(~_mm_movemask_epi8(e))) << i;
}
#endif

static inline uint64_t _NonZero(const int16_t *p, int Ss, int Se) {
#ifdef __SSE2__
  if (Ss == 1 && Se == 63) {  // nearly every refinement scan; the last group overlaps
    return _NonZero16(p, 1) | _NonZero16(p, 17) | _NonZero16(p, 33) | _NonZero16(p, 48);
  }
#endif
  uint64_t m = 0;
  for (int i = Ss; i <= Se; i++) m |= uint64_t(p[i] != 0) << i;
  return m;
}

// Refines the non-zero coefficients whose bits are set in `Todo`, in order.
static inline void _RefineAll(JPEG_BITS *b, int16_t *pBlock, uint64_t Todo, int p1) {
  while (Todo) {
    _Refine(b, &pBlock[__builtin_ctzll(Todo)], p1);
    Todo &= Todo - 1;
  }
}

// The walk of T.81 G.1.2.3 with masks: a run of zero coefficients is found by counting
// zero bits instead of visiting every coefficient; the non-zero ones passed on the way get
// their correction bits in the same order.
int JPEG__DecodeAcRefine(JPEG_READER *r, int16_t *pBlock) {
  const int p1 = 1 << r->Al;
  const int se = r->Se;
  const JPEG_HUFF_TABLE *t = &r->aAc[0];
  const uint64_t band = se == 63 ? ~uint64_t(0) : (uint64_t(1) << (se + 1)) - 1;
  const uint64_t nz = _NonZero(pBlock, r->Ss, se);
  JPEG_BITS b = r->Br;
  int k = r->Ss;
  if (r->EobRun == 0) {
    for (; k <= se; k++) {
      int rs = JPEG__DecodeSymbol(&b, t);
      if (rs < 0) {
        r->Br = b;
        return -1;
      }
      int run = rs >> 4, s = rs & 15;
      int value = 0;
      if (s) {
        // Only magnitude 1 is valid here; other sizes are read as 1, as decoders do.
        value = JPEG__GetBit(&b) ? p1 : -p1;
      } else if (run != 15) {
        r->EobRun = _StartEobRun(&b, run);
        break;
      }
      // Skip `run` zero coefficients and stop on the next one (or after the band).
      const uint64_t from = ~uint64_t(0) << k;
      uint64_t zeros = ~nz & band & from;
      for (int i = 0; i < run && zeros; i++) zeros &= zeros - 1;
      int stop = zeros ? __builtin_ctzll(zeros) : se + 1;
      uint64_t before = stop >= 64 ? ~uint64_t(0) : (uint64_t(1) << stop) - 1;
      _RefineAll(&b, pBlock, nz & from & before, p1);
      k = stop;
      if (value && k <= se) pBlock[k] = int16_t(value);
    }
  }
  if (r->EobRun > 0) {
    if (k <= se) _RefineAll(&b, pBlock, nz & (~uint64_t(0) << k), p1);
    r->EobRun--;
  }
  r->Br = b;
  return 0;
}
