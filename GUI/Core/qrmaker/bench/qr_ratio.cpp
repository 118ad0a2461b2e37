// Paired timing of our encoder against libqrencode on versions 1-M, 10-M and 40-L, for
// scripts/bench-qr.sh. Each symbol is first checked: with libqrencode's mask forced it is
// libqrencode's module for module (the two may choose different masks), and the automatic
// choice is the mask of least penalty counted on the masked bytes; then each pair times a batch of our encodings and a batch of libqrencode's (thread CPU
// time, alternating which goes first) and the median of the pairs' ratios is printed.
//
//   qrmaker_ratio [PAIRS]     exit 1 when a symbol differs
#include <qrencode.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GUI_QR_Private.h"
#include "qr_cases.h"

namespace {

using Case = QrBenchCase;

const QRecLevel kLevels[4] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};

// Text to masked matrix, as a creation runs it (caches freed each time, as a creation does).
bool EncodeMask(const Case &C, int Mask, std::vector<unsigned char> *pDark, int *pChoice = nullptr) {
  GUI_HMEM hInput = GUI_QR__CreateInput(C.Version, C.Level);
  QR_INPUT *pInput = static_cast<QR_INPUT *>(GUI_ALLOC_LockH(hInput));
  GUI_QR__SplitString(C.Text.c_str(), pInput, QR_SEG_8);
  GUI_HMEM hCode = GUI_QR__EncodeMask(pInput, Mask);
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pInput));
  GUI_QR__DeleteInput(hInput);
  if (hCode == 0) return false;
  if (pDark) {
    QR_CODE *pCode = static_cast<QR_CODE *>(GUI_ALLOC_LockH(hCode));
    const U8 *pM = static_cast<const U8 *>(GUI_ALLOC_LockH(pCode->hMatrix));
    int n = pCode->Width * pCode->Width;
    pDark->resize((size_t)n);
    for (int i = 0; i < n; i++) (*pDark)[(size_t)i] = (pM[i] & 2) ? !(pM[i] & 1) : (pM[i] & 1);
    if (pChoice) {  // the least penalty on the bytes, mask by mask
      static U8 aWork[177 * 177];
      int Best = -1, BestPenalty = 0;
      for (int m = 0; m < 8; m++) {
        int c = GUI_QR__MaskGen(m, pCode->Width, pM, aWork);
        c += GUI_QR__WriteFormatInformation(pCode->Width, aWork, m, C.Level);
        int Penalty = GUI_QR__CalcBalance(c, pCode->Width) + GUI_QR__EvaluateSymbol(pCode->Width, aWork);
        if (Best < 0 || Penalty < BestPenalty) {
          Best = m;
          BestPenalty = Penalty;
        }
      }
      *pChoice = Best;
    }
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(const_cast<U8 **>(&pM)));
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pCode));
  }
  GUI_QR__FreeCode(hCode);
  GUI_QR__FreeCaches();
  return true;
}

bool EncodeOurs(const Case &C, std::vector<unsigned char> *pDark) { return EncodeMask(C, QR_MASK_AUTO, pDark); }

int ReadMask(const std::vector<unsigned char> &Dark, int Width) {  // from the first format copy
  static const int aRow[15] = {8, 8, 8, 8, 8, 8, 8, 8, 7, 5, 4, 3, 2, 1, 0};
  static const int aCol[15] = {0, 1, 2, 3, 4, 5, 7, 8, 8, 8, 8, 8, 8, 8, 8};
  int Format = 0;
  for (int i = 0; i < 15; i++) Format = (Format << 1) | Dark[(size_t)(aRow[i] * Width + aCol[i])];
  return ((Format ^ 0x5412) >> 10) & 7;
}

bool EncodeLib(const Case &C, std::vector<unsigned char> *pDark) {
  QRcode *pCode = QRcode_encodeString(C.Text.c_str(), C.Version, kLevels[C.Level], QR_MODE_8, 1);
  if (pCode == nullptr || pCode->version != C.Version) return false;
  if (pDark) {
    pDark->resize((size_t)(pCode->width * pCode->width));
    for (size_t i = 0; i < pDark->size(); i++) (*pDark)[i] = pCode->data[i] & 1;
  }
  QRcode_free(pCode);
  return true;
}

double CpuNow() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

template <typename F>
double Batch(const Case &C, int n, F f) {
  double t0 = CpuNow();
  for (int i = 0; i < n; i++) f(C, nullptr);
  return (CpuNow() - t0) / n;
}

}  // namespace

int main(int argc, char **argv) {
  int Pairs = argc > 1 ? std::atoi(argv[1]) : 15;
  if (Pairs < 1) Pairs = 15;
  const Case aCase[3] = {QrBenchGetCase(0), QrBenchGetCase(1), QrBenchGetCase(2)};
  int Failed = 0;
  for (const Case &C : aCase) {
    std::vector<unsigned char> Ours, Lib, Forced, Unmasked, ByBytes;
    int Width = 17 + 4 * C.Version, Choice = -1;
    bool Ok = EncodeOurs(C, &Ours) && EncodeLib(C, &Lib) && EncodeMask(C, ReadMask(Lib, Width), &Forced) &&
              EncodeMask(C, QR_MASK_NONE, &Unmasked, &Choice) && EncodeMask(C, Choice, &ByBytes);
    if (!Ok || Forced != Lib || Ours != ByBytes) {
      std::printf("%s: FAIL: symbol differs from %s\n", C.pName,
                  !Ok ? "expectation (encoding failed)" : Forced != Lib ? "libqrencode's" : "the choice on bytes");
      Failed = 1;
      continue;
    }
    // Batches of about 20 ms of libqrencode's time.
    double Probe = Batch(C, 3, EncodeLib);
    int n = std::max(5, (int)(0.02 / std::max(Probe, 1e-7)));
    std::vector<double> Ratio, TOurs, TLib;
    for (int p = 0; p < Pairs; p++) {
      double a, b;
      if (p % 2 == 0) {
        a = Batch(C, n, EncodeOurs);
        b = Batch(C, n, EncodeLib);
      } else {
        b = Batch(C, n, EncodeLib);
        a = Batch(C, n, EncodeOurs);
      }
      TOurs.push_back(a);
      TLib.push_back(b);
      Ratio.push_back(a / b);
    }
    auto Median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    std::printf("%s: symbols checked (mask %d, libqrencode %d); ours %.1f us, libqrencode %.1f us, ratio %.3f (median of %d pairs)\n",
                C.pName, Choice, ReadMask(Lib, Width), Median(TOurs) * 1e6, Median(TLib) * 1e6, Median(Ratio), Pairs);
  }
  return Failed;
}
