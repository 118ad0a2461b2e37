// Gestures from scripted multi-touch sequences on the virtual clock, against tables of
// gesture messages and stored pointer states worked out by hand from the rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gesture_script.h"

namespace {

struct Msg {
  Msg(U32 f, int x = 0, int y = 0, int c0 = 0, int c1 = 0, I32 a = 0, I32 F = 0)
      : Flags(f), px(x), py(y), cx(c0), cy(c1), Angle(a), Factor(F) {}
  U32 Flags;
  int px, py, cx, cy;
  I32 Angle, Factor;
};
struct Pid {
  int x, y, Pressed;
};

class Gesture : public ::testing::Test {
 protected:
  void SetUp() override {
    pDisplay = GS_Start(200, 200);
    hWin = GS_Window(20, 20, 100, 100, 0, WM_CF_GESTURE);
    WM_Exec();
  }
  // Invariants of every script: nothing sent to handle 0, every zoom begin has its end,
  // presses and releases balance, locks are back.
  void TearDown() override {
    EXPECT_EQ(SIM_WMDroppedMessages(), 0);
    EXPECT_EQ(GS_Log.NumZoomBegin, GS_Log.NumZoomEnd);
    EXPECT_EQ(GS_Log.NumPress, GS_Log.NumRelease);
    EXPECT_EQ(SIM_LockDepth(), 0);
    EXPECT_TRUE(SIM_AllocCheckBalanced());
    SIM_Reset();
  }
  // The gesture messages (only the fields given: the rest must be zero).
  void ExpectMsgs(const std::vector<Msg> &Expect, bool CheckAngle = true) {
    ASSERT_EQ(GS_Log.NumMsg, (int)Expect.size());
    for (size_t i = 0; i < Expect.size(); i++) {
      const GS_MSG &m = GS_Log.aMsg[i];
      const Msg &e = Expect[i];
      std::string At = "message " + std::to_string(i);
      EXPECT_EQ(m.Flags, e.Flags) << At;
      EXPECT_EQ(m.px, e.px) << At;
      EXPECT_EQ(m.py, e.py) << At;
      EXPECT_EQ(m.cx, e.cx) << At;
      EXPECT_EQ(m.cy, e.cy) << At;
      if (CheckAngle) {
        EXPECT_EQ(m.Angle, e.Angle) << At;
      }
      EXPECT_EQ(m.Factor, e.Factor) << At;
    }
  }
  // Pointer states stored since index First.
  void ExpectPids(const std::vector<Pid> &Expect, int First = 0) {
    ASSERT_EQ(SIM_PIDGetNumStates() - First, (int)Expect.size());
    for (size_t i = 0; i < Expect.size(); i++) {
      const GUI_PID_STATE *s = SIM_PIDGetState(First + (int)i);
      EXPECT_EQ(s->x, Expect[i].x) << "state " << i;
      EXPECT_EQ(s->y, Expect[i].y) << "state " << i;
      EXPECT_EQ(s->Pressed, Expect[i].Pressed) << "state " << i;
    }
  }
  GUI_DEVICE *pDisplay = nullptr;
  WM_HWIN hWin = 0;
};

// One finger: moves of 9/1, 3/3 and 8/0 pixels with the default threshold of 8.
TEST_F(Gesture, OneFingerPanClassification) {
  struct Case {
    int dx, dy;
    std::vector<Msg> Msgs;
    std::vector<Pid> Pids;
  } aCase[] = {
      {9, 1, {{0x04, 9, 0}, {0x04, 3, 0}, {0x06}}, {{50, 50, 1}, {-1, -1, 0}, {62, 51, 0}}},
      {3, 3, {{0x04, 3, 3}, {0x04, 3, 0}, {0x06}}, {{50, 50, 1}, {-1, -1, 0}, {56, 53, 0}}},
      // 8 does not start a pan; 11 from the down position does.
      {8, 0, {{0x04, 11, 0}, {0x06}}, {{50, 50, 1}, {58, 50, 1}, {-1, -1, 0}, {61, 50, 0}}},
  };
  for (const Case &c : aCase) {
    SCOPED_TRACE(std::to_string(c.dx) + "/" + std::to_string(c.dy));
    TearDown();
    SetUp();
    GS_Touch1(50, 50, 1, GS_DOWN);
    GS_Touch1(50 + c.dx, 50 + c.dy, 1, GS_MOVE);
    GS_Touch1(53 + c.dx, 50 + c.dy, 1, GS_MOVE);
    GS_Touch1(53 + c.dx, 50 + c.dy, 1, GS_UP);
    ExpectMsgs(c.Msgs);
    ExpectPids(c.Pids);
  }
}

// Taps 250 vs 300 ms and 19 vs 20 pixels apart (time from the first release).
TEST_F(Gesture, DoubleTapTimeAndDistance) {
  struct Case {
    int Delay, dx;
    bool DoubleTap;
  } aCase[] = {{250, 19, true}, {299, 0, true}, {300, 19, false}, {250, 20, false}};
  for (const Case &c : aCase) {
    SCOPED_TRACE(std::to_string(c.Delay) + " ms, " + std::to_string(c.dx) + " px");
    TearDown();
    SetUp();
    GS_Touch1(50, 50, 1, GS_DOWN);
    SIM_AdvanceTime(50);
    GS_Touch1(50, 50, 1, GS_UP);
    SIM_AdvanceTime(c.Delay);
    GS_Touch1(50 + c.dx, 50, 2, GS_DOWN);
    GS_Touch1(50 + c.dx, 50, 2, GS_UP);
    int x = 50 + c.dx;
    if (c.DoubleTap) {
      ExpectMsgs({{0x21, 0, 0}});
      ExpectPids({{50, 50, 1}, {50, 50, 0}, {x, 50, 1}, {-1, -1, 0}, {x, 50, 0}});
    } else {
      ExpectMsgs({});
      ExpectPids({{50, 50, 1}, {50, 50, 0}, {x, 50, 1}, {x, 50, 0}});
    }
  }
}

// A tap that does not pair keeps its position for the next one; a double tap uses both.
TEST_F(Gesture, TapPositionsAfterAMismatchAndAfterADoubleTap) {
  const int aX[] = {25, 80, 85, 90, 95};  // A, B far from A, C near B, D near C, E near D
  for (int i = 0; i < 5; i++) {
    GS_Touch1(aX[i], 50, (U32)i, GS_DOWN);
    SIM_AdvanceTime(20);
    GS_Touch1(aX[i], 50, (U32)i, GS_UP);
    SIM_AdvanceTime(100);
  }
  // B-C is a double tap; D may not pair with C (both forgotten); E pairs with D.
  ExpectMsgs({{0x21, 0, 0}, {0x21, 0, 0}});
}

// Mend: a double tap over a window without gestures sends nothing and keeps the press.
TEST_F(Gesture, DoubleTapWithoutAGestureWindowStaysPointerInput) {
  WM_HWIN hPlain = GS_Window(130, 130, 50, 50, 0, 0);
  for (int i = 0; i < 2; i++) {
    GS_Touch1(150, 150, 1, GS_DOWN);
    SIM_AdvanceTime(20);
    GS_Touch1(150, 150, 1, GS_UP);
    SIM_AdvanceTime(20);
  }
  ExpectMsgs({});
  ExpectPids({{150, 150, 1}, {150, 150, 0}, {150, 150, 1}, {150, 150, 0}});
  EXPECT_EQ(GS_Log.NumPress, 2);
  WM_DeleteWindow(hPlain);
}

// Two fingers apart and together again; the window caps the factor at 1.05.
TEST_F(Gesture, ZoomBeginsAtOneAndIsClamped) {
  static WM_ZOOM_INFO Zoom;
  memset(&Zoom, 0, sizeof(Zoom));
  Zoom.FactorMax = 68813;
  GS_pfAnswer = [](WM_MESSAGE *, WM_GESTURE_INFO *p) {
    if (p->Flags & WM_GF_BEGIN) p->pZoomInfo = &Zoom;
  };
  GS_Touch1(40, 60, 1, GS_DOWN);
  GS_Touch2(40, 60, 1, GS_MOVE, 80, 60, 2, GS_DOWN);  // angle 0, distance 40, centre (60, 60)
  GS_Touch2(38, 60, 1, GS_MOVE, 82, 60, 2, GS_MOVE);  // distance 44: 72089 clamped
  GS_Touch2(40, 60, 1, GS_MOVE, 80, 60, 2, GS_MOVE);  // distance 40
  GS_Touch2(40, 60, 1, GS_UP, 80, 60, 2, GS_MOVE);    // the primary lifts: finger 2 goes on
  GS_Touch1(80, 60, 2, GS_UP);
  ExpectMsgs({{0x09, 0, 0, 60, 60, 0, 65536},
              {0x08, 0, 0, 60, 60, 0, 68813},
              {0x08, 0, 0, 60, 60, 0, 65536},
              {0x0A}});
  ExpectPids({{40, 60, 1}, {40, 60, 1}, {-1, -1, 0}, {80, 60, 1}, {80, 60, 0}});
  // The record was filled in from the window and the desktop.
  EXPECT_EQ(Zoom.Factor0, 65536);
  EXPECT_EQ(Zoom.xSize, 100);
  EXPECT_EQ(Zoom.xSizeParent, 200);
  EXPECT_EQ(Zoom.xPos, 20);
  EXPECT_EQ(Zoom.Center0.x, 60);
}

// Rotation by about 35 degrees and back, then across the half turn (mend: the change is
// +2.86 degrees, not -357).
TEST_F(Gesture, RotateAndTheHalfTurn) {
  GS_Touch1(40, 60, 1, GS_DOWN);
  GS_Touch2(40, 60, 1, GS_MOVE, 80, 60, 2, GS_DOWN);
  GS_Touch2(40, 60, 1, GS_MOVE, 73, 37, 2, GS_MOVE);  // (33, 23): 34.87 degrees, length 40
  GS_Touch2(40, 60, 1, GS_MOVE, 80, 60, 2, GS_MOVE);
  GS_Touch2(40, 60, 1, GS_UP, 80, 60, 2, GS_UP);
  ExpectMsgs({{0x10, -4, -12, 56, 48, 35712, 0}, {0x10, 4, 12, 60, 60, -35712, 0}, {0x12}});

  TearDown();
  SetUp();
  WM_GESTURE_SetThresholdAngle(1024);
  GS_Touch1(80, 60, 1, GS_DOWN);
  GS_Touch2(80, 60, 1, GS_MOVE, 40, 60, 2, GS_DOWN);  // 180 degrees
  GS_Touch2(80, 60, 1, GS_MOVE, 40, 62, 2, GS_MOVE);  // -177.14 degrees
  GS_Touch2(80, 60, 1, GS_UP, 40, 62, 2, GS_UP);
  ExpectMsgs({{0x10, 0, 1, 60, 61, 2931, 0}, {0x12}});
}

// Zoom and rotate together: the zoom messages see the centre's movement (mend: rotate
// used to overwrite the centre first, so zoom reported no movement).
TEST_F(Gesture, ZoomWithRotateReportsTheCentreMovementToBoth) {
  GS_Touch1(40, 60, 1, GS_DOWN);
  GS_Touch2(40, 60, 1, GS_MOVE, 80, 60, 2, GS_DOWN);
  GS_Touch2(30, 70, 1, GS_MOVE, 90, 30, 2, GS_MOVE);  // (60, 40): 33.69 degrees, length 72
  GS_Touch2(30, 70, 1, GS_UP, 90, 30, 2, GS_UP);
  ExpectMsgs({{0x10, 0, -10, 60, 50, 34499, 0},
              {0x09, 0, -10, 60, 50, 0, 65536},
              {0x08, 0, -10, 60, 50, 0, 117964},
              {0x1A}});
}

// A third finger ends the gesture, releases the pointer and blocks input until a single
// release; the next tap is an ordinary press and release again (mend: the press used to
// stay pressed, so the next tap's press was lost).
TEST_F(Gesture, ThirdFingerReleasesAndBlocksUntilASingleLift) {
  GS_Touch1(50, 50, 1, GS_DOWN);
  GS_Touch2(50, 50, 1, GS_MOVE, 80, 50, 2, GS_DOWN);
  GS_Touch2(50, 50, 1, GS_MOVE, 84, 50, 2, GS_MOVE);  // zoom begins
  GS_POINT a3[3] = {{50, 50, 1, GS_MOVE}, {84, 50, 2, GS_MOVE}, {60, 80, 3, GS_DOWN}};
  GS_Touch(a3, 3);
  GS_Touch2(50, 50, 1, GS_UP, 84, 50, 2, GS_UP);  // ignored
  GS_Touch1(60, 80, 3, GS_UP);                    // ends the block, ignored itself
  GS_Touch1(70, 70, 4, GS_DOWN);
  GS_Touch1(70, 70, 4, GS_UP);
  ExpectMsgs({{0x09, 2, 0, 67, 50, 0, 65536}, {0x08, 2, 0, 67, 50, 0, 74274}, {0x0A}});
  ExpectPids({{50, 50, 1}, {50, 50, 1}, {-1, -1, 0}, {70, 70, 1}, {70, 70, 0}});

  // Without a gesture in progress the third finger still lets go of the press.
  TearDown();
  SetUp();
  GS_Touch1(50, 50, 1, GS_DOWN);
  GS_Touch2(50, 50, 1, GS_MOVE, 51, 50, 2, GS_DOWN);
  GS_POINT b3[3] = {{50, 50, 1, GS_MOVE}, {51, 50, 2, GS_MOVE}, {52, 50, 3, GS_DOWN}};
  GS_Touch(b3, 3);
  GS_Touch1(52, 50, 3, GS_UP);
  ExpectMsgs({});
  ExpectPids({{50, 50, 1}, {50, 50, 1}, {-1, -1, 0}});
}

// A window that follows motion gets touches as motion pointer states; two fingers lifted
// in one event release it (mend: only a single lift did, so the next tap's press was
// swallowed by a pointer that was still down).
TEST_F(Gesture, MotionWindowTwoLiftsInOneEventRelease) {
  WM_HWIN hM = GS_Window(130, 20, 60, 100, 0, WM_CF_GESTURE | WM_CF_MOTION_Y);
  GS_Touch1(150, 50, 1, GS_DOWN);
  GS_Touch2(150, 50, 1, GS_MOVE, 170, 50, 2, GS_DOWN);
  GS_Touch2(150, 50, 1, GS_UP, 170, 50, 2, GS_UP);
  GS_Touch1(150, 60, 3, GS_DOWN);
  GS_Touch1(150, 72, 3, GS_MOVE);  // vertical pan: motion state at the fixed down x
  GS_Touch1(150, 72, 3, GS_UP);
  ExpectPids({{150, 50, 1}, {150, 50, 1}, {-1, -1, 0}, {150, 60, 1}, {150, 72, 1}, {-1, -1, 0}});
  EXPECT_EQ(GS_Log.NumPress, 2);
  ExpectMsgs({{0x06}});  // the pan went as motion; only its end is a message
  WM_DeleteWindow(hM);
}

// Automatic zoom inside a parent: scaled about the centre, moved with it, and clamped so
// that the window ends flush with the parent's edge (mend: P - S, not P - S - 1).
TEST_F(Gesture, AutoZoomScalesMovesAndClamps) {
  WM_HWIN hParent = GS_Window(10, 10, 180, 180, 0, 0);
  WM_HWIN hZ = GS_Window(40, 40, 60, 60, hParent, WM_CF_GESTURE | WM_CF_ZOOM);
  static WM_ZOOM_INFO Zoom;
  memset(&Zoom, 0, sizeof(Zoom));
  GS_pfAnswer = [](WM_MESSAGE *, WM_GESTURE_INFO *p) {
    if (p->Flags & WM_GF_BEGIN) p->pZoomInfo = &Zoom;
  };
  struct Step {
    int xa, xb;      // both fingers at y = 80
    int x, y, Size;  // window afterwards (screen)
  } aStep[] = {
      {50, 110, 35, 35, 90},    // F = 1.5 about (80, 80)
      {40, 120, 20, 20, 120},   // F = 2
      {20, 100, 10, 20, 120},   // centre moves left: x 0 clamped to the parent's left edge
      {120, 200, 70, 20, 120},  // centre moves right: x 100 clamped to 190 - 120
  };
  GS_Touch1(60, 80, 1, GS_DOWN);
  GS_Touch2(60, 80, 1, GS_MOVE, 100, 80, 2, GS_DOWN);
  for (const Step &s : aStep) {
    GS_Touch2(s.xa, 80, 1, GS_MOVE, s.xb, 80, 2, GS_MOVE);
    SCOPED_TRACE(s.xa);
    EXPECT_EQ(WM_GetWindowOrgX(hZ), s.x);
    EXPECT_EQ(WM_GetWindowOrgY(hZ), s.y);
    EXPECT_EQ(WM_GetWindowSizeX(hZ), s.Size);
    EXPECT_EQ(WM_GetWindowSizeY(hZ), s.Size);
    WM_Exec();
    std::string Name = "gesture_autozoom_" + std::to_string(&s - aStep) + ".png";
    SIM_DumpLayerPNG(Name.c_str(), 0);
  }
  EXPECT_EQ(WM_GetWindowOrgX(hZ) + WM_GetWindowSizeX(hZ), WM_GetWindowOrgX(hParent) + 180);
  EXPECT_EQ(WM_GetStatus(hZ) & (WM_CF_MOTION_X | WM_CF_MOTION_Y), WM_CF_MOTION_X | WM_CF_MOTION_Y);
  GS_Touch2(120, 80, 1, GS_UP, 200, 80, 2, GS_UP);
  EXPECT_EQ(Zoom.Factor0, 65536);
  EXPECT_EQ(Zoom.xSizeParent, 180);
  WM_DeleteWindow(hParent);
}

// Products of position and factor beyond 32 bits (mend: 64-bit arithmetic).
TEST_F(Gesture, AutoZoomWithLargeFactorsDoesNotOverflow) {
  TearDown();
  GS_Start(1000, 200);
  WM_HWIN hZ = GS_Window(400, 95, 10, 10, 0, WM_CF_GESTURE | WM_CF_ZOOM);
  static WM_ZOOM_INFO Zoom;
  memset(&Zoom, 0, sizeof(Zoom));
  GS_pfAnswer = [](WM_MESSAGE *, WM_GESTURE_INFO *p) {
    if (p->Flags & WM_GF_BEGIN) p->pZoomInfo = &Zoom;
  };
  GS_Touch1(400, 100, 1, GS_DOWN);
  GS_Touch2(400, 100, 1, GS_MOVE, 410, 100, 2, GS_DOWN);
  GS_Touch2(400, 100, 1, GS_MOVE, 412, 100, 2, GS_MOVE);  // zoom begins over the window
  GS_Touch2(0, 100, 1, GS_MOVE, 1000, 100, 2, GS_MOVE);   // F = 100: 495 * F > 2^31
  // Centre (405, 100) -> (500, 100): x = 495 * 100 - 99 * 500 = 0; y = 95 * 100 - 99 * 100
  // (the record keeps the position at the begin, moved with the centre).
  EXPECT_EQ(WM_GetWindowOrgX(hZ), 0);
  EXPECT_EQ(WM_GetWindowOrgY(hZ), -400);
  EXPECT_EQ(WM_GetWindowSizeX(hZ), 1000);
  GS_Touch2(0, 100, 1, GS_UP, 1000, 100, 2, GS_UP);
}

// Mends: a start factor of 0 leaves the window alone (no division by zero); without a
// zoom record nothing is zoomed.
TEST_F(Gesture, AutoZoomWithoutUsableRecordLeavesTheWindow) {
  static WM_ZOOM_INFO Zoom;
  for (int Answer = 0; Answer < 2; Answer++) {
    SCOPED_TRACE(Answer ? "start factor 0" : "no record");
    TearDown();
    SetUp();
    WM_HWIN hZ = GS_Window(40, 40, 60, 60, 0, WM_CF_GESTURE | WM_CF_ZOOM);
    memset(&Zoom, 0, sizeof(Zoom));
    GS_pfAnswer = nullptr;
    if (Answer) {
      GS_pfAnswer = [](WM_MESSAGE *, WM_GESTURE_INFO *p) {
        if (p->Flags & WM_GF_BEGIN) {
          p->pZoomInfo = &Zoom;
          p->Factor = 0;
        }
      };
    }
    GS_Touch1(60, 80, 1, GS_DOWN);
    GS_Touch2(60, 80, 1, GS_MOVE, 100, 80, 2, GS_DOWN);
    GS_Touch2(50, 80, 1, GS_MOVE, 110, 80, 2, GS_MOVE);
    GS_Touch2(50, 80, 1, GS_UP, 110, 80, 2, GS_UP);
    EXPECT_EQ(WM_GetWindowOrgX(hZ), 40);
    EXPECT_EQ(WM_GetWindowSizeX(hZ), 60);
    ASSERT_EQ(GS_Log.NumMsg, 3);
    EXPECT_EQ(GS_Log.aMsg[1].Factor, Answer ? 0 : 98304);
  }
}

// The captured window deleted mid-zoom, from inside its own gesture message and between
// events: the gesture is dropped silently and its zoom record (freed with the window) is
// never touched again (the sanitizer build turns such a use into a failure).
TEST_F(Gesture, WindowDeletedMidZoom) {
  for (int Inside = 0; Inside < 2; Inside++) {
    SCOPED_TRACE(Inside ? "inside its message" : "between events");
    TearDown();
    SetUp();
    int Live = SIM_AllocLive();
    static WM_HWIN hZ;
    static GUI_HMEM hRecord;
    static void *pRecord;  // locked while the window lives, like a widget's own data
    static int DeleteInside;
    DeleteInside = Inside;
    hZ = GS_Window(130, 130, 60, 60, 0, WM_CF_GESTURE | WM_CF_ZOOM);
    hRecord = GUI_ALLOC_AllocZero(sizeof(WM_ZOOM_INFO));
    GS_pfAnswer = [](WM_MESSAGE *pMsg, WM_GESTURE_INFO *p) {
      if (p->Flags & WM_GF_BEGIN) {
        pRecord = GUI_ALLOC_LockH(hRecord);
        p->pZoomInfo = static_cast<WM_ZOOM_INFO *>(pRecord);
      } else if (DeleteInside && p->Factor > 80000) {
        GUI_ALLOC_UnlockH(&pRecord);
        GUI_ALLOC_Free(hRecord);  // the window's data goes with it
        WM_DeleteWindow(pMsg->hWin);
      }
    };
    GS_Touch1(140, 150, 1, GS_DOWN);
    GS_Touch2(140, 150, 1, GS_MOVE, 180, 150, 2, GS_DOWN);
    GS_Touch2(138, 150, 1, GS_MOVE, 182, 150, 2, GS_MOVE);  // F = 1.1
    if (!Inside) {
      GUI_ALLOC_UnlockH(&pRecord);
      GUI_ALLOC_Free(hRecord);
      WM_DeleteWindow(hZ);
    }
    GS_Touch2(130, 150, 1, GS_MOVE, 190, 150, 2, GS_MOVE);  // F = 1.5
    GS_Touch2(120, 150, 1, GS_MOVE, 200, 150, 2, GS_MOVE);  // over the desktop now
    GS_Touch2(120, 150, 1, GS_UP, 200, 150, 2, GS_UP);
    EXPECT_FALSE(WM_IsWindow(hZ));
    // Begin, 1.1 and (deleted inside) 1.5; no end message can reach a deleted window.
    ASSERT_EQ(GS_Log.NumMsg, Inside ? 3 : 2);
    EXPECT_EQ(GS_Log.aMsg[GS_Log.NumMsg - 1].Flags, 0x08u);
    EXPECT_EQ(SIM_AllocLive(), Live);
    GS_Log.NumZoomEnd = GS_Log.NumZoomBegin;
    GS_Log.NumRelease = GS_Log.NumPress;  // the pressed window is gone
  }
}

// Mends: the first zoom after start and after an exit begins at 65536, and the exit
// handler is linked again by the next enable.
TEST_F(Gesture, ExitResetsAndTheHandlerIsRegisteredAgain) {
  for (int Round = 0; Round < 3; Round++) {
    SCOPED_TRACE(Round);
    WM_GESTURE_Enable(1);
    EXPECT_EQ(WM_GESTURE_SetThresholdDist(20), 8);
    GUI_Exit();
    EXPECT_EQ(WM__pExecGestures, nullptr);
    EXPECT_EQ(WM_GESTURE_SetThresholdDist(8), 8) << "the exit handler ran";
  }
  WM_GESTURE_Enable(1);
  GS_Touch1(40, 60, 1, GS_DOWN);
  GS_Touch2(40, 60, 1, GS_MOVE, 80, 60, 2, GS_DOWN);
  GS_Touch2(30, 60, 1, GS_MOVE, 90, 60, 2, GS_MOVE);
  GS_Touch2(30, 60, 1, GS_UP, 90, 60, 2, GS_UP);
  ASSERT_EQ(GS_Log.NumMsg, 3);
  EXPECT_EQ(GS_Log.aMsg[0].Factor, 65536);
  EXPECT_EQ(GS_Log.aMsg[1].Factor, 98304);
}

TEST_F(Gesture, EnableSwitchesTheHookAndTheAlphaBuffer) {
  WM_GESTURE_Enable(0);
  EXPECT_EQ(WM__pExecGestures, nullptr);
  // Without the module the core makes pointer input of the first point itself.
  GUI_MTOUCH_Enable(1);
  GS_Touch1(50, 50, 1, GS_DOWN);
  GS_Touch1(52, 50, 1, GS_UP);
  ExpectPids({{50, 50, 1}, {52, 50, 0}});
  EXPECT_EQ(GS_Log.NumPress, 1);
  EXPECT_EQ(WM_GESTURE_EnableEx(1, 4), 0);
  int n = 0;
  EXPECT_NE(GUI__GetAlphaBuffer(&n), nullptr);
  EXPECT_EQ(n, 4 * 200);
  EXPECT_EQ(WM__pExecGestures, &WM_GESTURE_Exec);
  SIM_AllocFailAfter(0);
  EXPECT_EQ(WM_GESTURE_EnableEx(1, 2), 1);
  SIM_AllocFailAfter(-1);
  EXPECT_EQ(WM_GESTURE_EnableEx(1, 0), 0);
  WM_EnableGestures(hWin, 0);
  EXPECT_EQ(WM_GetStatus(hWin) & WM_CF_GESTURE, 0u);
  WM_EnableGestures(0, 1);
  GUI__AllocAlphaBuffer(0);
}

}  // namespace
