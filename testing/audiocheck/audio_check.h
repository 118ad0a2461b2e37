/*
 * Checks that run both under GoogleTest on the host and as a plain program on an
 * emulated Cortex-M. Each check is a void function listed in a table of named cases.
 */
#ifndef AUDIO_CHECK_H
#define AUDIO_CHECK_H

#include <stdio.h>

typedef struct {
  const char * Name;
  void (*Run)(void);
} AUDIO_CHECK_CASE;

#if defined(AUDIO_CHECK_GTEST)
#include <gtest/gtest.h>
#define CHECK_TRUE(c)         EXPECT_TRUE(c)
#define CHECK_EQ(a, b)        EXPECT_EQ(a, b)
#define CHECK_NEAR(a, b, tol) EXPECT_NEAR(a, b, tol)
#define CHECK_GE(a, b)        EXPECT_GE(a, b)
#define CHECK_LE(a, b)        EXPECT_LE(a, b)
/* A note (printf format) attached to the failures that follow in the same block. */
#define SCOPE_NOTE(buf, ...)  char buf[160]; snprintf(buf, sizeof buf, __VA_ARGS__); SCOPED_TRACE(buf)
#else
extern int AudioCheck_Failures;
void AudioCheck_Fail(const char * File, int Line, const char * Expr, double a, double b);
#define CHECK_TRUE(c)         do { if (!(c)) AudioCheck_Fail(__FILE__, __LINE__, #c, 0, 0); } while (0)
#define CHECK_EQ(a, b)        do { if (!((a) == (b))) AudioCheck_Fail(__FILE__, __LINE__, #a " == " #b, (double)(a), (double)(b)); } while (0)
#define CHECK_NEAR(a, b, tol) do { double _d = (double)(a) - (double)(b); if (_d > (tol) || -_d > (tol)) AudioCheck_Fail(__FILE__, __LINE__, #a " ~ " #b, (double)(a), (double)(b)); } while (0)
#define CHECK_GE(a, b)        do { if (!((a) >= (b))) AudioCheck_Fail(__FILE__, __LINE__, #a " >= " #b, (double)(a), (double)(b)); } while (0)
#define CHECK_LE(a, b)        do { if (!((a) <= (b))) AudioCheck_Fail(__FILE__, __LINE__, #a " <= " #b, (double)(a), (double)(b)); } while (0)
extern char AudioCheck_Note[160];
#define SCOPE_NOTE(buf, ...)  snprintf(AudioCheck_Note, sizeof AudioCheck_Note, __VA_ARGS__)
#endif

/* Report lines ("name: value") that a check prints for the record, e.g. measured figures. */
#define CHECK_REPORT(...) do { printf("  [report] " __VA_ARGS__); printf("\n"); } while (0)

#endif /* AUDIO_CHECK_H */

#include <math.h>
#include <stdint.h>

#define AUDIO_PI 3.14159265358979323846

/* Amplitude of the tone of frequency f (Hz) in n samples at rate fs: least-squares fit of
 * a cosine, a sine and a constant, so the count need not hold whole periods. The constant
 * (the DC level beside the tone) goes to *pDc when pDc is not null. */
static inline double AudioCheck_ToneAmplitude(const int16_t * p, int Stride, int n, double f, double fs,
                                              double * pDc = 0) {
  double m[3][4] = {{0}};
  /* cos and sin by rotation, set afresh every 256 samples: soft-float targets have no
   * cheap trigonometry. */
  double w = 2 * AUDIO_PI * f / fs, cw = cos(w), sw = sin(w), co = 1, si = 0;
  for (int i = 0; i < n; i++) {
    if ((i & 255) == 0) {
      co = cos(w * i);
      si = sin(w * i);
    }
    double b[3] = {co, si, 1.0};
    double t = co * cw - si * sw;
    si = si * cw + co * sw;
    co = t;
    for (int r = 0; r < 3; r++) {
      for (int c = 0; c < 3; c++) m[r][c] += b[r] * b[c];
      m[r][3] += b[r] * p[i * Stride];
    }
  }
  for (int k = 0; k < 3; k++) {          /* Gauss-Jordan on the 3x3 normal equations */
    for (int r = 0; r < 3; r++) {
      if (r == k) continue;
      double q = m[r][k] / m[k][k];
      for (int c = k; c < 4; c++) m[r][c] -= q * m[k][c];
    }
  }
  double ca = m[0][3] / m[0][0], sa = m[1][3] / m[1][1];
  if (pDc) *pDc = m[2][3] / m[2][2];
  return sqrt(ca * ca + sa * sa);
}

/* Deterministic noise for test signals. */
static inline uint32_t AudioCheck_Rand(uint32_t * pSeed) {
  *pSeed = *pSeed * 1664525u + 1013904223u;
  return *pSeed >> 8;
}
