// The few core calls the QR module needs, over malloc, with a count of the peak of
// allocated bytes. Benchmarks link this instead of the simulation so that the figures
// show the encoder, not the simulation's bookkeeping.
#include <stdlib.h>

#include "GUI.h"
#include "bench_core.h"

namespace {

struct Slot {
  void *p;
  long Size;
};

constexpr int kMaxSlots = 1024;
Slot s_aSlot[kMaxSlots];
long s_Live, s_Peak;

GUI_HMEM Alloc(GUI_ALLOC_DATATYPE Size, bool Zero) {
  if (Size < 0) return 0;
  for (int i = 0; i < kMaxSlots; i++) {
    if (s_aSlot[i].p == nullptr) {
      void *p = Zero ? calloc(1, (size_t)Size + 1) : malloc((size_t)Size + 1);
      if (p == nullptr) return 0;
      s_aSlot[i] = {p, Size};
      s_Live += Size;
      s_Peak = s_Live > s_Peak ? s_Live : s_Peak;
      return i + 1;
    }
  }
  return 0;
}

}  // namespace

extern "C" {

GUI_HMEM GUI_ALLOC_AllocZero(GUI_ALLOC_DATATYPE Size) { return Alloc(Size, true); }
GUI_HMEM GUI_ALLOC_AllocNoInit(GUI_ALLOC_DATATYPE Size) { return Alloc(Size, false); }
void *GUI_ALLOC_LockH(GUI_HMEM h) { return h ? s_aSlot[h - 1].p : nullptr; }
void GUI_ALLOC_UnlockH(void **pp) { *pp = nullptr; }
void GUI_ALLOC_Free(GUI_HMEM h) {
  if (h) {
    free(s_aSlot[h - 1].p);
    s_Live -= s_aSlot[h - 1].Size;
    s_aSlot[h - 1] = {nullptr, 0};
  }
}
void GUI_ALLOC_Lock(void) {}
void GUI_ALLOC_Unlock(void) {}
void GUI_Lock(void) {}
void GUI_Unlock(void) {}
void GUI_DrawBitmap(const GUI_BITMAP *, int, int) {}

}  // extern "C"

long BenchCore_LiveBytes(void) { return s_Live; }
long BenchCore_PeakBytes(void) { return s_Peak; }
void BenchCore_ResetPeak(void) { s_Peak = s_Live; }
