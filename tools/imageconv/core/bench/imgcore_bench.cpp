// Speed of the image core on a 16-megapixel photo-like image: conversion through a
// format, the stages of "best palette" and dithering.
//
//   imgcore_bench [benchmark options]
//   imgcore_bench --write-ppm=FILE   writes the test image (for comparisons with other tools)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "best_palette.h"
#include "color_formats.h"
#include "cvt_convert.h"
#include "dither.h"
#include "octree.h"

namespace {

// Each iteration handles kSide * kSide = 16,777,216 pixels; SetPixels reports that many items per
// iteration.
constexpr int kSide = 4096;  // 16 megapixels

// Smooth colour fields with grain and a few hard-edged shapes: millions of distinct
// colours, long runs of none, like a photograph.
CVT_BITMAP *MakePhoto() {
  // Pixels are four bytes each, in B, G, R, T order, as the inner loop writes them.
  CVT_BITMAP *p = CvtBitmap_Create(kSide, kSide, 0);
  // Sines and cosines are computed once per column and row (4 × 4096 calls), so the per-pixel loop
  // only multiplies table values.
  std::vector<float> sx(kSide), sy(kSide), cx(kSide), cy(kSide);
  for (int i = 0; i < kSide; ++i) {
    sx[size_t(i)] = std::sin(i * 0.0031f);
    sy[size_t(i)] = std::sin(i * 0.0017f + 1.0f);
    cx[size_t(i)] = std::cos(i * 0.0023f + 0.5f);
    cy[size_t(i)] = std::cos(i * 0.0041f);
  }
  // A xorshift generator with a fixed nonzero seed gives the same image on every run, so timings
  // and the written PPM stay comparable; a zero state would stay zero.
  uint32_t rng = 0x12345678;
  for (int y = 0; y < kSide; ++y) {
    uint8_t *row = CvtBitmap_GetRow(p, y);
    for (int x = 0; x < kSide; ++x) {
      rng ^= rng << 13;
      rng ^= rng >> 17;
      rng ^= rng << 5;
      // Low four bits give noise in -8..7.
      int noise = int(rng & 15) - 8;
      float r = 128 + 90 * sx[size_t(x)] * sy[size_t(y)] + 30 * cy[size_t(y)];
      float g = 120 + 80 * cx[size_t(x)] + 40 * sy[size_t(y)];
      float b = 100 + 70 * sy[size_t(x)] * cx[size_t(y)] + 50 * cx[size_t(x)];
      int dx = x - 2600, dy = y - 1500;
      // A disc of radius 600 centred at (2600, 1500); red falls with x and blue rises with y, e.g.
      // dx = -600 gives r = 260, clamped later to 255.
      if (dx * dx + dy * dy < 600 * 600) {  // a bright object
        r = 230 - dx * 0.05f;
        g = 200;
        b = 60 + dy * 0.05f;
      }
      // Covers rows 3301..4095 and columns 0..1799.
      if (y > 3300 && x < 1800) {  // a dark band
        r *= 0.3f;
        g *= 0.35f;
        b *= 0.4f;
      }
      // Clamping comes before the float-to-byte conversion, because a float outside 0..255 has no
      // defined uint8_t value.
      auto clamp = [](float v) { return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); };
      uint8_t *px = row + 4 * x;
      // The noise enters each channel with a different size and sign: full on blue, half on green,
      // negated on red. T is 0.
      px[0] = clamp(b + noise);
      px[1] = clamp(g + noise / 2);
      px[2] = clamp(r - noise);
      px[3] = 0;
    }
  }
  return p;
}

// The function-local static is built once on first use and shared read-only by every benchmark; it
// is never freed.
const CVT_BITMAP *Photo() {
  static CVT_BITMAP *s_p = MakePhoto();
  return s_p;
}

// Benchmarks whose call consumes or changes its input work on this copy, never on the shared
// photo.
CVT_BITMAP *Fresh() {
  CVT_BITMAP *p = CvtBitmap_Copy(Photo());
  return p;
}

void SetPixels(benchmark::State &state) {
  // Items are pixels, so the report shows pixels per second.
  state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
}

void BM_Convert(benchmark::State &state, const char *format) {
  const COLOR_CONV *cv = ColorConv_Find(format);
  for (auto _ : state) {
    // The copy is made with the timer paused, so only the conversion is measured.
    state.PauseTiming();
    CVT_BITMAP *p = Fresh();
    state.ResumeTiming();
    CVT_BITMAP *q = CvtBitmap_Convert(p, cv);
    benchmark::DoNotOptimize(q);
    CvtBitmap_Delete(q);
  }
  SetPixels(state);
}
BENCHMARK_CAPTURE(BM_Convert, 565, "565")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, 332, "332")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, Gray16, "Gray16")->Unit(benchmark::kMillisecond);

void BM_CountColors(benchmark::State &state) {
  CVT_BITMAP *p = Fresh();
  for (auto _ : state) {
    // NumUsedColors is the cached colour count; zeroing it makes every iteration count again.
    p->NumUsedColors = 0;
    benchmark::DoNotOptimize(CvtBitmap_CountColors(p));
  }
  state.counters["colours"] = p->NumUsedColors;
  CvtBitmap_Delete(p);
  SetPixels(state);
}
BENCHMARK(BM_CountColors)->Unit(benchmark::kMillisecond);

void BM_Octree256(benchmark::State &state) {
  const CVT_BITMAP *p = Photo();
  for (auto _ : state) {
    // The tree is fed one pixel at a time, unlike the best-palette path, which grows its tree from
    // distinct colours and then totals the leaves.
    CvtOctree tree(256, 8);
    for (int y = 0; y < p->ySize; ++y) {
      const uint8_t *s = CvtBitmap_GetRow(p, y);
      for (int x = 0; x < p->xSize; ++x, s += 4) tree.AddColor(s[2], s[1], s[0]);
    }
    std::vector<CVT_COLOR> colors;
    std::vector<uint32_t> counts;
    tree.GetPalette(&colors, &counts);
    benchmark::DoNotOptimize(colors.data());
  }
  SetPixels(state);
}
BENCHMARK(BM_Octree256)->Unit(benchmark::kMillisecond);

// Count, octree and sort together (no mapping).
void BM_ComputeBestPalette(benchmark::State &state) {
  CVT_BITMAP *p = Fresh();
  CVT_PALETTE pal;
  for (auto _ : state) {
    // The cache is cleared for the same reason as in BM_CountColors.
    p->NumUsedColors = 0;
    benchmark::DoNotOptimize(CvtBitmap_ComputeBestPalette(p, 256, &pal));
  }
  CvtBitmap_Delete(p);
  SetPixels(state);
}
BENCHMARK(BM_ComputeBestPalette)->Unit(benchmark::kMillisecond);

void BM_MapToPalette256(benchmark::State &state) {
  CVT_BITMAP *p = Fresh();
  CVT_PALETTE pal;
  // The palette is computed once outside the loop; Consume = 0 keeps p for the next iteration, so
  // only the mapping is timed.
  CvtBitmap_ComputeBestPalette(p, 256, &pal);
  for (auto _ : state) {
    CVT_BITMAP *q = CvtBitmap_MapToPalette(p, &pal, pal.NumEntries, 0);
    benchmark::DoNotOptimize(q);
    CvtBitmap_Delete(q);
  }
  CvtBitmap_Delete(p);
  SetPixels(state);
}
BENCHMARK(BM_MapToPalette256)->Unit(benchmark::kMillisecond);

// The whole "Best palette" command: count, octree, sort, map.
void BM_BestPalette256(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    // CvtBitmap_ConvertToBestPalette consumes its source on success, so each iteration needs a new
    // copy.
    CVT_BITMAP *p = Fresh();
    state.ResumeTiming();
    CVT_BITMAP *q = CvtBitmap_ConvertToBestPalette(p);
    benchmark::DoNotOptimize(q);
    CvtBitmap_Delete(q);
  }
  SetPixels(state);
}
BENCHMARK(BM_BestPalette256)->Unit(benchmark::kMillisecond);

void BM_Dither(benchmark::State &state, const char *format) {
  const COLOR_CONV *cv = ColorConv_Find(format);
  for (auto _ : state) {
    state.PauseTiming();
    CVT_BITMAP *p = Fresh();
    state.ResumeTiming();
    CVT_BITMAP *q = CvtBitmap_Dither(p, cv);
    benchmark::DoNotOptimize(q);
    CvtBitmap_Delete(q);
  }
  SetPixels(state);
}
BENCHMARK_CAPTURE(BM_Dither, 565, "565")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Dither, 8666, "8666")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Dither, BW, "BW")->Unit(benchmark::kMillisecond);

// Writes a binary P6 file with maximum value 255; bytes go out in R, G, B order, reversed from the
// stored B, G, R, and T is dropped. Returns false when the file cannot be opened or closing fails.
bool WritePpm(const char *path) {
  std::FILE *f = std::fopen(path, "wb");
  if (!f) return false;
  const CVT_BITMAP *p = Photo();
  std::fprintf(f, "P6\n%d %d\n255\n", p->xSize, p->ySize);
  std::vector<uint8_t> line(size_t(p->xSize) * 3);
  for (int y = 0; y < p->ySize; ++y) {
    const uint8_t *s = CvtBitmap_GetRow(p, y);
    for (int x = 0; x < p->xSize; ++x) {
      line[size_t(x) * 3] = s[4 * x + 2];
      line[size_t(x) * 3 + 1] = s[4 * x + 1];
      line[size_t(x) * 3 + 2] = s[4 * x];
    }
    std::fwrite(line.data(), 1, line.size(), f);
  }
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char **argv) {
  // This is checked before benchmark::Initialize and only as the sole argument; 12 is the length
  // of "--write-ppm=".
  if (argc == 2 && std::strncmp(argv[1], "--write-ppm=", 12) == 0)
    return WritePpm(argv[1] + 12) ? 0 : 1;
  benchmark::Initialize(&argc, argv);
  // Any argument the library does not recognise ends the run with exit code 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
