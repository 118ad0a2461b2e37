// Instruction counts of full-screen FlexColor output through the fake bus into the
// controller model on the emulated Cortex-M4 (scripts/qemu-insn-count.sh). The model's
// own work is included; the second figure of each line is without it (empty port).
#include <stdio.h>

#include "GUIDRV_FlexColor_16bppC1B8.h"
#include "GUIDRV_FlexColor_18bppC0B9.h"
#include "GUIDRV_FlexColor_66702.h"
#include "Sim.h"
#include "SimLcd66702.h"
#include "insncount.h"

static void _W8(U8) {}
static void _WM8(const U8 *, int) {}
static void _RM8(U8 *, int) {}
static void _W16(U16) {}
static void _WM16(const U16 *, int) {}
static void _RM16(U16 *, int) {}
static const GUI_PORT_API _NullPort = {_W8, _W8, _WM8, _RM8, _W16, _W16, _WM16, _RM16};

static GUI_DEVICE *_Create(int Mode16, const GUI_PORT_API *pPort) {
  SIM_Reset();
  SIM_66702_Reset(240, 320, Mode16 ? 1 : 2, 0);
  GUI_DEVICE *pDev = GUI_DEVICE_CreateAndLink(&GUIDRV_FlexColor_API,
                                              Mode16 ? &LCD_API_ColorConv_565 : &LCD_API_ColorConv_888, 0, 0);
  LCD_SetSizeEx(0, 240, 320);
  CONFIG_FLEXCOLOR Config = {0, 0, 0, 0};
  GUIDRV_FlexColor_SetPort(pDev, pPort);
  GUIDRV_FlexColor_Config(pDev, &Config);
  GUIDRV_FlexColor_SetFunc66702(pDev);
  (Mode16 ? GUIDRV_FlexColor_SetMode16bppC1B8 : GUIDRV_FlexColor_SetMode18bppC0B9)(pDev);
  GUI_SelectLayer(0);
  return pDev;
}

static uint32_t _Run(int What, const GUI_PORT_API *pPort) {
  GUI_DEVICE *pDev = _Create(What != 2, pPort);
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
