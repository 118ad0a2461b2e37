// Checks the instruction counter: a two-instruction loop of n iterations must count 2n.
#include <stdio.h>

#include "insncount.h"

int main(void) {
  IC_Init();
  for (unsigned k = 1; k <= 3; k++) {
    uint32_t n = 1000000u * k;
    uint32_t Start = IC_Now();
    __asm volatile("1: subs %0, %0, #1\n bne 1b\n" : "+r"(n));
    uint32_t End = IC_Now();
    printf("%u M loop iterations (%u M instructions): %lu k instructions counted\n", k, 2 * k,
           (unsigned long)IC_Kilo(Start, End));
  }
  return 0;
}
