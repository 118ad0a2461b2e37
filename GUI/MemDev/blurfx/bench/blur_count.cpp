// Instruction counts of the blur of a 480 x 272 32 bpp device on the emulated Cortex-M4
// (scripts/qemu-insn-count.sh).
#include <stdio.h>

#include "GUI_MEMDEV_Blur.h"
#include "Sim.h"
#include "blur_source.h"
#include "insncount.h"

int main(void) {
  SIM_Reset();
  GUI_MEMDEV_Handle h = BlurBenchSource();
  IC_Init();
  static const U8 aRadius[] = {4, 10};
  // High quality first (HQ 1, then 0), each at radius 4 and then 10: four measurements.
  for (int HQ = 1; HQ >= 0; HQ--) {
    for (U8 r : aRadius) {
      uint32_t Start = IC_Now();
      GUI_MEMDEV_Handle hBlur = HQ ? GUI_MEMDEV_CreateBlurredDevice32HQ(h, r)
                                   : GUI_MEMDEV_CreateBlurredDevice32LQ(h, r);
      // Only the blur call lies between the two readings, so setup and printing are not counted.
      uint32_t k = IC_Kilo(Start, IC_Now());
      // Per pixel is k * 1000 / 130560; for example 13056 k gives 100. A failed blur is still
      // printed, marked FAILED.
      printf("%s radius %2u, 480 x 272: %lu k instructions (%lu per pixel)%s\n", HQ ? "HQ" : "LQ",
             r, (unsigned long)k, (unsigned long)(k * 1000u / (480u * 272u)), hBlur ? "" : " FAILED");
      GUI_MEMDEV_Delete(hBlur);
    }
  }
  return 0;
}
