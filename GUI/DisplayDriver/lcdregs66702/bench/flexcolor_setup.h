// The benchmark display: 240 x 320 on the controller model, 16 bpp cached (565) or 18 bpp
// (888 indices), over the given port.
#ifndef FLEXCOLOR_SETUP_H
#define FLEXCOLOR_SETUP_H

#include "GUIDRV_FlexColor_16bppC1B8.h"
#include "GUIDRV_FlexColor_18bppC0B9.h"
#include "GUIDRV_FlexColor_66702.h"
#include "Sim.h"
#include "SimLcd66702.h"

// Builds the benchmark device: Mode16 nonzero gives 16 bpp cached 565, zero gives 18 bpp with 888
// indices; the simulation is reset first so each run starts clean.
static inline GUI_DEVICE *FlexBenchCreate(int Mode16, const GUI_PORT_API *pPort) {
  SIM_Reset();
  SIM_66702_Reset(240, 320, Mode16 ? 1 : 2, 0);
  GUI_DEVICE *pDev = GUI_DEVICE_CreateAndLink(&GUIDRV_FlexColor_API,
                                              Mode16 ? &LCD_API_ColorConv_565 : &LCD_API_ColorConv_888, 0, 0);
  // The size must be known before the mode is installed, since the 18 bpp mode allocates its line
  // buffer then.
  LCD_SetSizeEx(0, 240, 320);
  CONFIG_FLEXCOLOR Config = {0, 0, 0, 0};
  GUIDRV_FlexColor_SetPort(pDev, pPort);
  GUIDRV_FlexColor_Config(pDev, &Config);
  GUIDRV_FlexColor_SetFunc66702(pDev);
  (Mode16 ? GUIDRV_FlexColor_SetMode16bppC1B8 : GUIDRV_FlexColor_SetMode18bppC0B9)(pDev);
  GUI_SelectLayer(0);
  return pDev;
}

#endif
