// Loudness control throughput: samples per second in steady state and while cross-fading.
#include "CorvelLdCtrl.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

static void BM_Loudness(benchmark::State & State) {
  const int Ch = (int)State.range(0);
  const bool Fade = State.range(1) != 0;
  const int Frames = 4800;
  LDCTRL_STATE s;
  CorvelLdCtrl_Init(&s, 48000);
  alignas(4) int16_t Scratch[LDCTRL_SCRATCH_VALUES];
  std::vector<int16_t> Buf((size_t)Frames * Ch);
  for (size_t i = 0; i < Buf.size(); i++) Buf[i] = (int16_t)(8000 * std::sin(0.01 * (double)i));
  int32_t Gains[2] = {64, 1024};
  int Turn = 0;
  for (auto _ : State) {
    if (Fade) {  // a new gain every buffer keeps the cross-fade running
      LDCTRL_PRMS p = {Gains[Turn ^= 1]};
      CorvelLdCtrl_SetPrms(&s, &p);
    }
    CorvelLdCtrl_Apply(&s, Ch, Buf.data(), Frames, Scratch);
    benchmark::DoNotOptimize(Buf.data());
  }
  State.SetItemsProcessed(State.iterations() * Frames * Ch);
}
BENCHMARK(BM_Loudness)->ArgsProduct({{1, 2}, {0, 1}});

BENCHMARK_MAIN();
