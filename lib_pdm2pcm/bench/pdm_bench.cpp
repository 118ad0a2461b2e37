// PDM decimation throughput: output samples per second for each factor, fast path and
// general member.
#include "pdm_filter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

static void BM_PdmFilter(benchmark::State & State) {
  // aCode and aD are parallel tables picked by range(0), so index 4 gives PDM_FILTER_DEC_64 with
  // factor 64.
  static const uint16_t aCode[] = {PDM_FILTER_DEC_16, PDM_FILTER_DEC_24, PDM_FILTER_DEC_32, PDM_FILTER_DEC_48,
                                   PDM_FILTER_DEC_64, PDM_FILTER_DEC_80, PDM_FILTER_DEC_128};
  static const int aD[] = {16, 24, 32, 48, 64, 80, 128};
  const int Idx = (int)State.range(0);
  const bool Fast = State.range(1) != 0;
  const uint16_t Count = 480;
  PDM_FILTER_HANDLER h;
  std::memset(&h, 0, sizeof h);
  h.Endianness = 1;
  // Only this setting differs between the two runs: a nonzero coefficient sets the high-pass flag,
  // one of the flags setConfig needs to choose the fast routine.
  h.HighPassCoeff = Fast ? 0x7F000000u : 0;
  h.InChannels = 1;
  h.OutChannels = 1;
  PDM_Filter_Init(&h);
  PDM_FILTER_CONFIG c = {aCode[Idx], Count, 0};
  PDM_Filter_setConfig(&h, &c);
  // Each output reads D / 8 bytes, so 480 outputs at factor 64 need 3840 bytes; two spare bytes
  // are added.
  std::vector<uint8_t> In((size_t)Count * aD[Idx] / 8 + 2);
  for (size_t i = 0; i < In.size(); i++) In[i] = (uint8_t)(i * 0x9E3779B1u >> 13);
  std::vector<int16_t> Out(Count);
  for (auto _ : State) {
    PDM_Filter(In.data(), Out.data(), &h);
    benchmark::DoNotOptimize(Out.data());
  }
  // Counting output samples as items makes the report a rate of output samples per second.
  State.SetItemsProcessed(State.iterations() * Count);
  State.SetLabel(std::to_string(aD[Idx]) + (Fast ? " fast path" : " general"));
}
// Seven factor indices times two paths give 14 runs.
BENCHMARK(BM_PdmFilter)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0, 1}});

BENCHMARK_MAIN();
