// Window animations on the target instruction set: every kind once on a small display,
// its logged frames against the recomputed curves (64-bit and float on the target too),
// no leak, the lock released, the window's final visibility and the desktop validated.
#include "plaintest.h"
#include "winanim_ref.h"

static void _PaintWin(WM_MESSAGE *pMsg) {
  if (pMsg->MsgId == WM_PAINT) {
    GUI_SetBkColor(0x10C0F0);
    GUI_Clear();
  }
}

static void _Check(int Kind, int Period, int Edge, int x, int y, int a, int TimePerFrame = 20) {
  SIM_Reset();
  GUI_MEMDEV__TimePerFrame = TimePerFrame;
  SIM_CreateDisplay(0, 32, 24, 32, &LCD_API_ColorConv_8888);
  WM_SetDesktopColor(0x203040);
  int In = Ref_IsIn(Kind);
  WM_HWIN hWin = WM_CreateWindowAsChild(6, 5, 12, 8, 0, In ? 0 : WM_CF_SHOW, _PaintWin, 0);
  WM_Exec();
  RefAnim r = Ref_Make(hWin, Kind, Period, Edge, x, y, a);
  int Live = SIM_AllocLive();
  int Result = Ref_Run(&r, hWin);
  const char *pWhat;
  int Frames = Ref_CheckLog(&r, 0, GUI_MEMDEV__TimePerFrame, &pWhat);
  if (!PT_CHECK_EQ(Frames, Ref_NumFrames(&r, GUI_MEMDEV__TimePerFrame))) {
    printf("kind %d period %d: %s\n", Kind, Period, pWhat);
  }
  PT_CHECK_EQ(Result, 0);
  PT_CHECK_EQ(SIM_AllocLive(), Live);
  PT_CHECK_EQ(SIM_LockDepth(), 0);
  PT_CHECK_EQ((WM_GetStatus(hWin) & WM_SF_ISVIS) != 0, In);
  PT_CHECK_EQ((WM_GetStatus(WM_GetDesktopWindow()) & WM_SF_INVALID) == 0, Frames > 0);
}

int main(void) {
  const int aPeriod[] = {0, 1, 3, 100};
  for (int i = 0; i < 4; i++) {
    int P = aPeriod[i];
    _Check(REF_FADE_IN, P, 0, 0, 0, 0);
    _Check(REF_FADE_OUT, P, 0, 0, 0, 0);
    _Check(REF_MOVE_IN, P, 0, 3, 20, 360);
    _Check(REF_MOVE_OUT, P, 0, 30, 2, -45);
    for (int e = 0; e < 4; e++) {
      _Check(REF_SHIFT_IN, P, e, 0, 0, 0);
      _Check(REF_SHIFT_OUT, P, e, 0, 0, 0);
      _Check(REF_SWAP, P, e, 0, 0, 0);
    }
  }
  /* A long period at the largest angle: the products need 64 bits. */
  _Check(REF_MOVE_OUT, 1000000, 0, 31, 23, 2147483, 49999);
  return PT_RESULT();
}
