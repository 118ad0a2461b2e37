// Gestures on the target instruction set: pan, double tap, zoom with rotation and the
// automatic zoom clamp, against values worked out by hand (see gesture_test.cpp).
#include "gesture_script.h"
#include "plaintest.h"

// Compares logged message i field by field with the expected values.
static void CheckMsg(int i, U32 Flags, int px, int py, int cx, int cy, I32 Angle, I32 Factor) {
  const GS_MSG *m = &GS_Log.aMsg[i];
  PT_CHECK_EQ(m->Flags, Flags);
  PT_CHECK_EQ(m->px, px);
  PT_CHECK_EQ(m->py, py);
  PT_CHECK_EQ(m->cx, cx);
  PT_CHECK_EQ(m->cy, cy);
  PT_CHECK_EQ(m->Angle, Angle);
  PT_CHECK_EQ(m->Factor, Factor);
}

// Every run must drop no message, release each press, end each zoom it began and leave the GUI
// lock balanced.
static void Invariants(void) {
  PT_CHECK_EQ(SIM_WMDroppedMessages(), 0);
  PT_CHECK_EQ(GS_Log.NumPress, GS_Log.NumRelease);
  PT_CHECK_EQ(GS_Log.NumZoomBegin, GS_Log.NumZoomEnd);
  PT_CHECK_EQ(SIM_LockDepth(), 0);
}

// Moves of 9 and 3 pixels along x: 9 passes the 8-pixel threshold while dy 1 stays below 2, giving
// two pan messages and an end message 0x06.
static void Pan(void) {
  GS_Start(200, 200);
  GS_Window(20, 20, 100, 100, 0, WM_CF_GESTURE);
  GS_Touch1(50, 50, 1, GS_DOWN);
  GS_Touch1(59, 51, 1, GS_MOVE);
  GS_Touch1(62, 51, 1, GS_MOVE);
  GS_Touch1(62, 51, 1, GS_UP);
  PT_CHECK_EQ(GS_Log.NumMsg, 3);
  CheckMsg(0, 0x04, 9, 0, 0, 0, 0, 0);
  CheckMsg(1, 0x04, 3, 0, 0, 0, 0, 0);
  CheckMsg(2, 0x06, 0, 0, 0, 0, 0, 0);
  Invariants();
}

// Lift 50 after the first down, second down 250 later and 19 pixels off: both under the limits, so
// one message 0x21.
static void DoubleTap(void) {
  GS_Start(200, 200);
  GS_Window(20, 20, 100, 100, 0, WM_CF_GESTURE);
  GS_Touch1(50, 50, 1, GS_DOWN);
  SIM_AdvanceTime(50);
  GS_Touch1(50, 50, 1, GS_UP);
  SIM_AdvanceTime(250);
  GS_Touch1(69, 50, 2, GS_DOWN);
  GS_Touch1(69, 50, 2, GS_UP);
  PT_CHECK_EQ(GS_Log.NumMsg, 1);
  CheckMsg(0, 0x21, 0, 0, 0, 0, 0, 0);
  Invariants();
}

// Distance grows from 40 to 72 and the angle turns by atan(40/60), 34499 units: rotate, zoom begin
// at 65536, then 72 * 65536 / 40 = 117964.
static void ZoomRotate(void) {
  GS_Start(200, 200);
  GS_Window(20, 20, 100, 100, 0, WM_CF_GESTURE);
  GS_Touch1(40, 60, 1, GS_DOWN);
  GS_Touch2(40, 60, 1, GS_MOVE, 80, 60, 2, GS_DOWN);
  GS_Touch2(30, 70, 1, GS_MOVE, 90, 30, 2, GS_MOVE);
  GS_Touch2(30, 70, 1, GS_UP, 90, 30, 2, GS_UP);
  PT_CHECK_EQ(GS_Log.NumMsg, 4);
  CheckMsg(0, 0x10, 0, -10, 60, 50, 34499, 0);
  CheckMsg(1, 0x09, 0, -10, 60, 50, 0, 65536);
  CheckMsg(2, 0x08, 0, -10, 60, 50, 0, 117964);
  CheckMsg(3, 0x1A, 0, 0, 0, 0, 0, 0);
  Invariants();
}

static WM_ZOOM_INFO _Zoom;
static void _AnswerZoom(WM_MESSAGE *pMsg, WM_GESTURE_INFO *p) {
  (void)pMsg;
  // Hands over the zeroed record at the begin message, so sizes and position are filled in from
  // the windows.
  if (p->Flags & WM_GF_BEGIN) p->pZoomInfo = &_Zoom;
}

// The parent spans 10..189 and the zoom window starts at 50 with size 60; spreading the fingers to
// 60 then 80 pixels apart scales it to 90 then 120, and the clamp pins it to 10 and 70.
static void AutoZoom(void) {
  GS_Start(200, 200);
  WM_HWIN hParent = GS_Window(10, 10, 180, 180, 0, 0);
  WM_HWIN hZ = GS_Window(40, 40, 60, 60, hParent, WM_CF_GESTURE | WM_CF_ZOOM);
  memset(&_Zoom, 0, sizeof(_Zoom));
  GS_pfAnswer = _AnswerZoom;
  GS_Touch1(60, 80, 1, GS_DOWN);
  GS_Touch2(60, 80, 1, GS_MOVE, 100, 80, 2, GS_DOWN);
  GS_Touch2(50, 80, 1, GS_MOVE, 110, 80, 2, GS_MOVE);
  PT_CHECK_EQ(WM_GetWindowOrgX(hZ), 35);
  PT_CHECK_EQ(WM_GetWindowSizeX(hZ), 90);
  GS_Touch2(40, 80, 1, GS_MOVE, 120, 80, 2, GS_MOVE);
  GS_Touch2(20, 80, 1, GS_MOVE, 100, 80, 2, GS_MOVE);
  PT_CHECK_EQ(WM_GetWindowOrgX(hZ), 10);
  GS_Touch2(120, 80, 1, GS_MOVE, 200, 80, 2, GS_MOVE);
  PT_CHECK_EQ(WM_GetWindowOrgX(hZ), 70);  // flush with the parent's right edge
  PT_CHECK_EQ(WM_GetWindowSizeX(hZ), 120);
  GS_Touch2(120, 80, 1, GS_UP, 200, 80, 2, GS_UP);
  Invariants();
}

int main(void) {
  Pan();
  DoubleTap();
  ZoomRotate();
  AutoZoom();
  SIM_Reset();
  // After a reset no allocation may be left.
  PT_CHECK_EQ(SIM_AllocLive(), 0);
  return PT_RESULT();
}
