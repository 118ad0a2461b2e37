/*
 * Parametric equalizer: each band mixes its input with an allpass-filtered copy,
 * out = (1 + g)/2 * x +- (1 - g)/2 * allpass(x). Shelves use a first-order allpass,
 * the peak a second-order one.
 */
#include "CorvelEQ.h"
#include "CorvelEQ_Private.h"

#include <stdint.h>

/*---- Constant tables ----*/

extern "C" const int32_t coefs[31] = {
  536870912, 316933406, 167458907, 85004756, 42667331, 21354465, 10679838, 5340245,
  2670163,   1335087,   667544,    333772,   166886,   83443,    41722,    20861,
  10430,     5215,      2608,      1304,     652,      326,      163,      81,
  41,        20,        10,        5,        3,        1,        1,
};

static const int32_t _CORDIC_K = 0x4DBA76CC;  /* 0.60725293 in Q31: inverse rotation gain */

/*---- Integer helpers (no division instruction, no floating point) ----*/

/* Sums wrap like the 32-bit registers they model; doing them unsigned keeps that defined. */
static inline int32_t _Add(int32_t a, int32_t b) { return (int32_t)((uint32_t)a + (uint32_t)b); }
static inline int32_t _Sub(int32_t a, int32_t b) { return (int32_t)((uint32_t)a - (uint32_t)b); }
static inline int32_t _Shl(int32_t a, unsigned n) { return (int32_t)((uint32_t)a << n); }

extern "C" int32_t CorvelEQ__MulQ16Split(int32_t u, int32_t v) {
  return (u >> 16) * v + (((int32_t)((uint32_t)u & 0xFFFFu) * v) >> 16);
}

/* floor(u * v / 2^16); v may be +-32768, which the 16-bit form v << 16 cannot carry.
 * Cores without a 32 x 32 -> 64-bit multiply (Cortex-M0+) take two 32-bit products. */
[[maybe_unused]] static inline int32_t _MulQ16(int32_t u, int32_t v) {   /* 64-bit hosts use _MulC */
#if defined(__ARM_ARCH_6M__)
  return CorvelEQ__MulQ16Split(u, v);
#else
  return (int32_t)(((int64_t)u * v) >> 16);
#endif
}

extern "C" uint32_t CorvelEQ__UDiv(uint32_t Num, uint32_t Den) {
  if (Den == 0) {
    return 0;
  }
  uint32_t q = 0;
  uint32_t r = 0;
  for (int i = 31; i >= 0; i--) {
    uint32_t carry = r >> 31;
    r = (r << 1) | ((Num >> i) & 1u);
    if (carry || r >= Den) {
      r -= Den;
      q |= 1u << i;
    }
  }
  return q;
}

extern "C" uint32_t CorvelEQ__ISqrt(uint32_t v) {
  uint32_t root = 0;
  uint32_t bit = 1u << 30;
  while (bit > v) {
    bit >>= 2;
  }
  while (bit) {
    if (v >= root + bit) {
      v -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return root;
}

/*---- Gain and rotation ----*/

extern "C" int16_t CorvelEQ__GainQ10(int16_t GainDB) {
  int32_t y = (int32_t)GainDB * 5443;                  /* 5443 / 2^15 ~ log2(10) / 20 */
  int32_t k = y >> 15;
  int32_t r = y - (k + 1) * 32768;                     /* -32768 .. -1 */
  int32_t m = 32768 + ((r * (22006 + ((r * 5622) >> 15))) >> 15);  /* 2^(r/2^15), Q15 */
  if (k >= 4) {
    return 16383;
  }
  int32_t Shift = 4 - k;
  int32_t G = (Shift >= 32) ? 0 : (m >> Shift);
  return (int16_t)(G ? G : 1);
}

extern "C" void CorvelEQ__CosSin(int32_t Theta, int32_t * pCos, int32_t * pSin) {
  /* z runs in 64 bits: near +-pi the rotation overshoots past 2^31, where a 32-bit z
   * would wrap and steer the rotation the wrong way. */
  int32_t x, y;
  int64_t z;
  if (Theta > (1 << 30)) {
    x = 0; y = _CORDIC_K; z = 1 << 30;
  } else if (Theta < -(1 << 30)) {
    x = 0; y = -_CORDIC_K; z = -(1 << 30);
  } else {
    x = _CORDIC_K; y = 0; z = 0;
  }
  for (int i = 0; i < 31; i++) {
    int32_t dx = y >> i;
    int32_t dy = x >> i;
    if (z > Theta) {
      x = _Add(x, dx); y = _Sub(y, dy); z -= coefs[i];
    } else {
      x = _Sub(x, dx); y = _Add(y, dy); z += coefs[i];
    }
  }
  *pCos = x;
  *pSin = y;
}

/*---- Argument checks ----*/

static inline bool _IsAligned(const void * p) {
  return ((uintptr_t)p & 3u) == 0;
}

/*---- Public API ----*/

extern "C" int CorvelEQ_Init(CORVELEQ_INSTANCE * pInst, uint32_t SampleRate) {
  if (pInst == nullptr)   return CORVELEQ_ERR_NULL;
  if (!_IsAligned(pInst)) return CORVELEQ_ERR_ALIGN;
  uint32_t * p = (uint32_t *)pInst;
  for (unsigned i = 0; i < sizeof(*pInst) / sizeof(uint32_t); i++) {
    p[i] = 0;
  }
  if (SampleRate == 0) {
    return CORVELEQ_ERR_RATE;
  }
  pInst->SampleRate = SampleRate;
  return CORVELEQ_OK;
}

extern "C" int CorvelEQ_FltSet(CORVELEQ_INSTANCE * pInst, const CORVELEQ_BAND_PRMS * pPrms, unsigned Index) {
  if (pInst == nullptr || pPrms == nullptr) return CORVELEQ_ERR_NULL;
  if (!_IsAligned(pInst))                   return CORVELEQ_ERR_ALIGN;
  if (Index >= CORVELEQ_NUM_BANDS)          return CORVELEQ_ERR_BAND;
  CORVELEQ_BAND * pBand = &pInst->aBand[Index];
  uint32_t fs = pInst->SampleRate;
  int32_t h = (int32_t)(fs >> 1);
  int32_t fb = pPrms->FreqBand;
  if (fb <= 1) fb = 1;
  if (fb >= h) fb = h;
  int32_t f0 = pPrms->FreqCenter;
  if (f0 <= 0) f0 = 0;
  if (f0 >= h) f0 = h;
  uint32_t Type = pPrms->Type;
  if (Type == CORVELEQ_TYPE_OFF) {
    pBand->Prms = *pPrms;
    pBand->Prms.FreqCenter = 0;
    return CORVELEQ_OK;
  }
  if (Type > CORVELEQ_TYPE_PEAK) {
    return CORVELEQ_ERR_TYPE;
  }
  int32_t G = CorvelEQ__GainQ10(pPrms->GainDB);
  int32_t S = 2 * (int32_t)CorvelEQ__ISqrt((uint32_t)G * 16384u);  /* sqrt(g) in Q13 */
  uint32_t q = CorvelEQ__UDiv(1u << 31, fs);                      /* phase step per Hz */
  int32_t Theta = (int32_t)(q * (uint32_t)fb);                     /* ~ pi * fb / fs */
  int32_t Cos, Sin;
  CorvelEQ__CosSin(Theta, &Cos, &Sin);
  int32_t c = Cos >> 16;
  int32_t s = Sin >> 16;
  int32_t p = (c * S) >> 13;                                       /* sqrt(g) cos, Q15 */
  int32_t n = p - s;
  int32_t d = p + s;
  uint32_t an = (uint32_t)(n < 0 ? -n : n);
  uint32_t ad = (uint32_t)(d < 0 ? -d : d);
  int32_t a = (int32_t)CorvelEQ__UDiv(an << 15, ad);
  if ((n < 0) != (d < 0)) {
    a = -a;
  }
  int32_t D = 0;
  if (Type == CORVELEQ_TYPE_PEAK) {
    int32_t Theta0 = (int32_t)(2u * q * (uint32_t)f0);             /* ~ 2 pi f0 / fs */
    int32_t C0, S0;
    CorvelEQ__CosSin(Theta0, &C0, &S0);
    int32_t a16 = (int16_t)a;
    int32_t t = (int32_t)(((int64_t)C0 * ((int64_t)a16 * 65536)) >> 32);
    D = (t + (C0 >> 1) + 32768) >> 16;
  }
  pBand->Prms = *pPrms;
  pBand->Prms.FreqCenter = (Type == CORVELEQ_TYPE_LOW_SHELF) ? 0
                         : (Type == CORVELEQ_TYPE_HIGH_SHELF) ? h : f0;
  pBand->G = (int16_t)G;
  pBand->a = (int16_t)a;
  pBand->D = (int16_t)D;
  return CORVELEQ_OK;
}

extern "C" int CorvelEQ_FltGet(const CORVELEQ_INSTANCE * pInst, CORVELEQ_BAND_PRMS * pPrms, unsigned Index) {
  if (pInst == nullptr || pPrms == nullptr) return CORVELEQ_ERR_NULL;
  if (!_IsAligned(pInst))                   return CORVELEQ_ERR_ALIGN;
  if (Index >= CORVELEQ_NUM_BANDS)          return CORVELEQ_ERR_BAND;
  *pPrms = pInst->aBand[Index].Prms;
  return CORVELEQ_OK;
}

extern "C" int CorvelEQ_FltReset(CORVELEQ_INSTANCE * pInst, unsigned Index) {
  if (pInst == nullptr)            return CORVELEQ_ERR_NULL;
  if (!_IsAligned(pInst))          return CORVELEQ_ERR_ALIGN;
  if (Index >= CORVELEQ_NUM_BANDS) return CORVELEQ_ERR_BAND;
  CORVELEQ_BAND * pBand = &pInst->aBand[Index];
  for (int ch = 0; ch < 2; ch++) {
    for (int i = 0; i < 4; i++) {
      pBand->aMem[ch][i] = 0;
    }
  }
  return CORVELEQ_OK;
}

/*---- Per-sample filters ----*/

#if defined(__x86_64__) || defined(__aarch64__)
#define CORVELEQ_WIDE 1
typedef int64_t _COEF;   /* pre-widened: the products take it as it is */
typedef int64_t _SAMPLE; /* a sample between bands, kept sign-extended for the next product */
#else
typedef int32_t _COEF;
typedef int32_t _SAMPLE;
#endif

/* Coefficients of one running band as the sample loop uses them. */
typedef struct {
  _COEF K;    /* allpass coefficient: +-a (shelves), -M (peak) */
  _COEF Dc;   /* peak only: D */
  _COEF B;    /* weight of the input, Q8; on 64-bit hosts Q24 */
  _COEF C;    /* weight of the allpass output, Q10, signed */
} _COEFS;

/*
 * The sample loops keep more values live than x86-64 has registers. Reading the
 * coefficients from memory at every use (an operand of the multiply) frees the registers
 * for the delay lines; the compiler would otherwise hold the coefficients and spill and
 * reload them separately. The empty statement only hides the pointer's value.
 */
#if defined(__x86_64__) && defined(__GNUC__)
#define _FROM_MEMORY(p) __asm__("" : "+r"(p))
#else
#define _FROM_MEMORY(p) (void)(p)
#endif

/* Saturation is rare: a branch costs the common case less than a conditional move. */
#if defined(__GNUC__)
#define _RARELY(c) __builtin_expect(!!(c), 0)
#else
#define _RARELY(c) (c)
#endif

/* On hosts each sample loop is a function of its own, so that its registers are allotted
 * for it alone. */
#if CORVELEQ_WIDE && defined(__GNUC__)
#define _LOOP __attribute__((noinline))
#else
#define _LOOP
#endif

/* (x B + floor(v C / 2^16)) >> 8, saturated. The sum stays far inside 32 bits
 * (|x B| < 2^27, |v C / 2^16| < 2^29), so 64-bit hosts may form it as one wide sum
 * (B there holds B 2^16). */
static inline _SAMPLE _Mix(_SAMPLE x, int32_t v, _COEF B, _COEF C) {
#if CORVELEQ_WIDE
  _SAMPLE r = (x * B + v * C) >> 24;
#else
  _SAMPLE r = _Add(x * B, _MulQ16(v, C)) >> 8;
#endif
  if (_RARELY((uint32_t)(r + 32768) > 65535u)) {
    r = (r < 0) ? -32768 : 32767;
  }
  return r;
}

/* floor(u * c / 2^16) with the coefficient as the loop keeps it. */
static inline int32_t _MulC(int32_t u, _COEF c) {
#if CORVELEQ_WIDE
  return (int32_t)((u * c) >> 16);
#else
  return _MulQ16(u, c);
#endif
}

/*
 * Delay line of one band and channel. It keeps the previous inputs pre-shifted (x 2^14,
 * x 2^12), the form every step needs them in; the band's memory keeps the plain samples.
 */
namespace {  /* the member functions would otherwise be global (weak) symbols */
template <bool kPeak>
struct _LANE {
  int32_t X1, X2, V1, V2;   /* x[n-1] 2^14, x[n-2] 2^12, last two allpass outputs */

  void Load(const int32_t * w) {
    X1 = _Shl(w[0], 14);
    X2 = kPeak ? _Shl(w[1], 12) : 0;
    V1 = kPeak ? w[2] : w[1];
    V2 = kPeak ? w[3] : 0;
  }

  /* Older: x[n-2] as the memory keeps it. */
  void Store(int32_t * w, int32_t Older) const {
    if (kPeak) {
      w[3] = V2;
      w[2] = V1;
      w[1] = Older;
    } else {
      w[1] = V1;
    }
    w[0] = X1 >> 14;
  }

  /* Frames alternate the roles of the two words of each pair, so that advancing the delay
   * line moves no data: Even() takes V1, X1 as the newest, Odd() takes V2, X2. */
  _SAMPLE Even(_SAMPLE x, const _COEFS & c) { return _Step(x, c, V1, V2, X1, X2); }
  _SAMPLE Odd(_SAMPLE x, const _COEFS & c)  { return _Step(x, c, V2, V1, X2, X1); }
  void Swap() {
    int32_t t = V1; V1 = V2; V2 = t;
    t = X1; X1 = X2; X2 = t;
  }

  /* Va, Xa: v[n-1], x[n-1] 2^14; Vb, Xb: v[n-2], x[n-2] 2^12 (peak). They leave as
   * Va = v[n-1], Vb = v[n], Xa = x[n-1] 2^12, Xb = x[n] 2^14. */
  static _SAMPLE _Step(_SAMPLE x, const _COEFS & Coefs, int32_t & Va, int32_t & Vb, int32_t & Xa, int32_t & Xb) {
    const _COEFS * pc = &Coefs;
    _FROM_MEMORY(pc);
    const _COEFS & c = *pc;
    int32_t Xs = (int32_t)x * 16384;        /* exact: |x| <= 2^15 */
    int32_t v;
    if (kPeak) {
      /* The sums wrap, so their order is free: the term of v[n-1] comes last, which
       * keeps the chain from one frame's output to the next short. */
      int32_t t = _Add(_MulC(_Sub(Vb, Xs), c.K), Xb);
      v = _Shl(_Add(t, _MulC(_Sub(Va, Xa), c.Dc)), 2);
      Xa >>= 2;                             /* exact: Xa holds x 2^14 */
    } else {
      v = _Shl(_Add(_MulC(_Sub(Va, Xs), c.K), Xa >> 1), 1);
    }
    Vb = v;
    Xb = Xs;
    return _Mix(x, v, c.B, c.C);
  }
};
}  // namespace

/*
 * One band over the buffer. Both channels of a stereo buffer run in the same loop: their
 * recursions are independent, so the processor overlaps them. Hosts take two frames per
 * turn, Even() then Odd().
 */
template <int NCh, bool kPeak>
_LOOP static void _Band(CORVELEQ_BAND * pBand, int16_t * p, int NumFrames, const _COEFS & c) {
  _LANE<kPeak> L[NCh];
  for (int ch = 0; ch < NCh; ch++) L[ch].Load(pBand->aMem[ch]);
  int n = 0;
#if CORVELEQ_WIDE
  for (; n + 2 <= NumFrames; n += 2, p += 2 * NCh) {
    for (int ch = 0; ch < NCh; ch++) p[ch] = (int16_t)L[ch].Even(p[ch], c);
    for (int ch = 0; ch < NCh; ch++) p[NCh + ch] = (int16_t)L[ch].Odd(p[NCh + ch], c);
  }
#endif
  /* Cortex-M: the smaller loop of one frame, the roles put back each time. */
  for (; n < NumFrames; n++, p += NCh) {
    for (int ch = 0; ch < NCh; ch++) {
      p[ch] = (int16_t)L[ch].Even(p[ch], c);
      L[ch].Swap();
    }
  }
  for (int ch = 0; ch < NCh; ch++) {
    int32_t * w = pBand->aMem[ch];
    /* With one frame the older input is the one the memory held, kept as it was. */
    L[ch].Store(w, (NumFrames > 1) ? (L[ch].X2 >> 12) : w[0]);
  }
}

#if defined(__x86_64__) || defined(__aarch64__)
/*
 * Out-of-order 64-bit hosts run two bands in one pass. A band's recursion is a chain of
 * dependent steps (subtract, multiply, shift, add) that leaves the execution units mostly
 * idle; with two bands in the loop, band A of frame n + 1 runs alongside band B of frame n.
 * Band B still sees band A's saturated 16-bit output, so the result is the same as band by
 * band. Cortex-M cores issue in order and gain nothing from the overlap, so they keep the
 * smaller one-band loops.
 */
#define CORVELEQ_PAIRS 1

template <int NCh, bool kPeakA, bool kPeakB>
_LOOP static void _Pair(CORVELEQ_BAND * pA, CORVELEQ_BAND * pB, int16_t * p, int NumFrames,
                  const _COEFS & CoefsA, const _COEFS & CoefsB) {
  _LANE<kPeakA> A[NCh];
  _LANE<kPeakB> B[NCh];
  for (int ch = 0; ch < NCh; ch++) {
    A[ch].Load(pA->aMem[ch]);
    B[ch].Load(pB->aMem[ch]);
  }
  int n = 0;
  for (; n + 2 <= NumFrames; n += 2, p += 2 * NCh) {
    for (int ch = 0; ch < NCh; ch++) p[ch] = (int16_t)B[ch].Even(A[ch].Even(p[ch], CoefsA), CoefsB);
    for (int ch = 0; ch < NCh; ch++) p[NCh + ch] = (int16_t)B[ch].Odd(A[ch].Odd(p[NCh + ch], CoefsA), CoefsB);
  }
  if (n < NumFrames) {
    for (int ch = 0; ch < NCh; ch++) {
      p[ch] = (int16_t)B[ch].Even(A[ch].Even(p[ch], CoefsA), CoefsB);
      A[ch].Swap();
      B[ch].Swap();
    }
  }
  for (int ch = 0; ch < NCh; ch++) {
    int32_t * wa = pA->aMem[ch];
    int32_t * wb = pB->aMem[ch];
    A[ch].Store(wa, (NumFrames > 1) ? (A[ch].X2 >> 12) : wa[0]);
    B[ch].Store(wb, (NumFrames > 1) ? (B[ch].X2 >> 12) : wb[0]);
  }
}

template <int NCh>
static void _RunPair(CORVELEQ_BAND * pA, CORVELEQ_BAND * pB, int16_t * p, int NumFrames,
                     const _COEFS & ca, const _COEFS & cb) {
  bool PeakA = pA->Prms.Type == CORVELEQ_TYPE_PEAK;
  bool PeakB = pB->Prms.Type == CORVELEQ_TYPE_PEAK;
  if (PeakA) {
    if (PeakB) _Pair<NCh, true, true>(pA, pB, p, NumFrames, ca, cb);
    else       _Pair<NCh, true, false>(pA, pB, p, NumFrames, ca, cb);
  } else {
    if (PeakB) _Pair<NCh, false, true>(pA, pB, p, NumFrames, ca, cb);
    else       _Pair<NCh, false, false>(pA, pB, p, NumFrames, ca, cb);
  }
}
#endif

static bool _IsRunning(const CORVELEQ_BAND * pBand) {
  uint32_t Type = pBand->Prms.Type;
  return Type >= CORVELEQ_TYPE_LOW_SHELF && Type <= CORVELEQ_TYPE_PEAK;
}

static _COEFS _Coefs(const CORVELEQ_BAND * pBand);

#if defined(__x86_64__) && defined(__GNUC__)
/*
 * x86-64 hosts with AVX2 run all five bands of a stereo buffer in one pass, ten lanes (band
 * and channel) side by side in three vectors. The bands are skewed: at step t band k works
 * on frame t - 2k, so a lane's input is an output of the step before last and the ten
 * recursions run at once. Each lane keeps _LANE's 32-bit state and integer steps, with the
 * same 32 x 32 -> 64-bit products, so the output is the same bit for bit. A shelf lane runs
 * the peak's step with D = 0 and keeps its older words as the shelf needs them (v[n-1] and
 * x[n-1] 2^13). The frames at either end, where the skew leaves lanes empty, go through the
 * one-band loops. Cortex-M builds never see this code.
 */
#define CORVELEQ_AVX2 1
#include <immintrin.h>
#include <string.h>

enum { _SKEW = 2, _LEAD = 4 * _SKEW };   /* frames band 0 runs ahead of band 4 */

/* Lane i is band i / 2, channel i % 2, in 64-bit slots of which the low 32 bits count (the
 * products read them as signed). Lanes 10 and 11 idle with zero coefficients. */
typedef struct {
  alignas(32) int64_t X1[12];   /* x[n-1] 2^14 */
  alignas(32) int64_t X2[12];   /* peak: x[n-2] 2^12; shelf: x[n-1] 2^13 */
  alignas(32) int64_t V1[12];   /* v[n-1] */
  alignas(32) int64_t V2[12];   /* peak: v[n-2]; shelf: v[n-1] */
  alignas(32) int64_t K[12], Dc[12], B[12], C[12];
  alignas(32) int64_t Sh[12];     /* 2 for a peak, 1 for a shelf */
  alignas(32) int64_t Shelf[12];  /* all ones for a shelf */
  alignas(32) int64_t Out1[8];    /* outputs of bands 0..3 one step ago */
  alignas(32) int64_t Out2[8];    /* and two steps ago */
} _WIDE;

static bool _FiveAvx2Fits(const CORVELEQ_INSTANCE * pInst, int NumFrames) {
  if (NumFrames < 4 * _LEAD) {
    return false;
  }
  for (int b = 0; b < CORVELEQ_NUM_BANDS; b++) {
    if (!_IsRunning(&pInst->aBand[b])) return false;
  }
  return __builtin_cpu_supports("avx2");
}

/* One band over the first or last frames of a stereo buffer. */
static void _StereoBand(CORVELEQ_BAND * pBand, int16_t * p, int NumFrames) {
  if (NumFrames > 0) {
    if (pBand->Prms.Type == CORVELEQ_TYPE_PEAK) _Band<2, true>(pBand, p, NumFrames, _Coefs(pBand));
    else                                        _Band<2, false>(pBand, p, NumFrames, _Coefs(pBand));
  }
}

static void _WideLoad(const CORVELEQ_INSTANCE * pInst, _WIDE & W) {
  memset(&W, 0, sizeof W);
  for (int i = 0; i < 2 * CORVELEQ_NUM_BANDS; i++) {
    const CORVELEQ_BAND * pBand = &pInst->aBand[i / 2];
    const int32_t * w = pBand->aMem[i % 2];
    bool Peak = pBand->Prms.Type == CORVELEQ_TYPE_PEAK;
    _COEFS c = _Coefs(pBand);
    W.X1[i] = _Shl(w[0], 14);
    W.X2[i] = Peak ? _Shl(w[1], 12) : _Shl(w[0], 13);
    W.V1[i] = Peak ? w[2] : w[1];
    W.V2[i] = Peak ? w[3] : w[1];
    W.K[i] = c.K;
    W.Dc[i] = c.Dc;
    W.B[i] = c.B;
    W.C[i] = c.C;
    W.Sh[i] = Peak ? 2 : 1;
    W.Shelf[i] = Peak ? 0 : -1;
  }
}

static void _WideStore(CORVELEQ_INSTANCE * pInst, const _WIDE & W) {
  for (int i = 0; i < 2 * CORVELEQ_NUM_BANDS; i++) {
    CORVELEQ_BAND * pBand = &pInst->aBand[i / 2];
    int32_t * w = pBand->aMem[i % 2];
    w[0] = (int32_t)W.X1[i] >> 14;
    if (pBand->Prms.Type == CORVELEQ_TYPE_PEAK) {
      w[1] = (int32_t)W.X2[i] >> 12;
      w[2] = (int32_t)W.V1[i];
      w[3] = (int32_t)W.V2[i];
    } else {
      w[1] = (int32_t)W.V1[i];
    }
  }
}

typedef struct {
  __m256i X1, X2, V1, V2;
} _VLANES;

/* One step of four lanes: the same integer forms as _LANE::_Step and _Mix. */
__attribute__((target("avx2"), always_inline)) static inline __m256i
_VStep(__m256i x, _VLANES & s, const _WIDE & W, int q) {
  const __m256i K = _mm256_load_si256((const __m256i *)&W.K[4 * q]);
  const __m256i Dc = _mm256_load_si256((const __m256i *)&W.Dc[4 * q]);
  const __m256i Sh = _mm256_load_si256((const __m256i *)&W.Sh[4 * q]);
  const __m256i Shelf = _mm256_load_si256((const __m256i *)&W.Shelf[4 * q]);
  __m256i Xs = _mm256_slli_epi32(x, 14);
  __m256i m1 = _mm256_srli_epi64(_mm256_mul_epi32(_mm256_sub_epi32(s.V2, Xs), K), 16);
  __m256i m2 = _mm256_srli_epi64(_mm256_mul_epi32(_mm256_sub_epi32(s.V1, s.X1), Dc), 16);
  __m256i v = _mm256_sllv_epi32(_mm256_add_epi32(_mm256_add_epi32(m1, s.X2), m2), Sh);
  s.X2 = _mm256_srav_epi32(_mm256_blendv_epi8(s.X1, Xs, Shelf), Sh);
  s.V2 = _mm256_blendv_epi8(s.V1, v, Shelf);
  s.V1 = v;
  s.X1 = Xs;
  __m256i xb = _mm256_mul_epi32(x, _mm256_load_si256((const __m256i *)&W.B[4 * q]));
  __m256i vc = _mm256_mul_epi32(v, _mm256_load_si256((const __m256i *)&W.C[4 * q]));
  /* The sum stays inside 48 bits, so the low 32 bits of the logical shift are the signed result. */
  __m256i y = _mm256_srli_epi64(_mm256_add_epi64(xb, vc), 24);
  y = _mm256_min_epi32(y, _mm256_set1_epi32(32767));
  return _mm256_max_epi32(y, _mm256_set1_epi32(-32768));
}

/* Steps From..To - 1: band 0 reads frame t, band 4 writes frame t - _LEAD. */
__attribute__((target("avx2"), always_inline)) static inline void _WideRunBody(_WIDE & W, int16_t * p, int From, int To) {
  _VLANES S[3];
  for (int q = 0; q < 3; q++) {
    S[q].X1 = _mm256_load_si256((const __m256i *)&W.X1[4 * q]);
    S[q].X2 = _mm256_load_si256((const __m256i *)&W.X2[4 * q]);
    S[q].V1 = _mm256_load_si256((const __m256i *)&W.V1[4 * q]);
    S[q].V2 = _mm256_load_si256((const __m256i *)&W.V2[4 * q]);
  }
  __m256i Out1a = _mm256_load_si256((const __m256i *)&W.Out1[0]);
  __m256i Out1b = _mm256_load_si256((const __m256i *)&W.Out1[4]);
  __m256i Out2a = _mm256_load_si256((const __m256i *)&W.Out2[0]);
  __m256i Out2b = _mm256_load_si256((const __m256i *)&W.Out2[4]);
  const __m128i Pack = _mm_setr_epi8(0, 1, 8, 9, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  for (int t = From; t < To; t++) {
    int32_t Frame;
    memcpy(&Frame, p + 2 * t, 4);
    __m256i In = _mm256_castsi128_si256(_mm_cvtepi16_epi64(_mm_cvtsi32_si128(Frame)));
    __m256i a = _VStep(_mm256_permute2x128_si256(In, Out2a, 0x20), S[0], W, 0);     /* frame, band 0 */
    __m256i b = _VStep(_mm256_permute2x128_si256(Out2a, Out2b, 0x21), S[1], W, 1);  /* bands 1, 2 */
    __m256i c = _VStep(_mm256_permute2x128_si256(Out2b, Out2b, 0x11), S[2], W, 2);  /* band 3 */
    Frame = _mm_cvtsi128_si32(_mm_shuffle_epi8(_mm256_castsi256_si128(c), Pack));
    memcpy(p + 2 * (t - _LEAD), &Frame, 4);
    Out2a = Out1a;
    Out2b = Out1b;
    Out1a = a;
    Out1b = b;
  }
  for (int q = 0; q < 3; q++) {
    _mm256_store_si256((__m256i *)&W.X1[4 * q], S[q].X1);
    _mm256_store_si256((__m256i *)&W.X2[4 * q], S[q].X2);
    _mm256_store_si256((__m256i *)&W.V1[4 * q], S[q].V1);
    _mm256_store_si256((__m256i *)&W.V2[4 * q], S[q].V2);
  }
  _mm256_store_si256((__m256i *)&W.Out1[0], Out1a);
  _mm256_store_si256((__m256i *)&W.Out1[4], Out1b);
  _mm256_store_si256((__m256i *)&W.Out2[0], Out2a);
  _mm256_store_si256((__m256i *)&W.Out2[4], Out2b);
}

/* The same code for AVX2 alone and with AVX-512VL, whose 16 more registers keep the ten
 * lanes' state out of memory. */
__attribute__((target("avx2"))) static void _WideRunAvx2(_WIDE & W, int16_t * p, int From, int To) {
  _WideRunBody(W, p, From, To);
}

__attribute__((target("avx2,avx512f,avx512vl"))) static void _WideRunAvx512(_WIDE & W, int16_t * p, int From, int To) {
  _WideRunBody(W, p, From, To);
}

static void _FiveAvx2(CORVELEQ_INSTANCE * pInst, int16_t * p, int NumFrames) {
  /* Band k first runs alone over its first _LEAD - 2k frames. */
  for (int k = 0; k < CORVELEQ_NUM_BANDS; k++) {
    _StereoBand(&pInst->aBand[k], p, _LEAD - _SKEW * k);
  }
  _WIDE W;
  _WideLoad(pInst, W);
  for (int i = 0; i < 8; i++) {
    int k = i / 2;
    W.Out2[i] = p[2 * (_LEAD - _SKEW - _SKEW * k) + i % 2];
    W.Out1[i] = p[2 * (_LEAD - _SKEW + 1 - _SKEW * k) + i % 2];
  }
  if (__builtin_cpu_supports("avx512vl")) _WideRunAvx512(W, p, _LEAD, NumFrames);
  else                                     _WideRunAvx2(W, p, _LEAD, NumFrames);
  _WideStore(pInst, W);
  /* The outputs still in flight, then band k alone over its last 2k frames. */
  for (int i = 0; i < 8; i++) {
    int k = i / 2;
    p[2 * (NumFrames - _SKEW - _SKEW * k) + i % 2] = (int16_t)W.Out2[i];
    p[2 * (NumFrames - _SKEW + 1 - _SKEW * k) + i % 2] = (int16_t)W.Out1[i];
  }
  for (int k = 1; k < CORVELEQ_NUM_BANDS; k++) {
    _StereoBand(&pInst->aBand[k], p + 2 * (NumFrames - _SKEW * k), _SKEW * k);
  }
}
#endif

static _COEFS _Coefs(const CORVELEQ_BAND * pBand) {
  int32_t G = pBand->G;
  int32_t a = pBand->a;
  int32_t Half = (1024 - G) >> 1;
  _COEFS c;
  c.B = (G + 1024) >> 3;
#if CORVELEQ_WIDE
  c.B *= 65536;
#endif
  c.Dc = 0;
  switch (pBand->Prms.Type) {
  case CORVELEQ_TYPE_LOW_SHELF:  c.K = a;  c.C = -Half; break;
  case CORVELEQ_TYPE_HIGH_SHELF: c.K = -a; c.C = Half;  break;
  default:                       c.K = -((a + 1) >> 1); c.Dc = pBand->D; c.C = Half; break;
  }
  return c;
}

/* Off bands keep their memory primed with the latest input so that switching on is quiet. */
static void _Prime(CORVELEQ_BAND * pBand, const int16_t * p, int NumChannels, int NumFrames) {
  for (int ch = 0; ch < NumChannels; ch++) {
    int32_t * w = pBand->aMem[ch];
    int32_t Last = p[(NumFrames - 1) * NumChannels + ch];
    int32_t Prev = (NumFrames > 1) ? p[(NumFrames - 2) * NumChannels + ch] : Last;
    w[0] = Last; w[2] = Last;
    w[1] = Prev; w[3] = Prev;
  }
}

extern "C" int CorvelEQ_Apply(CORVELEQ_INSTANCE * pInst, unsigned NumChannels, int16_t * pSamples, int NumFrames) {
  if (pInst == nullptr || pSamples == nullptr) return CORVELEQ_ERR_NULL;
  if (!_IsAligned(pInst))                      return CORVELEQ_ERR_ALIGN;
  if (NumChannels >= 3)                        return CORVELEQ_ERR_CHANNELS;
  if (NumChannels == 0 || NumFrames < 1) {
    return CORVELEQ_OK;
  }
  bool Stereo = NumChannels == 2;
#if CORVELEQ_AVX2
  if (Stereo && _FiveAvx2Fits(pInst, NumFrames)) {
    _FiveAvx2(pInst, pSamples, NumFrames);
    return CORVELEQ_OK;
  }
#endif
  for (int b = 0; b < CORVELEQ_NUM_BANDS;) {
    CORVELEQ_BAND * pBand = &pInst->aBand[b];
    if (!_IsRunning(pBand)) {
      _Prime(pBand, pSamples, (int)NumChannels, NumFrames);
      b++;
      continue;
    }
    _COEFS c = _Coefs(pBand);
#if CORVELEQ_PAIRS
    if (b + 1 < CORVELEQ_NUM_BANDS && _IsRunning(pBand + 1)) {
      if (Stereo) _RunPair<2>(pBand, pBand + 1, pSamples, NumFrames, c, _Coefs(pBand + 1));
      else        _RunPair<1>(pBand, pBand + 1, pSamples, NumFrames, c, _Coefs(pBand + 1));
      b += 2;
      continue;
    }
#endif
    bool Peak = pBand->Prms.Type == CORVELEQ_TYPE_PEAK;
    if (Stereo) {
      if (Peak) _Band<2, true>(pBand, pSamples, NumFrames, c);
      else      _Band<2, false>(pBand, pSamples, NumFrames, c);
    } else {
      if (Peak) _Band<1, true>(pBand, pSamples, NumFrames, c);
      else      _Band<1, false>(pBand, pSamples, NumFrames, c);
    }
    b++;
  }
  return CORVELEQ_OK;
}
