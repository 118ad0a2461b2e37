/*
 * Loudness control for 16-bit PCM, mono or interleaved stereo, in place.
 *
 * The volume gain selects a biquad from equal-loudness contours at 6 dB steps between
 * -36 and +36 dB (nine sample rates); the gain itself is not applied. When the gain
 * changes, the old and the new filter are cross-faded over about 20 dB per second (at
 * least 1024 frames), so changes are free of clicks. Fixed point only; the caller owns
 * the state block and a scratch buffer.
 */
#ifndef CORVELLDCTRL_H
#define CORVELLDCTRL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Results */
#define LDCTRL_OK              0
#define LDCTRL_ERR_NULL       -1
#define LDCTRL_ERR_RATE       -2
#define LDCTRL_ERR_CHANNELS   -3
#define LDCTRL_ERR_ALIGN      -4
#define LDCTRL_ERR_SCRATCH    -5

#define LDCTRL_GAIN_0DB       256     /* linear gain, Q8 */
#define LDCTRL_GAIN_MAX       0x4000  /* +36 dB */
#define LDCTRL_SCRATCH_VALUES 256     /* int16_t values in the scratch buffer */

/* Biquad state of one channel: last two inputs, last two output accumulators (Q12). */
typedef struct {
  int16_t x1, x2;
  int32_t y1, y2;
} LDCTRL_CHANNEL;

/* Parameter record: the gain, linear Q8 (256 = 0 dB); only the low 16 bits count. */
typedef struct {
  int32_t Gain;
} LDCTRL_PRMS;

/* State block, one per stream; not to be touched after CorvelLdCtrl_Init. */
typedef struct {
  int32_t         Gain;          /* requested gain */
  const int16_t * pTable;        /* contour rows of the chosen rate */
  int16_t         CurGain;       /* gain of filter A; -1 when no filter is computed yet */
  int32_t         aCoeffA[5];    /* b0, b1, b2, a1, a2 in Q30 */
  LDCTRL_CHANNEL  aStateA[2];
  int16_t         TgtGain;       /* gain of the incoming filter B */
  int32_t         aCoeffB[5];
  LDCTRL_CHANNEL  aStateB[2];
  uint32_t        SampleRate;    /* supported rate in use */
  int32_t         TransLen;      /* cross-fade length in frames, 0 when none */
  int32_t         TransPos;      /* frames already cross-faded */
} LDCTRL_STATE;

/*
 * Chooses the supported rate nearest to SampleRate (48000, 44100, 32000, 24000, 22050,
 * 16000, 12000, 11025, 8000; ties go up), sets the gain to 0 dB and resets.
 * Returns 0, -1 (pState null), -4 (pState not 4-byte aligned) or -2 (SampleRate 0).
 */
int CorvelLdCtrl_Init(LDCTRL_STATE * pState, uint32_t SampleRate);

/* Back to 0 dB with no filter computed and cleared filter state. Returns 0, -1 or -4. */
int CorvelLdCtrl_Reset(LDCTRL_STATE * pState);

/*
 * Sets the gain from pPrms->Gain's low 16 bits (signed): at most 0x4000 (+36 dB); negative
 * values are taken as 0. The next apply cross-fades to it. Returns 0, -1 or -4.
 */
int CorvelLdCtrl_SetPrms(LDCTRL_STATE * pState, const LDCTRL_PRMS * pPrms);

/* Reports the stored gain. Returns 0, -1 or -4. */
int CorvelLdCtrl_GetPrms(const LDCTRL_STATE * pState, LDCTRL_PRMS * pPrms);

/*
 * Filters NumFrames frames of NumChannels (1 or 2) interleaved samples in place. pScratch
 * holds LDCTRL_SCRATCH_VALUES samples, 4-byte aligned. NumFrames <= 0 does nothing.
 * Returns 0, -1 (pState, pSamples or pScratch null), -4, -5 (pScratch not aligned) or -3.
 */
int CorvelLdCtrl_Apply(LDCTRL_STATE * pState, int NumChannels, int16_t * pSamples, int NumFrames,
                       int16_t * pScratch);

#ifdef __cplusplus
}
#endif

#endif /* CORVELLDCTRL_H */
