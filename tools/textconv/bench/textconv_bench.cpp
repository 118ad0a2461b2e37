// Conversion speed: the literal text of typical translated UI text, in memory and through
// a file (read, BOM check, streaming, atomic write).
#include <cstdio>
#include <random>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "textconv.h"

namespace {

// A mix of Latin with accents, CJK and ASCII lines, CR LF ends, the odd quote.
std::string MakeText(size_t size) {
  // CR LF pairs end the lines, and bytes above 0x7F, quotes and backslashes all go through the
  // encoder's escape paths.
  static const char *const kWords[] = {"Menu", "Einstellungen", "Gr\xc3\xb6\xc3\x9f" "e",
                                       "\xe8\xa8\xad\xe5\xae\x9a", "\"OK\"", "Cancel", "42",
                                       "\xf0\x9f\x98\x80", "a\\b", "\r\n"};
  // The fixed seed builds the same text on every run.
  std::mt19937 rng(1);
  std::string text;
  // Words are added whole, so the text can pass the requested size by one word and its space.
  while (text.size() < size) {
    text += kWords[rng() % (sizeof kWords / sizeof kWords[0])];
    text += ' ';
  }
  return text;
}

// Times TextConv_Encode alone, with no file work.
void BM_EncodeInMemory(benchmark::State &state) {
  const std::string text = MakeText(size_t(state.range(0)));
  for (auto _ : state) {
    std::string out = TextConv_Encode(text.data(), text.size());
    benchmark::DoNotOptimize(out.data());
  }
  // Throughput counts source bytes, not the literal text produced.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_EncodeInMemory)->Arg(64 << 10)->Arg(4 << 20);

// Silent prompts that answer Yes to any question.
struct QuietPrompts : TEXTCONV_PROMPTS {
  void Message(const char *, const char *) override {}
  bool Question(const char *, const char *) override { return true; }
};

void BM_ConvertFile(benchmark::State &state) {
  char dir[] = "/tmp/textconv-bench-XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string source = std::string(dir) + "/text.txt";
  // The byte order mark goes first because the conversion refuses a source that does not start
  // with it.
  const std::string text = "\xEF\xBB\xBF" + MakeText(size_t(state.range(0)));
  FILE *f = std::fopen(source.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  QuietPrompts prompts;
  for (auto _ : state) {
    // Each iteration rewrites the same .c output beside the source.
    if (TextConv_ConvertFile(source, true, prompts) != TEXTCONV_OK) {
      state.SkipWithError("conversion failed");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  std::remove(source.c_str());
  // The output name is derived by the same call the conversion uses.
  std::remove(TextConv_GetOutputName(source).c_str());
  rmdir(dir);
}
BENCHMARK(BM_ConvertFile)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
