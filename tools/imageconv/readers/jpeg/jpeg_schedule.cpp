// Runs the noted scans and the transform of finished MCU rows on the machine's cores.
//
// Two kinds of work exist: decoding a scan (sequential inside, one thread) and transforming
// an MCU row (any thread, once no scan will change its coefficients any more). Scans start
// in file order as soon as no earlier unfinished scan writes the same coefficients, so the
// independent scans of a progressive file run side by side. A streamed baseline scan hands
// its rows to the other thread as it goes and transforms rows itself only when its ring of
// coefficient rows is full; helping as soon as two rows waited measured slower. Every
// coefficient is written by the same scans in the same order whatever the number of
// threads, so the pixels never depend on it.
#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "jpeg_private.h"

struct JPEG_SCHEDULE {
  std::mutex Lock;
  std::condition_variable Changed;
  int NextRow = 0;   // next MCU row to hand out for its transform
  int RowsDone = 0;  // rows below are transformed (for the ring)
  std::vector<uint8_t> aRowDone;
  int FirstOpen = 0;  // scans below are done
  int NonFinalOpen = 0;
  int FirstFailed = -1;
  int Running = 0;
};

namespace {

constexpr int kLookahead = 64;  // scans considered for an early start

// Whether two scans write the same coefficients: a common component and overlapping bands
// (AC scans read and write only inside their band, so other bands may run alongside).
bool Overlap(const JPEG_SCAN *a, const JPEG_SCAN *b) {
  if (a->Se < b->Ss || b->Se < a->Ss) return false;
  for (int i = 0; i < a->NumComps; i++) {
    for (int j = 0; j < b->NumComps; j++) {
      if (a->aComp[i] == b->aComp[j]) return true;
    }
  }
  return false;
}

// Whether every scan has finished with MCU row `Row` for good.
bool RowReady(const JPEG_DECODER *d, const JPEG_SCHEDULE *s, int Row) {
  if (Row >= d->McusY || s->NonFinalOpen > 0) return false;
  for (int i = s->FirstOpen; i < d->NumScans; i++) {
    const JPEG_SCAN *sc = &d->pScans[i];
    if (sc->State != JPEG_SCAN_DONE && sc->McuRowsDone <= Row) return false;
  }
  return true;
}

// The first scan with a part left that may start now, or nullptr.
JPEG_SCAN *StartableScan(JPEG_DECODER *d, JPEG_SCHEDULE *s) {
  int end = std::min(d->NumScans, s->FirstOpen + kLookahead);
  if (s->FirstFailed >= 0) end = std::min(end, s->FirstFailed);
  for (int j = s->FirstOpen; j < end; j++) {
    JPEG_SCAN *sc = &d->pScans[j];
    if (sc->PartsTaken == sc->NumParts) continue;
    bool blocked = false;
    for (int i = s->FirstOpen; i < j && !blocked; i++) {
      blocked = d->pScans[i].State != JPEG_SCAN_DONE && Overlap(&d->pScans[i], sc);
    }
    if (!blocked) return sc;
  }
  return nullptr;
}

void TransformRow(JPEG_DECODER *d, JPEG_WORKER *w, std::unique_lock<std::mutex> &lk, int Row) {
  JPEG_SCHEDULE *s = d->pSchedule;
  lk.unlock();
  JPEG__OutputMcuRow(d, w, Row);
  lk.lock();
  s->aRowDone[size_t(Row)] = 1;
  while (s->RowsDone < d->McusY && s->aRowDone[size_t(s->RowsDone)]) s->RowsDone++;
  s->Changed.notify_all();
}

// A failed part ends its scan: parts not taken yet all come later in the data, and only the
// first failure in file order is reported, so they are not needed.
void FinishPart(JPEG_DECODER *d, JPEG_SCAN *sc, int Part, int Result) {
  JPEG_SCHEDULE *s = d->pSchedule;
  s->Running--;
  if (Result) {
    sc->State = JPEG_SCAN_FAILED;
    sc->PartsTaken = sc->NumParts;
    if (sc->FailedPart < 0 || Part < sc->FailedPart) sc->FailedPart = Part;
    if (s->FirstFailed < 0 || sc->Index < s->FirstFailed) s->FirstFailed = sc->Index;
  } else if (++sc->PartsDone == sc->NumParts) {
    sc->State = JPEG_SCAN_DONE;
    sc->McuRowsDone = d->McusY;
    if (!sc->Final) s->NonFinalOpen--;
    while (s->FirstOpen < d->NumScans && d->pScans[s->FirstOpen].State == JPEG_SCAN_DONE) {
      s->FirstOpen++;
    }
  }
  s->Changed.notify_all();
}

// The loop every thread runs: scans first (they are the longer chain), then rows.
void Work(JPEG_DECODER *d, JPEG_WORKER *w) {
  JPEG_SCHEDULE *s = d->pSchedule;
  std::unique_lock<std::mutex> lk(s->Lock);
  for (;;) {
    JPEG_SCAN *sc = StartableScan(d, s);
    if (sc) {
      const int part = sc->PartsTaken++;
      sc->State = JPEG_SCAN_RUNNING;
      s->Running++;
      lk.unlock();
      int result = JPEG__DecodeScan(d, w, sc, part);
      lk.lock();
      FinishPart(d, sc, part, result);
      continue;
    }
    if (s->FirstFailed >= 0) {
      if (s->Running == 0) break;
    } else if (s->NextRow >= d->McusY) {
      break;
    } else if (RowReady(d, s, s->NextRow)) {
      TransformRow(d, w, lk, s->NextRow++);
      continue;
    } else if (s->Running == 0 && s->FirstOpen >= d->NumScans) {
      break;  // cannot happen: with every scan done every row is ready
    }
    s->Changed.wait(lk);
  }
  s->Changed.notify_all();
}

bool SetUpWorker(const JPEG_DECODER *d, JPEG_WORKER *w) {
  for (int i = 0; i < d->NumComps; i++) {
    const JPEG_COMPONENT *c = &d->aComp[i];
    w->apPlane[i] =
        static_cast<uint8_t *>(std::malloc(size_t(d->aPlaneStride[i]) * 8 * size_t(c->v)));
    w->apWide[i] = static_cast<uint8_t *>(std::malloc(size_t(d->xSize) + 64));
    if (!w->apPlane[i] || !w->apWide[i]) return false;
  }
  return true;
}

void FreeWorker(JPEG_WORKER *w) {
  if (!w) return;
  for (int i = 0; i < JPEG_MAX_COMPS; i++) {
    std::free(w->apPlane[i]);
    std::free(w->apWide[i]);
  }
  std::free(w);
}

int ThreadCount(const JPEG_DECODER *d) {
  int n = int(std::thread::hardware_concurrency());
  if (n < 1) n = 1;
  if (d->MaxThreads > 0 && d->MaxThreads < n) n = d->MaxThreads;
  if (const char *e = std::getenv("PIXMOLD_JPEG_THREADS")) {
    int forced = std::atoi(e);
    if (forced >= 1 && forced < n) n = forced;
  }
  // Small pictures take less time than starting a thread; more threads than independent
  // chains of work only wait.
  if (long(d->xSize) * long(d->ySize) < 65536) return 1;
  return std::min(n, d->Streamed ? 2 : 4);
}

// Numbers the scans and marks those after which no scan codes any of their components;
// returns how many are not final.
int MarkFinalScans(JPEG_DECODER *d) {
  unsigned later = 0;  // components coded by the scans after the current one
  int numNonFinal = 0;
  for (int i = d->NumScans - 1; i >= 0; i--) {
    JPEG_SCAN *sc = &d->pScans[i];
    unsigned mine = 0;
    for (int a = 0; a < sc->NumComps; a++) mine |= 1u << sc->aComp[a];
    sc->Index = i;
    sc->FailedPart = -1;
    sc->Final = (mine & later) == 0;
    numNonFinal += !sc->Final;
    later |= mine;
  }
  return numNonFinal;
}

}  // namespace

void JPEG__ScanProgress(JPEG_DECODER *d, JPEG_SCAN *sc, int Rows) {
  JPEG_SCHEDULE *s = d->pSchedule;
  std::lock_guard<std::mutex> lk(s->Lock);
  sc->McuRowsDone = Rows;
  s->Changed.notify_all();
}

void JPEG__AwaitSlot(JPEG_DECODER *d, JPEG_WORKER *w, int Row) {
  JPEG_SCHEDULE *s = d->pSchedule;
  std::unique_lock<std::mutex> lk(s->Lock);
  while (s->RowsDone <= Row - d->RingRows) {
    if (RowReady(d, s, s->NextRow)) {
      TransformRow(d, w, lk, s->NextRow++);
    } else {
      s->Changed.wait(lk);
    }
  }
}

int JPEG__Run(JPEG_DECODER *d) {
  JPEG_SCHEDULE schedule;
  schedule.aRowDone.assign(size_t(d->McusY), 0);
  schedule.NonFinalOpen = MarkFinalScans(d);
  d->pSchedule = &schedule;
  const int numThreads = ThreadCount(d);
  std::vector<JPEG_WORKER *> workers;
  bool ok = true;
  for (int i = 0; i < numThreads && ok; i++) {
    JPEG_WORKER *w = static_cast<JPEG_WORKER *>(std::calloc(1, sizeof(JPEG_WORKER)));
    if (w) workers.push_back(w);
    ok = w && SetUpWorker(d, w);
  }
  int result = -1;
  if (ok) {
    std::vector<std::thread> threads;
    threads.reserve(workers.size());
    for (size_t i = 1; i < workers.size(); i++) {
      try {
        threads.emplace_back(Work, d, workers[i]);
      } catch (const std::system_error &) {
        break;  // fewer threads only take longer
      }
    }
    Work(d, workers[0]);
    for (std::thread &t : threads) t.join();
    if (schedule.FirstFailed >= 0) {
      const JPEG_SCAN *sc = &d->pScans[schedule.FirstFailed];
      JPEG__Fail(d, "%s", sc->aacReason[sc->FailedPart]);
    } else {
      result = 0;
    }
  } else {
    JPEG__Fail(d, "not enough memory");
  }
  for (JPEG_WORKER *w : workers) FreeWorker(w);
  d->pSchedule = nullptr;
  return result;
}
