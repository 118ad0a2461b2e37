// Throughput of the C bitmap writer on a 4096 x 4096 true-colour image with alpha, as
// plain 8888 words and as an RLE32 stream. The text goes to a real file so that the cost
// of the output channel is part of the figure.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "c_bitmap_writer.h"
#include "hostlib/atomic_file.h"
#include "hostlib/text_out.h"

namespace {

CVT_BITMAP *MakeImage(int size) {
  CVT_BITMAP *p = CvtBitmap_Create(size, size, 0);
  p->HasAlpha = 1;
  // Gradients with flat bands: RLE finds both runs and literal stretches, as in real art.
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      uint32_t r = uint32_t(x / 16) & 0xFF, g = uint32_t(y) & 0xFF;
      uint32_t b = uint32_t((x ^ y) / 64) & 0xFF, t = (x / 256 % 2) ? 0 : uint32_t(y / 32) & 0xFF;
      CvtBitmap_SetPixel(p, x, y, r | g << 8 | b << 16 | t << 24);
    }
  }
  return p;
}

void WriteFormat(benchmark::State &state, int format) {
  static CVT_BITMAP *image = MakeImage(4096);
  std::string path = std::string(P_tmpdir) + "/cbitmap_bench_" + std::to_string(format) + ".c";
  SAVE_OPTIONS opt;
  opt.Format = format;
  int64_t bytes = 0;
  for (auto _ : state) {
    hostlib::AtomicFile file;
    if (!file.Open(path)) {
      state.SkipWithError("cannot create the output file");
      return;
    }
    {
      hostlib::TextOut out(file);
      CBitmap_Write(out, image, opt, path.c_str());
      out.Flush();
    }
    file.Commit();
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (f) {
      std::fseek(f, 0, SEEK_END);
      bytes += std::ftell(f);
      std::fclose(f);
    }
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(bytes);
  state.counters["pixels/s"] =
      benchmark::Counter(double(state.iterations()) * 4096.0 * 4096.0, benchmark::Counter::kIsRate);
}

void BM_Write8888(benchmark::State &state) { WriteFormat(state, 16); }
void BM_WriteRle32(benchmark::State &state) { WriteFormat(state, 15); }

}  // namespace

BENCHMARK(BM_Write8888)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_WriteRle32)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

BENCHMARK_MAIN();
