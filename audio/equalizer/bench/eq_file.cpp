// Runs a raw 16-bit stereo file through the equalizer, the way a player would: in blocks of
// 4800 frames. Used by scripts/bench-equalizer.sh to compare throughput with sox.
//
//   equalizer_file IN.raw OUT.raw RATE TYPE:CENTRE:BANDWIDTH:GAIN ...   (up to five bands)
#include "CorvelEQ.h"

#include "hostlib/atomic_file.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char ** argv) {
  if (argc < 4 || argc > 9) {
    std::fprintf(stderr, "usage: %s IN.raw OUT.raw RATE [TYPE:CENTRE:BANDWIDTH:GAIN]...\n", argv[0]);
    return 2;
  }
  std::string In, Error;
  if (!hostlib::ReadFile(argv[1], In, Error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], Error.c_str());
    return 1;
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
  size_t Frames = In.size() / 4;
  std::vector<int16_t> Pcm(Frames * 2);
  std::memcpy(Pcm.data(), In.data(), Frames * 4);
  auto t0 = std::chrono::steady_clock::now();
  for (size_t f = 0; f < Frames; f += 4800) {
    size_t n = Frames - f < 4800 ? Frames - f : 4800;
    CorvelEQ_Apply(&Inst, 2, Pcm.data() + 2 * f, (int)n);
  }
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  hostlib::AtomicFile Out;
  if (!Out.Open(argv[2]) || !Out.Write(Pcm.data(), Frames * 4) || !Out.Commit()) {
    std::fprintf(stderr, "%s: %s\n", argv[2], Out.Error().c_str());
    return 1;
  }
  std::fprintf(stderr, "filtering: %.3f s for %zu frames (%.1f Msamples/s)\n", s, Frames,
               s > 0 ? 2.0 * (double)Frames / s / 1e6 : 0.0);
  return 0;
}
