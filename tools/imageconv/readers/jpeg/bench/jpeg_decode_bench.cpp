// Decode time of a 12-megapixel baseline 4:2:0 JPEG, made with cjpeg on first use, and of
// its progressive twin (jpegtran).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench_image.h"
#include "image_readers.h"

// Returns the baseline JPEG's bytes. When the file is absent, it first writes the test picture as
// PPM, encodes it with cjpeg at quality 90 with 2x2 chroma sampling (4:2:0), and removes the PPM.
// Any failure returns an empty vector, which Decode turns into a skipped benchmark.
static std::vector<uint8_t> LoadBenchJpeg() {
  const std::string ppm = "/tmp/pixmold-bench-12mp.ppm", jpg = "/tmp/pixmold-bench-12mp.jpg";
  std::ifstream probe(jpg, std::ios::binary);
  if (!probe) {
    if (!WriteBenchPpm(ppm)) return {};
    std::string cmd = "cjpeg -quality 90 -sample 2x2 -outfile " + jpg + " " + ppm;
    if (std::system(cmd.c_str()) != 0) return {};
    std::remove(ppm.c_str());
    probe.open(jpg, std::ios::binary);
  }
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(probe),
                              std::istreambuf_iterator<char>());
}

static std::vector<uint8_t> LoadProgressiveTwin() {
  const std::string jpg = "/tmp/pixmold-bench-12mp.jpg", prog = "/tmp/pixmold-bench-12mp-prog.jpg";
  // The call makes sure the baseline file exists on disk. jpegtran then rewrites it as progressive
  // on every call, since no existing copy is probed.
  if (LoadBenchJpeg().empty()) return {};
  std::string cmd = "jpegtran -progressive -outfile " + prog + " " + jpg;
  if (std::system(cmd.c_str()) != 0) return {};
  std::ifstream f(prog, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

static void Decode(benchmark::State &state, const std::vector<uint8_t> &data) {
  if (data.empty()) {
    state.SkipWithError("cjpeg and jpegtran (libjpeg-turbo-progs) are needed for the pictures");
    return;
  }
  for (auto _ : state) {
    CVT_BITMAP *p = JpegReader_Read(data.data(), data.size());
    if (!p) {
      state.SkipWithError("decode failed");
      return;
    }
    // Keeping the pixel pointer observable stops the decode from being optimised away. Deleting
    // inside the loop keeps both allocation and release in the measured time.
    benchmark::DoNotOptimize(p->pData);
    CvtBitmap_Delete(p);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
  // The count is 12 megapixels per iteration, which is the default 4000 x 3000 size of
  // WriteBenchPpm.
  state.counters["Mpixel/s"] =
      benchmark::Counter(12.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}

static void BM_Decode12MpBaseline420(benchmark::State &state) {
  // The function-local static loads the file once, on the first run of this benchmark, and reuses
  // it for every repetition.
  static const std::vector<uint8_t> data = LoadBenchJpeg();
  Decode(state, data);
}
BENCHMARK(BM_Decode12MpBaseline420)->Unit(benchmark::kMillisecond);

static void BM_Decode12MpProgressive420(benchmark::State &state) {
  static const std::vector<uint8_t> data = LoadProgressiveTwin();
  Decode(state, data);
}
BENCHMARK(BM_Decode12MpProgressive420)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
