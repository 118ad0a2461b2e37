/*
 * Touch gestures from the multi-touch queue: classification of one- and two-finger
 * movement, gesture messages, pointer input for touches that are no gesture, and the
 * automatic zoom of windows that ask for it.
 */
#include "WM_Gesture.h"

#include "GUI_Private.h"

namespace {
// Coordinates kept at full I32 width: the down position of each finger and the two most recent tap
// positions.
struct Pos {
  I32 x, y;
};
// Default rotate threshold in GUI__ATan2 units (1/1024 degree), so 32 degrees; a zoom may add
// rotation at half of it.
constexpr I32 kDefaultAngle = 32768;
// Default pan and zoom threshold in pixels; pan with both axes together and zoom already trigger
// at a quarter of it, 2 pixels.
constexpr I32 kDefaultDist = 8;
// Longest gap in GUI_GetTime units between the last single-finger lift and the next down that
// still makes a double tap; the gap is strictly below it.
constexpr int kPeriodDTap = 300;
constexpr int kTapDist = 20;
// Factor 1.0 in 16.16 fixed point.
constexpr I32 kFactorOne = 65536;
constexpr I32 kHalfTurn = 180 * GUI_ATAN2_UNITS_PER_DEGREE;
// These share their values with WM_GF_END and WM_GF_PAN, so _StateGesture never goes out as flags
// unmasked: _SendEnd turns them into WM_GF_PAN and _Report masks the double-tap flags.
constexpr U32 kPanX = 0x02, kPanY = 0x04; /* internal pan kinds in _StateGesture */
constexpr U32 kMotion = WM_CF_MOTION_X | WM_CF_MOTION_Y;
}  // namespace

static I32 _ThresholdAngle = kDefaultAngle;
static I32 _ThresholdDist = kDefaultDist;

// 0 while no gesture runs; otherwise the WM_GF_* bits or pan kinds of the running gesture, with
// WM_GF_BEGIN until the zoom begin message has gone out.
static U32 _StateGesture;
// Registered as a critical handle in _ProcessEvent; _Send and _ProcessEvent rely on hWin reading 0
// once the window has been deleted.
static WM_CRITICAL_HANDLE _chWin;
// Status bits of the gesture window, read when it was captured; motion and zoom decisions use this
// copy.
static U32 _StateWindow;
// Id of the first finger down; _ProcessEvent swaps it into slot 0 and _CountDownsUps hands it to
// the other finger when it lifts first.
static U32 _PrimaryId;
static int _HasPrimary;
static GUI_MTOUCH_INPUT _aInput[2];
// Down position per slot, the reference for pan classification and for the fixed axis of
// motion-window pans.
static Pos _aPrimaryInput[2];
// Position at the last report, so each message carries the movement since the previous one.
static GUI_POINT _aCurrentInput[2];
// Angle and distance at the latest two-finger down, and the angle at the last rotate message.
static I32 _PrimaryAngle, _PrimaryDist, _CurrentAngle;
static GUI_POINT _PrimaryCenter, _CurrentCenter;
static I32 _NewAngle, _NewDist; /* measured in the event being processed */
static GUI_POINT _NewCenter;
// Factor at the zoom begin message, 65536 unless the window changed it in its answer; it scales
// every later factor.
static I32 _PrimaryFactor = kFactorOne;
// Owned by the gesture window; dropped as soon as that window is gone.
static WM_ZOOM_INFO *_pZoomInfo;
static GUI_TIMER_TIME _TimeLastSingleUp;
static int _HasLastUp;
// Slot 1 holds the latest single-finger down, slot 0 the one before.
static Pos _aTap[2];
static int _aTapValid[2];
// Set when more than two points arrive; events are then ignored until a single-point event lifts.
static int _IllegalEvent;
static int _Initialized;
static int _ExitRegistered;
// Separate pointer states for plain windows and motion windows, so each press is released through
// the record that made it.
static GUI_PID_STATE _PID, _PIDMotion;
static GUI_REGISTER_EXIT _Exit;

/*---- State ----*/

static void _ClearGesture(void) {
  _StateGesture = 0;
  _pZoomInfo = NULL;
}

// Restores every default so that enabling again after GUI_Exit starts as on first use.
static void _OnExit(void) {
  WM__RemoveCriticalHandle(&_chWin);
  // Unhooks only when the window manager still calls this module.
  if (WM__pExecGestures == WM_GESTURE_Exec) WM__pExecGestures = NULL;
  _ThresholdAngle = kDefaultAngle;
  _ThresholdDist = kDefaultDist;
  _ClearGesture();
  _chWin.hWin = 0;
  _StateWindow = 0;
  _HasPrimary = 0;
  _PrimaryFactor = kFactorOne;
  _HasLastUp = 0;
  _aTapValid[0] = _aTapValid[1] = 0;
  _IllegalEvent = 0;
  _PID.Pressed = _PIDMotion.Pressed = 0;
  _Initialized = 0;
  _ExitRegistered = 0; /* GUI_Exit unlinked the record: the next enable links it again */
}

static I32 _Abs(I32 v) { return v < 0 ? -v : v; }

/* Into (-180, 180] degrees. */
static I32 _NormAngle(I32 a) {
  while (a > kHalfTurn) a -= 2 * kHalfTurn;
  while (a <= -kHalfTurn) a += 2 * kHalfTurn;
  // The loops bring any difference of two measured angles into range, e.g. 190 degrees becomes
  // -170 and -180 becomes 180.
  return a;
}

// Coordinates are truncated to the 16 bits of GUI_POINT.
static GUI_POINT _Point(I32 x, I32 y) {
  GUI_POINT p = {(I16)x, (I16)y};
  return p;
}

/*---- Output ----*/

static void _StorePID(GUI_PID_STATE *p, I32 x, I32 y, int Pressed) {
  // The module's own record keeps Pressed, which tells _ReleasePointers and _Report whether a
  // press is still held.
  p->x = x;
  p->y = y;
  p->Pressed = (U8)Pressed;
  p->Layer = 0;
  GUI_PID_StoreState(p);
}

/* Lets go of whatever the module pressed. */
static void _ReleasePointers(void) {
  // A release is stored at (-1, -1).
  if (_PID.Pressed) _StorePID(&_PID, -1, -1, 0);
  if (_PIDMotion.Pressed) _StorePID(&_PIDMotion, -1, -1, 0);
}

/* Sends the record to the captured window. Returns 0 (and drops the gesture) when the
   window is gone afterwards or was never there. */
static int _Send(WM_GESTURE_INFO *pInfo) {
  // Without a window the gesture is dropped at once, so no further messages are built for it.
  if (!_chWin.hWin) {
    _ClearGesture();
    return 0;
  }
  WM_MESSAGE Msg = {};
  Msg.MsgId = WM_GESTURE;
  Msg.Data.p = pInfo;
  WM_SendMessage(_chWin.hWin, &Msg);
  if (!_chWin.hWin) { /* deleted from inside its handler: its zoom record is gone too */
    _ClearGesture();
    return 0;
  }
  return 1;
}

// Builds the single end message: zoom and rotate together give both flags, pan kinds become
// WM_GF_PAN; e.g. a zoom with rotation ends with 0x1A (ROTATE | ZOOM | END).
static void _SendEnd(void) {
  U32 State = _StateGesture;
  if (!State) return;
  WM_GESTURE_INFO Info = {};
  if ((State & (WM_GF_ZOOM | WM_GF_ROTATE)) == (WM_GF_ZOOM | WM_GF_ROTATE))
    Info.Flags = WM_GF_ZOOM | WM_GF_ROTATE;
  else if (State & WM_GF_ZOOM)
    Info.Flags = WM_GF_ZOOM;
  else if (State & WM_GF_ROTATE)
    Info.Flags = WM_GF_ROTATE;
  else if (State & (kPanX | kPanY))
    Info.Flags = WM_GF_PAN;
  Info.Flags |= WM_GF_END;
  _Send(&Info);
  // Cleared even when the send failed, so the next event starts without a gesture.
  _ClearGesture();
}

/*---- Measuring ----*/

static int _IsMotionWindow(void) { return (_StateWindow & kMotion) != 0; }

/* From the window under (x, y) up to the first window that takes gestures. */
static void _CaptureWindow(I32 x, I32 y) {
  // Climbs from the window under the finger to the first ancestor with WM_CF_GESTURE; 0 when there
  // is none.
  WM_HWIN h = WM_Screen2hWin(x, y);
  while (h && !(WM_GetStatus(h) & WM_CF_GESTURE)) h = WM_GetParent(h);
  // Zoom windows get both motion flags, so they take two-finger moves as zoom only and one-finger
  // moves as pointer motion.
  if (h && (WM_GetStatus(h) & WM_CF_ZOOM) && (WM_GetStatus(h) & kMotion) != kMotion) {
    WM_SetStatusBits(h, kMotion, 1);
  }
  _chWin.hWin = h;
  _StateWindow = WM_GetStatus(h);
}

/* Angle, distance and centre of the two points into _NewAngle/_NewDist/_NewCenter. */
static void _Measure(void) {
  I32 x0 = _aInput[0].x, y0 = _aInput[0].y, x1 = _aInput[1].x, y1 = _aInput[1].y;
  I32 Dist;
  /* Six fraction bits (a multiplication: the differences may be negative). */
  _NewAngle = GUI__ATan2((x1 - x0) * 64, (y0 - y1) * 64, &Dist);
  // Shifts the six fraction bits back off, leaving whole pixels, e.g. points (30, 70) and (90, 30)
  // give a distance of 72 and centre (60, 50).
  _NewDist = Dist >> 6;
  _NewCenter = _Point((x0 + x1) / 2, (y0 + y1) / 2);
}

static void _SetCurrentPositions(int NumPoints) {
  for (int i = 0; i < NumPoints; i++) _aCurrentInput[i] = _Point(_aInput[i].x, _aInput[i].y);
}

/*---- Downs and ups ----*/

static void _CopyPoint(int iDest, int iSrc) {
  // Moves every record of the staying finger into the slot of the finger that lifted.
  _aInput[iDest] = _aInput[iSrc];
  _aPrimaryInput[iDest] = _aPrimaryInput[iSrc];
  _aCurrentInput[iDest] = _aCurrentInput[iSrc];
}

/* Down and up bookkeeping of every point; returns the counts. */
static void _CountDownsUps(int NumPoints, int *pDowns, int *pUps) {
  *pDowns = *pUps = 0;
  for (int i = 0; i < NumPoints; i++) {
    // A point carrying both down and up counts as neither.
    unsigned f = _aInput[i].Flags & (GUI_MTOUCH_FLAG_DOWN | GUI_MTOUCH_FLAG_UP);
    if (f == GUI_MTOUCH_FLAG_DOWN) {
      Pos p = {_aInput[i].x, _aInput[i].y};
      _aPrimaryInput[i] = p;
      _aCurrentInput[i] = _Point(p.x, p.y);
      // The first finger down becomes primary; a second down leaves it.
      if (!_HasPrimary) {
        _PrimaryId = _aInput[i].Id;
        _HasPrimary = 1;
      }
      (*pDowns)++;
    } else if (f == GUI_MTOUCH_FLAG_UP) {
      (*pUps)++;
      int Other = 1 - i;
      // With one point, or with the other point lifting too, no finger stays down.
      if (NumPoints == 1 || (_aInput[Other].Flags & GUI_MTOUCH_FLAG_UP)) {
        _HasPrimary = 0; /* no finger stays down */
      } else if (_HasPrimary && _aInput[i].Id == _PrimaryId) {
        _CopyPoint(i, Other);
        _PrimaryId = _aInput[i].Id;
      }
    }
  }
}

static void _DetectDoubleTap(void) {
  GUI_TIMER_TIME Now = GUI_GetTime();
  // The latest tap becomes the previous one before the new down is stored.
  _aTap[0] = _aTap[1];
  _aTapValid[0] = _aTapValid[1];
  _aTap[1].x = _aInput[0].x;
  _aTap[1].y = _aInput[0].y;
  _aTapValid[1] = 1;
  // A double tap needs a gesture window, a previous tap and a single-finger lift since.
  if (!_chWin.hWin || !_aTapValid[0] || !_HasLastUp) return;
  // E.g. lift at 1050 and down at 1300: 250 < 300, and positions 19 pixels apart pass the < 20
  // test.
  if (Now - _TimeLastSingleUp < kPeriodDTap && _Abs(_aTap[1].x - _aTap[0].x) < kTapDist &&
      _Abs(_aTap[1].y - _aTap[0].y) < kTapDist) {
    _StateGesture = WM_GF_DTAP | WM_GF_BEGIN;
    // Both taps are forgotten, so a third tap cannot pair with the second.
    _aTapValid[0] = _aTapValid[1] = 0;
  }
}

static void _OnDownUp(int NumPoints, int Downs, int Ups) {
  // Every down or lift first ends the running gesture.
  _SendEnd();
  _CaptureWindow(_aInput[0].x, _aInput[0].y);
  // Plain windows follow the first finger as pointer input; motion windows are pressed only by a
  // single down and released by lifts alone.
  if (!_IsMotionWindow()) {
    _StorePID(&_PID, _aInput[0].x, _aInput[0].y, (_aInput[0].Flags & GUI_MTOUCH_FLAG_UP) ? 0 : 1);
  } else if (Downs == 1 && !Ups) {
    _StorePID(&_PIDMotion, _aInput[0].x, _aInput[0].y, 1);
  } else if (Ups && !Downs && _PIDMotion.Pressed) {
    _StorePID(&_PIDMotion, -1, -1, 0);
  }
  // Tap timing is kept for single-point events only.
  if (NumPoints != 1) return;
  if (Ups && !Downs) {
    _TimeLastSingleUp = GUI_GetTime();
    _HasLastUp = 1;
  } else if (Downs && !Ups) {
    _DetectDoubleTap();
  }
}

/*---- Moves ----*/

static void _ClassifyPan(void) {
  // Movement from the down position; e.g. down (50, 50), move (59, 51): dx 9 exceeds 8, dy 1 does
  // not exceed 2, so the pan is along x only.
  I32 dx = _Abs(_aInput[0].x - _aPrimaryInput[0].x), dy = _Abs(_aInput[0].y - _aPrimaryInput[0].y);
  if (dx > _ThresholdDist / 4 && dy > _ThresholdDist / 4)
    _StateGesture = kPanX | kPanY;
  else if (dx > _ThresholdDist)
    _StateGesture = kPanX;
  else if (dy > _ThresholdDist)
    _StateGesture = kPanY;
}

static void _ClassifyTwo(void) {
  _Measure();
  I32 da = _Abs(_NormAngle(_NewAngle - _PrimaryAngle)), dd = _Abs(_NewDist - _PrimaryDist);
  // A distance change of a quarter of the distance threshold starts a zoom; it rotates too when
  // the angle changed by half the angle threshold, outside motion windows.
  if (dd >= _ThresholdDist / 4) {
    _StateGesture = (da >= _ThresholdAngle / 2 && !_IsMotionWindow())
                        ? (WM_GF_ZOOM | WM_GF_ROTATE | WM_GF_BEGIN)
                        : (WM_GF_ZOOM | WM_GF_BEGIN);
  } else if (_IsMotionWindow()) {
    _StateGesture = WM_GF_ZOOM | WM_GF_BEGIN;
  } else if (da >= _ThresholdAngle) {
    _StateGesture = WM_GF_ROTATE;
  }
}

/* Returns 1 when a gesture goes on to be reported. */
static int _OnMove(int NumPoints) {
  // A running gesture keeps its window and kind; only the two-finger measures are refreshed.
  if (_StateGesture) {
    if (NumPoints == 2) _Measure();
    return 1;
  }
  _CaptureWindow(_aInput[0].x, _aInput[0].y);
  // With no gesture window the move is plain pointer input.
  if (!_chWin.hWin) {
    _StorePID(&_PID, _aInput[0].x, _aInput[0].y, 1);
    return 0;
  }
  if (NumPoints == 1)
    _ClassifyPan();
  else
    _ClassifyTwo();
  if (_StateGesture) return 1;
  // Motion windows get no pointer input from moves until a gesture forms.
  if (!_IsMotionWindow()) _StorePID(&_PID, _aInput[0].x, _aInput[0].y, 1);
  return 0;
}

/*---- Reporting ----*/

/* Scales the window about the centre and keeps it covering or inside its parent. */
static void _ClampAxis(I32 *pPos, I32 Size, I32 ParentSize) {
  // A window larger than its parent must cover it, with its left edge at most 0 and its right edge
  // at least ParentSize; a smaller one stays inside.
  if (Size > ParentSize) {
    if (*pPos > 0)
      *pPos = 0;
    else if (*pPos + Size < ParentSize)
      *pPos = ParentSize - Size;
  } else {
    if (*pPos < 0)
      *pPos = 0;
    else if (*pPos + Size > ParentSize)
      *pPos = ParentSize - Size;
  }
}

static void _AutoZoom(I32 Factor, GUI_POINT Point, GUI_POINT Center) {
  WM_ZOOM_INFO *z = _pZoomInfo;
  // Without a record, or with a start factor of 0, the window stays as it is.
  if (!z || !z->Factor0) return;
  long long F = Factor, F0 = z->Factor0;
  // The unscaled position follows the movement of the centre.
  z->xPos += Point.x;
  z->yPos += Point.y;
  // Scales the position about the centre: with xPos 50, F0 65536, F 98304 and centre 80, x is 75 -
  // 40 = 35.
  I32 x = (I32)((z->xPos * F) / F0 + ((F0 - F) * Center.x) / F0);
  I32 y = (I32)((z->yPos * F) / F0 + ((F0 - F) * Center.y) / F0);
  // Sizes are given at factor 65536, hence the shift rather than F0: 60 at factor 98304 becomes
  // 90.
  I32 xSize = (I32)((z->xSize * F) >> 16), ySize = (I32)((z->ySize * F) >> 16);
  /* Clamp in the parent's coordinates, where the parent spans 0 to its size. */
  WM_HWIN hParent = WM_GetParent(_chWin.hWin);
  I32 px = WM_GetWindowOrgX(hParent), py = WM_GetWindowOrgY(hParent);
  x -= px;
  y -= py;
  _ClampAxis(&x, xSize, z->xSizeParent);
  _ClampAxis(&y, ySize, z->ySizeParent);
  WM_SetWindowPos(_chWin.hWin, x + px, y + py, xSize, ySize);
}

static I32 _Factor(void) {
  // Two fingers at one spot give a start distance of 0; factor 0 avoids dividing by it.
  if (!_PrimaryDist) return 0;
  return (I32)((long long)_NewDist * _PrimaryFactor / _PrimaryDist);
}

static void _FillZoomInfo(WM_ZOOM_INFO *z) {
  WM_HWIN h = _chWin.hWin, hParent = WM_GetParent(h);
  z->Factor0 = _PrimaryFactor;
  z->Center0 = _PrimaryCenter;
  // Sizes already given by the window are kept; the position is always read from the window.
  if (!z->xSize) z->xSize = WM_GetWindowSizeX(h);
  if (!z->ySize) z->ySize = WM_GetWindowSizeY(h);
  if (!z->xSizeParent) z->xSizeParent = WM_GetWindowSizeX(hParent);
  if (!z->ySizeParent) z->ySizeParent = WM_GetWindowSizeY(hParent);
  z->xPos = WM_GetWindowOrgX(h);
  z->yPos = WM_GetWindowOrgY(h);
}

static int _ReportZoom(GUI_POINT PrevCenter) {
  WM_GESTURE_INFO Info = {};
  Info.Point = _Point(_NewCenter.x - PrevCenter.x, _NewCenter.y - PrevCenter.y);
  Info.Center = _NewCenter;
  // The first report sends a begin message at factor 65536, whose answer may change the start
  // factor and supply the zoom record; the ordinary zoom message follows in the same event.
  if (_StateGesture & WM_GF_BEGIN) {
    _StateGesture &= ~WM_GF_BEGIN;
    Info.Flags = WM_GF_ZOOM | WM_GF_BEGIN;
    Info.Factor = kFactorOne;
    if (!_Send(&Info)) return 0;
    _PrimaryFactor = Info.Factor;
    _pZoomInfo = Info.pZoomInfo;
    if (_pZoomInfo) _FillZoomInfo(_pZoomInfo);
  }
  I32 F = _Factor();
  if (_pZoomInfo) {
    // A limit applies only when above 0.
    if (_pZoomInfo->FactorMin > 0 && F < _pZoomInfo->FactorMin) F = _pZoomInfo->FactorMin;
    if (_pZoomInfo->FactorMax > 0 && F > _pZoomInfo->FactorMax) F = _pZoomInfo->FactorMax;
  }
  Info.Flags = WM_GF_ZOOM;
  Info.Factor = F;
  Info.pZoomInfo = _pZoomInfo;
  if (!_Send(&Info)) return 0;
  // Automatic zoom uses the status read at capture, so the window must have had WM_CF_ZOOM then.
  if (_StateWindow & WM_CF_ZOOM) _AutoZoom(F, Info.Point, Info.Center);
  return 1;
}

static void _ReportPan(void) {
  U32 Kind = _StateGesture & (kPanX | kPanY);
  I32 x = _aInput[0].x, y = _aInput[0].y;
  // Motion windows get pointer motion, holding the axis that does not pan at its down position.
  if (_IsMotionWindow()) {
    _StorePID(&_PIDMotion, (Kind & kPanX) ? x : _aPrimaryInput[0].x,
              (Kind & kPanY) ? y : _aPrimaryInput[0].y, 1);
    return;
  }
  WM_GESTURE_INFO Info = {};
  Info.Flags = WM_GF_PAN;
  Info.Point = _Point((Kind & kPanX) ? x - _aCurrentInput[0].x : 0,
                      (Kind & kPanY) ? y - _aCurrentInput[0].y : 0);
  // The reference moves only when the window still exists.
  if (_Send(&Info)) _aCurrentInput[0] = _Point(x, y);
}

static void _Report(int NumPoints) {
  // A gesture takes over from plain pointer input, so that press is released first.
  if (_PID.Pressed) _StorePID(&_PID, -1, -1, 0);
  if (_StateGesture & WM_GF_DTAP) {
    WM_GESTURE_INFO Info = {};
    Info.Flags = _StateGesture & (WM_GF_DTAP | WM_GF_BEGIN);
    Info.Point = _Point(0, _aInput[0].y - _aCurrentInput[0].y);
    _Send(&Info);
    _aCurrentInput[0] = _Point(_aInput[0].x, _aInput[0].y);
    // A double tap is one message with no end message.
    _ClearGesture();
    return;
  }
  if (_StateGesture & (WM_GF_ROTATE | WM_GF_ZOOM)) {
    GUI_POINT PrevCenter = _CurrentCenter; /* zoom reads it after rotate */
    if (_StateGesture & WM_GF_ROTATE) {
      WM_GESTURE_INFO Info = {};
      Info.Flags = WM_GF_ROTATE;
      Info.Angle = _NormAngle(_NewAngle - _CurrentAngle);
      Info.Point = _Point(_NewCenter.x - PrevCenter.x, _NewCenter.y - PrevCenter.y);
      Info.Center = _NewCenter;
      // When the window went away inside its handler no zoom message follows and the references
      // stay as they were.
      if (!_Send(&Info)) return;
      _CurrentAngle = _NewAngle;
    }
    if ((_StateGesture & WM_GF_ZOOM) && !_ReportZoom(PrevCenter)) return;
    // References move only after all messages of this event went out.
    _CurrentCenter = _NewCenter;
    _SetCurrentPositions(NumPoints);
    return;
  }
  if (_StateGesture & (kPanX | kPanY)) _ReportPan();
}

/*---- One event ----*/

static int _ReadPoints(const GUI_MTOUCH_EVENT *pEvent, int NumPoints) {
  for (int i = 0; i < NumPoints; i++) {
    // A point that cannot be read drops the whole event.
    if (GUI_MTOUCH_GetTouchInput(pEvent, &_aInput[i], (unsigned)i)) return 0;
  }
  return 1;
}

static int _ProcessEvent(void) {
  // The critical handle is added once, and again after _OnExit cleared the flag.
  if (!_Initialized) {
    WM__AddCriticalHandle(&_chWin);
    _Initialized = 1;
  }
  if (_StateGesture && !_chWin.hWin) _ClearGesture(); /* the window was deleted */
  GUI_MTOUCH_EVENT Event;
  if (GUI_MTOUCH_GetEvent(&Event)) return 1;
  int NumPoints = (int)Event.NumPoints;
  if (!NumPoints) return 0;
  // A third finger ends the gesture, releases both pointer states and forgets the window.
  if (NumPoints > 2) {
    _SendEnd();
    _ClearGesture();
    _ReleasePointers();
    _chWin.hWin = 0;
    _IllegalEvent = 1;
    return 0;
  }
  if (!_ReadPoints(&Event, NumPoints)) return 0;
  if (_IllegalEvent) {
    // Only a single point with exactly the up flag ends the ignoring.
    if (NumPoints == 1 && _aInput[0].Flags == GUI_MTOUCH_FLAG_UP) _IllegalEvent = 0;
    return 0;
  }
  // Keeps the primary finger in slot 0, so single-finger logic always reads the primary.
  if (NumPoints == 2 && _HasPrimary && _aInput[1].Id == _PrimaryId) {
    GUI_MTOUCH_INPUT t = _aInput[0];
    _aInput[0] = _aInput[1];
    _aInput[1] = t;
  }
  int Downs, Ups;
  _CountDownsUps(NumPoints, &Downs, &Ups);
  // Any down in a two-point event sets the reference angle, distance and centre for the next zoom
  // or rotate.
  if (Downs && NumPoints == 2) {
    _Measure();
    _PrimaryAngle = _CurrentAngle = _NewAngle;
    _PrimaryDist = _NewDist;
    _PrimaryCenter = _CurrentCenter = _NewCenter;
  }
  if (Downs || Ups)
    _OnDownUp(NumPoints, Downs, Ups);
  else if (!_OnMove(NumPoints))
    return 0;
  if (_StateGesture) _Report(NumPoints);
  return 0;
}

/*---- Public ----*/

int WM_GESTURE_Exec(void) {
  int Any = 0;
  // Drains the whole queue; each event is handled on its own.
  while (!GUI_MTOUCH_IsEmpty()) {
    _ProcessEvent();
    Any = 1;
  }
  return Any;
}

void WM_GESTURE_Enable(int OnOff) {
  // The exit record is linked once per start of the GUI.
  if (!_ExitRegistered) {
    _Exit.pfVoid = _OnExit;
    GUI__RegisterExit(&_Exit);
    _ExitRegistered = 1;
  }
  GUI_MTOUCH_Enable(OnOff);
  WM__pExecGestures = OnOff ? WM_GESTURE_Exec : NULL;
  // While gestures are on this module makes pointer input; when off, the multi-touch core does it.
  GUI_MTOUCH__ManagePID(OnOff ? 0 : 1);
}

int WM_GESTURE_EnableEx(int OnOff, int NumLines) {
  WM_GESTURE_Enable(OnOff);
  if (NumLines <= 0) return 0;
  // The buffer holds NumLines rows of the widest virtual screen.
  GUI__BufferSize = NumLines * LCD_GetVXSizeMax();
  // A nonzero allocation result is reported as 1.
  return GUI__AllocAlphaBuffer(1) ? 1 : 0;
}

I32 WM_GESTURE_SetThresholdAngle(I32 ThresholdAngle) {
  I32 Old = _ThresholdAngle;
  _ThresholdAngle = ThresholdAngle;
  return Old;
}

I32 WM_GESTURE_SetThresholdDist(I32 ThresholdDist) {
  I32 Old = _ThresholdDist;
  _ThresholdDist = ThresholdDist;
  return Old;
}

void WM_EnableGestures(WM_HWIN hWin, int OnOff) {
  if (hWin) WM_SetStatusBits(hWin, WM_CF_GESTURE, OnOff);
}
