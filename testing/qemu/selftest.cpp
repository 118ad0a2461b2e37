// Proves the runner: start-up (stack, .data, .bss, FPU), the C library over semihosting,
// the simulated core's allocator, and the exit code travelling back to the host.
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "Sim.h"
#include "plaintest.h"

static int s_Initialised = 1234;  // .data
static int s_Zero;                // .bss

int main(void) {
  PT_CHECK_EQ(s_Initialised, 1234);
  PT_CHECK_EQ(s_Zero, 0);
  volatile float f = 2.0f;
  PT_CHECK_EQ((int)(sqrtf(f) * 1000.0f), 1414);

  SIM_Reset();
  GUI_HMEM h = GUI_ALLOC_AllocZero(1000);
  PT_CHECK(h != 0);
  char *p = static_cast<char *>(GUI_ALLOC_LockH(h));
  strcpy(p, "target");
  PT_CHECK(strcmp(p, "target") == 0);
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
  GUI_ALLOC_Free(h);
  PT_CHECK_EQ(SIM_AllocLive(), 0);

  int Result = PT_RESULT();
#ifdef SELFTEST_FAIL
  // Built a second time to fail on purpose: the runner must hand the code back.
  return Result ? Result : 7;
#else
  return Result;
#endif
}
