/*
 * Window timers on the virtual clock. Each timer is a block of the core's allocator in
 * one list, oldest first; the handle is the block's handle, so an unknown or deleted
 * handle is recognised by searching the list.
 */
#include "wm_internal.h"

namespace {
struct Timer {
  WM_HTIMER hNext;
  WM_HWIN hWin;
  int UserId;
  int Period;
  GUI_TIMER_TIME Due;
  U32 ArmedInPass; /* WM_Exec pass in which it was (re)armed */
  U8 Active;
};
}  // namespace

static WM_HTIMER _hFirst;
static U32 _Pass;

void SIM__ResetTimers(void) {
  _hFirst = 0;
  _Pass = 0;
}

static Timer *_Lock(WM_HTIMER h) { return static_cast<Timer *>(GUI_ALLOC_LockH(h)); }
static void _Unlock(Timer **pp) { GUI_ALLOC_UnlockH(reinterpret_cast<void **>(pp)); }

static WM_HTIMER _Next(WM_HTIMER h) {
  Timer *t = _Lock(h);
  WM_HTIMER hNext = t->hNext;
  _Unlock(&t);
  return hNext;
}

static int _IsTimer(WM_HTIMER hTimer) {
  if (hTimer <= 0) return 0;
  for (WM_HTIMER h = _hFirst; h; h = _Next(h)) {
    if (h == hTimer) return 1;
  }
  return 0;
}

static void _Arm(Timer *t, int Period) {
  t->Period = Period < 0 ? 0 : Period;
  t->Due = GUI_GetTime() + t->Period;
  t->Active = 1;
  t->ArmedInPass = _Pass;
}

WM_HTIMER WM_CreateTimer(WM_HWIN hWin, int UserId, int Period, int Mode) {
  WM__ENTER();
  (void)Mode;
  if (!WM_IsWindow(hWin)) return 0;
  WM_HTIMER h = GUI_ALLOC_AllocZero(sizeof(Timer));
  if (!h) return 0;
  Timer *t = _Lock(h);
  t->hWin = hWin;
  t->UserId = UserId;
  _Arm(t, Period);
  _Unlock(&t);
  /* Append: timers due at the same time fire in creation order. */
  if (!_hFirst) {
    _hFirst = h;
  } else {
    WM_HTIMER hLast = _hFirst;
    for (WM_HTIMER hn = _Next(hLast); hn; hn = _Next(hn)) hLast = hn;
    Timer *pLast = _Lock(hLast);
    pLast->hNext = h;
    _Unlock(&pLast);
  }
  return h;
}

void WM_RestartTimer(WM_HTIMER hTimer, int Period) {
  WM__ENTER();
  if (!_IsTimer(hTimer)) return;
  Timer *t = _Lock(hTimer);
  _Arm(t, Period ? Period : t->Period);
  _Unlock(&t);
}

void WM_DeleteTimer(WM_HTIMER hTimer) {
  WM__ENTER();
  if (!_IsTimer(hTimer)) return;
  WM_HTIMER hNext = _Next(hTimer);
  if (_hFirst == hTimer) {
    _hFirst = hNext;
  } else {
    for (WM_HTIMER h = _hFirst; h; h = _Next(h)) {
      Timer *t = _Lock(h);
      int Found = t->hNext == hTimer;
      if (Found) t->hNext = hNext;
      _Unlock(&t);
      if (Found) break;
    }
  }
  GUI_ALLOC_Free(hTimer);
}

int WM_GetTimerId(WM_HTIMER hTimer) {
  if (!_IsTimer(hTimer)) return 0;
  Timer *t = _Lock(hTimer);
  int Id = t->UserId;
  _Unlock(&t);
  return Id;
}

void WM__DeleteTimersOf(WM_HWIN hWin) {
  WM_HTIMER h = _hFirst;
  while (h) {
    WM_HTIMER hNext = _Next(h);
    Timer *t = _Lock(h);
    int Mine = t->hWin == hWin;
    _Unlock(&t);
    if (Mine) WM_DeleteTimer(h);
    h = hNext;
  }
}

/* The earliest due timer armed before this pass; 0 when none is due. */
static WM_HTIMER _FindDue(GUI_TIMER_TIME Now, U32 Pass) {
  WM_HTIMER hBest = 0;
  GUI_TIMER_TIME Best = 0;
  for (WM_HTIMER h = _hFirst; h; h = _Next(h)) {
    Timer *t = _Lock(h);
    if (t->Active && t->ArmedInPass < Pass && t->Due - Now <= 0 && (!hBest || t->Due - Best < 0)) {
      hBest = h;
      Best = t->Due;
    }
    _Unlock(&t);
  }
  return hBest;
}

int WM__ExecTimers(void) {
  /* Timers armed from inside a timer message wait for the next pass, so a period of 0
     cannot keep one pass busy for ever. */
  U32 Pass = ++_Pass;
  GUI_TIMER_TIME Now = GUI_GetTime();
  int Done = 0;
  for (WM_HTIMER h = _FindDue(Now, Pass); h; h = _FindDue(Now, Pass)) {
    Timer *t = _Lock(h);
    t->Active = 0;
    WM_HWIN hWin = t->hWin;
    _Unlock(&t);
    WM_MESSAGE Msg = {};
    Msg.MsgId = WM_TIMER;
    Msg.Data.v = h;
    WM_SendMessage(hWin, &Msg);
    Done = 1;
  }
  return Done;
}
