// The window manager on the target instruction set: deletion from inside the delete
// message, paint regions on the framebuffer, timers on the virtual clock and pointer
// routing, with the allocator and the locks balanced afterwards.
#include "Sim.h"
#include "plaintest.h"

static WM_HWIN _hParent, _hChild;
static int _NumDelete, _NumPaint, _NumTimer, _NumTouch;
static GUI_RECT _LastPaint;
static GUI_PID_STATE _LastTouch;

static void _cb(WM_MESSAGE *pMsg) {
  switch (pMsg->MsgId) {
    case WM_DELETE:
      _NumDelete++;
      if (pMsg->hWin == _hParent) WM_DeleteWindow(_hChild);
      break;
    case WM_PAINT:
      _NumPaint++;
      _LastPaint = *static_cast<const GUI_RECT *>(pMsg->Data.p);
      GUI_SetBkColor(0x0000FF);
      GUI_Clear();
      break;
    case WM_TIMER:
      _NumTimer++;
      WM_DeleteTimer(pMsg->Data.v);
      break;
    case WM_TOUCH:
      _NumTouch++;
      _LastTouch = *static_cast<const GUI_PID_STATE *>(pMsg->Data.p);
      break;
    default:
      break;
  }
}

int main(void) {
  SIM_Reset();
  GUI_DEVICE *pDisplay = SIM_CreateDisplay(0, 32, 32, 32, NULL);
  int Live = SIM_AllocLive();
  _hParent = WM_CreateWindowAsChild(4, 4, 20, 20, 0, WM_CF_SHOW, _cb, 0);
  _hChild = WM_CreateWindowAsChild(2, 2, 5, 5, _hParent, WM_CF_SHOW, _cb, 0);
  PT_CHECK_EQ(WM_GetWindowOrgX(_hChild), 6);
  WM_Exec();
  PT_CHECK_EQ(_NumPaint, 2);
  PT_CHECK_EQ(SIM_FB_GetPixels(pDisplay)[10 * 32 + 10] & 0xFFFFFF, 0x0000FF);
  // A part of the parent: the parent and the child above it repaint, clipped.
  GUI_RECT r = {3, 3, 4, 4};
  WM_InvalidateRect(_hParent, &r);
  _NumPaint = 0;
  WM_Exec();
  PT_CHECK_EQ(_NumPaint, 2);
  PT_CHECK_EQ(_LastPaint.x0, 7);
  PT_CHECK_EQ(_LastPaint.x1, 8);
  // Timer at t = 100, deleted inside its own message.
  WM_CreateTimer(_hChild, 0, 100, 0);
  SIM_AdvanceTime(99);
  WM_Exec();
  PT_CHECK_EQ(_NumTimer, 0);
  SIM_AdvanceTime(1);
  WM_Exec();
  PT_CHECK_EQ(_NumTimer, 1);
  // Press on the child, release outside: both go to the child, in its coordinates.
  GUI_PID_STATE s = {8, 9, 1, 0};
  GUI_PID_StoreState(&s);
  s.x = 30;
  s.Pressed = 0;
  GUI_PID_StoreState(&s);
  WM_Exec();
  PT_CHECK_EQ(_NumTouch, 2);
  PT_CHECK_EQ(_LastTouch.x, 24);
  PT_CHECK_EQ(_LastTouch.y, 3);
  // The parent deletes the child from its delete message.
  WM_DeleteWindow(_hParent);
  PT_CHECK_EQ(_NumDelete, 2);
  PT_CHECK(!WM_IsWindow(_hChild));
  PT_CHECK_EQ(SIM_AllocLive(), Live + 1);  // the desktop stays
  PT_CHECK_EQ(SIM_LockDepth(), 0);
  PT_CHECK(SIM_AllocCheckBalanced());
  // Angles in 1/1024 degree.
  PT_CHECK_EQ(GUI__ATan2(1, 1, NULL), 45 * 1024);
  PT_CHECK_EQ(GUI__ATan2(-1, 0, NULL), 180 * 1024);
  I32 Dist;
  PT_CHECK_EQ(GUI__ATan2(3 * 64, -4 * 64, &Dist), -54405);
  PT_CHECK_EQ(Dist, 5 << 6);
  SIM_Reset();
  return PT_RESULT();
}
