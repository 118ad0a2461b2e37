// Runs a raw 16-bit stereo file through the equalizer, the way a player would: in blocks of
// 4800 frames. Used by scripts/bench-equalizer.sh to compare throughput with sox.
//
//   equalizer_file [--block=FRAMES] IN.raw OUT.raw RATE TYPE:CENTRE:BANDWIDTH:GAIN ...
//
// Up to five bands. Short blocks (under 32 frames) keep the equalizer in its band-by-band
// loops, so the script can check that the whole-block pass gives the same samples.
#include "CorvelEQ.h"

#include "hostlib/atomic_file.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char ** argv) {
  int BlockFrames = 4800;
  if (argc > 1 && std::strncmp(argv[1], "--block=", 8) == 0) {
    BlockFrames = std::atoi(argv[1] + 8);
    if (BlockFrames < 1 || BlockFrames > 4800) {
      std::fprintf(stderr, "block size must be 1..4800 frames\n");
      return 2;
    }
    argv++;
    argc--;
  }
  if (argc < 4 || argc > 9) {
    std::fprintf(stderr, "usage: %s [--block=FRAMES] IN.raw OUT.raw RATE [TYPE:CENTRE:BANDWIDTH:GAIN]...\n", argv[0]);
    return 2;
  }
  long Rate = std::strtol(argv[3], nullptr, 10);
  static CORVELEQ_INSTANCE Inst;
  if (Rate <= 0 || CorvelEQ_Init(&Inst, (uint32_t)Rate) != 0) {
    std::fprintf(stderr, "bad sample rate %s\n", argv[3]);
    return 2;
  }
  for (int i = 4; i < argc; i++) {
    unsigned Type;
    int Centre, Band, Gain;
    if (std::sscanf(argv[i], "%u:%d:%d:%d", &Type, &Centre, &Band, &Gain) != 4) {
      std::fprintf(stderr, "bad band '%s' (TYPE:CENTRE:BANDWIDTH:GAIN)\n", argv[i]);
      return 2;
    }
    CORVELEQ_BAND_PRMS p = {Type, Centre, Band, (int16_t)Gain};
    if (CorvelEQ_FltSet(&Inst, &p, (unsigned)(i - 4)) != 0) {
      std::fprintf(stderr, "band '%s' refused\n", argv[i]);
      return 2;
    }
  }
  // Streamed in blocks, as sox does: read, filter in place, write.
  std::FILE * pIn = std::fopen(argv[1], "rb");
  if (!pIn) {
    std::fprintf(stderr, "%s: cannot open\n", argv[1]);
    return 1;
  }
  hostlib::AtomicFile Out;
  if (!Out.Open(argv[2])) {
    std::fprintf(stderr, "%s: %s\n", argv[2], Out.Error().c_str());
    std::fclose(pIn);
    return 1;
  }
  static int16_t Block[2 * 4800];
  size_t Frames = 0;
  double Seconds = 0;
  for (;;) {
    size_t n = std::fread(Block, 4, (size_t)BlockFrames, pIn);
    if (n == 0) break;
    auto t0 = std::chrono::steady_clock::now();
    CorvelEQ_Apply(&Inst, 2, Block, (int)n);
    Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    Frames += n;
    if (!Out.Write(Block, n * 4)) break;
  }
  bool ReadError = std::ferror(pIn) != 0;
  std::fclose(pIn);
  if (ReadError || !Out.Commit()) {
    std::fprintf(stderr, "%s\n", ReadError ? "read error" : Out.Error().c_str());
    return 1;
  }
  std::fprintf(stderr, "filtering: %.3f s for %zu frames (%.1f Msamples/s)\n", Seconds, Frames,
               Seconds > 0 ? 2.0 * (double)Frames / Seconds / 1e6 : 0.0);
  return 0;
}
