/*
 * Pointer state log and the multi-touch queue.
 */
#include <string.h>

#include "sim_internal.h"

namespace {
struct QueuedEvent {
  GUI_MTOUCH_EVENT Event;
  GUI_MTOUCH_INPUT aInput[GUI_MTOUCH_MAX_POINTS];
};
constexpr int kQueueSize = 32;
constexpr int kMaxPID = 256;
constexpr int kPIDQueue = 64;
}  // namespace

static QueuedEvent _aQueue[kQueueSize];
// _Read is the index of the oldest queued event and _Count is how many events follow it; the next
// free slot is (_Read + _Count) % kQueueSize.
static int _Read, _Count;
static U32 _NextId;
// Copy of the event last taken by GUI_MTOUCH_GetEvent. Points are read only through this copy, so
// the points of an earlier event are gone once the next event is taken.
static QueuedEvent _Last;
static int _MTEnabled;
static GUI_PID_STATE _PID;
// Log of every stored state, capped at kMaxPID entries. States past the cap still update _PID and
// the queue.
static GUI_PID_STATE _aPIDLog[kMaxPID];
static int _NumPID;
static GUI_PID_STATE _aPIDQueue[kPIDQueue];
static int _PIDRead, _PIDCount;

void SIM__ResetInput(void) {
  _Read = _Count = 0;
  _NextId = 0;
  memset(&_Last, 0, sizeof(_Last));
  _MTEnabled = 0;
  memset(&_PID, 0, sizeof(_PID));
  _NumPID = 0;
  _PIDRead = _PIDCount = 0;
}

void GUI_PID_StoreState(const GUI_PID_STATE *pState) {
  if (!pState) return;
  _PID = *pState;
  if (_NumPID < kMaxPID) _aPIDLog[_NumPID++] = *pState;
  /* The window manager routes queued states; a full queue drops the oldest. */
  if (_PIDCount == kPIDQueue) {
    // Example: with 64 queued and _PIDRead at 63, _PIDRead becomes 0 and the count 63, so the new
    // state lands at (0 + 63) % 64 = 63, the slot just freed.
    _PIDRead = (_PIDRead + 1) % kPIDQueue;
    _PIDCount--;
  }
  _aPIDQueue[(_PIDRead + _PIDCount) % kPIDQueue] = *pState;
  _PIDCount++;
}

int SIM__PIDDequeue(GUI_PID_STATE *pState) {
  if (!_PIDCount) return 0;
  *pState = _aPIDQueue[_PIDRead];
  _PIDRead = (_PIDRead + 1) % kPIDQueue;
  _PIDCount--;
  return 1;
}

int SIM_PIDNumQueued(void) { return _PIDCount; }
int SIM__MTEnabled(void) { return _MTEnabled; }

void GUI_PID_GetCurrentState(GUI_PID_STATE *pState) {
  if (pState) *pState = _PID;
}

int SIM_PIDGetNumStates(void) { return _NumPID; }
const GUI_PID_STATE *SIM_PIDGetState(int Index) {
  return Index >= 0 && Index < _NumPID ? &_aPIDLog[Index] : NULL;
}

void GUI_MTOUCH_StoreEvent(const GUI_MTOUCH_EVENT *pEvent, const GUI_MTOUCH_INPUT *pInput) {
  if (!pEvent) return;
  if (_Count == kQueueSize) {  // drop the oldest
    _Read = (_Read + 1) % kQueueSize;
    _Count--;
  }
  QueuedEvent *q = &_aQueue[(_Read + _Count) % kQueueSize];
  q->Event = *pEvent;
  // The point count is clamped to capacity, and a null input array stores the event with zero
  // points.
  unsigned n = pEvent->NumPoints > GUI_MTOUCH_MAX_POINTS ? GUI_MTOUCH_MAX_POINTS : pEvent->NumPoints;
  if (!pInput) n = 0;
  q->Event.NumPoints = n;
  q->Event.TimeStamp = GUI_GetTime();
  // Ids start at 1 after a reset, so hInput 0 never names a queued event, and GetTouchInput
  // refuses when no event has been taken yet.
  q->Event.hInput = ++_NextId;
  if (n) memcpy(q->aInput, pInput, sizeof(GUI_MTOUCH_INPUT) * n);
  _Count++;
}

int GUI_MTOUCH_IsEmpty(void) { return _Count == 0; }

int GUI_MTOUCH_GetEvent(GUI_MTOUCH_EVENT *pEvent) {
  // Returns 1 when empty and 0 on success, the reverse of SIM__PIDDequeue.
  if (!_Count) return 1;
  _Last = _aQueue[_Read];
  _Read = (_Read + 1) % kQueueSize;
  _Count--;
  if (pEvent) *pEvent = _Last.Event;
  return 0;
}

int GUI_MTOUCH_GetTouchInput(const GUI_MTOUCH_EVENT *pEvent, GUI_MTOUCH_INPUT *pBuffer, unsigned Index) {
  // Points are given only for the event taken last; any other hInput, or an index past its point
  // count, returns 1.
  if (!pEvent || !pBuffer || pEvent->hInput != _Last.Event.hInput || !_Last.Event.hInput ||
      Index >= _Last.Event.NumPoints) {
    return 1;
  }
  *pBuffer = _Last.aInput[Index];
  return 0;
}

void GUI_MTOUCH_Enable(int OnOff) { _MTEnabled = OnOff; }

U16 GUI__Read16(const U8 **ppData) {
  const U8 *p = *ppData;
  *ppData = p + 2;
  // Reads little-endian: bytes 0x34, 0x12 give 0x1234, and the pointer moves on by two.
  return (U16)(p[0] | (p[1] << 8));
}
