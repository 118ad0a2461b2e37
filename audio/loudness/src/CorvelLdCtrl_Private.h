/* Internals of the loudness control, shared with its tests. */
#ifndef CORVELLDCTRL_PRIVATE_H
#define CORVELLDCTRL_PRIVATE_H

#include "CorvelLdCtrl.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Firmware links every module together, so the internals keep their short names here but
 * reach the linker with the module's prefix (a global `filter` or `sf` would clash with the
 * application's own). */
#define LDCTRL__LINK(name) __asm__("Loudness__" #name)

/* supported rates, Hz, descending */
extern const uint32_t sf[9] LDCTRL__LINK(sf);
/* gain points, dB in Q8 */
extern const int16_t flt_bounds_dB[13] LDCTRL__LINK(flt_bounds_dB);
/* deviations per rate and gain point */
extern const int16_t flt_coeffs[9][13][5] LDCTRL__LINK(flt_coeffs);
/* averaged coefficients, Q30 */
extern const int32_t flt_coeffs_avg[5] LDCTRL__LINK(flt_coeffs_avg);

int  Loudness_init(LDCTRL_STATE * pState, uint32_t SampleRate);
void Loudness_reset(LDCTRL_STATE * pState);
void Loudness_setPrms(LDCTRL_STATE * pState, const LDCTRL_PRMS * pPrms);
void Loudness_getPrms(const LDCTRL_STATE * pState, LDCTRL_PRMS * pPrms);
void Loudness_apply(LDCTRL_STATE * pState, int NumChannels, int16_t * pSamples, int NumFrames,
                    int16_t * pScratch);

/* 20 log10(x / 2^QIn) in Q(QOut), x > 0. */
int16_t log10x20_16_qbits(int32_t x, int QIn, int QOut) LDCTRL__LINK(log10x20_16_qbits);
/* (w, 0x7FFF - w) with w = (c - a) / (c - b) in Q15; (0, 0x7FFF) when b == c. */
void mid_point_prms(int32_t a, int32_t b, int32_t c, int32_t * pW, int32_t * pRest)
    LDCTRL__LINK(mid_point_prms);
/* Coefficients (Q30) of the contour for a gain, interpolated from the rate's rows. */
void filter_approx(int32_t Gain, int32_t * pCoeff, const int16_t * pTable) LDCTRL__LINK(filter_approx);
/* Cross-fade length in frames between two gains, about rate x |delta dB| / 20. */
int32_t transition_len(int32_t GainA, int32_t GainB, uint32_t SampleRate) LDCTRL__LINK(transition_len);
/* floor(u * v / 2^16) for |v| <= 32768 from two 32-bit products (exact). */
int32_t Loudness__MulQ16Split(int32_t u, int32_t v);
/* Biquad over Count samples Stride apart, in place. */
void filter(int16_t * pSamples, LDCTRL_CHANNEL * pChannel, const int32_t * pCoeff, int Count,
            int Stride) LDCTRL__LINK(filter);

#ifdef __cplusplus
}
#endif

#endif /* CORVELLDCTRL_PRIVATE_H */
