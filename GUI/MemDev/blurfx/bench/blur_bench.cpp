// Blur of a 480 x 272 32 bpp device at radius 4 and 10, both qualities.
#include <benchmark/benchmark.h>

#include "GUI_MEMDEV_Blur.h"
#include "Sim.h"
#include "blur_source.h"

static GUI_MEMDEV_Handle _Setup(void) {
  SIM_Reset();
  return BlurBenchSource();
}

// Builds the source once, outside the timed loop; each iteration times one blur and deletes its
// result, so the figure covers creating and freeing the output device too.
static void _Run(benchmark::State &State, GUI_MEMDEV_Handle (*pf)(GUI_MEMDEV_Handle, U8)) {
  GUI_MEMDEV_Handle h = _Setup();
  for (auto _ : State) {
    // State.range(0) is the radius given by Arg(4) or Arg(10).
    GUI_MEMDEV_Handle hBlur = pf(h, (U8)State.range(0));
    benchmark::DoNotOptimize(hBlur);
    GUI_MEMDEV_Delete(hBlur);
  }
  // Items are pixels: 480 * 272 = 130560 per iteration, so the reported rate is pixels per second.
  State.SetItemsProcessed(State.iterations() * 480 * 272);
  SIM_Reset();
}

static void BM_BlurHQ(benchmark::State &State) { _Run(State, GUI_MEMDEV_CreateBlurredDevice32HQ); }
static void BM_BlurLQ(benchmark::State &State) { _Run(State, GUI_MEMDEV_CreateBlurredDevice32LQ); }
BENCHMARK(BM_BlurHQ)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlurLQ)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
