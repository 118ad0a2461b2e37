/*
 * Loudness control: a biquad interpolated from equal-loudness contours, cross-faded on
 * gain changes. Per sample: five multiply-accumulates, no division; logarithms and the
 * step-by-step divisions run only when the gain changes.
 */
#include "CorvelLdCtrl.h"
#include "CorvelLdCtrl_Private.h"

#include <stdint.h>

/*---- Tables ----*/

const uint32_t sf[9] = {48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000};

// Gain points in Q8 decibels, 1536 (6 dB) apart from -9216 (-36 dB) to 9216 (+36 dB); index 6 is 0
// dB, and filter_approx clamps every gain into this span before picking two neighbouring rows.
const int16_t flt_bounds_dB[13] = {
  -9216, -7680, -6144, -4608, -3072, -1536, 0, 1536, 3072, 4608, 6144, 7680, 9216,
};

#include "loudness_tables.inc"

/*---- Integer helpers ----*/

static inline int32_t _Add(int32_t a, int32_t b) { return (int32_t)((uint32_t)a + (uint32_t)b); }

// Shifts left until the top bit is set; 0 returns 32 up front because the loop would never end on
// it, and 1 returns 31.
static inline int32_t _Clz(uint32_t v) {
  int32_t n = 0;
  if (v == 0) return 32;
  while (!(v & 0x80000000u)) {
    v <<= 1;
    n++;
  }
  return n;
}

/* floor(Num / Den) by shift and subtract (Den > 0). */
static uint32_t _UDiv(uint32_t Num, uint32_t Den) {
  // Restoring binary division: each step moves the next bit of Num, from the top, into the
  // remainder r and subtracts Den when it fits, setting that quotient bit. transition_len uses it
  // to divide by 20, e.g. 288768 / 20 gives 14438.
  uint32_t q = 0, r = 0;
  for (int i = 31; i >= 0; i--) {
    r = (r << 1) | ((Num >> i) & 1u);
    if (r >= Den) {
      r -= Den;
      q |= 1u << i;
    }
  }
  return q;
}

/* floor(w x v / 2^16) x 2: a Q15 weight applied to a 32-bit value. */
static inline int32_t _Weigh(int32_t w, int32_t v) {
  // Shifting the 64-bit product by 16 and doubling acts as a Q15 multiply with the lowest bit
  // cleared: w 0x4000 (one half) and v 1000 give 250 x 2 = 500.
  return (int32_t)((((int64_t)w * v) >> 16) * 2);
}

/*---- Gain in decibels and interpolation weights ----*/

extern "C" int16_t log10x20_16_qbits(int32_t x, int QIn, int QOut) {
  if (x <= 0) {
    return 0;
  }
  // For x below 2^15, shifts x up until bit 14 is set, so m is a Q14 mantissa in [1, 2) and e = 14
  // - k is the integer part of log2(x).
  int32_t k = 0;
  uint32_t m = (uint32_t)x;
  while (m < 0x4000u) {
    m <<= 1;
    k++;
  }
  int32_t e = 14 - k;
  // Ten squarings yield ten fraction bits of log2: if m squared stays below 2 the bit is 0 and the
  // square, back in Q14, becomes m; otherwise the bit is 1 and the square is halved. Afterwards e
  // holds log2(x) in Q10.
  for (int i = 0; i < 10; i++) {
    uint32_t f = ((m * m) >> 16) << 1;  /* m^2 in Q13 */
    e *= 2;
    if (f < 0x4000u) {
      m = f << 1;
    } else {
      m = f;
      e += 1;
    }
    // Keeps m below 2^15 so that the next m x m fits in 32 bits.
    m &= 0x7FFFu;
  }
  // Subtracting QIn x 1024 divides x by 2^QIn in the log domain, and the product with 24660 is
  // shifted into Q(QOut). For x 512 with QIn and QOut 8: five shifts give m 16384 and e 9, every
  // bit is 0, e ends at 9216, d is 1024, and 1024 x 24660 >> 14 is 1541.
  int32_t d = (int16_t)(e - QIn * 1024);
  return (int16_t)((d * 24660) >> (22 - QOut));
}

// w is nonzero only when both differences are positive; it is clamped to 0x7FFF, and the two
// outputs always sum to 0x7FFF. filter_approx passes (gain, lower point, upper point), so w weighs
// the lower row; Loudness_apply passes (position, 0, length), so w falls from full to 0 over a
// fade.
extern "C" void mid_point_prms(int32_t a, int32_t b, int32_t c, int32_t * pW, int32_t * pRest) {
  int32_t w = 0;
  if (b == c) {
    *pW = 0;
    *pRest = 0x7FFF;
    return;
  }
  uint32_t Num = (uint32_t)(c - a);
  uint32_t Den = (uint32_t)(c - b);
  if ((int32_t)Num > 0 && (int32_t)Den > 0) {
    // Normalising by leading zeros keeps 15 bits of the numerator and 16 of the denominator, so n
    // < d and the 15-step division gives a quotient below 2^15.
    int32_t ln = _Clz(Num);
    int32_t ld = _Clz(Den);
    uint32_t n = (Num << ln) >> 17;     /* 15 significant bits */
    uint32_t d = (Den << ld) >> 16;     /* 16 significant bits, n < d */
    uint32_t q = 0;
    for (int i = 0; i < 15; i++) {      /* restoring division: q = n * 2^15 / d */
      n <<= 1;
      q <<= 1;
      if (n >= d) {
        n -= d;
        q |= 1;
      }
    }
    // Undoes the normalising shifts: the ratio is q x 2^(1 + ld - ln) / 2^15. For (50, 0, 100): ln
    // 26, ld 25, n 25600, d 51200, q 16384, Shift 0, so w is 16384. For (0, 0, 100) Shift is 1 and
    // q << 1 is 32768, so w clamps to 0x7FFF.
    int32_t Shift = 1 + ld - ln;
    if (Shift >= 0) {
      w = (Shift > 15 || (q << Shift) > 0x7FFFu) ? 0x7FFF : (int32_t)(q << Shift);
    } else {
      w = (-Shift >= 32) ? 0 : (int32_t)(q >> -Shift);
    }
  }
  *pW = w;
  *pRest = 0x7FFF - w;
}

/* Gains of 0 and below have no logarithm: they count as 0 dB (the value 2 keeps a 0 gain
 * apart from exactly 256). */
static int32_t _GainDb(int32_t Gain) {
  return (Gain > 0) ? log10x20_16_qbits(Gain, 8, 8) : 2;
}

// Mixes the two rows around the gain's Q8 dB value and adds a quarter of the Q15-weighted mix to
// flt_coeffs_avg; since the weights sum to 0x7FFF, a row at full weight adds about entry x 2^13.
// Gain 256 gives 0 dB: i stops at 6, Lo is 5, and mid_point_prms(0, -1536, 0) gives row 5 weight
// 0, so row 6 is used alone.
extern "C" void filter_approx(int32_t Gain, int32_t * pCoeff, const int16_t * pTable) {
  int32_t d = _GainDb(Gain);
  if (d < flt_bounds_dB[0])  d = flt_bounds_dB[0];
  if (d > flt_bounds_dB[12]) d = flt_bounds_dB[12];
  int i = 0;
  // Because the comparison is strict, a gain exactly on a point picks that point as the upper row
  // with full weight; at the lowest point Lo equals i, and the b == c case puts all weight on that
  // single row.
  while (i < 12 && flt_bounds_dB[i] < d) {
    i++;
  }
  int Lo = (i > 0) ? i - 1 : 0;
  int32_t wLo, wHi;
  mid_point_prms(d, flt_bounds_dB[Lo], flt_bounds_dB[i], &wLo, &wHi);
  const int16_t * pRowLo = pTable + 5 * Lo;
  const int16_t * pRowHi = pTable + 5 * i;
  for (int k = 0; k < 5; k++) {
    int32_t Mix = wLo * pRowLo[k] + wHi * pRowHi[k];
    pCoeff[k] = _Add(flt_coeffs_avg[k], (Mix * 2) >> 3);
  }
}

// Computes |delta dB| x rate / 20 frames: the Q8 difference times the rate, shifted by 16, is dB x
// rate / 256, which is then scaled by 256 / 20. For 256 to 512 at 48000 Hz: d is -1541, e is 1128,
// and 1128 x 256 / 20 gives 14438. A gain of 0 contributes nothing, so the span becomes the other
// gain's distance from 0 dB.
extern "C" int32_t transition_len(int32_t GainA, int32_t GainB, uint32_t SampleRate) {
  if (GainA == GainB) {
    return 0;
  }
  int32_t d;
  if (GainA == 0) {
    d = _GainDb(GainB);
  } else if (GainB == 0) {
    d = _GainDb(GainA);
  } else {
    d = _GainDb(GainA) - _GainDb(GainB);
  }
  uint32_t m = (uint32_t)(d < 0 ? -d : d);
  uint32_t e = (uint32_t)(((uint64_t)m * SampleRate) >> 16);
  return (int32_t)_UDiv(e * 256u, 20u);
}

/*---- Biquad ----*/

/* W(c, x) = ((c >> 2) * x) >> 16 for a 16-bit x; cores without a long multiply
 * (Cortex-M0+) take two 32-bit products, which give the same value. */
extern "C" int32_t Loudness__MulQ16Split(int32_t u, int32_t v) {
  // The sign-kept high half of u times v is already the product over 2^16. The low 16 bits times v
  // stays below 2^31 for |v| <= 32768, and flooring it by 2^16 completes the exact result, because
  // the high term is a whole number.
  return (u >> 16) * v + (((int32_t)((uint32_t)u & 0xFFFFu) * v) >> 16);
}

static inline int32_t _W(int32_t c2, int32_t x) {
#if defined(__ARM_ARCH_6M__)
  return Loudness__MulQ16Split(c2, x);
#else
  return (int32_t)(((int64_t)c2 * x) >> 16);
#endif
}

extern "C" void filter(int16_t * p, LDCTRL_CHANNEL * pCh, const int32_t * c, int Count, int Stride) {
  const int32_t b0 = c[0] >> 2, b1 = c[1] >> 2, b2 = c[2] >> 2, a1 = c[3], a2 = c[4];
  int32_t x1 = pCh->x1, x2 = pCh->x2, y1 = pCh->y1, y2 = pCh->y2;
  for (int i = 0; i < Count; i++, p += Stride) {
    int32_t x = *p;
    int32_t Fb = _Add((int32_t)(((int64_t)a1 * y1) >> 32), (int32_t)(((int64_t)a2 * y2) >> 32));
    // _Add sums through unsigned arithmetic, so the accumulator wraps instead of overflowing; only
    // the 16-bit output is saturated.
    int32_t y = _W(b0, x);
    y = _Add(y, _W(b1, x1));
    y = _Add(y, _W(b2, x2));
    y = _Add(y, (int32_t)((uint32_t)Fb * 4u));
    // Rounds half up before dropping the 12 fraction bits, e.g. 6144 (1.5) becomes 2.
    int32_t r = _Add(y, 2048) >> 12;
    *p = (int16_t)(r > 32767 ? 32767 : (r < -32768 ? -32768 : r));
    x2 = x1; x1 = x;
    y2 = y1; y1 = y;
  }
  // Storing the histories back lets the next call continue the same recursion.
  pCh->x1 = (int16_t)x1; pCh->x2 = (int16_t)x2;
  pCh->y1 = y1; pCh->y2 = y2;
}

/*---- Module functions ----*/

extern "C" void Loudness_reset(LDCTRL_STATE * s) {
  // CurGain -1 makes the next apply build filter A directly for the stored gain with no fade. Only
  // A's histories are cleared here; B and the fade counters are reset by that apply.
  s->Gain = LDCTRL_GAIN_0DB;
  s->CurGain = -1;
  for (int ch = 0; ch < 2; ch++) {
    s->aStateA[ch].x1 = s->aStateA[ch].x2 = 0;
    s->aStateA[ch].y1 = s->aStateA[ch].y2 = 0;
  }
}

// Rate 0 returns before the block is touched.
extern "C" int Loudness_init(LDCTRL_STATE * s, uint32_t SampleRate) {
  if (SampleRate == 0) {
    return LDCTRL_ERR_RATE;
  }
  // sf is descending, so i is the first supported rate below the request: i of 9 means the request
  // is at most 8000 Hz, and 0 means it is above 48000 Hz. Otherwise the nearer neighbour wins, the
  // higher one on a tie: 46050 is 1950 from both 48000 and 44100, so it picks 48000.
  int i = 0;
  while (i < 9 && sf[i] >= SampleRate) {
    i++;
  }
  int Idx;
  if (i == 9) {
    Idx = 8;
  } else if (i == 0) {
    Idx = 0;
  } else {
    Idx = (sf[i - 1] - SampleRate <= SampleRate - sf[i]) ? i - 1 : i;
  }
  // Zeroing every byte leaves filter B, the fade counters and all histories at 0.
  uint8_t * p = (uint8_t *)s;
  for (unsigned k = 0; k < sizeof(*s); k++) {
    p[k] = 0;
  }
  s->SampleRate = sf[Idx];
  // Points at the rate's 13 rows of five deviations, one row per gain point.
  s->pTable = &flt_coeffs[Idx][0][0];
  Loudness_reset(s);
  return LDCTRL_OK;
}

extern "C" void Loudness_setPrms(LDCTRL_STATE * s, const LDCTRL_PRMS * pPrms) {
  // Takes the low 16 bits as a signed value: 0x10100 becomes 256, and 0xFFFF becomes -1, which is
  // then raised to 0.
  int32_t g = (int16_t)(uint16_t)((uint32_t)pPrms->Gain & 0xFFFFu);
  if (g > LDCTRL_GAIN_MAX) g = LDCTRL_GAIN_MAX;
  if (g < 0) g = 0;  /* no logarithm below 0; also keeps -1 free as the "no filter" mark */
  s->Gain = g;
}

extern "C" void Loudness_getPrms(const LDCTRL_STATE * s, LDCTRL_PRMS * pPrms) {
  pPrms->Gain = s->Gain;
}

// Copies the states of both channels whatever the channel count.
static void _CopyFilter(int32_t * pDstCoeff, LDCTRL_CHANNEL * pDstState,
                        const int32_t * pSrcCoeff, const LDCTRL_CHANNEL * pSrcState) {
  for (int k = 0; k < 5; k++) pDstCoeff[k] = pSrcCoeff[k];
  pDstState[0] = pSrcState[0];
  pDstState[1] = pSrcState[1];
}

extern "C" void Loudness_apply(LDCTRL_STATE * s, int Channels, int16_t * p, int Frames, int16_t * pScratch) {
  // Returning before anything else leaves the state, including a pending gain change, untouched.
  if (Frames <= 0) {
    return;
  }
  int32_t g = s->Gain;
  // On the first call after init or reset, filter A is built for the requested gain and used at
  // once, with no fade.
  if (s->CurGain == -1) {
    s->CurGain = s->TgtGain = (int16_t)g;
    s->TransLen = s->TransPos = 0;
    filter_approx(g, s->aCoeffA, s->pTable);
  }
  if (s->TgtGain != g) {
    // If a fade is still running, its current weights blend gains, feedback histories and
    // coefficients into a single filter A, and the new fade starts from that. x1 and x2 need no
    // blend, because A and B filtered the same input. Halfway through a 256 to 512 fade the
    // weights are 16384 and 16383, which gives CurGain 383.
    if (s->CurGain != s->TgtGain) {
      /* A new change during a cross-fade: freeze the blend as the new filter A. */
      int32_t wOld, wNew;
      mid_point_prms(s->TransPos, 0, s->TransLen, &wOld, &wNew);
      s->CurGain = (int16_t)((wNew * s->TgtGain + wOld * s->CurGain) >> 15);
      for (int ch = 0; ch < Channels; ch++) {
        LDCTRL_CHANNEL * a = &s->aStateA[ch];
        const LDCTRL_CHANNEL * b = &s->aStateB[ch];
        a->y1 = _Add(_Weigh(wNew, b->y1), _Weigh(wOld, a->y1));
        a->y2 = _Add(_Weigh(wNew, b->y2), _Weigh(wOld, a->y2));
      }
      for (int k = 0; k < 5; k++) {
        s->aCoeffA[k] = _Add(_Weigh(wNew, s->aCoeffB[k]), _Weigh(wOld, s->aCoeffA[k]));
      }
    }
    s->TgtGain = (int16_t)g;
    filter_approx(g, s->aCoeffB, s->pTable);
    // B starts its recursion from A's past inputs and outputs.
    s->aStateB[0] = s->aStateA[0];
    s->aStateB[1] = s->aStateA[1];
    int32_t Len = transition_len(s->CurGain, s->TgtGain, s->SampleRate);
    // Small changes still fade over at least 1024 frames; 256 to 257 gets far fewer from
    // transition_len and is raised to 1024.
    s->TransLen = (Len < 1024) ? 1024 : Len;
    s->TransPos = 0;
  }
  // The 256 scratch values hold 256 mono or 128 stereo frames per chunk.
  const int MaxChunk = (Channels == 2) ? LDCTRL_SCRATCH_VALUES / 2 : LDCTRL_SCRATCH_VALUES;
  while (s->TransLen > 0 && Frames > 0) {
    // A chunk ends at the fade's end, the buffer's end or the scratch capacity, whichever comes
    // first.
    int Chunk = s->TransLen - s->TransPos;
    if (Chunk > Frames)   Chunk = Frames;
    if (Chunk > MaxChunk) Chunk = MaxChunk;
    int n = Chunk * Channels;
    // The copy lets B filter the same samples in scratch while A filters in place.
    for (int i = 0; i < n; i++) pScratch[i] = p[i];
    for (int ch = 0; ch < Channels; ch++) {
      filter(p + ch, &s->aStateA[ch], s->aCoeffA, Chunk, Channels);
      filter(pScratch + ch, &s->aStateB[ch], s->aCoeffB, Chunk, Channels);
    }
    int32_t wOld, wNew;
    // The weights are taken once per chunk at its starting position, so the blend moves in steps
    // of up to one chunk, and the first chunk (position 0) is A's output alone. Splitting a fade
    // over calls therefore gives the same samples only when the splits fall on chunk boundaries.
    mid_point_prms(s->TransPos, 0, s->TransLen, &wOld, &wNew);
    for (int i = 0; i < n; i++) {
      // Because the weights sum to 0x7FFF, the blend stays inside the int16 range.
      p[i] = (int16_t)((p[i] * wOld + pScratch[i] * wNew) >> 15);
    }
    s->TransPos += Chunk;
    p += n;
    Frames -= Chunk;
    // At the end, B's coefficients and history become A's and the loop stops; any frames left go
    // through A alone below.
    if (s->TransPos >= s->TransLen) {
      s->CurGain = s->TgtGain;
      _CopyFilter(s->aCoeffA, s->aStateA, s->aCoeffB, s->aStateB);
      s->TransLen = s->TransPos = 0;
    }
  }
  if (Frames > 0) {
    for (int ch = 0; ch < Channels; ch++) {
      filter(p + ch, &s->aStateA[ch], s->aCoeffA, Frames, Channels);
    }
  }
}

/*---- Public API ----*/

static inline bool _IsAligned(const void * p) {
  return ((uintptr_t)p & 3u) == 0;
}

// A null pointer is reported before misalignment, and both before a bad rate.
extern "C" int CorvelLdCtrl_Init(LDCTRL_STATE * pState, uint32_t SampleRate) {
  if (pState == nullptr)   return LDCTRL_ERR_NULL;
  if (!_IsAligned(pState)) return LDCTRL_ERR_ALIGN;
  return Loudness_init(pState, SampleRate);
}

extern "C" int CorvelLdCtrl_Reset(LDCTRL_STATE * pState) {
  if (pState == nullptr)   return LDCTRL_ERR_NULL;
  if (!_IsAligned(pState)) return LDCTRL_ERR_ALIGN;
  Loudness_reset(pState);
  return LDCTRL_OK;
}

extern "C" int CorvelLdCtrl_SetPrms(LDCTRL_STATE * pState, const LDCTRL_PRMS * pPrms) {
  if (pState == nullptr || pPrms == nullptr) return LDCTRL_ERR_NULL;
  if (!_IsAligned(pState))                   return LDCTRL_ERR_ALIGN;
  Loudness_setPrms(pState, pPrms);
  return LDCTRL_OK;
}

extern "C" int CorvelLdCtrl_GetPrms(const LDCTRL_STATE * pState, LDCTRL_PRMS * pPrms) {
  if (pState == nullptr || pPrms == nullptr) return LDCTRL_ERR_NULL;
  if (!_IsAligned(pState))                   return LDCTRL_ERR_ALIGN;
  Loudness_getPrms(pState, pPrms);
  return LDCTRL_OK;
}

extern "C" int CorvelLdCtrl_Apply(LDCTRL_STATE * pState, int NumChannels, int16_t * pSamples, int NumFrames,
                                  int16_t * pScratch) {
  /* A null scratch buffer would only fault at the next gain change: refuse it up front. */
  if (pState == nullptr || pSamples == nullptr || pScratch == nullptr) return LDCTRL_ERR_NULL;
  // State alignment is checked before scratch alignment, and both before the channel count; the
  // frame count is left to Loudness_apply.
  if (!_IsAligned(pState))                        return LDCTRL_ERR_ALIGN;
  if (!_IsAligned(pScratch))                      return LDCTRL_ERR_SCRATCH;
  if (NumChannels != 1 && NumChannels != 2)       return LDCTRL_ERR_CHANNELS;
  Loudness_apply(pState, NumChannels, pSamples, NumFrames, pScratch);
  return LDCTRL_OK;
}
