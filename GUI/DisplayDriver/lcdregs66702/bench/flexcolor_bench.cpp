// Full-screen refresh of a 240 x 320 display through the fake bus into the controller
// model: the 16 bpp cached mode sending its whole cache, the 18 bpp mode filling the screen.
#include <benchmark/benchmark.h>

#include "flexcolor_setup.h"

static void BM_Refresh16(benchmark::State &State) {
  GUI_DEVICE *pDev = FlexBenchCreate(1, &SIM_66702_Port);
  for (auto _ : State) GUIDRV_FlexColor_Refresh(pDev);
  State.SetItemsProcessed(State.iterations() * 240 * 320);
  SIM_Reset();
}
BENCHMARK(BM_Refresh16)->Unit(benchmark::kMillisecond);

static void BM_Fill16(benchmark::State &State) {
  FlexBenchCreate(1, &SIM_66702_Port);
  for (auto _ : State) GUI_FillRect(0, 0, 239, 319);
  State.SetItemsProcessed(State.iterations() * 240 * 320);
  SIM_Reset();
}
BENCHMARK(BM_Fill16)->Unit(benchmark::kMillisecond);

static void BM_Fill18(benchmark::State &State) {
  FlexBenchCreate(0, &SIM_66702_Port);
  for (auto _ : State) GUI_FillRect(0, 0, 239, 319);
  State.SetItemsProcessed(State.iterations() * 240 * 320);
  SIM_Reset();
}
BENCHMARK(BM_Fill18)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
