/*
 * Locks, the virtual clock, reset and small helpers of the simulated core.
 */
#include <stdio.h>
#include <stdlib.h>

#include "sim_internal.h"

// _LockDepth is the current nesting of GUI_Lock, while _LockCount counts every GUI_Lock since
// reset and is never decremented.
static int _LockDepth;
static int _AllocLockDepth;
static int _LockCount;
// When set, colours crossing the API boundary go through _Swap.
static int _ColorARGB;
static int _StrictLock;

// The virtual clock moves only through GUI_X_Delay, SIM_SetTime and SIM_AdvanceTime; the counters
// below feed the watchdog checks.
static GUI_TIMER_TIME _Now;
static void (*_pfDelayHook)(GUI_TIMER_TIME);
static long _NumDelays;
static long _NumPolls;
static long _MaxDelays = 1000000;
static long _MaxPolls = 10000000;

// Never returns (abort), so callers need not restore any state after calling it.
void SIM_Fatal(const char *pMessage) {
  fprintf(stderr, "simulated GUI core: %s\n", pMessage);
  fflush(stderr);
  abort();
}

void SIM__ResetBase(void) {
  _LockDepth = 0;
  _AllocLockDepth = 0;
  _LockCount = 0;
  _ColorARGB = 0;
  _StrictLock = 0;
  _Now = 0;
  _pfDelayHook = NULL;
  _NumDelays = 0;
  _NumPolls = 0;
  _MaxDelays = 1000000;
  _MaxPolls = 10000000;
}

// GUI_Exit runs first so that registered exit handlers still see every module's state;
// SIM__ResetBase runs last, clearing locks, clock and watchdog after all other modules have reset.
void SIM_Reset(void) {
  GUI_Exit();
  SIM__ResetMemdev();
  SIM__ResetFB();
  SIM__ResetDevices();
  SIM__ResetMultibuf();
  SIM__ResetAlloc();
  SIM__ResetDraw();
  SIM__ResetColorConv();
  SIM__ResetInput();
  SIM__ResetText();
  SIM__ResetMemdevWindow();
  SIM__ResetWM();
  SIM__ResetTimers();
  SIM__ResetAlphaBuffer();
  SIM__ResetScrollbar();
  SIM__ResetSlider();
  SIM__ResetHeader();
  SIM__ResetDialogs();
  SIM__ResetBase();
}

// Does nothing and always reports success.
int GUI_Init(void) {
  return 0;
}

static GUI_REGISTER_EXIT *_pFirstExit;

// Pushes the record onto the front of the list; a record already on the list is ignored. The
// record is linked, not copied, so it must stay alive while registered.
void GUI__RegisterExit(GUI_REGISTER_EXIT *pRegisterExit) {
  for (GUI_REGISTER_EXIT *p = _pFirstExit; p; p = p->pNext) {
    if (p == pRegisterExit) {
      return;
    }
  }
  pRegisterExit->pNext = _pFirstExit;
  _pFirstExit = pRegisterExit;
}

// Each record is unlinked before its handler runs, so handlers run newest first and the list ends
// empty unless a handler registers another record.
void GUI_Exit(void) {
  while (_pFirstExit) {
    GUI_REGISTER_EXIT *p = _pFirstExit;
    _pFirstExit = p->pNext;
    p->pNext = NULL;
    if (p->pfVoid) {
      p->pfVoid();
    }
  }
}

/*---- Locks ----*/

void GUI_Lock(void) {
  _LockDepth++;
  _LockCount++;
}

void GUI_Unlock(void) {
  // Unlocking at depth 0 aborts instead of letting the depth go negative.
  if (_LockDepth <= 0) {
    SIM_Fatal("GUI_Unlock without GUI_Lock");
  }
  _LockDepth--;
}

void GUI_ALLOC_Lock(void) {
  _AllocLockDepth++;
}

void GUI_ALLOC_Unlock(void) {
  if (_AllocLockDepth <= 0) {
    SIM_Fatal("GUI_ALLOC_Unlock without GUI_ALLOC_Lock");
  }
  _AllocLockDepth--;
}

int SIM_LockDepth(void) { return _LockDepth; }

void SIM_SetStrictLock(int OnOff) { _StrictLock = OnOff != 0; }

void SIM__CheckLock(void) {
  // Only strict mode checks; there, any call made at depth 0 or below aborts.
  if (_StrictLock && _LockDepth <= 0) {
    SIM_Fatal("strict lock mode: window manager or drawing call without the GUI lock");
  }
}
int SIM_AllocLockDepth(void) { return _AllocLockDepth; }
int SIM_LockCount(void) { return _LockCount; }

/*---- Colour boundary ----*/

void SIM_SetColorARGB(int OnOff) {
  _ColorARGB = OnOff != 0;
}

/* 0xAARRGGBB <-> 0xTTBBGGRR: T = 255 - A, red and blue swapped. */
static GUI_COLOR _Swap(GUI_COLOR c) {
  // Example: 0xFF112233 (opaque ARGB) gives T = 0 and becomes 0x00332211; applying _Swap to that
  // gives back 0xFF112233, which is why ColorIn and ColorOut share it.
  U32 a = 255u - (c >> 24);
  return (a << 24) | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

GUI_COLOR SIM__ColorIn(GUI_COLOR Color) {
  return _ColorARGB ? _Swap(Color) : Color;
}

GUI_COLOR SIM__ColorOut(GUI_COLOR Color) {
  return _ColorARGB ? _Swap(Color) : Color;
}

/*---- Clock ----*/

GUI_TIMER_TIME GUI_GetTime(void) {
  // More than _MaxPolls polls with no delay, SetTime or AdvanceTime in between aborts, catching
  // loops that wait on a clock that only a delay advances.
  if (++_NumPolls > _MaxPolls) {
    SIM_Fatal("watchdog: GUI_GetTime polled without GUI_X_Delay (runaway loop?)");
  }
  return _Now;
}

GUI_TIMER_TIME SIM__Now(void) {
  return _Now;
}

// Counts every delay for the watchdog, restarts the poll count, advances the clock only for a
// positive Period, then calls the hook with the new time; for example, _Now = 100 and Period 16
// means the hook sees 116.
void GUI_X_Delay(int Period) {
  if (++_NumDelays > _MaxDelays) {
    SIM_Fatal("watchdog: too many GUI_X_Delay calls (runaway loop?)");
  }
  _NumPolls = 0;
  if (Period > 0) {
    _Now += Period;
  }
  if (_pfDelayHook) {
    _pfDelayHook(_Now);
  }
}

// May move the clock backwards.
void SIM_SetTime(GUI_TIMER_TIME t) {
  _Now = t;
  _NumPolls = 0;
}

void SIM_AdvanceTime(int ms) {
  if (ms > 0) {
    _Now += ms;
  }
  _NumPolls = 0;
}

void SIM_SetDelayHook(void (*pfHook)(GUI_TIMER_TIME Now)) {
  _pfDelayHook = pfHook;
}

// Also restarts both counters, so the new limits count from zero.
void SIM_SetWatchdog(long MaxDelays, long MaxPolls) {
  _MaxDelays = MaxDelays;
  _MaxPolls = MaxPolls;
  _NumDelays = 0;
  _NumPolls = 0;
}

/*---- Rectangles and arithmetic ----*/

void GUI_MoveRect(GUI_RECT *pRect, int dx, int dy) {
  // Each result is cast to I16, so values outside that range wrap.
  if (pRect) {
    pRect->x0 = (I16)(pRect->x0 + dx);
    pRect->x1 = (I16)(pRect->x1 + dx);
    pRect->y0 = (I16)(pRect->y0 + dy);
    pRect->y1 = (I16)(pRect->y1 + dy);
  }
}

// Clips pDest to pr in place; for disjoint rectangles the result ends up with x0 > x1 or y0 > y1.
void GUI__IntersectRect(GUI_RECT *pDest, const GUI_RECT *pr) {
  if (pDest->x0 < pr->x0) pDest->x0 = pr->x0;
  if (pDest->y0 < pr->y0) pDest->y0 = pr->y0;
  if (pDest->x1 > pr->x1) pDest->x1 = pr->x1;
  if (pDest->y1 > pr->y1) pDest->y1 = pr->y1;
}

int GUI_RectsIntersect(const GUI_RECT *pr0, const GUI_RECT *pr1) {
  // Coordinates are inclusive, so rectangles that only share an edge count as intersecting.
  return pr0->x0 <= pr1->x1 && pr1->x0 <= pr0->x1 && pr0->y0 <= pr1->y1 && pr1->y0 <= pr0->y1;
}

// Shrinks by Dist on every side; a negative Dist grows the rectangle.
void GUI__ReduceRect(GUI_RECT *pDest, const GUI_RECT *pRect, int Dist) {
  pDest->x0 = (I16)(pRect->x0 + Dist);
  pDest->y0 = (I16)(pRect->y0 + Dist);
  pDest->x1 = (I16)(pRect->x1 - Dist);
  pDest->y1 = (I16)(pRect->y1 - Dist);
}

// Rounds half away from zero: 7 / 2 gives (7 + 1) / 2 = 4 and -7 / 2 gives (-7 - 1) / 2 = -4,
// since C division truncates toward zero. Widening to long long keeps a ± b / 2 from overflowing,
// and b = 0 returns 0.
I32 GUI__DivideRound32(I32 a, I32 b) {
  if (b == 0) {
    return 0;
  }
  long long n = (long long)a, d = (long long)b;
  if ((n < 0) != (d < 0)) {
    return (I32)((n - d / 2) / d);
  }
  return (I32)((n + d / 2) / d);
}
