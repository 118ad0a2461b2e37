/*
 * PDM to PCM decimation for digital microphones.
 *
 * Two cascaded third-order sinc stages decimate a one-bit PDM stream by 16, 24, 32, 48,
 * 64, 80 or 128, then the DC offset is removed, an optional first-order high-pass runs,
 * a gain in dB is applied and the result saturates to 16 bits. Per-sample work is integer
 * only; the gain factor is computed once per configuration (powf, round).
 *
 * The caller owns one handler per microphone channel. The byte table and its orientation
 * flag are shared by all handlers: every handler must use the same bit order, and
 * PDM_Filter_Init must not run while another channel is being filtered.
 */
#ifndef PDM_FILTER_H
#define PDM_FILTER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Bit order */
#define PDM_FILTER_BIT_ORDER_MSB     0u  /* most significant bit of a byte is the earliest */
#define PDM_FILTER_BIT_ORDER_LSB     1u
/* Endianness */
#define PDM_FILTER_ENDIAN_BYTES      0u  /* bytes in time order */
#define PDM_FILTER_ENDIAN_SWAPPED    1u  /* 16-bit words with the later byte first in memory */

/* Decimation codes */
#define PDM_FILTER_DEC_48   1u
#define PDM_FILTER_DEC_64   2u
#define PDM_FILTER_DEC_80   3u
#define PDM_FILTER_DEC_128  4u
#define PDM_FILTER_DEC_16   5u
#define PDM_FILTER_DEC_24   6u
#define PDM_FILTER_DEC_32   7u

/* Error bits */
#define PDM_FILTER_ENDIANNESS_ERROR      0x0001u
#define PDM_FILTER_BIT_ORDER_ERROR       0x0002u
#define PDM_FILTER_CONFIG_ERROR          0x0008u  /* decimation code not 1..7 */
#define PDM_FILTER_NOT_CONFIGURED        0x0020u
#define PDM_FILTER_NOT_INITIALISED       0x0010u  /* reported together with 0x20 */
#define PDM_FILTER_GAIN_ERROR            0x0040u

/* Status flags kept in the handler */
#define PDM_FILTER_STATUS_DEC_MASK       0x000Fu
#define PDM_FILTER_STATUS_HIGH_PASS      0x0010u
#define PDM_FILTER_STATUS_SWAPPED        0x0020u
#define PDM_FILTER_STATUS_ONE_CHANNEL    0x0040u
#define PDM_FILTER_STATUS_INITIALISED    0x0080u
#define PDM_FILTER_STATUS_CONFIGURED     0x0100u

#define PDM_FILTER_MIC_GAIN_MIN  (-12)
#define PDM_FILTER_MIC_GAIN_MAX  51

/* One channel. Fill the first five fields before PDM_Filter_Init; leave aInternal alone. */
typedef struct {
  uint16_t BitOrder;       /* PDM_FILTER_BIT_ORDER_... */
  uint16_t Endianness;     /* PDM_FILTER_ENDIAN_... */
  uint32_t HighPassCoeff;  /* high-pass alpha, unsigned Q31; 0 turns the high-pass off */
  uint16_t InChannels;     /* byte distance between successive PDM bytes of this channel */
  uint16_t OutChannels;    /* sample distance between successive PCM samples of this channel */
  uint32_t aInternal[16];  /* filter state and settings */
} PDM_FILTER_HANDLER;

typedef struct {
  uint16_t DecimationCode; /* PDM_FILTER_DEC_... */
  uint16_t OutputSamples;  /* PCM samples per PDM_Filter call */
  int16_t  MicGainDb;      /* -12 .. 51 */
} PDM_FILTER_CONFIG;

/* Shared byte table: three packed 10-bit partial sums of the first sinc stage per PDM byte,
 * and whether its outer fields are currently exchanged for LSB-first bit order. */
extern uint32_t T_0_1_2[256];
extern uint8_t  LT_Initialization;

/*
 * Clears the filter state and the configuration, orients the shared table for the bit order
 * and records the channel layout. Returns 0 or the error bits PDM_FILTER_ENDIANNESS_ERROR,
 * PDM_FILTER_BIT_ORDER_ERROR. Requires pHandler non-null.
 */
uint32_t PDM_Filter_Init(PDM_FILTER_HANDLER * pHandler);

/*
 * Sets decimation, samples per call and gain; the filter state is kept, so changes take
 * effect at the next call without a click. A gain outside -12..51 dB is written back into
 * *pConfig clamped and reported (PDM_FILTER_GAIN_ERROR); a bad decimation code gives
 * PDM_FILTER_CONFIG_ERROR. After any error the handler stays unconfigured until a call
 * succeeds. Returns 0 or the error bits.
 */
uint32_t PDM_Filter_setConfig(PDM_FILTER_HANDLER * pHandler, PDM_FILTER_CONFIG * pConfig);

/* Reports the stored decimation code, samples per call and gain. Returns 0. */
uint32_t PDM_Filter_getConfig(PDM_FILTER_HANDLER * pHandler, PDM_FILTER_CONFIG * pConfig);

/*
 * Filters one channel: reads OutputSamples x decimation / 8 PDM bytes of it from pIn (at the
 * input-channel stride) and writes OutputSamples samples to pOut (at the output-channel
 * stride). With one input channel and swapped endianness the bytes are read in 16-bit
 * words by their address: a call that ends in the middle of a word reads that whole word,
 * and the next call, starting at the word's second byte, goes on with it.
 * Returns 0, PDM_FILTER_NOT_CONFIGURED, or 0x30 when not even initialised.
 */
uint32_t PDM_Filter(const uint8_t * pIn, int16_t * pOut, PDM_FILTER_HANDLER * pHandler);

#ifdef __cplusplus
}
#endif

#endif /* PDM_FILTER_H */
