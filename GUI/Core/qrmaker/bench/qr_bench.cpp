// Encoding speed of versions 1-M, 10-M and 40-L against libqrencode on the same texts,
// and the peak of allocated bytes of a creation.
#include <benchmark/benchmark.h>
#include <qrencode.h>

#include <string>

#include "GUI_QR.h"
#include "GUI_QR_Private.h"
#include "bench_core.h"
#include "qr_cases.h"

namespace {

using Case = QrBenchCase;

const Case &GetCase(int i) { return QrBenchGetCase(i); }

// The encoder alone: text to masked module matrix, as a creation runs it.
void BM_Encoder(benchmark::State &State) {
  const Case &C = GetCase(int(State.range(0)));
  State.SetLabel(C.pName);
  for (auto _ : State) {
    GUI_HMEM hInput = GUI_QR__CreateInput(C.Version, C.Level);
    QR_INPUT *pInput = static_cast<QR_INPUT *>(GUI_ALLOC_LockH(hInput));
    GUI_QR__SplitString(C.Text.c_str(), pInput, QR_SEG_8);
    GUI_HMEM hCode = GUI_QR__EncodeMask(pInput, QR_MASK_AUTO);
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pInput));
    GUI_QR__DeleteInput(hInput);
    if (hCode == 0) {
      State.SkipWithError("encoding failed");
      break;
    }
    GUI_QR__FreeCode(hCode);
    GUI_QR__FreeCaches();
  }
}

// The whole object: encoding plus the 1 bpp bitmap at one pixel per module.
void BM_Create(benchmark::State &State) {
  const Case &C = GetCase(int(State.range(0)));
  State.SetLabel(C.pName);
  BenchCore_ResetPeak();
  long Base = BenchCore_LiveBytes();
  for (auto _ : State) {
    GUI_HMEM hQR = GUI_QR_Create(C.Text.c_str(), 1, C.Level, C.Version);
    if (hQR == 0) {
      State.SkipWithError("creation failed");
      break;
    }
    GUI_QR_INFO Info;
    GUI_QR_GetInfo(hQR, &Info);
    if (Info.Version != C.Version) {
      State.SkipWithError("unexpected version");
      break;
    }
    GUI_QR_Delete(hQR);
  }
  State.counters["peak_bytes"] = double(BenchCore_PeakBytes() - Base);
}

void BM_Libqrencode(benchmark::State &State) {
  const Case &C = GetCase(int(State.range(0)));
  static const QRecLevel aLevel[4] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
  State.SetLabel(C.pName);
  for (auto _ : State) {
    QRcode *pCode = QRcode_encodeString(C.Text.c_str(), C.Version, aLevel[C.Level], QR_MODE_8, 1);
    if (pCode == nullptr || pCode->version != C.Version) {
      State.SkipWithError("libqrencode failed");
      break;
    }
    QRcode_free(pCode);
  }
}

BENCHMARK(BM_Encoder)->DenseRange(0, 2);
BENCHMARK(BM_Create)->DenseRange(0, 2);
BENCHMARK(BM_Libqrencode)->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();
