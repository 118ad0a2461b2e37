// Throughput of the font pipeline on DejaVu Sans (every character of the face): drawing
// with FreeType, writing C text, writing and reading XBF. The whole-process comparison
// with another converter is scripts/bench-glyphmold.sh.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "font_formats.h"
#include "font_render.h"

namespace {

// Fixed system path of the face; where it is missing each benchmark skips with an error rather
// than failing.
const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Builds a UC16 font of the given type and pixel height from face index 0 with FONT_AA_OS; callers
// take a null result to mean the face is not installed.
std::unique_ptr<FONT_CONTEXT> Create(int type, int height) {
  FONT_LOGFONT lf{};
  std::snprintf(lf.faceName, sizeof lf.faceName, "DejaVu Sans");
  lf.height = height;
  lf.weight = 400;
  return FONT_CreateFromFile(kDejaVu, 0, lf, type, FONT_ENC_UC16, FONT_AA_OS);
}

// Times creating the font and rendering every enabled character; the glyph count from
// FONT_GetRanges becomes a glyphs-per-second rate over all iterations.
void BM_RenderAll(benchmark::State &state) {
  int type = int(state.range(0));
  int glyphs = 0;
  for (auto _ : state) {
    auto font = Create(type, 24);
    if (!font) {
      state.SkipWithError("DejaVu Sans is not installed");
      return;
    }
    FONT_PrepareSave(font.get());
    FONT_GetRanges(font.get(), &glyphs);
  }
  state.counters["glyphs/s"] =
      benchmark::Counter(double(glyphs), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RenderAll)
    ->Arg(FONT_TYPE_STD)
    ->Arg(FONT_TYPE_AA4)
    ->Arg(FONT_TYPE_EXT)
    ->Arg(FONT_TYPE_EXT_AA4)
    ->Unit(benchmark::kMillisecond);

void BM_WriteC(benchmark::State &state) {
  auto font = Create(int(state.range(0)), 24);
  if (!font) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  FONT_PrepareSave(font.get());
  // Fixed stamps keep the written text the same on every iteration and run.
  FONT_WRITER_STAMPS stamps = {"Jan 01 2026, 00:00:00", "Jan 01 2026 at 00:00:00"};
  size_t bytes = 0;
  for (auto _ : state) {
    hostlib::TextOut out;
    FONT_WriteC(font.get(), "bench.c", FONT_SAVE_SETTINGS(), stamps, out);
    out.Flush();
    bytes = out.String().size();
  }
  // Each iteration writes the same text, so the last size times the iteration count gives the
  // total bytes.
  state.SetBytesProcessed(int64_t(bytes) * state.iterations());
}
BENCHMARK(BM_WriteC)->Arg(FONT_TYPE_STD)->Arg(FONT_TYPE_EXT_AA4)->Unit(benchmark::kMillisecond);

// Renders once outside the timed loop, then times writing the extended 4-bit font to XBF in memory
// and reading it back.
void BM_XbfRoundTrip(benchmark::State &state) {
  auto font = Create(FONT_TYPE_EXT_AA4, 24);
  if (!font) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  FONT_PrepareSave(font.get());
  for (auto _ : state) {
    hostlib::TextOut out;
    FONT_WriteXBF(font.get(), FONT_SAVE_SETTINGS(), out);
    out.Flush();
    const std::string &data = out.String();
    auto back = FONT_ReadXBF(reinterpret_cast<const uint8_t *>(data.data()), data.size(),
                             FONT_XBF_READ_OPTIONS());
    // Keeps the parsed font observable so the read is not optimised away.
    benchmark::DoNotOptimize(back.get());
  }
}
BENCHMARK(BM_XbfRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
