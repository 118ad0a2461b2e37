// PDM decimation checks: the byte table, argument handling, exact stage arithmetic against a
// direct convolution, and measured responses of a sigma-delta modulated sine. Shared by the
// GoogleTest program and the plain target program.
#include "pdm_filter.h"
#include "audio_check.h"

#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <initializer_list>

namespace {

/*---- Independent reference pieces ----*/

// Coefficients of (1 + z + ... + z^(n-1))^3 by repeated polynomial multiplication.
int SincCube(int n, int32_t * pOut) {
  int32_t a[64] = {0}, b[64] = {0};
  a[0] = 1;
  int Len = 1;
  for (int r = 0; r < 3; r++) {
    memset(b, 0, sizeof b);
    for (int i = 0; i < Len; i++)
      for (int j = 0; j < n; j++) b[i + j] += a[i];
    Len += n - 1;
    memcpy(a, b, sizeof a);
  }
  memcpy(pOut, a, sizeof(int32_t) * Len);
  return Len;
}

struct DecInfo { uint16_t Code; int D; int Shift; };
const DecInfo kDec[] = {
  {PDM_FILTER_DEC_16, 16, 16}, {PDM_FILTER_DEC_24, 24, 14}, {PDM_FILTER_DEC_32, 32, 13},
  {PDM_FILTER_DEC_48, 48, 11}, {PDM_FILTER_DEC_64, 64, 10}, {PDM_FILTER_DEC_80, 80, 9},
  {PDM_FILTER_DEC_128, 128, 7},
};

const double kPdmRate = 3072000.0;
const int kMaxOut = 6144;
uint8_t gPdm[kMaxOut * 16 + 64];
uint8_t gAlt[2 * (kMaxOut * 16 + 64)];
int16_t gOut[2 * kMaxOut];
int16_t gRef[2 * kMaxOut];

uint8_t BitReverse(uint8_t b) {
  uint8_t r = 0;
  for (int i = 0; i < 8; i++) r = (uint8_t)(r | (((b >> i) & 1) << (7 - i)));
  return r;
}

// Second-order sigma-delta modulator; bytes hold the earliest bit in the MSB. Single
// precision throughout (the sine by rotation, set afresh every 1024 bits), which the
// Cortex-M4 does in hardware.
void Modulate(uint8_t * pOut, int nBytes, double Amp, double Freq, double Dc, double Phase = 0) {
  float i1 = 0, i2 = 0, v = 1;
  double w = 2 * AUDIO_PI * Freq / kPdmRate;
  float cw = (float)cos(w), sw = (float)sin(w), co = 1, si = 0;
  float A = (float)Amp, C = (float)Dc;
  long t = 0;
  for (int k = 0; k < nBytes; k++) {
    uint8_t Byte = 0;
    for (int b = 0; b < 8; b++, t++) {
      if ((t & 1023) == 0) {
        co = (float)cos(w * (double)t + Phase);
        si = (float)sin(w * (double)t + Phase);
      }
      float x = C + A * si;
      float r = co * cw - si * sw;
      si = si * cw + co * sw;
      co = r;
      i1 += x - v;
      i2 += i1 - v;
      v = (i2 >= 0) ? 1.0f : -1.0f;
      Byte = (uint8_t)((Byte << 1) | (v > 0));
    }
    pOut[k] = Byte;
  }
}

// Magnitude of the two sinc^3 stages at frequency f (Hz) for decimation D.
double CicGain(double f, int D) {
  if (f == 0) return 1;
  double w = AUDIO_PI * f / kPdmRate;
  int N = D / 8;
  double s1 = sin(8 * w) / (8 * sin(w));
  double s2 = sin(8 * N * w) / (N * sin(8 * w));
  return fabs(s1 * s1 * s1 * s2 * s2 * s2);
}

void Setup(PDM_FILTER_HANDLER * h, uint16_t Code, uint16_t Count, int16_t Gain, uint32_t Hp,
           uint16_t Endian = 0, uint16_t BitOrder = 0, uint16_t InCh = 1, uint16_t OutCh = 1) {
  memset(h, 0, sizeof *h);
  h->BitOrder = BitOrder;
  h->Endianness = Endian;
  h->HighPassCoeff = Hp;
  h->InChannels = InCh;
  h->OutChannels = OutCh;
  CHECK_EQ(PDM_Filter_Init(h), 0u);
  PDM_FILTER_CONFIG c = {Code, Count, Gain};
  CHECK_EQ(PDM_Filter_setConfig(h, &c), 0u);
}

/*---- Table ----*/

void ByteTable() {
  PDM_FILTER_HANDLER h;
  Setup(&h, PDM_FILTER_DEC_64, 1, 0, 0);  // MSB first: table as stored
  int32_t k[24];
  k[0] = 0;
  SincCube(8, k + 1);
  k[23] = 0;
  for (int b = 0; b < 256; b++) {
    uint32_t Hi = 0, Mid = 0, Lo = 0;
    for (int bit = 0; bit < 8; bit++) {
      if ((b >> bit) & 1) {
        Hi += (uint32_t)k[7 - bit]; Mid += (uint32_t)k[15 - bit]; Lo += (uint32_t)k[23 - bit];
      }
    }
    SCOPE_NOTE(note, "byte 0x%02X", b);
    CHECK_EQ(T_0_1_2[b], (Hi << 20) | (Mid << 10) | Lo);
  }
  CHECK_EQ(T_0_1_2[0xFF], 0x05456054u);
  CHECK_EQ(LT_Initialization, 0);
  // LSB-first orientation: every entry becomes the entry of the bit-reversed byte.
  static uint32_t Orig[256];
  memcpy(Orig, T_0_1_2, sizeof Orig);
  PDM_FILTER_HANDLER h2;
  Setup(&h2, PDM_FILTER_DEC_64, 1, 0, 0, 0, 1);
  CHECK_EQ(LT_Initialization, 1);
  int Bad = 0;
  for (int b = 0; b < 256; b++) Bad += T_0_1_2[b] != Orig[BitReverse((uint8_t)b)];
  CHECK_EQ(Bad, 0);
  Setup(&h2, PDM_FILTER_DEC_64, 1, 0, 0, 0, 1);  // same order again: unchanged
  CHECK_EQ(LT_Initialization, 1);
  Setup(&h, PDM_FILTER_DEC_64, 1, 0, 0, 0, 0);  // the last call decides
  CHECK_EQ(LT_Initialization, 0);
  CHECK_EQ(memcmp(Orig, T_0_1_2, sizeof Orig), 0);
}

/*---- Arguments and results ----*/

void InitErrors() {
  static const struct { uint16_t BitOrder, Endian; uint32_t Want; } aCase[] = {
    {0, 0, 0}, {1, 1, 0}, {2, 0, 2}, {0, 2, 1}, {7, 9, 3}, {0xFFFF, 1, 2},
  };
  for (const auto & c : aCase) {
    SCOPE_NOTE(note, "bit order %u endianness %u", c.BitOrder, c.Endian);
    PDM_FILTER_HANDLER h;
    memset(&h, 0, sizeof h);
    h.BitOrder = c.BitOrder; h.Endianness = c.Endian; h.InChannels = 1; h.OutChannels = 1;
    CHECK_EQ(PDM_Filter_Init(&h), c.Want);
    int16_t Out[4];
    // An erroneous init leaves the handler uninitialised; otherwise it waits for setConfig.
    CHECK_EQ(PDM_Filter(gPdm, Out, &h), c.Want ? 0x30u : 0x20u);
  }
  PDM_FILTER_HANDLER h;
  memset(&h, 0, sizeof h);
  int16_t Out[4];
  CHECK_EQ(PDM_Filter(gPdm, Out, &h), 0x30u);
  PDM_FILTER_HANDLER Lsb;
  memset(&Lsb, 0, sizeof Lsb);
  Lsb.BitOrder = 0;
  CHECK_EQ(PDM_Filter_Init(&Lsb), 0u);  // restore the table orientation for later checks
}

void ConfigErrors() {
  static const struct { uint16_t Code; int16_t Gain; uint32_t Want; int16_t GainBack; } aCase[] = {
    {PDM_FILTER_DEC_64, 0, 0, 0},
    {PDM_FILTER_DEC_64, 60, 0x40, 51},
    {PDM_FILTER_DEC_64, 51, 0, 51},
    {PDM_FILTER_DEC_16, -13, 0x40, -12},
    {PDM_FILTER_DEC_16, -12, 0, -12},
    {0, 0, 8, 0},
    {8, 3, 8, 3},
    {0xFFFF, 99, 0x48, 51},
  };
  for (const auto & c : aCase) {
    SCOPE_NOTE(note, "code %u gain %d", c.Code, c.Gain);
    PDM_FILTER_HANDLER h;
    memset(&h, 0, sizeof h);
    h.InChannels = 1; h.OutChannels = 1;
    PDM_Filter_Init(&h);
    PDM_FILTER_CONFIG cfg = {c.Code, 16, c.Gain};
    CHECK_EQ(PDM_Filter_setConfig(&h, &cfg), c.Want);
    CHECK_EQ(cfg.MicGainDb, c.GainBack);
    int16_t Out[16];
    CHECK_EQ(PDM_Filter(gPdm, Out, &h), c.Want ? 0x20u : 0u);
    if (c.Want == 0x40) {
      // The clamped value written back makes the repeated call succeed.
      CHECK_EQ(PDM_Filter_setConfig(&h, &cfg), 0u);
      CHECK_EQ(PDM_Filter(gPdm, Out, &h), 0u);
    }
  }
  // getConfig reports what was stored: the code even when refused, the gain only when valid.
  PDM_FILTER_HANDLER h;
  memset(&h, 0, sizeof h);
  h.InChannels = 1; h.OutChannels = 1;
  PDM_Filter_Init(&h);
  PDM_FILTER_CONFIG In = {PDM_FILTER_DEC_80, 37, 12}, Out;
  CHECK_EQ(PDM_Filter_setConfig(&h, &In), 0u);
  CHECK_EQ(PDM_Filter_getConfig(&h, &Out), 0u);
  CHECK_EQ(Out.DecimationCode, PDM_FILTER_DEC_80);
  CHECK_EQ(Out.OutputSamples, 37);
  CHECK_EQ(Out.MicGainDb, 12);
  PDM_FILTER_CONFIG Bad = {9, 40, 70};
  CHECK_EQ(PDM_Filter_setConfig(&h, &Bad), 0x48u);
  PDM_Filter_getConfig(&h, &Out);
  CHECK_EQ(Out.DecimationCode, 9);
  CHECK_EQ(Out.OutputSamples, 40);
  CHECK_EQ(Out.MicGainDb, 12);
}

/*---- Exact arithmetic ----*/

// Full-scale input maps to +-32768 x 10^(gain / 20) before saturation, for every factor.
void FullScaleAndGain() {
  for (const auto & d : kDec) {
    for (int Gain : {0, -6, -12, 6, 51}) {
      SCOPE_NOTE(note, "D %d gain %d", d.D, Gain);
      for (int Ones = 0; Ones <= 1; Ones++) {
        PDM_FILTER_HANDLER h;
        Setup(&h, d.Code, 8, (int16_t)Gain, 0);
        memset(gPdm, Ones ? 0xFF : 0x00, sizeof gPdm);
        PDM_Filter(gPdm, gOut, &h);
        PDM_Filter(gPdm, gOut, &h);  // the window is full from the third output on
        double Want = (Ones ? 32768.0 : -32768.0) * pow(10, Gain / 20.0);
        if (Want > 32767) Want = 32767;
        if (Want < -32768) Want = -32768;
        CHECK_NEAR(gOut[7], Want, 1.0 + fabs(Want) * 2e-6);
      }
    }
  }
}

void AlternatingBitsGiveZero() {
  for (const auto & d : kDec) {
    for (uint8_t Byte : {(uint8_t)0x55, (uint8_t)0xAA}) {
      SCOPE_NOTE(note, "D %d byte 0x%02X", d.D, Byte);
      PDM_FILTER_HANDLER h;
      Setup(&h, d.Code, 16, 0, 0);
      memset(gPdm, Byte, sizeof gPdm);
      PDM_Filter(gPdm, gOut, &h);
      for (int i = 3; i < 16; i++) CHECK_EQ(gOut[i], 0);
    }
  }
}

// For the factors whose volume is exactly 2^22 at 0 dB, every sample equals a direct
// convolution of the bit stream with the two sinc^3 kernels.
void StagesMatchDirectConvolution() {
  static int32_t Stage1[kMaxOut * 2];
  int32_t h[24];
  h[0] = 0; SincCube(8, h + 1); h[23] = 0;
  for (const auto & d : kDec) {
    if (d.D == 24 || d.D == 48 || d.D == 80) continue;
    int N = d.D / 8, Count = 300;
    SCOPE_NOTE(note, "D %d", d.D);
    Modulate(gPdm, Count * N, 0.6, 3100, 0.05);
    for (int k = 0; k < Count * N; k++) {
      int32_t s = 0;
      for (int m = 0; m < 24; m++) {
        long t = 8L * k - 16 + m;
        if (t >= 0 && ((gPdm[t / 8] >> (7 - t % 8)) & 1)) s += h[m];
      }
      Stage1[k] = s;
    }
    int32_t k2[48] = {0}, w[48] = {0};
    int Len = SincCube(N, k2);
    int Offset = 3 * N - Len - (N == 2 ? 0 : 1);
    for (int i = 0; i < Len; i++) w[Offset + i] = k2[i];
    PDM_FILTER_HANDLER hd;
    Setup(&hd, d.Code, (uint16_t)Count, 0, 0);
    PDM_Filter(gPdm, gOut, &hd);
    int Bad = 0;
    for (int n = 0; n < Count; n++) {
      int64_t x = -256LL * N * N * N;
      for (int j = 0; j < 3 * N; j++) {
        int k = (n + 1) * N - 3 * N + j;
        if (k >= 0) x += (int64_t)w[j] * Stage1[k];
      }
      int64_t p = x * (1LL << d.Shift) * (1LL << 22);
      int64_t v = ((p + (1LL << 31)) >> 32) >> 2;
      if (v > 32767) v = 32767;
      if (v < -32768) v = -32768;
      Bad += gOut[n] != v;
    }
    CHECK_EQ(Bad, 0);
  }
}

/*---- Layouts and continuity ----*/

void StateCarriesAcrossCalls() {
  const uint32_t Hp = (uint32_t)(0.995 * 2147483648.0);
  for (const auto & d : kDec) {
    for (uint16_t Endian : {(uint16_t)0, (uint16_t)1}) {
      SCOPE_NOTE(note, "D %d endianness %u", d.D, Endian);
      int N = d.D / 8, Count = 400;
      Modulate(gPdm, Count * N, 0.5, 1000, 0.02);
      PDM_FILTER_HANDLER One, Two;
      Setup(&One, d.Code, (uint16_t)Count, 5, Hp, Endian);
      PDM_Filter(gPdm, gRef, &One);
      // 145 outputs of D = 24 end in the middle of a 16-bit word.
      for (int Split : {146, 145}) {
        Setup(&Two, d.Code, (uint16_t)Split, 5, Hp, Endian);
        PDM_Filter(gPdm, gOut, &Two);
        PDM_FILTER_CONFIG c = {d.Code, (uint16_t)(Count - Split), 5};
        PDM_Filter_setConfig(&Two, &c);
        PDM_Filter(gPdm + Split * N, gOut + Split, &Two);
        CHECK_EQ(memcmp(gOut, gRef, sizeof(int16_t) * Count), 0);
      }
    }
  }
}

// Byte-swapped words read with endianness 1, and bit-reversed bytes read LSB first, give the
// same samples as the plain stream.
void EndiannessAndBitOrder() {
  for (const auto & d : kDec) {
    SCOPE_NOTE(note, "D %d", d.D);
    int N = d.D / 8, Count = 256;
    int nBytes = Count * N;
    Modulate(gPdm, nBytes, 0.4, 700, 0.0);
    PDM_FILTER_HANDLER h;
    Setup(&h, d.Code, (uint16_t)Count, 0, 0);
    PDM_Filter(gPdm, gRef, &h);
    for (int i = 0; i < nBytes; i += 2) { gAlt[i] = gPdm[i + 1]; gAlt[i + 1] = gPdm[i]; }
    Setup(&h, d.Code, (uint16_t)Count, 0, 0, 1);
    PDM_Filter(gAlt, gOut, &h);
    CHECK_EQ(memcmp(gOut, gRef, sizeof(int16_t) * Count), 0);
    for (int i = 0; i < nBytes; i++) gAlt[i] = BitReverse(gPdm[i]);
    Setup(&h, d.Code, (uint16_t)Count, 0, 0, 0, 1);
    PDM_Filter(gAlt, gOut, &h);
    CHECK_EQ(memcmp(gOut, gRef, sizeof(int16_t) * Count), 0);
  }
  PDM_FILTER_HANDLER Msb;
  Setup(&Msb, PDM_FILTER_DEC_64, 1, 0, 0);
}

// Two handlers on an interleaved stereo stream give the samples of each channel run alone;
// the general member with an output stride gives the fast path's samples.
void StereoAndFastPath() {
  const uint32_t Hp = (uint32_t)(0.99 * 2147483648.0);
  static uint8_t Right[kMaxOut * 16];
  for (const auto & d : kDec) {
    SCOPE_NOTE(note, "D %d", d.D);
    int N = d.D / 8, Count = 200, nBytes = Count * N;
    Modulate(gPdm, nBytes, 0.5, 900, 0.1);
    Modulate(Right, nBytes, 0.3, 2500, -0.1, 1.0);
    for (int i = 0; i < nBytes; i++) { gAlt[2 * i] = gPdm[i]; gAlt[2 * i + 1] = Right[i]; }
    PDM_FILTER_HANDLER L, R, Mono;
    Setup(&L, d.Code, (uint16_t)Count, 3, Hp, 0, 0, 2, 2);
    Setup(&R, d.Code, (uint16_t)Count, 3, Hp, 0, 0, 2, 2);
    CHECK_EQ(PDM_Filter(gAlt, gOut, &L), 0u);
    CHECK_EQ(PDM_Filter(gAlt + 1, gOut + 1, &R), 0u);
    int Bad = 0;
    Setup(&Mono, d.Code, (uint16_t)Count, 3, Hp);
    PDM_Filter(gPdm, gRef, &Mono);
    for (int i = 0; i < Count; i++) Bad += gOut[2 * i] != gRef[i];
    Setup(&Mono, d.Code, (uint16_t)Count, 3, Hp);
    PDM_Filter(Right, gRef, &Mono);
    for (int i = 0; i < Count; i++) Bad += gOut[2 * i + 1] != gRef[i];
    CHECK_EQ(Bad, 0);
    // Fast path (mono, swapped, high-pass) against the general member (output stride 2).
    PDM_FILTER_HANDLER Fast, General;
    Setup(&Fast, d.Code, (uint16_t)Count, -4, Hp, 1);
    Setup(&General, d.Code, (uint16_t)Count, -4, Hp, 1, 0, 1, 2);
    PDM_Filter(gPdm, gRef, &Fast);
    PDM_Filter(gPdm, gOut, &General);
    Bad = 0;
    for (int i = 0; i < Count; i++) Bad += gOut[2 * i] != gRef[i];
    CHECK_EQ(Bad, 0);
  }
}

/*---- Measured responses ----*/

double Tone(int d, double Freq, double Amp, double Dc, uint32_t Hp, int Settle, int Count, double * pMean) {
  const DecInfo & Info = kDec[d];
  int N = Info.D / 8;
  Modulate(gPdm, (Settle + Count) * N, Amp, Freq, Dc);
  PDM_FILTER_HANDLER h;
  Setup(&h, Info.Code, (uint16_t)(Settle + Count), 0, Hp);
  PDM_Filter(gPdm, gOut, &h);
  double OutRate = kPdmRate / Info.D;
  return AudioCheck_ToneAmplitude(gOut + Settle, 1, Count, Freq, OutRate, pMean);
}

void ToneAmplitudeAndDc() {
  for (int d = 0; d < 7; d++) {
    SCOPE_NOTE(note, "D %d", kDec[d].D);
    double Mean;
    double Amp = Tone(d, 1000, 0.5, 0.0, 0, 512, 4096, &Mean);
    CHECK_NEAR(20 * log10(Amp / (16384 * CicGain(1000, kDec[d].D))), 0.0, 0.05);
    CHECK_NEAR(Mean, 0.0, 2.0);
    // A DC offset in the PDM code passes without the high-pass and is removed with it.
    Tone(d, 1000, 0.4, 0.2, 0, 512, 4096, &Mean);
    CHECK_NEAR(Mean, 0.2 * 32768, 4.0);
    double Corner = 150, OutRate = kPdmRate / kDec[d].D;
    double Alpha = 1 - 2 * AUDIO_PI * Corner / OutRate;
    uint32_t Hp = (uint32_t)(Alpha * 2147483648.0);
    Amp = Tone(d, 1000, 0.4, 0.2, Hp, 2048, 4096, &Mean);
    // Of the 6554 that pass without the high-pass, what is left is within the high-pass's
    // output step (2 stage-2 units, 65536 / (256 N^3) output values: 32 at D = 16).
    int N = kDec[d].D / 8;
    CHECK_NEAR(Mean, 0.0, 5.0 + 65536.0 / (256.0 * N * N * N));
    // |alpha (1 - z^-1) / (1 - alpha z^-1)| at 1 kHz
    double w = 2 * AUDIO_PI * 1000 / OutRate;
    double HpGain = Alpha * sqrt(2 - 2 * cos(w)) / sqrt(1 - 2 * Alpha * cos(w) + Alpha * Alpha);
    CHECK_NEAR(20 * log10(Amp / (0.4 * 32768 * CicGain(1000, kDec[d].D) * HpGain)), 0.0, 0.1);
  }
}

// Passband: measured gain across 50 Hz .. 0.25 fs_out follows the sinc^3 x sinc^3 droop;
// stopband: tones that fold onto 1 kHz (fs_out - 1 kHz, fs_out + 1 kHz) are rejected.
void PassbandAndStopband() {
  for (int d = 0; d < 7; d++) {
    double OutRate = kPdmRate / kDec[d].D;
    SCOPE_NOTE(note, "D %d", kDec[d].D);
    double Lo = 1e9, Hi = -1e9;
    for (double f = 50; f < 0.25 * OutRate; f *= 1.6) {
      double Db = 20 * log10(Tone(d, f, 0.5, 0, 0, 256, 2048, nullptr) / 16384);
      CHECK_NEAR(Db, 20 * log10(CicGain(f, kDec[d].D)), 0.05);
      if (Db < Lo) Lo = Db;
      if (Db > Hi) Hi = Db;
    }
    double Worst = -1e9;
    for (double f : {OutRate - 1000, OutRate + 1000, 2 * OutRate - 1000}) {
      Modulate(gPdm, (256 + 4096) * (kDec[d].D / 8), 0.5, f, 0);
      PDM_FILTER_HANDLER h;
      Setup(&h, kDec[d].Code, 256 + 4096, 0, 0);
      PDM_Filter(gPdm, gOut, &h);
      double Db = 20 * log10(AudioCheck_ToneAmplitude(gOut + 256, 1, 4096, 1000, OutRate) / 16384 + 1e-12);
      if (Db > Worst) Worst = Db;
    }
    CHECK_LE(Worst, -60.0);
    // A tone at 0.8 fs_out folds onto 0.2 fs_out: the sinc stages give little rejection there.
    Modulate(gPdm, (256 + 4096) * (kDec[d].D / 8), 0.5, 0.8 * OutRate, 0);
    PDM_FILTER_HANDLER h;
    Setup(&h, kDec[d].Code, 256 + 4096, 0, 0);
    PDM_Filter(gPdm, gOut, &h);
    double Edge = 20 * log10(AudioCheck_ToneAmplitude(gOut + 256, 1, 4096, 0.2 * OutRate, OutRate) / 16384);
    CHECK_NEAR(Edge, 20 * log10(CicGain(0.8 * OutRate, kDec[d].D)), 1.0);  // modulator noise rises there
    CHECK_REPORT("D %3d: passband droop 50 Hz..%5.0f Hz %.2f dB; alias onto 1 kHz %.1f dB; "
                 "0.8 fs_out onto 0.2 fs_out %.1f dB", kDec[d].D, 0.25 * OutRate, Lo - Hi, Worst, Edge);
  }
}

void RecordLayout() {
  CHECK_EQ(offsetof(PDM_FILTER_HANDLER, HighPassCoeff) % 4, 0u);
  CHECK_EQ(offsetof(PDM_FILTER_HANDLER, aInternal) % 4, 0u);
  CHECK_EQ(sizeof(((PDM_FILTER_HANDLER *)0)->aInternal), 16 * sizeof(uint32_t));
  CHECK_EQ(sizeof(PDM_FILTER_CONFIG), 3 * sizeof(uint16_t));
}

}  // namespace

extern const AUDIO_CHECK_CASE PdmChecks[];
const AUDIO_CHECK_CASE PdmChecks[] = {
  {"ByteTable", ByteTable},
  {"InitErrors", InitErrors},
  {"ConfigErrors", ConfigErrors},
  {"FullScaleAndGain", FullScaleAndGain},
  {"AlternatingBitsGiveZero", AlternatingBitsGiveZero},
  {"StagesMatchDirectConvolution", StagesMatchDirectConvolution},
  {"StateCarriesAcrossCalls", StateCarriesAcrossCalls},
  {"EndiannessAndBitOrder", EndiannessAndBitOrder},
  {"StereoAndFastPath", StereoAndFastPath},
  {"ToneAmplitudeAndDc", ToneAmplitudeAndDc},
  {"PassbandAndStopband", PassbandAndStopband},
  {"RecordLayout", RecordLayout},
};
extern const unsigned PdmCheckCount;
const unsigned PdmCheckCount = sizeof(PdmChecks) / sizeof(PdmChecks[0]);
