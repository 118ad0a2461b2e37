/* Design helpers of the equalizer, shared with its tests. */
#ifndef CORVELEQ_PRIVATE_H
#define CORVELEQ_PRIVATE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* atan(2^-i) for i = 0..30 in the angle unit where 2^31 is pi. Firmware links every module
 * together, so the table reaches the linker with the module's prefix. */
extern const int32_t coefs[31] __asm__("CorvelEQ__coefs");

/* Linear gain in Q10 (1..16383) of a gain in dB. */
int16_t CorvelEQ__GainQ10(int16_t GainDB);

/* Cosine and sine of Theta (2^31 = pi) in Q31. */
void CorvelEQ__CosSin(int32_t Theta, int32_t * pCos, int32_t * pSin);

/* floor(Num / Den) by shift-and-subtract; 0 when Den is 0. */
uint32_t CorvelEQ__UDiv(uint32_t Num, uint32_t Den);

/* floor(u * v / 2^16) for |v| <= 32768 from two 32-bit products (exact):
 * (u >> 16) * v + (((u & 0xFFFF) * v) >> 16). */
int32_t CorvelEQ__MulQ16Split(int32_t u, int32_t v);

/* floor(sqrt(v)) bit by bit. */
uint32_t CorvelEQ__ISqrt(uint32_t v);

#ifdef __cplusplus
}
#endif

#endif /* CORVELEQ_PRIVATE_H */
