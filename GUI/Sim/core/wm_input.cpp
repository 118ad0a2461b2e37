/*
 * Input routing of the window manager: key queue and focus, pointer states to windows
 * (implicit and explicit capture, leave notification), motion tracking, the gesture hook
 * and the conversion of multi-touch events to pointer states.
 */
#include "wm_internal.h"

// Routes queued keys to the focused window and queued pointer states to windows; the window
// manager's pass calls WM__ExecKeys and WM__ExecPointer. Keys wait in a ring of kKeyQueue entries
// and reach the focused window only if it is enabled. A pointer state goes to a live capture
// window, otherwise to the enabled window under it. A press with no live capture captures its
// target until release and, with motion on, starts a drag that later pressed states move. All
// routing state is static: WM__ResetInput clears it all and WM__ForgetWindowInput clears it for
// one window.
int (*WM__pExecGestures)(void);

namespace {
constexpr int kKeyQueue = 16;
}

static WM_KEY_INFO _aKey[kKeyQueue];
static int _KeyRead, _KeyCount;
static WM_HWIN _hFocus;

static WM_HWIN _hCapture;
static int _CaptureAutoRelease;
static WM_HWIN _hOver; /* window the pointer is over (or captured by) */
static int _OverLeft;  /* 576 already sent to _hOver */
static int _Pressed;   /* pressed state of the last routed pointer state */

static int _MotionOn;
static WM_HWIN _hMotion;
static int _MotionByWindow;
static I32 _MotionX, _MotionY;

static int _ManagePID = 1;

void WM__ResetInput(void) {
  _KeyRead = _KeyCount = 0;
  _hFocus = 0;
  _hCapture = 0;
  _CaptureAutoRelease = 0;
  _hOver = 0;
  _OverLeft = 0;
  _Pressed = 0;
  _MotionOn = 0;
  _hMotion = 0;
  _MotionByWindow = 0;
  _MotionX = _MotionY = 0;
  _ManagePID = 1;
  WM__pExecGestures = NULL;
}

// Clearing each stored handle keeps later routing from sending to a deleted window's handle.
void WM__ForgetWindowInput(WM_HWIN h) {
  if (_hFocus == h) _hFocus = 0;
  if (_hCapture == h) _hCapture = 0;
  if (_hOver == h) _hOver = 0;
  if (_hMotion == h) _hMotion = 0;
}

/*---- Focus and keys ----*/

static int _SendFocus(WM_HWIN h, int Gets) {
  WM_MESSAGE Msg = {};
  Msg.MsgId = WM_SET_FOCUS;
  Msg.Data.v = Gets;
  WM_SendMessage(h, &Msg);
  // The handler may rewrite Data.v, which is returned as its answer.
  return Msg.Data.v;
}

int WM_SetFocus(WM_HWIN hWin) {
  WM__ENTER();
  // An invalid handle returns 1 and leaves the focus unchanged.
  if (!WM_IsWindow(hWin)) return 1;
  if (hWin == _hFocus) return 0;
  WM_HWIN hOld = _hFocus;
  _hFocus = hWin;
  if (hOld) _SendFocus(hOld, 0);
  // Focus is switched before either message, so both handlers already see the new window. The
  // result is 0 only when the gaining window sets Data.v to 0; if it leaves Data.v at 1, the
  // result is 1.
  return _SendFocus(hWin, 1) == 0 ? 0 : 1;
}

WM_HWIN WM_GetFocusedWindow(void) { return WM_IsWindow(_hFocus) ? _hFocus : 0; }

void GUI_SendKeyMsg(int Key, int PressedCnt) {
  WM__ENTER();
  WM_KEY_INFO Info = {Key, PressedCnt};
  WM_MESSAGE Msg = {};
  Msg.MsgId = WM_KEY;
  Msg.Data.p = &Info;
  WM_HWIN h = WM_GetFocusedWindow();
  if (h && WM__IsEnabled(h)) WM_SendMessage(h, &Msg);
}

void GUI_StoreKeyMsg(int Key, int PressedCnt) {
  // When full, the oldest entry is overwritten: with 16 queued and _KeyRead 3, reading moves to 4
  // and the new key lands in slot (4+15)%16 = 3.
  if (_KeyCount == kKeyQueue) {  // drop the oldest
    _KeyRead = (_KeyRead + 1) % kKeyQueue;
    _KeyCount--;
  }
  WM_KEY_INFO *p = &_aKey[(_KeyRead + _KeyCount) % kKeyQueue];
  p->Key = Key;
  p->PressedCnt = PressedCnt;
  _KeyCount++;
}

int WM__ExecKeys(void) {
  int Done = 0;
  while (_KeyCount) {
    // Each entry is copied and dequeued before it is sent, so keys stored by a handler are
    // delivered in this same loop.
    WM_KEY_INFO Info = _aKey[_KeyRead];
    _KeyRead = (_KeyRead + 1) % kKeyQueue;
    _KeyCount--;
    GUI_SendKeyMsg(Info.Key, Info.PressedCnt);
    Done = 1;
  }
  return Done;
}

/*---- Capture ----*/

WM_HWIN WM_SetCapture(WM_HWIN hWin, int AutoRelease) {
  WM__ENTER();
  WM_HWIN hOld = _hCapture;
  // An invalid handle leaves the capture unchanged but still returns the previous one.
  if (WM_IsWindow(hWin)) {
    _hCapture = hWin;
    _CaptureAutoRelease = AutoRelease;
  }
  return hOld;
}

void WM_ReleaseCapture(void) {
  WM__ENTER();
  _hCapture = 0;
}

int WM_HasCaptured(WM_HWIN hWin) { return hWin && hWin == _hCapture && WM_IsWindow(hWin); }

/*---- Motion ----*/

int WM_MOTION_Enable(int OnOff) {
  int Old = _MotionOn;
  _MotionOn = OnOff != 0;
  if (!_MotionOn) _hMotion = 0;
  return Old;
}

static WM_HWIN _FindMotionWindow(WM_HWIN h) {
  for (; h; h = WM_GetParent(h)) {
    // Walks from h up through its ancestors, so a drag on a child moves the nearest ancestor that
    // allows motion.
    if (WM_GetStatus(h) & (WM_CF_MOTION_X | WM_CF_MOTION_Y)) return h;
  }
  return 0;
}

static void _SendMotion(WM_HWIN h, WM_MOTION_INFO *pInfo) {
  WM_MESSAGE Msg = {};
  Msg.MsgId = WM_MOTION;
  Msg.Data.p = pInfo;
  WM_SendMessage(h, &Msg);
}

static void _MotionPress(WM_HWIN hTarget, const GUI_PID_STATE *s) {
  _hMotion = _FindMotionWindow(hTarget);
  if (!_hMotion) return;
  WM_MOTION_INFO Info = {};
  Info.Cmd = WM_MOTION_INIT;
  Info.xPos = s->x;
  Info.yPos = s->y;
  _SendMotion(_hMotion, &Info);
  // The window may set this flag in its WM_MOTION_INIT reply; later moves are then sent to it as
  // messages instead of moving the window.
  _MotionByWindow = (Info.Flags & WM_MOTION_MANAGE_BY_WINDOW) != 0;
  _MotionX = s->x;
  _MotionY = s->y;
}

static void _MotionMove(const GUI_PID_STATE *s) {
  U32 Status = WM_GetStatus(_hMotion);
  // A zero status ends tracking.
  if (!Status) {
    _hMotion = 0;
    return;
  }
  WM_MOTION_INFO Info = {};
  Info.Cmd = WM_MOTION_MOVE;
  // Only enabled axes get a delta: with X only, moving from (10,5) to (14,9) gives dx 4, dy 0.
  Info.dx = (Status & WM_CF_MOTION_X) ? (int)(s->x - _MotionX) : 0;
  Info.dy = (Status & WM_CF_MOTION_Y) ? (int)(s->y - _MotionY) : 0;
  Info.xPos = s->x;
  Info.yPos = s->y;
  Info.IsDragging = 1;
  _MotionX = s->x;
  _MotionY = s->y;
  if (!Info.dx && !Info.dy) return;
  if (_MotionByWindow) {
    _SendMotion(_hMotion, &Info);
  } else {
    WM_MoveWindow(_hMotion, Info.dx, Info.dy);
  }
}

/*---- Pointer ----*/

static void _SendPID(WM_HWIN h, int MsgId, const GUI_PID_STATE *s) {
  // Converts to window coordinates: screen (100,40) in a window with origin (80,30) arrives as
  // (20,10).
  GUI_PID_STATE Local = *s;
  Local.x -= WM_GetWindowOrgX(h);
  Local.y -= WM_GetWindowOrgY(h);
  WM_MESSAGE Msg = {};
  Msg.MsgId = MsgId;
  Msg.Data.p = &Local;
  WM_SendMessage(h, &Msg);
}

static int _Inside(WM_HWIN h, int x, int y) {
  GUI_RECT r;
  return WM__GetVisibleRect(h, &r) && x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
}

static WM_HWIN _Target(const GUI_PID_STATE *s) {
  if (WM_IsWindow(_hCapture)) return _hCapture;
  WM_HWIN h = WM_Screen2hWin(s->x, s->y);
  return WM__IsEnabled(h) ? h : 0;
}

static void _RoutePID(const GUI_PID_STATE *s) {
  WM_HWIN hTarget = _Target(s);
  /* Leave: the pointer is no longer over the window it was over. */
  if (_hOver && !_OverLeft && WM_IsWindow(_hOver) &&
      (hTarget != _hOver || !_Inside(_hOver, s->x, s->y))) {
    _OverLeft = 1;
    _SendPID(_hOver, WM_PID_STATE_CHANGED, s);
  }
  if (hTarget != _hOver) {
    _hOver = hTarget;
    _OverLeft = 0;
  }
  int Pressed = s->Pressed != 0;
  // Only press and release changes send WM_TOUCH; states with an unchanged pressed flag only feed
  // motion tracking.
  if (Pressed != _Pressed) {
    _Pressed = Pressed;
    if (Pressed && hTarget && !WM_IsWindow(_hCapture)) {
      _hCapture = hTarget;  // implicit capture until the release
      _CaptureAutoRelease = 1;
    }
    if (hTarget) _SendPID(hTarget, WM_TOUCH, s);
    if (Pressed && _MotionOn) _MotionPress(hTarget, s);
    if (!Pressed) {
      _hMotion = 0;
      // Release drops the capture only when it is set to release automatically.
      if (_CaptureAutoRelease) _hCapture = 0;
    }
  } else if (Pressed && _hMotion) {
    _MotionMove(s);
  }
}

static int _DrainPID(void) {
  GUI_PID_STATE s;
  int Done = 0;
  while (SIM__PIDDequeue(&s)) {
    _RoutePID(&s);
    Done = 1;
  }
  return Done;
}

/* Without a gesture module the first point of each multi-touch event is the pointer. */
static void _MTouchToPID(void) {
  GUI_MTOUCH_EVENT Event;
  while (GUI_MTOUCH_GetEvent(&Event) == 0) {
    GUI_MTOUCH_INPUT In;
    // Only point 0 is used; an event with no points or a failed read is skipped.
    if (Event.NumPoints && GUI_MTOUCH_GetTouchInput(&Event, &In, 0) == 0) {
      GUI_PID_STATE s = {};
      s.x = In.x;
      s.y = In.y;
      s.Pressed = (In.Flags & GUI_MTOUCH_FLAG_UP) ? 0 : 1;
      s.Layer = (U8)Event.LayerIndex;
      GUI_PID_StoreState(&s);
    }
  }
}

void GUI_MTOUCH__ManagePID(int OnOff) { _ManagePID = OnOff != 0; }

int WM__ExecPointer(void) {
  int Done = _DrainPID();
  if (WM__pExecGestures) {
    // The gesture hook replaces the conversion, and the second drain routes states stored during
    // this same call.
    Done |= WM__pExecGestures() ? 1 : 0;
  } else if (_ManagePID && SIM__MTEnabled()) {
    _MTouchToPID();
  }
  Done |= _DrainPID();
  return Done;
}
