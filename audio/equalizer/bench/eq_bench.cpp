// Equalizer throughput: samples per second through five active bands.
#include "CorvelEQ.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// Filters the same buffer in place on every iteration, so later passes run on already equalized
// samples; items count frames times channels.
static void BM_EqualizerFiveBands(benchmark::State & State) {
  const unsigned Ch = (unsigned)State.range(0);
  const int Frames = 4800;
  CORVELEQ_INSTANCE Inst;
  CorvelEQ_Init(&Inst, 48000);
  const CORVELEQ_BAND_PRMS aBand[5] = {
    {1, 0, 100, 6}, {3, 400, 200, -3}, {3, 1500, 800, 4}, {3, 5000, 2000, -5}, {2, 0, 10000, 3},
  };
  for (unsigned b = 0; b < 5; b++) CorvelEQ_FltSet(&Inst, &aBand[b], b);
  std::vector<int16_t> Buf(Frames * Ch);
  for (size_t i = 0; i < Buf.size(); i++) Buf[i] = (int16_t)(8000 * std::sin(0.01 * (double)i));
  for (auto _ : State) {
    CorvelEQ_Apply(&Inst, Ch, Buf.data(), Frames);
    benchmark::DoNotOptimize(Buf.data());
  }
  State.SetItemsProcessed(State.iterations() * Frames * Ch);
}
// The argument is the channel count: mono, then stereo.
BENCHMARK(BM_EqualizerFiveBands)->Arg(1)->Arg(2);

// Times only the coefficient design; the gain flips between -6 and 6 dB so each call computes
// different values.
static void BM_EqualizerDesign(benchmark::State & State) {
  CORVELEQ_INSTANCE Inst;
  CorvelEQ_Init(&Inst, 48000);
  CORVELEQ_BAND_PRMS P = {3, 1000, 300, -6};
  for (auto _ : State) {
    P.GainDB = (int16_t)(P.GainDB == -6 ? 6 : -6);
    CorvelEQ_FltSet(&Inst, &P, 0);
    // Keeps the design from being dropped as unused.
    benchmark::DoNotOptimize(Inst.aBand[0].a);
  }
}
BENCHMARK(BM_EqualizerDesign);

BENCHMARK_MAIN();
