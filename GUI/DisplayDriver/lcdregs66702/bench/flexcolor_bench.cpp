// Full-screen refresh of a 240 x 320 display through the fake bus into the controller
// model: the 16 bpp cached mode sending its whole cache, the 18 bpp mode filling the screen.
#include <benchmark/benchmark.h>

#include "GUIDRV_FlexColor_16bppC1B8.h"
#include "GUIDRV_FlexColor_18bppC0B9.h"
#include "GUIDRV_FlexColor_66702.h"
#include "Sim.h"
#include "SimLcd66702.h"

static GUI_DEVICE *_Create(int Mode16) {
  SIM_Reset();
  SIM_66702_Reset(240, 320, Mode16 ? 1 : 2, 0);
  GUI_DEVICE *pDev = GUI_DEVICE_CreateAndLink(&GUIDRV_FlexColor_API,
                                              Mode16 ? &LCD_API_ColorConv_565 : &LCD_API_ColorConv_888, 0, 0);
  LCD_SetSizeEx(0, 240, 320);
  CONFIG_FLEXCOLOR Config = {0, 0, 0, 0};
  GUIDRV_FlexColor_SetPort(pDev, &SIM_66702_Port);
  GUIDRV_FlexColor_Config(pDev, &Config);
  GUIDRV_FlexColor_SetFunc66702(pDev);
  (Mode16 ? GUIDRV_FlexColor_SetMode16bppC1B8 : GUIDRV_FlexColor_SetMode18bppC0B9)(pDev);
  GUI_SelectLayer(0);
  return pDev;
}

static void BM_Refresh16(benchmark::State &State) {
  GUI_DEVICE *pDev = _Create(1);
  for (auto _ : State) GUIDRV_FlexColor_Refresh(pDev);
  State.SetItemsProcessed(State.iterations() * 240 * 320);
  SIM_Reset();
}
BENCHMARK(BM_Refresh16)->Unit(benchmark::kMillisecond);

static void BM_Fill16(benchmark::State &State) {
  _Create(1);
  for (auto _ : State) GUI_FillRect(0, 0, 239, 319);
  State.SetItemsProcessed(State.iterations() * 240 * 320);
  SIM_Reset();
}
BENCHMARK(BM_Fill16)->Unit(benchmark::kMillisecond);

static void BM_Fill18(benchmark::State &State) {
  _Create(0);
  for (auto _ : State) GUI_FillRect(0, 0, 239, 319);
  State.SetItemsProcessed(State.iterations() * 240 * 320);
  SIM_Reset();
}
BENCHMARK(BM_Fill18)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
