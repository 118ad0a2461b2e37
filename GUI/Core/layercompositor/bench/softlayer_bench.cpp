// Full-screen refresh of a 480 x 272 RGB565 display: one opaque layer (direct copy) and
// one with per-pixel alpha over part of it (blending walk).
#include <benchmark/benchmark.h>

#include "GUI_SoftLayer.h"
#include "Sim.h"

extern "C" int LCD_X_DisplayDriver(unsigned, unsigned, void *) { return 0; }

static void Setup(int NumLayers) {
  SIM_Reset();
  SIM_CreateDisplay(0, 480, 272, 16, &LCD_API_ColorConv_565);
  GUI_SOFTLAYER_CONFIG aConfig[2] = {{0, 0, 480, 272, 1}, {100, 50, 240, 136, 1}};
  GUI_SOFTLAYER_Enable(aConfig, NumLayers, 0x00202020);
  GUI_SelectLayer(0);
  LCD_SetColorIndex(0x00336699);
  GUI_FillRect(0, 0, 479, 271);
  if (NumLayers > 1) {
    GUI_SelectLayer(1);
    LCD_SetColorIndex(0x80FFFFFF);
    GUI_FillRect(0, 0, 239, 135);
    GUI_SelectLayer(0);
  }
}

static void BM_Refresh(benchmark::State &State) {
  int NumLayers = (int)State.range(0);
  Setup(NumLayers);
  for (auto _ : State) {
    LCD_SetVisEx(0, 1);  // whole layer 0 dirty
    benchmark::DoNotOptimize(GUI_SOFTLAYER_Refresh());
  }
  State.SetItemsProcessed(State.iterations() * 480 * 272);
  SIM_Reset();
}
BENCHMARK(BM_Refresh)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
