// Equalizer checks: exact values, argument handling, stream continuity and measured
// responses. Shared by the GoogleTest program and the plain target program.
#include "CorvelEQ.h"
#include "CorvelEQ_Private.h"
#include "audio_check.h"

#include <math.h>
#include <stddef.h>

#include <initializer_list>
#include <string.h>

namespace {

// Sample rate for most checks; at 48000 Hz, kTone is 0.2 s and kSettle is 0.1 s.
const uint32_t kFs = 48000;
const int kTone = 9600;           // samples per tone measurement (0.2 s)
const int kSettle = 4800;         // samples discarded before measuring
// Shared scratch buffers sized for a stereo block of kTone + kSettle frames (28800 samples). Every
// check keeps channels times frames within that, and each check overwrites whatever the previous
// one left.
int16_t gBuf[2 * (kTone + kSettle)];
int16_t gRef[2 * (kTone + kSettle)];

// Fills a parameter record in the argument order type, centre, bandwidth, dB, the same order the
// braced tables elsewhere use for the fields.
CORVELEQ_BAND_PRMS Band(uint32_t Type, int32_t f0, int32_t fb, int16_t dB) {
  CORVELEQ_BAND_PRMS p;
  p.Type = Type; p.FreqCenter = f0; p.FreqBand = fb; p.GainDB = dB;
  return p;
}

// Draws n values uniformly from -Amp..Amp: the modulus 2*Amp+1 gives 0..2*Amp, which is then
// shifted down by Amp. Seed is a local copy, so the same seed always yields the same sequence.
void FillNoise(int16_t * p, int n, uint32_t Seed, int Amp) {
  for (int i = 0; i < n; i++) {
    p[i] = (int16_t)((int)(AudioCheck_Rand(&Seed) % (2u * Amp + 1)) - Amp);
  }
}

// Gain in dB of the equalizer at frequency f, measured with a sine tone.
double MeasureDb(const CORVELEQ_BAND_PRMS * aBands, int nBands, double f, uint32_t fs = kFs) {
  // One static instance serves every measurement. Init clears it, so no delay memory or band from
  // an earlier call leaks in, and bands from nBands upward stay off.
  static CORVELEQ_INSTANCE Inst;
  CorvelEQ_Init(&Inst, fs);
  for (int b = 0; b < nBands; b++) CorvelEQ_FltSet(&Inst, &aBands[b], (unsigned)b);
  // An amplitude of 4000 leaves headroom. The largest boost measured, +12 dB, gives about 4 x 4000
  // = 16000, well below saturation, so the reading stays linear.
  const double Amp = 4000;
  int n = kTone + kSettle;
  for (int i = 0; i < n; i++) gBuf[i] = (int16_t)lrint(Amp * sin(2 * AUDIO_PI * f * i / fs));
  // A single mono call covers the settle and tone samples together, so the filter's start-up
  // transient falls in the first kSettle samples.
  CorvelEQ_Apply(&Inst, 1, gBuf, n);
  // Only the samples after kSettle are measured. For example, an output amplitude of 2000 reads as
  // 20 log10(0.5), about -6.02 dB.
  return 20 * log10(AudioCheck_ToneAmplitude(gBuf + kSettle, 1, kTone, f, fs) / Amp);
}

/*---- Exact values ----*/

void GainTable() {
  // Expected Q10 gains, with unity at 1024 for 0 dB. Values at -60 dB or below map to 1, and
  // values at +25 dB or above map to 16383. For example, 6 dB gives 1024 x 10^(6/20) = 2043.1,
  // stored as 2043.
  static const struct { int16_t dB; int16_t G; } aCase[] = {
    {-32768, 1}, {-100, 1}, {-61, 1}, {-60, 1}, {-40, 10}, {-20, 102}, {-12, 257}, {-6, 513},
    {-3, 724}, {-1, 914}, {0, 1024}, {1, 1145}, {3, 1446}, {6, 2043}, {12, 4077}, {18, 8136},
    {20, 10217}, {23, 14499}, {24, 16236}, {25, 16383}, {40, 16383}, {32767, 16383},
  };
  for (const auto & c : aCase) {
    SCOPE_NOTE(note, "%d dB", c.dB);
    CHECK_EQ(CorvelEQ__GainQ10(c.dB), c.G);
  }
  // Between the telling points the gain rises with the dB value and stays within 1% of 10^(dB/20).
  for (int dB = -40; dB <= 24; dB++) {
    SCOPE_NOTE(note, "%d dB", dB);
    // The gain must never fall when the dB value rises by one.
    CHECK_LE(CorvelEQ__GainQ10((int16_t)(dB - 1)), CorvelEQ__GainQ10((int16_t)dB));
    // Ideal Q10 value. The tolerance is 1.2% of it but never less than one unit, since at -40 dB
    // the ideal is 10.24 and a one-unit step is already about 10%.
    double Ideal = 1024 * pow(10, dB / 20.0);
    CHECK_NEAR(CorvelEQ__GainQ10((int16_t)dB), Ideal, Ideal * 0.012 > 1 ? Ideal * 0.012 : 1);
  }
}

void AngleTableAndRotation() {
  for (int i = 0; i < 31; i++) {
    // Each entry must lie within half a unit of atan(2^-i) scaled so that pi is 2^31. For i = 0
    // that is pi/4, or 2^29.
    CHECK_NEAR(coefs[i], atan(ldexp(1, -i)) / AUDIO_PI * 2147483648.0, 0.5);
  }
  for (int k = -64; k <= 64; k++) {
    // k times 2^25 is k pi/64. One is subtracted for positive k because +pi itself, 2^31, does not
    // fit in int32_t, so k = 64 becomes 2^31 - 1.
    int32_t Theta = (int32_t)(k * 33554432.0 - (k > 0 ? 1 : 0));  // steps of pi/64, up to +-pi
    int32_t c, s;
    CorvelEQ__CosSin(Theta, &c, &s);
    double t = Theta * AUDIO_PI / 2147483648.0;
    SCOPE_NOTE(note, "theta %d pi/64", k);
    // A tolerance of 1.5e-8 is about 32 units of the Q31 result, since one unit is 2^-31, about
    // 4.7e-10.
    CHECK_NEAR(c / 2147483648.0, cos(t), 1.5e-8);
    CHECK_NEAR(s / 2147483648.0, sin(t), 1.5e-8);
  }
}

void DivisionAndRoot() {
  // Operands include 0, 2^31, the all-ones word, and a divisor just above 2^31, where the quotient
  // can only be 0 or 1 (4294967295 / 2147483649 = 1).
  static const uint32_t aNum[] = {0, 1, 7, 1000, 2147483648u, 4294967295u, 123456789};
  static const uint32_t aDen[] = {1, 3, 7, 48000, 44100, 4294967295u, 2147483649u};
  for (uint32_t n : aNum) {
    for (uint32_t d : aDen) CHECK_EQ(CorvelEQ__UDiv(n, d), n / d);
    // Division by zero is defined by the helper to give 0.
    CHECK_EQ(CorvelEQ__UDiv(n, 0), 0u);
  }
  // Small arguments, stepping by 7 through 0..69999, are compared with the floor of the double
  // square root.
  for (uint32_t v = 0; v < 70000; v += 7) CHECK_EQ(CorvelEQ__ISqrt(v), (uint32_t)sqrt((double)v));
  // 16383 x 16384 = 268419072 lies between 16383^2 and 16384^2, so any answer rounded up to 16384
  // fails here.
  CHECK_EQ(CorvelEQ__ISqrt(16383u * 16384u), 16383u);
  // The two-product form of the Q16 multiplication used on cores without a long multiply.
  static const int32_t aU[] = {0, 1, -1, 65535, -65536, 0x7FFFFFFF, (int32_t)0x80000000, 123456789, -98765432};
  static const int32_t aV[] = {0, 1, -1, 32767, -32768, 32768, 12345, -777};
  for (int32_t u : aU)
    for (int32_t v : aV) CHECK_EQ(CorvelEQ__MulQ16Split(u, v), (int32_t)(((int64_t)u * v) >> 16));
  uint32_t Seed = 99;
  int Bad = 0;
  for (int i = 0; i < 100000; i++) {
    int32_t u = (int32_t)(AudioCheck_Rand(&Seed) << 8 ^ AudioCheck_Rand(&Seed));
    // v is uniform over -32768..32768: the modulus 65537 gives 0..65536 before the shift, which
    // covers the whole range the helper accepts.
    int32_t v = (int32_t)(AudioCheck_Rand(&Seed) % 65537u) - 32768;
    // Mismatches are counted rather than checked one by one, so a failing run reports once.
    Bad += CorvelEQ__MulQ16Split(u, v) != (int32_t)(((int64_t)u * v) >> 16);
  }
  CHECK_EQ(Bad, 0);
  // Largest input: floor(sqrt(2^32 - 1)) = 65535, since 65536^2 is exactly 2^32.
  CHECK_EQ(CorvelEQ__ISqrt(4294967295u), 65535u);
}

/*---- Arguments ----*/

void ArgumentChecks() {
  // A uint32_t array is 4-byte aligned. Two spare words keep an instance starting two bytes in
  // still inside the array, and that start is 2 mod 4, so pOdd draws the -6 result.
  static uint32_t Storage[sizeof(CORVELEQ_INSTANCE) / 4 + 2];
  CORVELEQ_INSTANCE * pOk = (CORVELEQ_INSTANCE *)Storage;
  CORVELEQ_INSTANCE * pOdd = (CORVELEQ_INSTANCE *)((char *)Storage + 2);
  CORVELEQ_BAND_PRMS P = Band(CORVELEQ_TYPE_PEAK, 1000, 100, 3);
  CORVELEQ_BAND_PRMS Bad = Band(4, 1000, 100, 3);
  int16_t s[4] = {0};
  // pOk is initialised first so the calls below act on a valid instance.
  CHECK_EQ(CorvelEQ_Init(pOk, kFs), 0);
  // The braced initialiser runs its calls in order, so band 4 is designed before it is reset.
  // Where one call breaks two rules, the expected code shows which check comes first: an unaligned
  // instance with rate 0 gives -6, and three channels with zero frames gives -4.
  struct { int Got; int Want; const char * What; } aCase[] = {
    {CorvelEQ_Init(nullptr, kFs), -1, "init null"},
    {CorvelEQ_Init(pOdd, 0), -6, "init unaligned before rate"},
    {CorvelEQ_FltSet(nullptr, &P, 0), -1, "set null instance"},
    {CorvelEQ_FltSet(pOk, nullptr, 9), -1, "set null record before index"},
    {CorvelEQ_FltSet(pOdd, &Bad, 9), -6, "set unaligned before index"},
    {CorvelEQ_FltSet(pOk, &Bad, 5), -3, "set index before type"},
    {CorvelEQ_FltSet(pOk, &Bad, 4), -5, "set type 4"},
    {CorvelEQ_FltSet(pOk, &P, 4), 0, "set band 4"},
    {CorvelEQ_FltGet(nullptr, &P, 0), -1, "get null instance"},
    {CorvelEQ_FltGet(pOk, nullptr, 0), -1, "get null record"},
    {CorvelEQ_FltGet(pOdd, &P, 7), -6, "get unaligned"},
    {CorvelEQ_FltGet(pOk, &P, 5), -3, "get index"},
    {CorvelEQ_FltReset(nullptr, 9), -1, "reset null"},
    {CorvelEQ_FltReset(pOdd, 9), -6, "reset unaligned"},
    {CorvelEQ_FltReset(pOk, 5), -3, "reset index"},
    {CorvelEQ_FltReset(pOk, 4), 0, "reset band 4"},
    {CorvelEQ_Apply(nullptr, 1, s, 4), -1, "apply null instance"},
    {CorvelEQ_Apply(pOk, 1, nullptr, 4), -1, "apply null samples"},
    {CorvelEQ_Apply(pOdd, 3, s, 4), -6, "apply unaligned before channels"},
    {CorvelEQ_Apply(pOk, 3, s, 4), -4, "apply 3 channels"},
    {CorvelEQ_Apply(pOk, 3, s, 0), -4, "apply 3 channels, no frames"},
    {CorvelEQ_Apply(pOk, 0, s, 4), 0, "apply 0 channels"},
    {CorvelEQ_Apply(pOk, 2, s, 0), 0, "apply 0 frames"},
    {CorvelEQ_Apply(pOk, 2, s, -5), 0, "apply negative frames"},
  };
  for (const auto & c : aCase) {
    SCOPE_NOTE(note, "%s", c.What);
    CHECK_EQ(c.Got, c.Want);
  }
}

void InitClearsEverything() {
  static CORVELEQ_INSTANCE Inst;
  // Filling with 0xA5 makes any byte that Init leaves alone show as non-zero. A rate of 0 must
  // still clear every byte while returning -2.
  memset(&Inst, 0xA5, sizeof Inst);
  CHECK_EQ(CorvelEQ_Init(&Inst, 0), -2);
  const unsigned char * p = (const unsigned char *)&Inst;
  unsigned NonZero = 0;
  for (unsigned i = 0; i < sizeof Inst; i++) NonZero += p[i] != 0;
  CHECK_EQ(NonZero, 0u);
  memset(&Inst, 0xA5, sizeof Inst);
  CHECK_EQ(CorvelEQ_Init(&Inst, 44100), 0);
  CHECK_EQ(Inst.SampleRate, 44100u);
  // After a valid Init, the rate is stored and every band reads as off.
  for (int b = 0; b < CORVELEQ_NUM_BANDS; b++) CHECK_EQ(Inst.aBand[b].Prms.Type, 0u);
}

void TypeFourLeavesBand() {
  static CORVELEQ_INSTANCE Inst, Copy;
  CorvelEQ_Init(&Inst, kFs);
  CORVELEQ_BAND_PRMS P = Band(CORVELEQ_TYPE_PEAK, 1000, 200, -4);
  CorvelEQ_FltSet(&Inst, &P, 2);
  FillNoise(gBuf, 64, 3, 3000);
  // Running 64 noise samples leaves non-zero delay memory, so the byte comparison below covers
  // memory as well as coefficients.
  CorvelEQ_Apply(&Inst, 1, gBuf, 64);
  Copy = Inst;
  // Type 4 and larger values, up to the all-ones word, must return -5 and leave every byte
  // unchanged, even with parameters far from the band's own.
  for (uint32_t t : {4u, 5u, 0xFFFFFFFFu}) {
    CORVELEQ_BAND_PRMS Q = Band(t, 50, 50, 9);
    CHECK_EQ(CorvelEQ_FltSet(&Inst, &Q, 2), -5);
    CHECK_EQ(memcmp(&Inst, &Copy, sizeof Inst), 0);
  }
}

void StoredParameters() {
  static CORVELEQ_INSTANCE Inst;
  // 44101 Hz is odd, so integer halving gives fs/2 = 22050; the expected centres below depend on
  // that.
  CorvelEQ_Init(&Inst, 44101);
  // Expected centres are 0 for off and low shelf, and 22050 for the high shelf whatever was given.
  // The peak's centre is limited to 0..22050, so 30000 becomes 22050 and -30 becomes 0. Bandwidth
  // and gain come back as given even outside the design limits, such as -5 Hz or 90 dB.
  static const struct { CORVELEQ_BAND_PRMS In; int32_t Centre; } aCase[] = {
    {{CORVELEQ_TYPE_OFF, 1234, 99, 4}, 0},
    {{CORVELEQ_TYPE_LOW_SHELF, 1234, 300, 6}, 0},
    {{CORVELEQ_TYPE_HIGH_SHELF, 1234, 99999, -7}, 22050},
    {{CORVELEQ_TYPE_PEAK, 1234, -5, 90}, 1234},
    {{CORVELEQ_TYPE_PEAK, 30000, 10, -90}, 22050},
    {{CORVELEQ_TYPE_PEAK, -30, 10, 0}, 0},
  };
  for (const auto & c : aCase) {
    SCOPE_NOTE(note, "type %u centre %d", (unsigned)c.In.Type, (int)c.In.FreqCenter);
    CHECK_EQ(CorvelEQ_FltSet(&Inst, &c.In, 1), 0);
    CORVELEQ_BAND_PRMS Out;
    // Out is filled with 0x5A, so any field FltGet leaves unwritten fails the comparisons.
    memset(&Out, 0x5A, sizeof Out);
    CHECK_EQ(CorvelEQ_FltGet(&Inst, &Out, 1), 0);
    CHECK_EQ(Out.Type, c.In.Type);
    CHECK_EQ(Out.FreqCenter, c.Centre);
    CHECK_EQ(Out.FreqBand, c.In.FreqBand);
    CHECK_EQ(Out.GainDB, c.In.GainDB);
  }
  // Switching a band off keeps its coefficients.
  CORVELEQ_BAND_PRMS On = Band(CORVELEQ_TYPE_PEAK, 1000, 100, -6), Off = Band(0, 0, 0, 0);
  CorvelEQ_FltSet(&Inst, &On, 3);
  CORVELEQ_BAND Before = Inst.aBand[3];
  CorvelEQ_FltSet(&Inst, &Off, 3);
  CHECK_EQ(Inst.aBand[3].G, Before.G);
  CHECK_EQ(Inst.aBand[3].a, Before.a);
  CHECK_EQ(Inst.aBand[3].D, Before.D);
  // Extreme bandwidths: cosine about 0 gives a about -1, a 1 Hz band gives a about +1.
  CORVELEQ_BAND_PRMS Wide = Band(CORVELEQ_TYPE_LOW_SHELF, 0, 1000000, 0);
  // 1000000 Hz is first limited to fs/2, which is 22050 Hz here.
  CorvelEQ_FltSet(&Inst, &Wide, 0);
  CHECK_LE(Inst.aBand[0].a, -32760);
  CORVELEQ_BAND_PRMS Narrow = Band(CORVELEQ_TYPE_LOW_SHELF, 0, 1, 0);
  CorvelEQ_FltSet(&Inst, &Narrow, 0);
  CHECK_GE(Inst.aBand[0].a, 32760);
}

/*---- Signal paths ----*/

void ZeroDbBandsPassExactly() {
  static CORVELEQ_INSTANCE Inst;
  int n = 4000;
  // Stereo noise over the whole 16-bit range. The first four samples are set to the extremes in
  // alternating order, so full-scale steps are covered too.
  FillNoise(gRef, 2 * n, 11, 32768);
  gRef[0] = 32767; gRef[1] = -32768; gRef[2] = -32768; gRef[3] = 32767;
  // Fresh instance: all bands off.
  memcpy(gBuf, gRef, sizeof(int16_t) * 2 * n);
  // A fresh instance has all bands off, which must leave every sample unchanged.
  CorvelEQ_Init(&Inst, kFs);
  CorvelEQ_Apply(&Inst, 2, gBuf, n);
  CHECK_EQ(memcmp(gBuf, gRef, sizeof(int16_t) * 2 * n), 0);
  // Every band type at 0 dB.
  static const CORVELEQ_BAND_PRMS aBand[] = {
    {1, 0, 80, 0}, {3, 200, 50, 0}, {3, 2000, 3000, 0}, {2, 0, 8000, 0}, {3, 23999, 1, 0},
  };
  // At 0 dB, G = 1024 gives B = (1024 + 1024) >> 3 = 256 and C = (1024 - 1024) >> 1 = 0. By the
  // equations in ModelApply, each band's output is then x 256 2^16 / 2^24 = x, whatever its
  // allpass holds. gBuf still equals gRef after the first pass and is run again.
  for (unsigned b = 0; b < 5; b++) CorvelEQ_FltSet(&Inst, &aBand[b], b);
  CorvelEQ_Apply(&Inst, 2, gBuf, n);
  CHECK_EQ(memcmp(gBuf, gRef, sizeof(int16_t) * 2 * n), 0);
}

void MeasuredResponses() {
  // Each case puts one band in slot 0 of a fresh instance and reads its gain at one frequency,
  // within the given tolerance in dB.
  static const struct {
    CORVELEQ_BAND_PRMS Band; double f; double WantDb; double Tol;
  } aCase[] = {
    // +6 dB low shelf, bandwidth 500 Hz: half the gain at 500 Hz, full gain at DC, none at the top.
    {{1, 0, 500, 6}, 500, 3.0, 0.25},
    {{1, 0, 500, 6}, 20, 6.0, 0.2},
    {{1, 0, 500, 6}, 12000, 0.0, 0.1},
    // +6 dB high shelf, bandwidth 10000 Hz: half the gain at 14000 Hz.
    {{2, 0, 10000, 6}, 14000, 3.0, 0.25},
    {{2, 0, 10000, 6}, 23500, 6.0, 0.2},
    {{2, 0, 10000, 6}, 100, 0.0, 0.1},
    // -6 dB peak at 1000 Hz, bandwidth 100 Hz: -3 dB at 950 and 1050 Hz.
    {{3, 1000, 100, -6}, 1000, -6.0, 0.2},
    {{3, 1000, 100, -6}, 950, -3.0, 0.3},
    {{3, 1000, 100, -6}, 1050, -3.0, 0.3},
    {{3, 1000, 100, -6}, 200, 0.0, 0.1},
    {{3, 1000, 100, -6}, 8000, 0.0, 0.1},
    // A peak close to half the sample rate (its centre angle is near pi).
    {{3, 23900, 200, -6}, 23900, -6.0, 0.3},
    // Boost and a low rate.
    {{3, 3000, 1000, 12}, 3000, 12.0, 0.25},
  };
  for (const auto & c : aCase) {
    SCOPE_NOTE(note, "type %u fb %d at %.0f Hz", (unsigned)c.Band.Type, (int)c.Band.FreqBand, c.f);
    CHECK_NEAR(MeasureDb(&c.Band, 1, c.f), c.WantDb, c.Tol);
  }
  CORVELEQ_BAND_PRMS Peak8k = Band(3, 1000, 400, -12);
  // The fs argument runs the design at 8000 Hz, where 1000 Hz is an eighth of the rate.
  CHECK_NEAR(MeasureDb(&Peak8k, 1, 1000, 8000), -12.0, 0.3);
}

// The measured response of each band type follows the transfer function of its stored
// coefficients: B/256 + C/1024 * allpass(z) with B = (G + 1024) >> 3, C = +-((1024 - G) >> 1),
// a first-order allpass of A = +-a (Q15) or a second-order one of -M = (a + 1) >> 1 and D (Q14).
void SweepFollowsTransferFunction() {
  static CORVELEQ_INSTANCE Inst;
  static const CORVELEQ_BAND_PRMS aBand[] = {
    {1, 0, 150, 9}, {2, 0, 6000, -10}, {3, 700, 300, 8}, {3, 5000, 2500, -15},
  };
  for (const auto & Prms : aBand) {
    CorvelEQ_Init(&Inst, kFs);
    CorvelEQ_FltSet(&Inst, &Prms, 0);
    // Coefficients are read back after FltSet, and B and C use the same integer shifts as the
    // sample path, so the expected curve includes their rounding. For example, a +6 dB low shelf
    // with G = 2043 gives B = 383 and C = -510. Its allpass is 1 at DC, so the gain is 383/256 +
    // 510/1024, about 1.994, close to +6 dB.
    int G = Inst.aBand[0].G, a = Inst.aBand[0].a;
    double B = ((G + 1024) >> 3) / 256.0, C = ((1024 - G) >> 1) / 1024.0;
    double al, de = Inst.aBand[0].D / 16384.0;
    // The low shelf uses +a with C negated, and the high shelf uses -a. The peak uses (a + 1) >> 1
    // in Q14 beside D.
    if (Prms.Type == 1) { al = a / 32768.0; C = -C; }
    else if (Prms.Type == 2) { al = -a / 32768.0; }
    else { al = ((a + 1) >> 1) / 16384.0; }
    // Half-octave steps from 40 Hz give 18 frequencies below 20 kHz.
    for (double f = 40; f < 20000; f *= 1.41421356) {
      double w = 2 * AUDIO_PI * f / kFs;
      // z^-1 = e^-jw, written as cos w - j sin w.
      double zr = cos(w), zi = -sin(w);                          // z^-1
      double z2r = cos(2 * w), z2i = -sin(2 * w);                // z^-2
      double nr, ni, dr, di;
      // Second-order allpass (al - de z^-1 + z^-2) / (1 - de z^-1 + al z^-2); the branch below is
      // the first-order form (z^-1 - al) / (1 - al z^-1).
      if (Prms.Type == 3) {
        nr = al - de * zr + z2r; ni = -de * zi + z2i;
        dr = 1 - de * zr + al * z2r; di = -de * zi + al * z2i;
      } else {
        nr = zr - al; ni = zi; dr = 1 - al * zr; di = -al * zi;
      }
      double den = dr * dr + di * di;
      // Complex division, done by multiplying with the conjugate of the denominator.
      double ar = (nr * dr + ni * di) / den, ai = (ni * dr - nr * di) / den;  // allpass value
      double hr = B + C * ar, hi = C * ai;
      double Want = 10 * log10(hr * hr + hi * hi);
      SCOPE_NOTE(note, "type %u at %.0f Hz", (unsigned)Prms.Type, f);
      // At 0.02 dB the measurement must follow the quantised coefficients, not just the ideal
      // design.
      CHECK_NEAR(MeasureDb(&Prms, 1, f), Want, 0.02);
    }
  }
}

void BandwidthAtNyquistGivesFlatGain() {
  // A shelf whose band covers the whole range scales every frequency by its gain.
  static const CORVELEQ_BAND_PRMS aBand[] = {{1, 0, 24000, -6}, {2, 0, 30000, -6}, {2, 0, 24000, 6}};
  for (const auto & b : aBand) {
    for (double f : {50.0, 1000.0, 15000.0}) {
      SCOPE_NOTE(note, "type %u at %.0f Hz", (unsigned)b.Type, f);
      // The expected level is the band's own dB value at low, middle and high frequencies alike.
      CHECK_NEAR(MeasureDb(&b, 1, f), (double)b.GainDB, 0.2);
    }
  }
}

void Saturation() {
  static CORVELEQ_INSTANCE Inst;
  CorvelEQ_Init(&Inst, kFs);
  // An +18 dB low shelf with a 2000 Hz band lifts a 100 Hz tone by up to about 7.9 times, so 30000
  // peaks go far past 32767 and must saturate.
  CORVELEQ_BAND_PRMS P = Band(CORVELEQ_TYPE_LOW_SHELF, 0, 2000, 18);
  CorvelEQ_FltSet(&Inst, &P, 0);
  int n = 4800;
  for (int i = 0; i < n; i++) gBuf[i] = (int16_t)lrint(30000 * sin(2 * AUDIO_PI * 100 * i / kFs));
  memcpy(gRef, gBuf, sizeof(int16_t) * n);
  CorvelEQ_Apply(&Inst, 1, gBuf, n);
  int Clipped = 0;
  // The first 1000 samples are skipped as start-up. About half of the remaining 3800 have an input
  // magnitude above 20000, which leaves room for the 1000 clipped samples required.
  for (int i = 1000; i < n; i++) {
    // A boosted 100 Hz tone keeps the sign of the input near its peaks instead of wrapping.
    if (gRef[i] > 20000) { CHECK_GE(gBuf[i], 0); Clipped += gBuf[i] == 32767; }
    if (gRef[i] < -20000) { CHECK_LE(gBuf[i], 0); Clipped += gBuf[i] == -32768; }
  }
  CHECK_GE(Clipped, 1000);
}

void SetupStream(CORVELEQ_INSTANCE * p) {
  // Band 2 is off, so every stream also passes through the off-band path between running bands.
  static const CORVELEQ_BAND_PRMS aBand[] = {
    {1, 0, 120, 7}, {3, 900, 400, -9}, {0, 0, 0, 0}, {3, 4000, 3000, 5}, {2, 0, 9000, -4},
  };
  CorvelEQ_Init(p, kFs);
  for (unsigned b = 0; b < 5; b++) CorvelEQ_FltSet(p, &aBand[b], b);
}

void StateCarriesAcrossCalls() {
  static CORVELEQ_INSTANCE One, Two;
  // 3001 frames is odd, so the splits fall unevenly.
  int n = 3001;
  FillNoise(gRef, 2 * n, 5, 12000);
  for (unsigned Ch = 1; Ch <= 2; Ch++) {
    SetupStream(&One);
    // Only Ch * n samples are copied and processed, so the mono run uses the first half of the
    // noise.
    memcpy(gBuf, gRef, sizeof(int16_t) * Ch * n);
    CorvelEQ_Apply(&One, Ch, gBuf, n);
    // Splits at 1 and 2 leave a long second call, while 3000 leaves a one-frame second call.
    for (int Split : {1, 2, 777, 3000}) {
      SCOPE_NOTE(note, "%u channels, split at %d", Ch, Split);
      static int16_t Part[2 * 3001];
      SetupStream(&Two);
      memcpy(Part, gRef, sizeof(int16_t) * Ch * n);
      CorvelEQ_Apply(&Two, Ch, Part, Split);
      // The second call starts Ch * Split samples in, because frames are interleaved.
      CorvelEQ_Apply(&Two, Ch, Part + Ch * Split, n - Split);
      CHECK_EQ(memcmp(Part, gBuf, sizeof(int16_t) * Ch * n), 0);
      // A one-frame call primes the off band with that frame twice, so compare the state
      // only when the second call holds more.
      if (n - Split > 1) {
        CHECK_EQ(memcmp(&One, &Two, sizeof One), 0);
      }
    }
  }
}

void StereoChannelsAreIndependent() {
  static CORVELEQ_INSTANCE Stereo, Left, Right;
  // Left is noise and right is a 440 Hz tone, so any leak from one channel into the other would
  // show.
  static int16_t L[2000], R[2000];
  int n = 2000;
  FillNoise(L, n, 21, 9000);
  for (int i = 0; i < n; i++) R[i] = (int16_t)lrint(15000 * sin(2 * AUDIO_PI * 440 * i / kFs));
  // Interleaves L and R as left, right pairs.
  for (int i = 0; i < n; i++) { gBuf[2 * i] = L[i]; gBuf[2 * i + 1] = R[i]; }
  SetupStream(&Stereo); SetupStream(&Left); SetupStream(&Right);
  CorvelEQ_Apply(&Stereo, 2, gBuf, n);
  CorvelEQ_Apply(&Left, 1, L, n);
  CorvelEQ_Apply(&Right, 1, R, n);
  int Diff = 0;
  // Counts differing samples across both channels.
  for (int i = 0; i < n; i++) Diff += (gBuf[2 * i] != L[i]) + (gBuf[2 * i + 1] != R[i]);
  CHECK_EQ(Diff, 0);
}

void OffBandsPrimeAndNoFrameChangesNothing() {
  static CORVELEQ_INSTANCE Inst, Copy;
  CorvelEQ_Init(&Inst, kFs);
  CORVELEQ_BAND_PRMS P = Band(CORVELEQ_TYPE_PEAK, 1000, 300, 6);
  CorvelEQ_FltSet(&Inst, &P, 1);
  // Three stereo frames: left 10, 30, 50 and right -20, -40, -60.
  int16_t s[6] = {10, -20, 30, -40, 50, -60};
  CHECK_EQ(CorvelEQ_Apply(&Inst, 2, s, 3), 0);
  // Band 0 is off: its memory holds the last sample and the one before, per channel.
  const int32_t * w0 = Inst.aBand[0].aMem[0];
  const int32_t * w1 = Inst.aBand[0].aMem[1];
  CHECK_EQ(w0[0], 50); CHECK_EQ(w0[2], 50); CHECK_EQ(w0[1], 30); CHECK_EQ(w0[3], 30);
  CHECK_EQ(w1[0], -60); CHECK_EQ(w1[2], -60); CHECK_EQ(w1[1], -40); CHECK_EQ(w1[3], -40);
  int16_t One[1] = {77};
  // A one-frame mono call uses its single sample as both last and previous, and leaves channel 1's
  // words untouched.
  CorvelEQ_Apply(&Inst, 1, One, 1);
  CHECK_EQ(w0[0], 77); CHECK_EQ(w0[1], 77); CHECK_EQ(w0[2], 77); CHECK_EQ(w0[3], 77);
  CHECK_EQ(w1[0], -60);
  Copy = Inst;
  // Zero frames and zero channels must both return 0 without changing any byte.
  CHECK_EQ(CorvelEQ_Apply(&Inst, 2, s, 0), 0);
  CHECK_EQ(CorvelEQ_Apply(&Inst, 0, s, 3), 0);
  CHECK_EQ(memcmp(&Inst, &Copy, sizeof Inst), 0);
  // Reset clears only the memory of the band.
  CHECK_EQ(CorvelEQ_FltReset(&Inst, 1), 0);
  // Checks all eight memory words of band 1, for both channels.
  for (int i = 0; i < 8; i++) CHECK_EQ(Inst.aBand[1].aMem[i / 4][i % 4], 0);
  CHECK_EQ(Inst.aBand[1].G, Copy.aBand[1].G);
  CHECK_EQ(Inst.aBand[0].aMem[0][0], 77);
}

// Model of the band equations, band after band over each block, on memory laid out as the
// instance's. Integer forms: Q(u, k) = floor(u k / 2^16), all sums modulo 2^32;
// first-order: v[n] = 2 (Q(v[n-1] - x[n] 2^14, +-a) + x[n-1] 2^13),
// peak: v[n] = 4 (Q(v[n-2] - x[n] 2^14, -M) + Q(v[n-1] - x[n-1] 2^14, D) + x[n-2] 2^12),
// out = sat(floor((x B 2^16 + v C) / 2^24)).
int32_t Wrap(int64_t v) { return (int32_t)(uint32_t)(uint64_t)v; }
// Shifting the 64-bit product gives the floor, as in the MulQ16Split reference.
int32_t Q16(int32_t u, int32_t k) { return Wrap(((int64_t)u * k) >> 16); }

// Runs each band over the whole block before the next band. Bands run in series, with memory per
// band and channel, so this matches interleaving them sample by sample. aMem is updated in place,
// and s is overwritten with the output.
void ModelApply(const CORVELEQ_INSTANCE * pInst, int32_t (*aMem)[2][4], unsigned Ch, int16_t * s, int n) {
  for (int b = 0; b < CORVELEQ_NUM_BANDS; b++) {
    const CORVELEQ_BAND & Band = pInst->aBand[b];
    uint32_t Type = Band.Prms.Type;
    int32_t G = Band.G, a = Band.a, D = Band.D;
    // Same mix weights as in the sweep; for example, G = 2043 gives B = 383 and C = -510.
    int32_t B = (G + 1024) >> 3, C = (1024 - G) >> 1;
    for (unsigned c = 0; c < Ch; c++) {
      int32_t * w = aMem[b][c];
      if (Type == CORVELEQ_TYPE_OFF) {
        // An off band passes samples unchanged but records them. With n = 1, the single frame is
        // both last and previous.
        w[0] = w[2] = s[(n - 1) * Ch + c];
        w[1] = w[3] = s[(n > 1 ? n - 2 : n - 1) * Ch + c];
        continue;
      }
      bool Peak = Type == CORVELEQ_TYPE_PEAK;
      // First-order bands use words 0 and 1 (x[n-1], v[n-1]); the peak uses all four (x[n-1],
      // x[n-2], v[n-1], v[n-2]).
      int32_t x1 = w[0], x2 = w[1], v1 = Peak ? w[2] : w[1], v2 = w[3];
      for (int i = 0; i < n; i++) {
        int32_t x = s[i * Ch + c], v;
        if (Peak) {
          // x * 16384 stays within int32_t, since |x| <= 32768 gives at most 2^29. The v[n-2] term
          // uses the coefficient -((a + 1) >> 1).
          int32_t u = Wrap((int64_t)Q16(Wrap((int64_t)v2 - x * 16384), -((a + 1) >> 1)) +
                           Q16(Wrap((int64_t)v1 - Wrap((int64_t)x1 * 16384)), D) + Wrap((int64_t)x2 * 4096));
          v = Wrap((int64_t)u * 4);
          x2 = x1;
          v2 = v1;
        } else {
          // The low shelf uses +a and the high shelf -a.
          int32_t k = (Type == CORVELEQ_TYPE_LOW_SHELF) ? a : -a;
          v = Wrap(2 * ((int64_t)Q16(Wrap((int64_t)v1 - x * 16384), k) + (int64_t)x1 * 8192));
        }
        x1 = x;
        v1 = v;
        int32_t Cs = (Type == CORVELEQ_TYPE_LOW_SHELF) ? -C : C;
        // y = floor((x B 2^16 + v C) / 2^24), with C negated for the low shelf, then limited to
        // the 16-bit range.
        int64_t y = ((int64_t)x * B * 65536 + (int64_t)v * Cs) >> 24;
        s[i * Ch + c] = (int16_t)(y > 32767 ? 32767 : y < -32768 ? -32768 : y);
      }
      // First-order bands keep only x[n-1] and the last allpass output; words 2 and 3 keep what
      // they held.
      w[0] = x1;
      if (Peak) { w[1] = x2; w[2] = v1; w[3] = v2; } else { w[1] = v1; }
    }
  }
}

// Random band sets, signals and block splits (one-frame calls included), with bands redesigned,
// switched and reset between calls: output and memory follow the model exactly.
void MatchesBandModel() {
  static CORVELEQ_INSTANCE Inst;
  // Model memory, cleared whenever Init or FltReset clears the instance's memory.
  static int32_t aMem[CORVELEQ_NUM_BANDS][2][4];
  static const uint32_t aRate[] = {8000, 44100, 48000};
  uint32_t Seed = 2024;
  int Mismatch = 0, Blocks = 0;
  for (int Trial = 0; Trial < 60; Trial++) {
    // Rate and channel count are drawn per trial.
    uint32_t Fs = aRate[AudioCheck_Rand(&Seed) % 3];
    unsigned Ch = 1 + AudioCheck_Rand(&Seed) % 2;
    CorvelEQ_Init(&Inst, Fs);
    memset(aMem, 0, sizeof aMem);
    // Amp goes up to 39999; draws beyond the 16-bit range are clamped before use.
    int Amp = (int)(AudioCheck_Rand(&Seed) % 40000);   // above full scale: clipped input
    for (int Block = 0; Block < 12; Block++) {
      for (unsigned b = 0; b < CORVELEQ_NUM_BANDS; b++) {
        uint32_t r = AudioCheck_Rand(&Seed) % 8;
        if (Block > 0 && r > 2) continue;               // later blocks change a few bands
        // In the first block, each band is either reset (r = 0) or redesigned. In later blocks,
        // only r of 0..2 acts, three chances in eight.
        if (r == 0) {
          CorvelEQ_FltReset(&Inst, b);
          memset(aMem[b], 0, sizeof aMem[b]);
          continue;
        }
        // Types 0..3 include off. Frequencies run up to fs/2 + 99, so some cross the limit. Gains
        // run from -60 to 29 dB.
        CORVELEQ_BAND_PRMS P = Band(AudioCheck_Rand(&Seed) % 4, (int32_t)(AudioCheck_Rand(&Seed) % (Fs / 2 + 100)),
                                    (int32_t)(AudioCheck_Rand(&Seed) % (Fs / 2 + 100)),
                                    (int16_t)((int)(AudioCheck_Rand(&Seed) % 90) - 60));
        CorvelEQ_FltSet(&Inst, &P, b);
      }
      // The block lengths include two entries of 1, so one-frame calls come up often.
      static const int aLen[] = {1, 1, 2, 3, 4, 5, 17, 64, 255, 600};
      int n = aLen[AudioCheck_Rand(&Seed) % 10];
      for (int i = 0; i < (int)Ch * n; i++) {
        int32_t x = (int32_t)(AudioCheck_Rand(&Seed) % (2u * Amp + 1)) - Amp;
        gRef[i] = (int16_t)(x > 32767 ? 32767 : x < -32768 ? -32768 : x);
      }
      memcpy(gBuf, gRef, sizeof(int16_t) * Ch * n);
      CorvelEQ_Apply(&Inst, Ch, gBuf, n);
      // The model reads type, G, a and D from the instance, so this compares the sample path, not
      // the design, against the model.
      ModelApply(&Inst, aMem, Ch, gRef, n);
      bool Same = memcmp(gBuf, gRef, sizeof(int16_t) * Ch * n) == 0;
      // Every band's memory must match too, which catches differences that have not yet reached
      // the output.
      for (int b = 0; b < CORVELEQ_NUM_BANDS; b++) Same = Same && memcmp(Inst.aBand[b].aMem, aMem[b], sizeof aMem[b]) == 0;
      Mismatch += !Same;
      Blocks++;
    }
  }
  CHECK_EQ(Mismatch, 0);
  CHECK_EQ(Blocks, 720);
}

// All five bands running on stereo blocks long enough for the hosts' five-band pass (mixed
// shelves and peaks, hot and quiet signals), between short blocks that take the band loops.
void FiveRunningBandsMatchModel() {
  static CORVELEQ_INSTANCE Inst;
  static int32_t aMem[CORVELEQ_NUM_BANDS][2][4];
  uint32_t Seed = 77;
  int Mismatch = 0;
  for (int Trial = 0; Trial < 40; Trial++) {
    // Alternates between 44100 and 48000 Hz.
    uint32_t Fs = (Trial % 2) ? 48000 : 44100;
    CorvelEQ_Init(&Inst, Fs);
    memset(aMem, 0, sizeof aMem);
    // Every fourth trial drives full-scale, clamped input; the others use amplitudes of 1..20000.
    int Amp = (Trial % 4 == 0) ? 40000 : 1 + (int)(AudioCheck_Rand(&Seed) % 20000);
    for (unsigned b = 0; b < CORVELEQ_NUM_BANDS; b++) {
      // The first 20 trials use five peaks; the rest mix shelves and peaks and are never off.
      uint32_t Type = (Trial < 20) ? CORVELEQ_TYPE_PEAK : 1 + AudioCheck_Rand(&Seed) % 3;
      CORVELEQ_BAND_PRMS P = Band(Type, (int32_t)(AudioCheck_Rand(&Seed) % (Fs / 2)),
                                  (int32_t)(1 + AudioCheck_Rand(&Seed) % (Fs / 2)),
                                  (int16_t)((int)(AudioCheck_Rand(&Seed) % 40) - 24));
      CorvelEQ_FltSet(&Inst, &P, b);
    }
    // Blocks of 32 frames or more alternate with short ones of 1, 2, 5 and 31 frames.
    static const int aLen[] = {32, 33, 34, 47, 600, 1, 2, 5, 4800, 31};
    for (int n : aLen) {
      for (int i = 0; i < 2 * n; i++) {
        int32_t x = (int32_t)(AudioCheck_Rand(&Seed) % (2u * Amp + 1)) - Amp;
        gRef[i] = (int16_t)(x > 32767 ? 32767 : x < -32768 ? -32768 : x);
      }
      memcpy(gBuf, gRef, sizeof(int16_t) * 2 * n);
      CorvelEQ_Apply(&Inst, 2, gBuf, n);
      ModelApply(&Inst, aMem, 2, gRef, n);
      bool Same = memcmp(gBuf, gRef, sizeof(int16_t) * 2 * n) == 0;
      for (int b = 0; b < CORVELEQ_NUM_BANDS; b++) Same = Same && memcmp(Inst.aBand[b].aMem, aMem[b], sizeof aMem[b]) == 0;
      Mismatch += !Same;
    }
  }
  CHECK_EQ(Mismatch, 0);
}

void RecordLayout() {
  // aMem is 2 x 4 int32_t, 32 bytes.
  CHECK_EQ(sizeof(((CORVELEQ_BAND *)0)->aMem), 32u);
  // The band array offset and the record sizes are multiples of 4, so in a 4-byte-aligned instance
  // every band and its memory words stay 4-byte aligned.
  CHECK_EQ(offsetof(CORVELEQ_INSTANCE, aBand) % 4, 0u);
  CHECK_EQ(sizeof(CORVELEQ_INSTANCE) % 4, 0u);
  CHECK_EQ(sizeof(CORVELEQ_BAND_PRMS) % 4, 0u);
}

}  // namespace

// The extern declaration gives the const table external linkage. A const object at namespace scope
// would otherwise be internal in C++, and the programs that run the checks could not see it.
extern const AUDIO_CHECK_CASE EqChecks[];
const AUDIO_CHECK_CASE EqChecks[] = {
  {"GainTable", GainTable},
  {"AngleTableAndRotation", AngleTableAndRotation},
  {"DivisionAndRoot", DivisionAndRoot},
  {"ArgumentChecks", ArgumentChecks},
  {"InitClearsEverything", InitClearsEverything},
  {"TypeFourLeavesBand", TypeFourLeavesBand},
  {"StoredParameters", StoredParameters},
  {"ZeroDbBandsPassExactly", ZeroDbBandsPassExactly},
  {"MeasuredResponses", MeasuredResponses},
  {"SweepFollowsTransferFunction", SweepFollowsTransferFunction},
  {"BandwidthAtNyquistGivesFlatGain", BandwidthAtNyquistGivesFlatGain},
  {"Saturation", Saturation},
  {"StateCarriesAcrossCalls", StateCarriesAcrossCalls},
  {"StereoChannelsAreIndependent", StereoChannelsAreIndependent},
  {"OffBandsPrimeAndNoFrameChangesNothing", OffBandsPrimeAndNoFrameChangesNothing},
  {"MatchesBandModel", MatchesBandModel},
  {"FiveRunningBandsMatchModel", FiveRunningBandsMatchModel},
  {"RecordLayout", RecordLayout},
};
extern const unsigned EqCheckCount;
// The count follows the array, so adding a case needs no other change.
const unsigned EqCheckCount = sizeof(EqChecks) / sizeof(EqChecks[0]);
