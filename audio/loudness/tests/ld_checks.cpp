// Loudness control checks: tables, fixed-point helpers, argument handling, stability of every
// interpolated filter, measured contours and click-free cross-fades. Shared by the GoogleTest
// program and the plain target program.
#include "CorvelLdCtrl.h"
#include "CorvelLdCtrl_Private.h"
#include "audio_check.h"

#include <math.h>
#include <stdlib.h>
#include <stddef.h>
#include <string.h>

#include <initializer_list>

namespace {

// gBuf and gRef hold up to 24000 stereo frames; the longest mono use is a quarter second at 48000
// Hz, 12000 samples.
const int kMaxFrames = 24000;
int16_t gBuf[2 * kMaxFrames];
int16_t gRef[2 * kMaxFrames];
int16_t gScratch[LDCTRL_SCRATCH_VALUES + 2];

// Seed is taken by value, so every call with the same seed writes the same uniform values in
// [-Amp, Amp].
void FillNoise(int16_t * p, int n, uint32_t Seed, int Amp) {
  for (int i = 0; i < n; i++) p[i] = (int16_t)((int)(AudioCheck_Rand(&Seed) % (2u * Amp + 1)) - Amp);
}

// Writes only every Stride-th value, so it can fill one channel of an interleaved buffer.
void FillSine(int16_t * p, int n, int Stride, double f, double fs, double Amp) {
  for (int i = 0; i < n; i++) p[i * Stride] = (int16_t)lrint(Amp * sin(2 * AUDIO_PI * f * i / fs));
}

// Linear Q8 gain for a level in dB: -20 dB gives 26, and +36 dB gives 16153, close to the setter's
// 0x4000 limit.
int16_t GainFor(double dB) { return (int16_t)lrint(256 * pow(10, dB / 20)); }

void SetGain(LDCTRL_STATE * s, int32_t g) {
  LDCTRL_PRMS p = {g};
  CHECK_EQ(CorvelLdCtrl_SetPrms(s, &p), 0);
}

// Magnitude (dB) at f of the biquad with Q30 coefficients c (feedback terms added).
double BiquadDb(const int32_t * c, double f, double fs) {
  double w = 2 * AUDIO_PI * f / fs, k = 1.0 / 1073741824.0;
  double nr = c[0] * k + c[1] * k * cos(w) + c[2] * k * cos(2 * w);
  double ni = -c[1] * k * sin(w) - c[2] * k * sin(2 * w);
  double dr = 1 - c[3] * k * cos(w) - c[4] * k * cos(2 * w);
  double di = c[3] * k * sin(w) + c[4] * k * sin(2 * w);
  return 10 * log10((nr * nr + ni * ni) / (dr * dr + di * di));
}

/*---- Tables and helpers ----*/

void TablesAndFixedContours() {
  static const uint32_t Rates[] = {48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000};
  for (int i = 0; i < 9; i++) CHECK_EQ(sf[i], Rates[i]);
  // Thirteen points, 1536 (6 dB in Q8) apart, starting at -36 dB.
  for (int i = 0; i < 13; i++) CHECK_EQ(flt_bounds_dB[i], -9216 + 1536 * i);
  // Spot checks rows of 48000 Hz (index 0) and 16000 Hz (index 5) at the lowest point, at 0 dB
  // (point 6) and at the highest point.
  static const struct { int Rate, Point; int16_t Row[5]; } aFixed[] = {
    {0, 0, {2999, -8864, 5664, 8857, -8670}},
    {0, 6, {-1537, -7570, 8850, 7527, -7356}},
    {0, 12, {-3113, -7573, 10411, 7517, -7354}},
    {5, 0, {11820, -1722, -9688, 1996, -1857}},
    {5, 6, {-1537, 1797, -347, -1839, 1841}},
  };
  for (const auto & f : aFixed) {
    SCOPE_NOTE(note, "%u Hz point %d", (unsigned)sf[f.Rate], f.Point);
    for (int k = 0; k < 5; k++) CHECK_EQ(flt_coeffs[f.Rate][f.Point][k], f.Row[k]);
  }
}

void DecibelsOfGain() {
  // Doubling and halving 256 give about plus and minus 6.02 dB in Q8.
  static const struct { int32_t x; int16_t Want; } aCase[] = {{256, 0}, {512, 1541}, {128, -1542}, {1000, 3028}};
  for (const auto & c : aCase) CHECK_EQ(log10x20_16_qbits(c.x, 8, 8), c.Want);
  // Every positive gain the setter accepts must come within 4 Q8 steps, about 0.016 dB, of the
  // double-precision value.
  for (int32_t x = 1; x <= 0x4000; x++) {
    SCOPE_NOTE(note, "x %d", (int)x);
    CHECK_NEAR(log10x20_16_qbits(x, 8, 8), 256 * 20 * log10(x / 256.0), 4.0);
  }
}

void InterpolationWeights() {
  // Covers both ends, the midpoint, a small weight, and b == c, which returns 0 even though a
  // differs.
  static const struct { int32_t a, b, c, W; } aCase[] = {
    {0, 0, 100, 32767}, {50, 0, 100, 16384}, {99, 0, 100, 327}, {100, 0, 100, 0}, {7, 3, 3, 0},
  };
  for (const auto & c : aCase) {
    int32_t w, r;
    mid_point_prms(c.a, c.b, c.c, &w, &r);
    CHECK_EQ(w, c.W);
    CHECK_EQ(r, 0x7FFF - c.W);
  }
  uint32_t Seed = 9;
  // Random positions inside fades of up to 200000 frames, passed as Loudness_apply passes them; w
  // must stay within 4 of the exact Q15 ratio clamped to 0x7FFF.
  for (int i = 0; i < 20000; i++) {
    int32_t c = 1 + (int32_t)(AudioCheck_Rand(&Seed) % 200000);
    int32_t a = (int32_t)(AudioCheck_Rand(&Seed) % (uint32_t)c);
    int32_t w, r;
    mid_point_prms(a, 0, c, &w, &r);
    double Want = (double)(c - a) * 32768 / c;
    SCOPE_NOTE(note, "a %d c %d", (int)a, (int)c);
    CHECK_NEAR(w, Want > 32767 ? 32767 : Want, 4.0);
  }
}

void SplitProductIsExact() {
  uint32_t Seed = 5;
  int Bad = 0;
  for (int i = 0; i < 100000; i++) {
    // u is shifted right by 2 like the filter's b coefficients, and v covers all of int16.
    int32_t u = (int32_t)(AudioCheck_Rand(&Seed) << 8 ^ AudioCheck_Rand(&Seed)) >> 2;  // c >> 2
    int32_t v = (int32_t)(AudioCheck_Rand(&Seed) % 65536u) - 32768;
    Bad += Loudness__MulQ16Split(u, v) != (int32_t)(((int64_t)u * v) >> 16);
  }
  CHECK_EQ(Bad, 0);
  // Both operands at their most negative: -2^29 x -2^15 over 2^16 is 2^28.
  CHECK_EQ(Loudness__MulQ16Split(-536870912, -32768), (int32_t)((-536870912LL * -32768) >> 16));
}

void TransitionLengths() {
  // A doubling is about 6.02 dB: 14438 frames at 48000 Hz in either direction and 4812 at 16000
  // Hz; 256 to 4096 is four doublings, 57792 frames; equal gains give 0.
  static const struct { int32_t a, b; uint32_t Rate; int32_t Want; } aCase[] = {
    {256, 512, 48000, 14438}, {512, 256, 48000, 14438}, {256, 512, 16000, 4812},
    {256, 4096, 48000, 57792}, {300, 300, 48000, 0},
  };
  for (const auto & c : aCase) CHECK_EQ(transition_len(c.a, c.b, c.Rate), c.Want);
  // About 20 dB per second at any rate.
  for (uint32_t Rate : {8000u, 22050u, 48000u}) {
    // A 20 dB change must last one second's worth of frames, within 1%.
    CHECK_NEAR(transition_len(GainFor(-20), GainFor(0), Rate), (double)Rate, Rate * 0.01);
  }
}

/*---- Arguments ----*/

void ArgumentChecks() {
  // uint32_t storage is 4-byte aligned; the extra words leave room for the copy shifted by 2
  // bytes, which is misaligned.
  static uint32_t Storage[sizeof(LDCTRL_STATE) / 4 + 2];
  static uint32_t Scratch[LDCTRL_SCRATCH_VALUES / 2 + 1];
  LDCTRL_STATE * pOk = (LDCTRL_STATE *)Storage;
  LDCTRL_STATE * pOdd = (LDCTRL_STATE *)((char *)Storage + 2);
  int16_t * pScr = (int16_t *)Scratch;
  int16_t * pScrOdd = (int16_t *)((char *)Scratch + 2);
  LDCTRL_PRMS P = {300};
  int16_t s[8] = {0};
  CHECK_EQ(CorvelLdCtrl_Init(pOk, 48000), 0);
  // The entries run in order as the array is initialised, and they pin the order of the checks:
  // null before alignment, alignment before rate, state before scratch, scratch before channels.
  // Init with rate 0 returns before touching the block, so pOk stays ready for the final stereo
  // call.
  struct { int Got; int Want; const char * What; } aCase[] = {
    {CorvelLdCtrl_Init(nullptr, 0), -1, "init null"},
    {CorvelLdCtrl_Init(pOdd, 0), -4, "init unaligned before rate"},
    {CorvelLdCtrl_Init(pOk, 0), -2, "init rate 0"},
    {CorvelLdCtrl_Reset(nullptr), -1, "reset null"},
    {CorvelLdCtrl_Reset(pOdd), -4, "reset unaligned"},
    {CorvelLdCtrl_SetPrms(nullptr, &P), -1, "set null state"},
    {CorvelLdCtrl_SetPrms(pOdd, nullptr), -1, "set null record before alignment"},
    {CorvelLdCtrl_SetPrms(pOdd, &P), -4, "set unaligned"},
    {CorvelLdCtrl_GetPrms(nullptr, &P), -1, "get null state"},
    {CorvelLdCtrl_GetPrms(pOk, nullptr), -1, "get null record"},
    {CorvelLdCtrl_GetPrms(pOdd, &P), -4, "get unaligned"},
    {CorvelLdCtrl_Apply(nullptr, 1, s, 4, pScr), -1, "apply null state"},
    {CorvelLdCtrl_Apply(pOdd, 5, nullptr, 4, pScrOdd), -1, "apply null samples first"},
    {CorvelLdCtrl_Apply(pOk, 1, s, 4, nullptr), -1, "apply null scratch"},
    {CorvelLdCtrl_Apply(pOdd, 5, s, 4, pScrOdd), -4, "apply unaligned state before scratch"},
    {CorvelLdCtrl_Apply(pOk, 5, s, 4, pScrOdd), -5, "apply unaligned scratch before channels"},
    {CorvelLdCtrl_Apply(pOk, 0, s, 4, pScr), -3, "apply 0 channels"},
    {CorvelLdCtrl_Apply(pOk, 3, s, 4, pScr), -3, "apply 3 channels"},
    {CorvelLdCtrl_Apply(pOk, 2, s, 4, pScr), 0, "apply stereo"},
  };
  for (const auto & c : aCase) {
    SCOPE_NOTE(note, "%s", c.What);
    CHECK_EQ(c.Got, c.Want);
  }
}

void RateChoice() {
  static LDCTRL_STATE s;
  // Includes the neighbour boundaries 46049/46050, 9512/9513 and 27999/28000, where an exact
  // midpoint goes to the higher rate, plus requests outside the supported span, which go to its
  // ends.
  static const struct { uint32_t Req, Want; } aCase[] = {
    {44000, 44100}, {46050, 48000}, {46049, 44100}, {5000, 8000}, {96000, 48000}, {48000, 48000},
    {8000, 8000}, {1, 8000}, {9512, 8000}, {9513, 11025}, {11025, 11025}, {20000, 22050},
    {28000, 32000}, {27999, 24000}, {4294967295u, 48000},
  };
  for (const auto & c : aCase) {
    SCOPE_NOTE(note, "%u Hz", (unsigned)c.Req);
    CHECK_EQ(CorvelLdCtrl_Init(&s, c.Req), 0);
    CHECK_EQ(s.SampleRate, c.Want);
    int Idx = 0;
    while (sf[Idx] != c.Want) Idx++;
    CHECK_TRUE(s.pTable == &flt_coeffs[Idx][0][0]);
    CHECK_EQ(s.Gain, 256);
    CHECK_EQ(s.CurGain, -1);
  }
}

void GainParameter() {
  static LDCTRL_STATE s;
  CorvelLdCtrl_Init(&s, 48000);
  // Values above 0x4000 are clamped, only the low 16 bits count (0x10100 reads as 256, 0xFFFF as
  // -1), and negatives become 0.
  static const struct { int32_t In, Stored; } aCase[] = {
    {256, 256}, {0x7000, 0x4000}, {0x4000, 0x4000}, {0x10100, 256}, {1, 1}, {0, 0}, {-5, 0}, {0xFFFF, 0},
  };
  for (const auto & c : aCase) {
    SCOPE_NOTE(note, "gain 0x%X", (unsigned)c.In);
    SetGain(&s, c.In);
    // Out starts with a different value so the check sees GetPrms write it.
    LDCTRL_PRMS Out = {12345};
    CHECK_EQ(CorvelLdCtrl_GetPrms(&s, &Out), 0);
    CHECK_EQ(Out.Gain, c.Stored);
  }
  // Reset: back to 0 dB with no filter and cleared filter state.
  SetGain(&s, 1000);
  FillNoise(gBuf, 100, 1, 5000);
  // A stereo apply fills both channels' histories, giving Reset something to clear.
  CorvelLdCtrl_Apply(&s, 2, gBuf, 50, gScratch);
  CHECK_EQ(CorvelLdCtrl_Reset(&s), 0);
  CHECK_EQ(s.Gain, 256);
  CHECK_EQ(s.CurGain, -1);
  CHECK_EQ(s.aStateA[0].y1, 0); CHECK_EQ(s.aStateA[1].x1, 0); CHECK_EQ(s.aStateA[1].y2, 0);
}

/*---- Filters ----*/

// Every gain of every rate gives poles inside the unit circle; the bass boost falls steadily
// as the volume rises (100 Hz response never increases with the gain).
void StableAndSmoothAtEveryGain() {
  for (int r = 0; r < 9; r++) {
    double MaxRadius = 0, Prev = 1e9, MaxRise = 0;
    int Unstable = 0;
    // Steps through every positive gain the setter accepts, so interpolation between rows is
    // covered too.
    for (int32_t g = 1; g <= 0x4000; g++) {
      int32_t c[5];
      filter_approx(g, c, &flt_coeffs[r][0][0]);
      double a1 = c[3] / 1073741824.0, a2 = c[4] / 1073741824.0;
      // Poles of z^2 - a1 z - a2.
      double Disc = a1 * a1 + 4 * a2, Radius;
      if (Disc >= 0) Radius = fmax(fabs((a1 + sqrt(Disc)) / 2), fabs((a1 - sqrt(Disc)) / 2));
      else Radius = sqrt(-a2);
      // The negated comparison also counts a NaN radius as unstable.
      Unstable += !(Radius < 1.0);
      if (Radius > MaxRadius) MaxRadius = Radius;
      // Because Prev starts huge, the first gain cannot register a rise.
      double Db = BiquadDb(c, 100, sf[r]);
      if (Db - Prev > MaxRise) MaxRise = Db - Prev;
      Prev = Db;
    }
    SCOPE_NOTE(note, "%u Hz", (unsigned)sf[r]);
    CHECK_EQ(Unstable, 0);
    CHECK_LE(MaxRise, 0.01);
    CHECK_REPORT("%5u Hz: largest pole radius %.6f", (unsigned)sf[r], MaxRadius);
  }
}

// A fresh state applies the gain at once with no fade; the first tenth of a second is skipped for
// filter start-up, and the tone's amplitude is compared with the input's.
double MeasureDb(uint32_t Rate, int16_t Gain, double f) {
  static LDCTRL_STATE s;
  CorvelLdCtrl_Init(&s, Rate);
  SetGain(&s, Gain);
  int n = (int)(Rate / 4), Settle = (int)(Rate / 10);
  const double Amp = 3000;
  FillSine(gBuf, n, 1, f, Rate, Amp);
  CorvelLdCtrl_Apply(&s, 1, gBuf, n, gScratch);
  return 20 * log10(AudioCheck_ToneAmplitude(gBuf + Settle, 1, n - Settle, f, Rate) / Amp);
}

// The contours against the ISO 226 equal-loudness compensation (70 phon reference) at 50 Hz:
// 14.1 dB at -36 dB, 7.3 dB at -18 dB, -7.5 dB at +18 dB, -15.0 dB at +36 dB.
void MeasuredContours() {
  static const struct { uint32_t Rate; double VolDb; double f; double Lo, Hi; } aCase[] = {
    // Quiet: bass boost close to the ISO figure, the treble left alone.
    {48000, -36, 50, 12.6, 15.6}, {16000, -36, 50, 12.6, 15.6}, {8000, -36, 50, 12.6, 15.6},
    {48000, -36, 4000, -0.5, 0.5}, {44100, -18, 50, 5.8, 8.8}, {22050, -18, 50, 5.8, 8.8},
    // Reference volume: flat.
    {48000, 0, 60, -0.05, 0.05}, {48000, 0, 1000, -0.05, 0.05}, {11025, 0, 3000, -0.05, 0.05},
    // Loud: a bass cut, gentler than ISO's, treble untouched.
    {32000, 18, 50, -7.5, -3.0}, {48000, 36, 50, -15.0, -9.0}, {12000, 36, 50, -15.0, -9.0},
    {48000, 36, 4000, -0.5, 0.5},
  };
  for (const auto & c : aCase) {
    SCOPE_NOTE(note, "%u Hz, volume %+.0f dB, tone %.0f Hz", (unsigned)c.Rate, c.VolDb, c.f);
    double Db = MeasureDb(c.Rate, GainFor(c.VolDb), c.f);
    CHECK_GE(Db, c.Lo);
    CHECK_LE(Db, c.Hi);
  }
  // One contour for all rates.
  for (double Vol : {-30.0, -12.0, 24.0}) {
    // At 100 Hz, the 48000 Hz result is the reference, and every other rate must come within 0.3
    // dB of it.
    double Ref = MeasureDb(48000, GainFor(Vol), 100);
    for (uint32_t Rate : {44100u, 24000u, 11025u, 8000u}) {
      SCOPE_NOTE(note, "%u Hz, volume %+.0f dB", (unsigned)Rate, Vol);
      CHECK_NEAR(MeasureDb(Rate, GainFor(Vol), 100), Ref, 0.3);
    }
  }
}

void ZeroDbContourIsTransparent() {
  static LDCTRL_STATE s;
  for (uint32_t Rate : {48000u, 44100u, 32000u, 24000u, 22050u, 16000u, 12000u, 11025u, 8000u}) {
    SCOPE_NOTE(note, "%u Hz", (unsigned)Rate);
    CorvelLdCtrl_Init(&s, Rate);
    // Stereo noise up to 20000 in size, seeded by the rate, 4000 frames.
    FillNoise(gRef, 8000, Rate, 20000);
    memcpy(gBuf, gRef, 8000 * sizeof(int16_t));
    CHECK_EQ(CorvelLdCtrl_Apply(&s, 2, gBuf, 4000, gScratch), 0);
    // The 0 dB contour is flat; what is left is the rounding noise of the fixed-point biquad,
    // raised by its poles close to z = 1.
    int MaxDiff = 0;
    double Sum2 = 0;
    for (int i = 0; i < 8000; i++) {
      int d = abs(gBuf[i] - gRef[i]);
      if (d > MaxDiff) MaxDiff = d;
      Sum2 += (double)d * d;
    }
    CHECK_LE(MaxDiff, 32);
    CHECK_LE(sqrt(Sum2 / 8000), 8.0);
    CHECK_REPORT("%5u Hz: 0 dB contour differs from its input by %.2f rms, %d at most",
                 (unsigned)Rate, sqrt(Sum2 / 8000), MaxDiff);
  }
}

void SaturatesInsteadOfWrapping() {
  static LDCTRL_STATE s;
  CorvelLdCtrl_Init(&s, 48000);
  SetGain(&s, 1);  // quietest contour: biggest boost
  int n = 9600;
  // A 30000-amplitude 120 Hz tone under the largest boost must push many samples to the int16
  // limits; the first 2000 are skipped as start-up.
  FillSine(gBuf, n, 1, 120, 48000, 30000);
  memcpy(gRef, gBuf, n * sizeof(int16_t));
  CorvelLdCtrl_Apply(&s, 1, gBuf, n, gScratch);
  int Clipped = 0, Wrong = 0;
  for (int i = 2000; i < n; i++) {
    Clipped += gBuf[i] == 32767 || gBuf[i] == -32768;
    // Near the input's peaks the output keeps the sign (the boost adds little phase at 120 Hz).
    if (gRef[i] > 25000) Wrong += gBuf[i] < 0;
    // Wrapping arithmetic would flip the sign of samples near the peaks, so any flip there counts
    // as wrong.
    if (gRef[i] < -25000) Wrong += gBuf[i] > 0;
  }
  CHECK_GE(Clipped, 1000);
  CHECK_EQ(Wrong, 0);
}

/*---- Cross-fades ----*/

void CrossFadeLengths() {
  static LDCTRL_STATE s;
  static const struct { uint32_t Rate; int32_t From, To, Len; } aCase[] = {
    {48000, 256, 512, 14438}, {48000, 256, 257, 1024}, {16000, 256, 512, 4812}, {48000, 256, 4096, 57792},
  };
  for (const auto & c : aCase) {
    SCOPE_NOTE(note, "%u Hz %d to %d", (unsigned)c.Rate, (int)c.From, (int)c.To);
    CorvelLdCtrl_Init(&s, c.Rate);
    SetGain(&s, c.From);
    FillNoise(gBuf, 2000, 3, 3000);
    // The first apply after Init builds filter A for the gain at once, so no fade is running yet.
    CorvelLdCtrl_Apply(&s, 1, gBuf, 1000, gScratch);
    CHECK_EQ(s.TransLen, 0);
    SetGain(&s, c.To);
    CorvelLdCtrl_Apply(&s, 1, gBuf, 1000, gScratch);
    // The fade is set up with the expected length; 256 to 257 has been raised to the 1024-frame
    // minimum.
    CHECK_EQ(s.TransLen, c.Len);
    CHECK_EQ(s.TransPos, 1000);
    CHECK_EQ(s.TgtGain, c.To);
    // The fade ends after exactly that many frames.
    int Left = c.Len - 1000;
    // The remaining frames, in pieces of up to 2000, must end the fade exactly, with CurGain
    // taking the target.
    while (Left > 0) {
      int n = Left > 2000 ? 2000 : Left;
      CorvelLdCtrl_Apply(&s, 1, gBuf, n, gScratch);
      Left -= n;
    }
    CHECK_EQ(s.TransLen, 0);
    CHECK_EQ(s.CurGain, c.To);
  }
}

// A low tone through gain changes, including a change during a running fade, has no step
// larger than the steepest slope of the filtered tone itself.
void CrossFadesAreClickFree() {
  static LDCTRL_STATE s;
  CorvelLdCtrl_Init(&s, 48000);
  const int Block = 480, nBlocks = 48;
  // Block 0 sets the gain before the first apply, so no fade starts there. The fade from 16 to
  // 2048 (about 42 dB, some 100000 frames) is still running at block 20, and the one begun there
  // is still running at block 22, so both later changes take the freeze path.
  static const struct { int Block; int32_t Gain; } aStep[] = {{0, 16}, {5, 2048}, {20, 64}, {22, 8000}, {40, 256}};
  int Step = 0, MaxJump = 0;
  long t = 0;
  for (int b = 0; b < nBlocks; b++) {
    if (Step < 5 && aStep[Step].Block == b) SetGain(&s, aStep[Step++].Gain);
    for (int i = 0; i < Block; i++, t++) gBuf[i] = (int16_t)lrint(4000 * sin(2 * AUDIO_PI * 200 * t / 48000.0));
    // Last carries the previous block's final sample so that jumps across block edges count; the
    // very first sample has no predecessor and is skipped.
    static int16_t Last;
    CorvelLdCtrl_Apply(&s, 1, gBuf, Block, gScratch);
    for (int i = 0; i < Block; i++) {
      int Prev = (i == 0) ? Last : gBuf[i - 1];
      if (b > 0 || i > 0) MaxJump = abs(gBuf[i] - Prev) > MaxJump ? abs(gBuf[i] - Prev) : MaxJump;
    }
    Last = gBuf[Block - 1];
  }
  // 200 Hz at 48 kHz: a slope of 0.026 x amplitude per sample; the largest boost is about 3.6x.
  CHECK_LE(MaxJump, (int)(0.0262 * 4000 * 3.7));
  // A floor on the movement shows the tone passed through.
  CHECK_GE(MaxJump, 100);
}

void StereoChannelsStayApart() {
  static LDCTRL_STATE a, b, c;
  static int16_t L[4000], R[4000];
  int n = 4000;
  FillNoise(L, n, 17, 8000);
  FillSine(R, n, 1, 300, 48000, 9000);
  // a filters both channels, b the left channel beside silence, and c the right channel beside
  // silence.
  for (LDCTRL_STATE * p : {&a, &b, &c}) CorvelLdCtrl_Init(p, 48000);
  for (int i = 0; i < n; i++) { gBuf[2 * i] = L[i]; gBuf[2 * i + 1] = R[i]; }
  for (int i = 0; i < n; i++) { gRef[2 * i] = L[i]; gRef[2 * i + 1] = 0; }
  static int16_t Only[8000];
  for (int i = 0; i < n; i++) { Only[2 * i] = 0; Only[2 * i + 1] = R[i]; }
  // Both halves of the buffer run through a cross-fade started in the first call.
  for (int Half = 0; Half < 2; Half++) {
    for (LDCTRL_STATE * p : {&a, &b, &c}) SetGain(p, Half ? 40 : 3000);
    // Each half is n / 2 stereo frames, which is n values.
    int o = Half * n;
    CorvelLdCtrl_Apply(&a, 2, gBuf + o, n / 2, gScratch);
    CorvelLdCtrl_Apply(&b, 2, gRef + o, n / 2, gScratch);
    CorvelLdCtrl_Apply(&c, 2, Only + o, n / 2, gScratch);
  }
  int Bad = 0;
  for (int i = 0; i < n; i++) {
    Bad += gBuf[2 * i] != gRef[2 * i];
    Bad += gBuf[2 * i + 1] != Only[2 * i + 1];
    // Each output channel must match the run in which only it carried signal, and the silent
    // channels must stay exactly 0.
    Bad += gRef[2 * i + 1] != 0 || Only[2 * i] != 0;
  }
  CHECK_EQ(Bad, 0);
}

// One buffer gives the same samples as the same signal in pieces, in steady state at any
// split and during a cross-fade at splits on the 256-value chunk grid.
void StateCarriesAcrossCalls() {
  static LDCTRL_STATE One, Two;
  // 512 and 3072 are whole 256-frame mono chunks, and 384 stereo frames are three 128-frame
  // chunks, so chunk starts, and with them the fade weights, match a single call. Steady-state
  // cases may split anywhere.
  static const struct { int Ch; int Split; bool Fade; } aCase[] = {
    {1, 1, false}, {1, 777, false}, {2, 333, false}, {1, 512, true}, {1, 3072, true}, {2, 384, true},
  };
  for (const auto & c : aCase) {
    SCOPE_NOTE(note, "%d channels split %d fade %d", c.Ch, c.Split, (int)c.Fade);
    int n = 6000;
    FillNoise(gRef, n * c.Ch, 77, 12000);
    // A short silent apply builds filter A for 2000, so the change to 90 starts its fade in the
    // measured call; about 27 dB at 32000 Hz lasts some 43000 frames, more than the 6000 measured.
    for (LDCTRL_STATE * p : {&One, &Two}) {
      CorvelLdCtrl_Init(p, 32000);
      SetGain(p, 2000);
      int16_t Warm[64] = {0};
      CorvelLdCtrl_Apply(p, c.Ch, Warm, 32 / c.Ch, gScratch);
      if (c.Fade) SetGain(p, 90);
    }
    memcpy(gBuf, gRef, sizeof(int16_t) * n * c.Ch);
    CorvelLdCtrl_Apply(&One, c.Ch, gBuf, n, gScratch);
    static int16_t Part[12000];
    memcpy(Part, gRef, sizeof(int16_t) * n * c.Ch);
    CorvelLdCtrl_Apply(&Two, c.Ch, Part, c.Split, gScratch);
    CorvelLdCtrl_Apply(&Two, c.Ch, Part + c.Split * c.Ch, n - c.Split, gScratch);
    CHECK_EQ(memcmp(Part, gBuf, sizeof(int16_t) * n * c.Ch), 0);
    // Beyond the samples, the whole state blocks must match byte for byte.
    CHECK_EQ(memcmp(&One, &Two, sizeof One), 0);
  }
}

// A pending gain change must survive zero and negative frame counts, with neither the state nor
// the 200 stereo samples changing.
void NoFramesChangesNothing() {
  static LDCTRL_STATE s, Copy;
  CorvelLdCtrl_Init(&s, 48000);
  SetGain(&s, 700);
  FillNoise(gBuf, 200, 5, 4000);
  CorvelLdCtrl_Apply(&s, 2, gBuf, 100, gScratch);
  SetGain(&s, 100);
  Copy = s;
  memcpy(gRef, gBuf, 400);
  CHECK_EQ(CorvelLdCtrl_Apply(&s, 2, gBuf, 0, gScratch), 0);
  CHECK_EQ(CorvelLdCtrl_Apply(&s, 1, gBuf, -3, gScratch), 0);
  CHECK_EQ(memcmp(&s, &Copy, sizeof s), 0);
  CHECK_EQ(memcmp(gRef, gBuf, 400), 0);
}

void RecordLayout() {
  CHECK_EQ(offsetof(LDCTRL_STATE, aCoeffA) % 4, 0u);
  // The channel record must carry no padding.
  CHECK_EQ(sizeof(LDCTRL_CHANNEL), 2 * sizeof(int16_t) + 2 * sizeof(int32_t));
  CHECK_EQ(sizeof(LDCTRL_PRMS), sizeof(int32_t));
  // Pins the field order: TgtGain after filter A's state, and SampleRate after B's.
  CHECK_TRUE(offsetof(LDCTRL_STATE, TgtGain) > offsetof(LDCTRL_STATE, aStateA));
  CHECK_TRUE(offsetof(LDCTRL_STATE, SampleRate) > offsetof(LDCTRL_STATE, aStateB));
}

}  // namespace

// Declaring the table extern before defining it gives the const array external linkage, which a
// namespace-scope const would otherwise lack, so the drivers can link to it.
extern const AUDIO_CHECK_CASE LdChecks[];
const AUDIO_CHECK_CASE LdChecks[] = {
  {"TablesAndFixedContours", TablesAndFixedContours},
  {"DecibelsOfGain", DecibelsOfGain},
  {"InterpolationWeights", InterpolationWeights},
  {"SplitProductIsExact", SplitProductIsExact},
  {"TransitionLengths", TransitionLengths},
  {"ArgumentChecks", ArgumentChecks},
  {"RateChoice", RateChoice},
  {"GainParameter", GainParameter},
  {"StableAndSmoothAtEveryGain", StableAndSmoothAtEveryGain},
  {"MeasuredContours", MeasuredContours},
  {"ZeroDbContourIsTransparent", ZeroDbContourIsTransparent},
  {"SaturatesInsteadOfWrapping", SaturatesInsteadOfWrapping},
  {"CrossFadeLengths", CrossFadeLengths},
  {"CrossFadesAreClickFree", CrossFadesAreClickFree},
  {"StereoChannelsStayApart", StereoChannelsStayApart},
  {"StateCarriesAcrossCalls", StateCarriesAcrossCalls},
  {"NoFramesChangesNothing", NoFramesChangesNothing},
  {"RecordLayout", RecordLayout},
};
extern const unsigned LdCheckCount;
// Computed from the array, so adding an entry updates the count.
const unsigned LdCheckCount = sizeof(LdChecks) / sizeof(LdChecks[0]);
