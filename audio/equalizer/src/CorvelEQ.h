/*
 * Five-band parametric equalizer for 16-bit PCM, mono or interleaved stereo, in place.
 *
 * All arithmetic is integer. Band design (CorvelEQ_FltSet) uses shifts, additions and
 * multiplications only; the per-sample path uses 16x16 and 32x32 -> 64-bit products.
 * The caller owns the instance; the module keeps no state besides a constant angle table.
 */
#ifndef CORVELEQ_H
#define CORVELEQ_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CORVELEQ_NUM_BANDS 5

/* Band types */
#define CORVELEQ_TYPE_OFF        0u
#define CORVELEQ_TYPE_LOW_SHELF  1u
#define CORVELEQ_TYPE_HIGH_SHELF 2u
#define CORVELEQ_TYPE_PEAK       3u

/* Results */
#define CORVELEQ_OK              0
#define CORVELEQ_ERR_NULL       -1
#define CORVELEQ_ERR_RATE       -2
#define CORVELEQ_ERR_BAND       -3
#define CORVELEQ_ERR_CHANNELS   -4
#define CORVELEQ_ERR_TYPE       -5
#define CORVELEQ_ERR_ALIGN      -6

/* Band parameters, as set by the caller and as reported by CorvelEQ_FltGet. */
typedef struct {
  uint32_t Type;       /* CORVELEQ_TYPE_... */
  int32_t  FreqCenter; /* Hz, peak only; reported as the centre frequency in use */
  int32_t  FreqBand;   /* Hz, sets the allpass coefficient */
  int16_t  GainDB;     /* dB */
} CORVELEQ_BAND_PRMS;

/*
 * One band. Delay words per channel: first-order bands keep the previous input (w0) and
 * the previous allpass output x 2^14 (w1); the peak keeps x[n-1], x[n-2] (w0, w1) and the
 * last two allpass outputs x 2^14 (w2, w3).
 */
typedef struct {
  int32_t            aMem[2][4];
  CORVELEQ_BAND_PRMS Prms;
  int16_t            G;  /* linear gain, Q10, 1..16383 */
  int16_t            a;  /* allpass coefficient, Q15 */
  int16_t            D;  /* peak coefficient, Q14; 0 for shelves */
} CORVELEQ_BAND;

typedef struct {
  uint32_t      SampleRate;
  CORVELEQ_BAND aBand[CORVELEQ_NUM_BANDS];
} CORVELEQ_INSTANCE;

/*
 * Clears the whole instance, then stores the sample rate; every band is off.
 * Returns 0, -1 (pInst null), -6 (pInst not 4-byte aligned) or -2 (SampleRate 0; the
 * instance is left cleared).
 */
int CorvelEQ_Init(CORVELEQ_INSTANCE * pInst, uint32_t SampleRate);

/*
 * Designs band Index from *pPrms. Frequencies are limited to 1..fs/2 (bandwidth) and
 * 0..fs/2 (centre), the linear gain to 1..16383 (about -60..+24 dB). The delay memory is
 * kept, so a running band continues smoothly. Type 0 switches the band off and keeps its
 * coefficients.
 * Returns 0, -1 (null pointer), -6, -3 (Index not 0..4) or -5 (Type 4 or more; nothing
 * changes).
 */
int CorvelEQ_FltSet(CORVELEQ_INSTANCE * pInst, const CORVELEQ_BAND_PRMS * pPrms, unsigned Index);

/*
 * Fills *pPrms with the stored parameters of band Index: the type, the centre frequency in
 * use (0 for off and low shelf, fs/2 for the high shelf), bandwidth and gain as given.
 * Returns 0, -1, -6 or -3.
 */
int CorvelEQ_FltGet(const CORVELEQ_INSTANCE * pInst, CORVELEQ_BAND_PRMS * pPrms, unsigned Index);

/* Clears the delay memory of band Index (both channels). Returns 0, -1, -6 or -3. */
int CorvelEQ_FltReset(CORVELEQ_INSTANCE * pInst, unsigned Index);

/*
 * Runs the five bands in order over pSamples in place: NumChannels (1 or 2) interleaved
 * channels, NumFrames samples per channel. Output saturates to the 16-bit range. The delay
 * memory carries over, so consecutive calls form one stream. NumChannels 0 or NumFrames < 1
 * does nothing.
 * Returns 0, -1 (pInst or pSamples null), -6 or -4 (NumChannels 3 or more).
 */
int CorvelEQ_Apply(CORVELEQ_INSTANCE * pInst, unsigned NumChannels, int16_t * pSamples, int NumFrames);

#ifdef __cplusplus
}
#endif

#endif /* CORVELEQ_H */
