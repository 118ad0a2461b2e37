/* Internals of the loudness control, shared with its tests. */
#ifndef CORVELLDCTRL_PRIVATE_H
#define CORVELLDCTRL_PRIVATE_H

#include "CorvelLdCtrl.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const uint32_t sf[9];                  /* supported rates, Hz, descending */
extern const int16_t  flt_bounds_dB[13];      /* gain points, dB in Q8 */
extern const int16_t  flt_coeffs[9][13][5];   /* deviations per rate and gain point */
extern const int32_t  flt_coeffs_avg[5];      /* averaged coefficients, Q30 */

int  Loudness_init(LDCTRL_STATE * pState, uint32_t SampleRate);
void Loudness_reset(LDCTRL_STATE * pState);
void Loudness_setPrms(LDCTRL_STATE * pState, const LDCTRL_PRMS * pPrms);
void Loudness_getPrms(const LDCTRL_STATE * pState, LDCTRL_PRMS * pPrms);
void Loudness_apply(LDCTRL_STATE * pState, int NumChannels, int16_t * pSamples, int NumFrames,
                    int16_t * pScratch);

/* 20 log10(x / 2^QIn) in Q(QOut), x > 0. */
int16_t log10x20_16_qbits(int32_t x, int QIn, int QOut);
/* (w, 0x7FFF - w) with w = (c - a) / (c - b) in Q15; (0, 0x7FFF) when b == c. */
void mid_point_prms(int32_t a, int32_t b, int32_t c, int32_t * pW, int32_t * pRest);
/* Coefficients (Q30) of the contour for a gain, interpolated from the rate's rows. */
void filter_approx(int32_t Gain, int32_t * pCoeff, const int16_t * pTable);
/* Cross-fade length in frames between two gains, about rate x |delta dB| / 20. */
int32_t transition_len(int32_t GainA, int32_t GainB, uint32_t SampleRate);
/* floor(u * v / 2^16) for |v| <= 32768 from two 32-bit products (exact). */
int32_t Loudness__MulQ16Split(int32_t u, int32_t v);
/* Biquad over Count samples Stride apart, in place. */
void filter(int16_t * pSamples, LDCTRL_CHANNEL * pChannel, const int32_t * pCoeff, int Count, int Stride);

#ifdef __cplusplus
}
#endif

#endif /* CORVELLDCTRL_PRIVATE_H */
