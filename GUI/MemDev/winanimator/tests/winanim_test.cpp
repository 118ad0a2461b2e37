// Window animations on the simulated core's virtual clock: every frame's logged arguments
// against the curves recomputed in the test, the final frame against a fresh repaint by
// the window manager, validation only after the last frame, the desktop size, device
// ownership under fault injection, and the lock.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "winanim_ref.h"

namespace {

constexpr int kW = 80, kH = 60;
constexpr U32 kDesktop = 0x203040, kWin = 0x10C0F0, kChild = 0xF02010;

void PaintWin(WM_MESSAGE *pMsg) {
  if (pMsg->MsgId != WM_PAINT) return;
  GUI_SetBkColor(kWin);
  GUI_Clear();
  GUI_SetColor(0xFFFFFF);
  GUI_FillRect(0, 0, 4, 2);
}

void PaintChild(WM_MESSAGE *pMsg) {
  if (pMsg->MsgId != WM_PAINT) return;
  GUI_SetBkColor(kChild);
  GUI_Clear();
}

int g_DesktopPaints;
WM_CALLBACK *g_pDesktopCb;
void CountDesktop(WM_MESSAGE *pMsg) {
  if (pMsg->MsgId == WM_PAINT) g_DesktopPaints++;
  if (g_pDesktopCb) g_pDesktopCb(pMsg);
}

class WinAnim : public ::testing::Test {
 protected:
  void SetUp() override {
    SIM_Reset();
    pDisplay = SIM_CreateDisplay(0, kW, kH, 32, &LCD_API_ColorConv_8888);
    ASSERT_TRUE(pDisplay);
    WM_SetDesktopColor(kDesktop);
    g_pDesktopCb = WM_SetCallback(WM_GetDesktopWindow(), CountDesktop);
    g_DesktopPaints = 0;
    hWin = WM_CreateWindowAsChild(20, 12, 30, 20, 0, WM_CF_SHOW, PaintWin, 0);
    WM_CreateWindowAsChild(3, 4, 10, 6, hWin, WM_CF_SHOW, PaintChild, 0);
    ASSERT_TRUE(hWin);
    WM_Exec();
    GUI_MEMDEV__TimePerFrame = 20;
  }
  void TearDown() override { SIM_Reset(); }

  RefAnim Ref(int Kind, int Period, int Edge = 0, int x = 0, int y = 0, int a = 0) {
    return Ref_Make(hWin, Kind, Period, Edge, x, y, a);
  }

  int Run(const RefAnim &r) { return Ref_Run(&r, hWin); }

  static bool In(int Kind) { return Ref_IsIn(Kind) != 0; }

  // Runs the animation from the state its direction starts in and checks everything that
  // holds for any complete run. Returns the number of frames.
  int RunAndCheck(const RefAnim &rIn, bool ExpectLastFrame = true) {
    if (In(rIn.Kind))
      WM_HideWindow(hWin);
    else
      WM_ShowWindow(hWin);
    WM_Exec();
    RefAnim r = rIn;
    r.T0 = GUI_GetTime();
    int Live = SIM_AllocLive(), First = SIM_MemdevLogGetNum();
    int xDesk = WM_GetWindowSizeX(WM_GetDesktopWindow()),
        yDesk = WM_GetWindowSizeY(WM_GetDesktopWindow());
    EXPECT_EQ(Run(r), 0);
    const char *pWhat;
    int Frames = Ref_CheckLog(&r, First, GUI_MEMDEV__TimePerFrame, &pWhat);
    EXPECT_GE(Frames, 0) << "frame " << (-1 - Frames) << ": " << pWhat;
    if (ExpectLastFrame) {
      EXPECT_EQ(Frames, Ref_NumFrames(&r, GUI_MEMDEV__TimePerFrame));
    }
    EXPECT_EQ(SIM_AllocLive(), Live);
    EXPECT_EQ(SIM_LockDepth(), 0);
    EXPECT_TRUE(SIM_AllocCheckBalanced());
    EXPECT_EQ(WM_GetWindowSizeX(WM_GetDesktopWindow()), xDesk);
    EXPECT_EQ(WM_GetWindowSizeY(WM_GetDesktopWindow()), yDesk);
    EXPECT_EQ((WM_GetStatus(hWin) & WM_SF_ISVIS) != 0, In(r.Kind));
    EXPECT_EQ((WM_GetStatus(WM_GetDesktopWindow()) & WM_SF_INVALID) == 0,
              ExpectLastFrame && Frames > 0);
    return Frames;
  }

  // The display now equals what the window manager paints from scratch.
  void ExpectFinalFrameIsTheRepaint() {
    std::vector<U32> Frame(SIM_FB_GetPixels(pDisplay), SIM_FB_GetPixels(pDisplay) + kW * kH);
    WM_InvalidateWindow(WM_GetDesktopWindow());
    WM_Exec();
    const U32 *p = SIM_FB_GetPixels(pDisplay);
    int Bad = 0;
    for (int i = 0; i < kW * kH; ++i) Bad += (Frame[i] & 0xFFFFFF) != (p[i] & 0xFFFFFF);
    EXPECT_EQ(Bad, 0);
  }

  GUI_DEVICE *pDisplay = nullptr;
  WM_HWIN hWin = 0;
};

TEST_F(WinAnim, EveryAnimationFollowsItsCurvesAndEndsInTheRepaintedState) {
  struct Case {
    int Kind, Edge, x, y, a;
  } cases[] = {
      {REF_FADE_IN, 0, 0, 0, 0},     {REF_FADE_OUT, 0, 0, 0, 0},  {REF_MOVE_IN, 0, 5, 50, 360},
      {REF_MOVE_OUT, 0, 70, 3, -90}, {REF_SHIFT_IN, 0, 0, 0, 0},  {REF_SHIFT_IN, 1, 0, 0, 0},
      {REF_SHIFT_IN, 2, 0, 0, 0},    {REF_SHIFT_IN, 3, 0, 0, 0},  {REF_SHIFT_OUT, 0, 0, 0, 0},
      {REF_SHIFT_OUT, 1, 0, 0, 0},   {REF_SHIFT_OUT, 2, 0, 0, 0}, {REF_SHIFT_OUT, 3, 0, 0, 0},
      {REF_SWAP, 0, 0, 0, 0},        {REF_SWAP, 1, 0, 0, 0},      {REF_SWAP, 2, 0, 0, 0},
      {REF_SWAP, 3, 0, 0, 0}};
  for (const Case &k : cases) {
    for (int Period : {0, 1, 3, 100, 333}) {
      SCOPED_TRACE(testing::Message()
                   << "kind " << k.Kind << " edge " << k.Edge << " period " << Period);
      SetUp();
      RefAnim r = Ref(k.Kind, Period, k.Edge, k.x, k.y, k.a);
      bool Drawn = !(Period == 0 && k.Kind >= REF_SHIFT_IN);
      RunAndCheck(r, Drawn);
      if (Drawn) ExpectFinalFrameIsTheRepaint();
    }
  }
}

TEST_F(WinAnim, OddShortPeriodsEaseWithoutOvershoot) {
  // A frame every millisecond: t = 1 of period 3 is past the half period, where the cubic
  // would give -3 unclamped; the positions stay between start and end.
  for (int Kind : {REF_SHIFT_IN, REF_SHIFT_OUT, REF_SWAP})
    for (int Period : {1, 3, 5}) {
      SCOPED_TRACE(testing::Message() << "kind " << Kind << " period " << Period);
      SetUp();
      GUI_MEMDEV__TimePerFrame = 1;
      RunAndCheck(Ref(Kind, Period, 0));
      ExpectFinalFrameIsTheRepaint();
    }
}

TEST_F(WinAnim, PeriodZeroMoveDrawsTheEndState) {
  RefAnim r = Ref(REF_MOVE_IN, 0, 0, 5, 5, 720);
  EXPECT_EQ(RunAndCheck(r), 1);
  const SIM_MEMDEV_CALL *c = nullptr;
  for (int i = 0; i < SIM_MemdevLogGetNum(); ++i)
    if (SIM_MemdevLogGet(i)->Op == SIM_MEMDEV_ROTATE) c = SIM_MemdevLogGet(i);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->a, 0);
  EXPECT_EQ(c->Mag, 1000);
  EXPECT_EQ(c->x, 20);
  EXPECT_EQ(c->y, 12);
  ExpectFinalFrameIsTheRepaint();
}

TEST_F(WinAnim, LongPeriodAtTheLargestAngleNeeds64Bits) {
  GUI_MEMDEV__TimePerFrame = 9973;
  RefAnim r = Ref(REF_MOVE_OUT, 1000000, 0, 79, 59, 2147483);
  int Frames = RunAndCheck(r);
  EXPECT_EQ(Frames, 101);
  // The products overflow 32 bits: a 32-bit computation would differ in some frame.
  bool Differs = false;
  for (int i = 0; i < SIM_MemdevLogGetNum(); ++i) {
    const SIM_MEMDEV_CALL *c = SIM_MemdevLogGet(i);
    if (c->Op != SIM_MEMDEV_ROTATE) continue;
    int t = std::min(c->Time - r.T0, r.Period);
    I32 Wrapped = (I32)(U32)((U32)t * 2147483u * 1000u) / r.Period;
    Differs |= Wrapped != c->a;
  }
  EXPECT_TRUE(Differs);
  // Larger angles are limited to the largest one.
  SetUp();
  r = Ref(REF_MOVE_OUT, 0, 0, 79, 59, 2147483647);
  RunAndCheck(r);
}

int g_Calls, g_StopAt;
int StopCb(int, void *pVoid) {
  *static_cast<int *>(pVoid) = 1;
  return ++g_Calls >= g_StopAt;
}

TEST_F(WinAnim, CallbackStopLeavesTheDesktopToTheWindowManager) {
  for (int Kind : {REF_FADE_OUT, REF_SHIFT_OUT, REF_SWAP, REF_FADE_IN}) {
    SCOPED_TRACE(Kind);
    SetUp();
    int Seen = 0;
    g_Calls = 0;
    g_StopAt = 2;
    GUI_MEMDEV_SetAnimationCallback(StopCb, &Seen);
    RefAnim r = Ref(Kind, 200, 1);
    // Fade calls it after each frame, shift and swap also after their first pass at t = 0.
    EXPECT_EQ(RunAndCheck(r, false), Kind <= REF_FADE_OUT ? 2 : 1);
    EXPECT_EQ(Seen, 1);
    // Not validated: the next pass repaints, and no ghost of the window stays.
    g_DesktopPaints = 0;
    WM_Exec();
    EXPECT_GT(g_DesktopPaints, 0);
    ExpectFinalFrameIsTheRepaint();
  }
  // The moves never call it.
  SetUp();
  g_Calls = 0;
  g_StopAt = 1;
  int Seen = 0;
  GUI_MEMDEV_SetAnimationCallback(StopCb, &Seen);
  RunAndCheck(Ref(REF_MOVE_OUT, 100, 0, 10, 10, 30));
  EXPECT_EQ(g_Calls, 0);
}

TEST_F(WinAnim, EveryAllocationFailingInTurnLeavesNoLeakAndTheRightState) {
  for (int Kind = REF_FADE_IN; Kind <= REF_SWAP; ++Kind) {
    for (int n = 0;; ++n) {
      SCOPED_TRACE(testing::Message() << "kind " << Kind << " allocation " << n);
      SetUp();
      if (In(Kind)) WM_HideWindow(hWin);
      WM_Exec();
      int Live = SIM_AllocLive();
      RefAnim r = Ref(Kind, 60, 2, 40, 30, 90);
      SIM_AllocFailAfter(n);
      int Result = Run(r);
      SIM_AllocFailAfter(-1);
      bool Failed = SIM_AllocFailures() > 0;
      EXPECT_EQ(SIM_AllocLive(), Live);
      EXPECT_EQ(SIM_LockDepth(), 0);
      EXPECT_TRUE(SIM_AllocCheckBalanced());
      EXPECT_EQ((WM_GetStatus(hWin) & WM_SF_ISVIS) != 0, In(Kind));
      EXPECT_EQ(WM_GetWindowSizeX(WM_GetDesktopWindow()), kW);
      EXPECT_EQ(WM_GetStatus(hWin) & WM_CF_STATIC, 0u);
      EXPECT_EQ(WM_GetStatus(WM_GetDesktopWindow()) & WM_CF_STATIC, 0u);
      if (!Failed) {
        EXPECT_EQ(Result, 0);
        break;
      }
      if (Result) {
        // A failed animation never validates: the window manager paints the truth.
        EXPECT_NE(WM_GetStatus(WM_GetDesktopWindow()) & WM_SF_INVALID, 0u);
        WM_Exec();
        ExpectFinalFrameIsTheRepaint();
      }
      ASSERT_LT(n, 50);
    }
  }
}

TEST_F(WinAnim, DesktopLargerOrSmallerThanTheScreen) {
  WM_SetSize(WM_GetDesktopWindow(), kW + 30, kH + 7);
  RefAnim r = Ref(REF_SHIFT_IN, 100, 0);
  RunAndCheck(r);
  EXPECT_EQ(WM_GetWindowSizeX(WM_GetDesktopWindow()), kW + 30);
  // Smaller: the background covers only its part; the rest of the frame is cleared.
  SetUp();
  WM_SetSize(WM_GetDesktopWindow(), kW - 20, kH - 10);
  WM_Exec();
  r = Ref(REF_MOVE_OUT, 100, 0, 10, 10, 45);
  RunAndCheck(r);
  const U32 *p = SIM_FB_GetPixels(pDisplay);
  EXPECT_EQ(p[(kH - 1) * kW + kW - 1] & 0xFFFFFF, 0u);
  EXPECT_EQ(p[0], kDesktop);
}

TEST_F(WinAnim, SwapOfAWindowPartlyOffScreenAnimatesTheVisiblePart) {
  WM_MoveTo(hWin, -10, 45);  // 30 x 20: 20 x 15 visible
  WM_Exec();
  RefAnim r = Ref(REF_SWAP, 100, 0);
  RunAndCheck(r);
  for (int i = 0; i < SIM_MemdevLogGetNum(); ++i) {
    const SIM_MEMDEV_CALL *c = SIM_MemdevLogGet(i);
    if (c->Op == SIM_MEMDEV_WRITE && c->hSelected == 0) {  // frame output: the work device
      EXPECT_EQ(c->xSizeSrc, 20);
      EXPECT_EQ(c->ySizeSrc, 15);
    }
  }
  ExpectFinalFrameIsTheRepaint();
  // Entirely off the screen: nothing to swap.
  WM_MoveTo(hWin, kW, 0);
  int Live = SIM_AllocLive();
  EXPECT_EQ(GUI_MEMDEV_SwapWindow(hWin, 100, 0), 1);
  EXPECT_EQ(SIM_AllocLive(), Live);
}

TEST_F(WinAnim, StaticDevicesBelongToWhoeverTakesThem) {
  GUI_MEMDEV_Handle h = GUI_MEMDEV__CreateStatic(hWin);
  ASSERT_NE(h, 0);
  EXPECT_NE(WM_GetStatus(hWin) & WM_CF_STATIC, 0u);
  // The picture holds the window and its child.
  const U32 *p = static_cast<const U32 *>(GUI_MEMDEV_GetDataPtr(h));
  EXPECT_EQ(p[10 * 30 + 20], 0xFF000000u | 0xF0C010u);  // M8888I of kWin
  EXPECT_EQ(p[5 * 30 + 5], 0xFF000000u | 0x1020F0u);    // the child
  EXPECT_EQ(GUI_MEMDEV_GetWindowDevice(hWin), h);
  EXPECT_EQ(WM_GetStatus(hWin) & WM_CF_STATIC, 0u);
  EXPECT_EQ(GUI_MEMDEV_GetWindowDevice(hWin), 0);  // handed over once
  GUI_MEMDEV_Delete(h);
  // Left in the windows: removed recursively, each once.
  int Live = SIM_AllocLive();
  GUI_MEMDEV__CreateStatic(WM_GetDesktopWindow());
  GUI_MEMDEV__CreateStatic(hWin);
  GUI_MEMDEV__CreateStatic(WM_GetFirstChild(hWin));
  GUI_MEMDEV__CreateStatic(hWin);  // replaces its older one
  GUI_MEMDEV__RemoveStaticDevice(WM_GetDesktopWindow());
  EXPECT_EQ(SIM_AllocLive(), Live);
  EXPECT_EQ(WM_GetStatus(WM_GetFirstChild(hWin)) & WM_CF_STATIC, 0u);
  // A deleted window takes its static device along.
  GUI_MEMDEV__CreateStatic(WM_GetFirstChild(hWin));
  GUI_MEMDEV__CreateStatic(hWin);
  WM_DeleteWindow(hWin);
  EXPECT_EQ(SIM_AllocLive(), Live - 2);
  EXPECT_EQ(GUI_MEMDEV__CalcParaFadeIn(0, 5), 255);
  EXPECT_EQ(GUI_MEMDEV__CalcParaFadeIn(100, 50), 127);
  EXPECT_EQ(GUI_MEMDEV__CalcParaFadeIn(100, 150), 255);
}

// Screenshots of a few frames for a human look.
int g_FrameNo;
std::string g_Prefix;
void DumpingWrite(GUI_MEMDEV_Handle hMem) {
  GUI_MEMDEV_Write(hMem);
  if (g_FrameNo++ % 3 == 0) {
    char name[32];
    snprintf(name, sizeof name, "_%02d.png", g_FrameNo);
    SIM_DumpLayerPNG((g_Prefix + name).c_str(), 0);
  }
}

TEST_F(WinAnim, ScreenshotsOfAFewFrames) {
  std::string Dir = WINANIM_ARTIFACT_DIR;
  for (size_t i = 1; i <= Dir.size(); ++i)
    if (i == Dir.size() || Dir[i] == '/') mkdir(Dir.substr(0, i).c_str(), 0755);
  struct {
    const char *name;
    int Kind, Edge, x, y, a;
  } shots[] = {{"fadein", REF_FADE_IN, 0, 0, 0, 0},
               {"movein", REF_MOVE_IN, 0, 10, 50, 180},
               {"shiftout", REF_SHIFT_OUT, 3, 0, 0, 0},
               {"swap", REF_SWAP, 1, 0, 0, 0}};
  for (const auto &s : shots) {
    SetUp();
    g_FrameNo = 0;
    g_Prefix = std::string(WINANIM_ARTIFACT_DIR "/") + s.name;
    GUI_MEMDEV__pfMEMDEV_Write = DumpingWrite;
    RunAndCheck(Ref(s.Kind, 200, s.Edge, s.x, s.y, s.a));
    EXPECT_GT(g_FrameNo, 0);
    struct stat st;
    EXPECT_EQ(stat((g_Prefix + "_01.png").c_str(), &st), 0);
  }
}

}  // namespace
