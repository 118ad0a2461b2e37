// Instruction counts of full-screen FlexColor output through the fake bus into the
// controller model on the emulated Cortex-M4 (scripts/qemu-insn-count.sh). The model's
// own work is included; the second figure of each line is without it (empty port).
#include <stdio.h>

#include "flexcolor_setup.h"
#include "insncount.h"

static void _W8(U8) {}
static void _WM8(const U8 *, int) {}
static void _RM8(U8 *, int) {}
static void _W16(U16) {}
static void _WM16(const U16 *, int) {}
static void _RM16(U16 *, int) {}
static const GUI_PORT_API _NullPort = {_W8, _W8, _WM8, _RM8, _W16, _W16, _WM16, _RM16};

static uint32_t _Run(int What, const GUI_PORT_API *pPort) {
  GUI_DEVICE *pDev = FlexBenchCreate(What != 2, pPort);
  uint32_t Start = IC_Now();
  if (What == 0) {
    GUIDRV_FlexColor_Refresh(pDev);
  } else {
    GUI_FillRect(0, 0, 239, 319);
  }
  return IC_Kilo(Start, IC_Now());
}

int main(void) {
  IC_Init();
  static const char *apName[] = {"16 bpp refresh", "16 bpp fill", "18 bpp fill"};
  for (int i = 0; i < 3; i++) {
    printf("%s, 240 x 320: %lu k instructions with the model, %lu k without\n", apName[i],
           (unsigned long)_Run(i, &SIM_66702_Port), (unsigned long)_Run(i, &_NullPort));
  }
  return 0;
}
