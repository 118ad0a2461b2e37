// Window manager of the simulated core: objects, deletion, paint regions, timers,
// pointer routing and fault injection, as scripted scenarios.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "Sim.h"

namespace {

// One message as recorded by cbLog, copied out so it can be checked after the callback has
// returned.
struct Logged {
  int MsgId;
  WM_HWIN hWin;
  WM_HWIN hWinSrc;
  int v;              // Data.v, or the timer handle
  int x, y, Pressed;  // pointer data (window coordinates), -1 when absent
  GUI_RECT r;         // paint rectangle
};

// Every message that reached cbLog since the last clear, in arrival order.
std::vector<Logged> g_Log;
// Set by a test to act inside a message. It is called after the message has been logged, and SetUp
// and TearDown reset it.
std::function<void(WM_MESSAGE *)> g_Hook;

void cbLog(WM_MESSAGE *pMsg) {
  // Fields the message does not carry keep -1, and r keeps the empty rectangle {0, 0, -1, -1}.
  Logged l = {pMsg->MsgId, pMsg->hWin, pMsg->hWinSrc, pMsg->Data.v, -1, -1, -1, {0, 0, -1, -1}};
  // Pointer data is copied only for the two pointer messages, and only when it is present.
  if ((pMsg->MsgId == WM_TOUCH || pMsg->MsgId == WM_PID_STATE_CHANGED) && pMsg->Data.p) {
    const GUI_PID_STATE *s = static_cast<const GUI_PID_STATE *>(pMsg->Data.p);
    l.x = s->x;
    l.y = s->y;
    l.Pressed = s->Pressed;
  }
  if (pMsg->MsgId == WM_PAINT) l.r = *static_cast<const GUI_RECT *>(pMsg->Data.p);
  g_Log.push_back(l);
  if (g_Hook) g_Hook(pMsg);
}

// Paints the whole window in a colour kept in its user bytes.
void cbPaintUser(WM_MESSAGE *pMsg) {
  cbLog(pMsg);
  if (pMsg->MsgId == WM_PAINT) {
    GUI_COLOR c = 0;
    // Reads the colour that Colored stored in the window's user bytes.
    WM_GetUserData(pMsg->hWin, &c, sizeof(c));
    GUI_SetBkColor(c);
    GUI_Clear();
  }
}

// Argument order: the actual coordinates first, then the expected rectangle e, then i to tell
// failing entries apart.
void ExpectRect(int x0, int y0, int x1, int y1, const GUI_RECT &e, int i) {
  EXPECT_EQ(x0, e.x0) << i;
  EXPECT_EQ(y0, e.y0) << i;
  EXPECT_EQ(x1, e.x1) << i;
  EXPECT_EQ(y1, e.y1) << i;
}

// The logged messages of one kind, in arrival order.
std::vector<Logged> Only(int MsgId) {
  std::vector<Logged> v;
  for (const Logged &l : g_Log) {
    if (l.MsgId == MsgId) v.push_back(l);
  }
  return v;
}

class WM : public ::testing::Test {
 protected:
  void SetUp() override {
    SIM_Reset();
    g_Log.clear();
    g_Hook = nullptr;
    // 64 by 48 pixels at 32 bpp; Pixel relies on the width of 64.
    pDisplay = SIM_CreateDisplay(0, 64, 48, 32, NULL);
    ASSERT_NE(pDisplay, nullptr);
  }
  void TearDown() override {
    g_Hook = nullptr;
    // Every test must end with no lock held and every allocation freed.
    EXPECT_EQ(SIM_LockDepth(), 0);
    EXPECT_TRUE(SIM_AllocCheckBalanced());
    SIM_Reset();
  }
  WM_HWIN Colored(int x0, int y0, int xs, int ys, WM_HWIN hParent, GUI_COLOR c,
                  U32 Flags = WM_CF_SHOW) {
    // The extra-bytes size covers the window record too, so sizeof(WM_Obj) + sizeof(GUI_COLOR)
    // leaves room for one colour of user data.
    WM_HWIN h = WM_CreateWindowAsChild(x0, y0, xs, ys, hParent, Flags, cbPaintUser,
                                       (int)(sizeof(WM_Obj) + sizeof(GUI_COLOR)));
    WM_SetUserData(h, &c, sizeof(c));
    return h;
  }
  // Masked to the low 24 bits, the colour part of the pixel word.
  U32 Pixel(int x, int y) { return SIM_FB_GetPixels(pDisplay)[y * 64 + x] & 0xFFFFFF; }
  GUI_DEVICE *pDisplay = nullptr;
};

using WMDeath = WM;

TEST_F(WM, ObjectLayoutGeometryAndTree) {
  const int kWidget = 24, kUser = 10;
  // The size given is the whole block: the record, 24 widget bytes and 10 user bytes.
  WM_HWIN hA = WM_CreateWindowAsChild(5, 6, 30, 20, 0, WM_CF_SHOW, cbLog,
                                      (int)sizeof(WM_Obj) + kWidget + kUser);
  ASSERT_NE(hA, 0);
  // The handle reaches the record first, then the creator's bytes, all zero.
  U8 *p = static_cast<U8 *>(GUI_ALLOC_LockH(hA));
  EXPECT_EQ(GUI_ALLOC_GetSize(hA), (int)sizeof(WM_Obj) + kWidget + kUser);
  for (int i = (int)sizeof(WM_Obj); i < GUI_ALLOC_GetSize(hA); i++) ASSERT_EQ(p[i], 0) << i;
  EXPECT_EQ(reinterpret_cast<WM_Obj *>(p)->Status & WM_SF_ISVIS, WM_SF_ISVIS);
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
  // User bytes after the widget's data: bounded by the user area.
  U8 aIn[16], aOut[16] = {};
  for (int i = 0; i < 16; i++) aIn[i] = (U8)(i + 1);
  // Writing 16 bytes after the widget data copies only the 10 that fit in the block and returns
  // that count. aOut[10] staying 0 shows the read is bounded as well.
  EXPECT_EQ(WM__SetUserDataEx(hA, aIn, 16, (int)sizeof(WM_Obj) + kWidget), kUser);
  EXPECT_EQ(WM__GetUserDataEx(hA, aOut, 16, (int)sizeof(WM_Obj) + kWidget), kUser);
  EXPECT_EQ(memcmp(aIn, aOut, kUser), 0);
  EXPECT_EQ(aOut[kUser], 0);

  WM_HWIN hB = WM_CreateWindowAsChild(2, 3, 10, 8, hA, WM_CF_SHOW, cbLog, 0);
  WM_HWIN hC = WM_CreateWindowAsChild(4, 4, 4, 4, hA, WM_CF_SHOW, cbLog, 0);
  EXPECT_EQ(WM_GetWindowOrgX(hB), 7);  // screen = parent origin + child offset
  EXPECT_EQ(WM_GetWindowOrgY(hB), 9);
  EXPECT_EQ(WM_GetWindowSizeX(hB), 10);
  EXPECT_EQ(WM_GetWindowSizeY(hB), 8);
  GUI_RECT r;
  // The screen rectangle is inclusive: 7 + 10 - 1 = 16 and 9 + 8 - 1 = 16.
  WM_GetWindowRectEx(hB, &r);
  EXPECT_EQ(r.x1, 16);
  EXPECT_EQ(r.y1, 16);
  // The client rectangle is in window coordinates: 0..9 by 0..7.
  WM_GetClientRectEx(hB, &r);
  EXPECT_EQ(r.x0, 0);
  EXPECT_EQ(r.x1, 9);
  EXPECT_EQ(r.y1, 7);
  EXPECT_EQ(WM_GetParent(hB), hA);
  EXPECT_EQ(WM_GetParent(hA), WM_GetDesktopWindow());
  EXPECT_EQ(WM_GetFirstChild(hA), hB);
  EXPECT_EQ(WM_GetNextSibling(hB), hC);
  EXPECT_EQ(WM_GetPrevSibling(hC), hB);
  EXPECT_EQ(WM_GetLastChild(hA), hC);
  // Topmost window under a point; hidden windows and points outside are skipped.
  EXPECT_EQ(WM_Screen2hWin(10, 11), hC);
  EXPECT_EQ(WM_Screen2hWin(7, 9), hB);
  EXPECT_EQ(WM_Screen2hWin(5, 6), hA);
  EXPECT_EQ(WM_Screen2hWin(60, 40), WM_GetDesktopWindow());
  WM_HideWindow(hC);
  EXPECT_EQ(WM_Screen2hWin(10, 11), hB);
  // Moving a parent moves its children; move and resize in screen coordinates.
  WM_MoveTo(hA, 0, 0);
  EXPECT_EQ(WM_GetWindowOrgX(hB), 2);
  // MoveChildTo is relative to the parent, which is now at (0, 0).
  WM_MoveChildTo(hB, 1, 1);
  EXPECT_EQ(WM_GetWindowOrgY(hB), 1);
  g_Log.clear();
  // The size changes from 10 by 8 to 5 by 6, which sends one size message.
  WM_SetWindowPos(hB, 3, 3, 5, 6);
  ASSERT_EQ(Only(WM_SIZE).size(), 1u);
  EXPECT_EQ(Only(WM_SIZE)[0].hWin, hB);
  WM_MoveTo(hB, 9, 9);
  EXPECT_EQ(Only(WM_SIZE).size(), 1u) << "a move alone sends no size message";
  // Status bits: enable, transparency, module bits.
  WM_DisableWindow(hB);
  EXPECT_FALSE(WM__IsEnabled(hB));
  WM_EnableWindow(hB);
  EXPECT_TRUE(WM__IsEnabled(hB));
  WM_SetHasTrans(hB);
  EXPECT_TRUE(WM_GetHasTrans(hB));
  WM_SetStatusBits(hB, WM_CF_GESTURE | WM_CF_ZOOM | WM_SF_INVALID, 1);
  EXPECT_EQ(WM_GetStatus(hB) & (WM_CF_GESTURE | WM_CF_ZOOM), WM_CF_GESTURE | WM_CF_ZOOM);
  // Re-parenting keeps the screen position and refuses cycles.
  WM_AttachWindow(hA, hB);
  EXPECT_EQ(WM_GetParent(hA), WM_GetDesktopWindow());
  WM_DetachWindow(hB);
  EXPECT_EQ(WM_GetParent(hB), WM_GetDesktopWindow());
  // The screen x of 9 from the earlier MoveTo is kept across the detach.
  EXPECT_EQ(WM_GetWindowOrgX(hB), 9);
  EXPECT_EQ(WM_GetCallback(hB), cbLog);
  // SetCallback returns the callback it replaces.
  EXPECT_EQ(WM_SetCallback(hB, cbPaintUser), cbLog);
}

TEST_F(WM, DeadAndForeignHandlesAreIgnored) {
  WM_HWIN h = WM_CreateWindowAsChild(0, 0, 5, 5, 0, WM_CF_SHOW, cbLog, 0);
  GUI_HMEM hBlock = GUI_ALLOC_AllocZero(200);  // not a window
  WM_DeleteWindow(h);
  // Zero, a deleted window, a plain block and a negative value; none of them may be taken for a
  // window.
  for (WM_HWIN hBad : {0, h, hBlock, -5}) {
    EXPECT_FALSE(WM_IsWindow(hBad));
    WM_DeleteWindow(hBad);
    WM_ShowWindow(hBad);
    WM_InvalidateWindow(hBad);
    WM_MoveTo(hBad, 3, 3);
    EXPECT_EQ(WM_GetWindowSizeX(hBad), 0);
    EXPECT_EQ(WM_GetParent(hBad), 0);
    EXPECT_EQ(WM_CreateTimer(hBad, 0, 10, 0), 0);
    // A parent of 0 means the desktop, so the zero case uses -1 as the bad parent.
    EXPECT_EQ(WM_CreateWindowAsChild(0, 0, 1, 1, hBad == 0 ? -1 : hBad, 0, cbLog, 0), 0);
  }
  // The plain block must still be all zero after every call above was given its handle.
  U8 *p = static_cast<U8 *>(GUI_ALLOC_LockH(hBlock));
  for (int i = 0; i < 200; i++) ASSERT_EQ(p[i], 0);
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
  GUI_ALLOC_Free(hBlock);
  WM_DeleteTimer(0);
  WM_DeleteTimer(12345);
}

TEST_F(WM, DeleteIsReentrantAndOrdered) {
  // A parent with three children; the parent deletes child 1 from its own delete
  // message, child 2 deletes itself from its delete message, and child 3 deletes its
  // parent from its delete message. Everything goes exactly once; critical handles and
  // timers of the deleted windows go too.
  WM_HWIN hP = WM_CreateWindowAsChild(0, 0, 40, 40, 0, WM_CF_SHOW, cbLog, 0);
  WM_HWIN h1 = WM_CreateWindowAsChild(0, 0, 5, 5, hP, WM_CF_SHOW, cbLog, 0);
  WM_HWIN h2 = WM_CreateWindowAsChild(5, 0, 5, 5, hP, WM_CF_SHOW, cbLog, 0);
  WM_HWIN h3 = WM_CreateWindowAsChild(10, 0, 5, 5, hP, WM_CF_SHOW, cbLog, 0);
  WM_HWIN h3a = WM_CreateWindowAsChild(0, 0, 2, 2, h3, WM_CF_SHOW, cbLog, 0);
  // ch1 points at child 2, ch2 at the parent and is added twice, and chKeep points at the desktop
  // and must keep its handle.
  WM_CRITICAL_HANDLE ch1 = {nullptr, h2}, ch2 = {nullptr, hP},
                     chKeep = {nullptr, WM_GetDesktopWindow()};
  WM__AddCriticalHandle(&ch1);
  WM__AddCriticalHandle(&ch2);
  WM__AddCriticalHandle(&ch2);
  WM__AddCriticalHandle(&chKeep);
  WM_CreateTimer(h1, 1, 10, 0);
  WM_CreateTimer(h3a, 2, 10, 0);
  int Live = SIM_AllocLive();
  g_Hook = [&](WM_MESSAGE *pMsg) {
    if (pMsg->MsgId != WM_DELETE) return;
    if (pMsg->hWin == hP) {
      WM_DeleteWindow(h1);
      EXPECT_FALSE(WM_IsWindow(h1));
      EXPECT_TRUE(WM_IsWindow(hP)) << "a window is a window during its own delete message";
    }
    if (pMsg->hWin == h2) WM_DeleteWindow(h2);
    if (pMsg->hWin == h3) WM_DeleteWindow(hP);
  };
  WM_DeleteWindow(hP);
  std::vector<Logged> d = Only(WM_DELETE);
  // The parent comes first, then h1, deleted from the parent's message, then the remaining
  // children in creation order, with h3a last as the child of h3. The nested deletes of h2 and hP
  // send no second message.
  ASSERT_EQ(d.size(), 5u);
  EXPECT_EQ(d[0].hWin, hP);
  EXPECT_EQ(d[1].hWin, h1);
  EXPECT_EQ(d[2].hWin, h2);
  EXPECT_EQ(d[3].hWin, h3);
  EXPECT_EQ(d[4].hWin, h3a);
  for (WM_HWIN h : {hP, h1, h2, h3, h3a}) EXPECT_FALSE(WM_IsWindow(h));
  // Handles that point at deleted windows are cleared, including the one added twice.
  EXPECT_EQ(ch1.hWin, 0);
  EXPECT_EQ(ch2.hWin, 0);
  EXPECT_EQ(chKeep.hWin, WM_GetDesktopWindow());
  EXPECT_EQ(SIM_AllocLive(), Live - 7);  // five windows and two timers
  // Only the desktop remains.
  EXPECT_EQ(SIM_WMNumWindows(), 1);
  EXPECT_EQ(WM_GetFirstChild(WM_GetDesktopWindow()), 0);
  // Removed so that no handle on the stack stays registered after the test.
  WM__RemoveCriticalHandle(&ch1);
  WM__RemoveCriticalHandle(&ch2);
  WM__RemoveCriticalHandle(&chKeep);
}

TEST_F(WM, WindowDeletedInsideItsOwnMessageIsFreedAfterTheCallback) {
  // 64 extra bytes, so p[63] below is the last byte of the block.
  WM_HWIN h = WM_CreateWindowAsChild(0, 0, 5, 5, 0, WM_CF_SHOW, cbLog, 64);
  int Live = SIM_AllocLive();
  g_Hook = [&](WM_MESSAGE *pMsg) {
    if (pMsg->MsgId != WM_KEY) return;
    WM_DeleteWindow(pMsg->hWin);
    EXPECT_FALSE(WM_IsWindow(pMsg->hWin));
    EXPECT_EQ(SIM_AllocLive(), Live) << "memory stays until the callback returns";
    // The object is still readable by the callback that deleted it.
    U8 *p = static_cast<U8 *>(GUI_ALLOC_LockH(pMsg->hWin));
    EXPECT_EQ(p[63], 0);
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
  };
  // With the focus on h, the key message below goes to h.
  WM_SetFocus(h);
  GUI_SendKeyMsg(13, 1);
  // The block is freed once the callback has returned, and the focus is cleared with the window.
  EXPECT_EQ(SIM_AllocLive(), Live - 1);
  EXPECT_EQ(WM_GetFocusedWindow(), 0);
}

TEST_F(WM, PaintRegionsOnTheFramebuffer) {
  WM_SetDesktopColor(0x000000);
  // A covers screen 4..23 by 4..13, B covers 10..29 by 8..17, and C, inside B, covers 12..15 by
  // 10..13.
  WM_HWIN hA = Colored(4, 4, 20, 10, 0, 0x0000FF);
  WM_HWIN hB = Colored(10, 8, 20, 10, 0, 0x00FF00);  // overlaps A, above it
  WM_HWIN hC = Colored(2, 2, 4, 4, hB, 0xFF0000);    // child of B
  WM_Exec();
  EXPECT_EQ(Pixel(5, 5), 0x0000FFu);
  EXPECT_EQ(Pixel(12, 10), 0xFF0000u) << "child on top of its parent";
  EXPECT_EQ(Pixel(20, 12), 0x00FF00u) << "B above A";
  EXPECT_EQ(Pixel(40, 30), 0x000000u);
  // Invalidating part of A repaints that part of A, then of B and C above it, each
  // clipped to its own rectangle and the invalid area. Windows below are not touched.
  GUI_RECT rInv = {6, 4, 9, 7};  // A's coordinates: screen 10..13, 8..11
  WM_InvalidateRect(hA, &rInv);
  // Starts recording the display's drawing operations. Calling it again starts over with an empty
  // record, which the check after the next pass relies on.
  SIM_FB_Record(pDisplay, 1);
  g_Log.clear();
  WM_Exec();
  std::vector<Logged> p = Only(WM_PAINT);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].hWin, hA);
  EXPECT_EQ(p[1].hWin, hB);
  EXPECT_EQ(p[2].hWin, hC);
  // A and B paint exactly the invalid area. C's area is its own rectangle cut by the invalid area:
  // 12..13 by 10..11.
  const GUI_RECT Expect[3] = {{10, 8, 13, 11}, {10, 8, 13, 11}, {12, 10, 13, 11}};
  for (int i = 0; i < 3; i++) {
    ExpectRect(p[i].r.x0, p[i].r.y0, p[i].r.x1, p[i].r.y1, Expect[i], i);
  }
  ASSERT_EQ(SIM_FB_GetNumRecords(pDisplay), 3);
  // Each paint does one fill (GUI_Clear), clipped to the same rectangle as its paint message.
  for (int i = 0; i < 3; i++) {
    const SIM_RECORD *r = SIM_FB_GetRecord(pDisplay, i);
    EXPECT_EQ(r->Op, SIM_OP_FILLRECT);
    ExpectRect(r->x0, r->y0, r->x1, r->y1, Expect[i], i);
  }
  // Nothing invalid: nothing painted.
  SIM_FB_Record(pDisplay, 1);
  // WM_Exec returns 0 when the pass had nothing to do.
  EXPECT_EQ(WM_Exec(), 0);
  EXPECT_EQ(SIM_FB_GetNumRecords(pDisplay), 0);
  // Hiding B repaints the desktop and A where B was; B and C are not painted.
  g_Log.clear();
  WM_HideWindow(hB);
  WM_Exec();
  p = Only(WM_PAINT);  // the desktop paints too, but it does not log
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].hWin, hA);
  EXPECT_EQ(Pixel(12, 10), 0x0000FFu);
  // (28, 16) was covered only by B and now shows the black desktop.
  EXPECT_EQ(Pixel(28, 16), 0x000000u);
  // Validate: a pending invalid area is dropped.
  WM_InvalidateWindow(hA);
  WM_ValidateWindow(hA);
  // The desktop is validated too, so nothing at all is pending before the pass.
  WM_ValidateWindow(WM_GetDesktopWindow());
  g_Log.clear();
  WM_Exec();
  EXPECT_TRUE(Only(WM_PAINT).empty());
}

TEST_F(WM, TransparentWindowLetsTheParentPaintFirstAndUserClipLimitsDrawing) {
  WM_HWIN hA = Colored(0, 0, 30, 30, 0, 0x0000FF);
  // Transparent child at screen 5..14 by 5..14.
  WM_HWIN hT = WM_CreateWindowAsChild(5, 5, 10, 10, hA, WM_CF_SHOW | WM_CF_HASTRANS, cbLog, 0);
  WM_Exec();
  g_Log.clear();
  static const GUI_RECT UserClip = {2, 2, 3, 3};
  g_Hook = [&](WM_MESSAGE *pMsg) {
    if (pMsg->MsgId == WM_PAINT && pMsg->hWin == hT) {
      // The user clip is in window coordinates, and none was set before.
      EXPECT_EQ(WM_SetUserClipRect(&UserClip), nullptr);
      GUI_SetColor(0xFFFFFF);
      GUI_FillRect(0, 0, 9, 9);
      // Reset so the clip does not stay in force for later drawing.
      WM_SetUserClipRect(NULL);
    }
  };
  WM_InvalidateWindow(hT);
  SIM_FB_Record(pDisplay, 1);
  WM_Exec();
  std::vector<Logged> p = Only(WM_PAINT);
  // The parent of the transparent window paints first under it, then the window itself.
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].hWin, hA);
  EXPECT_EQ(p[1].hWin, hT);
  const SIM_RECORD *r = SIM_FB_GetRecord(pDisplay, SIM_FB_GetNumRecords(pDisplay) - 1);
  // User clip 2..3 plus the window origin 5 gives 7..8, so only four pixels of the 10 by 10 fill
  // are drawn.
  EXPECT_EQ(r->x0, 7);
  EXPECT_EQ(r->y0, 7);
  EXPECT_EQ(r->x1, 8);
  EXPECT_EQ(r->y1, 8);
}

TEST_F(WM, UserClipWithoutASelectedWindowAndDeactivatedDrawing) {
  static const GUI_RECT Clip = {2, 3, 4, 5};
  SIM_FB_Record(pDisplay, 1);
  // Without a selected window the clip is in screen coordinates, so the full-screen fill records
  // only 2..4 by 3..5.
  WM_SetUserClipRect(&Clip);
  GUI_SetColor(0xFF);
  GUI_FillRect(0, 0, 63, 47);
  EXPECT_EQ(WM_SetUserClipRect(NULL), &Clip);
  // A selected window clips and moves the origin until drawing is deactivated.
  WM_HWIN h = WM_CreateWindowAsChild(10, 10, 5, 5, 0, WM_CF_SHOW, cbLog, 0);
  WM_HWIN hOld = WM_SelectWindow(h);
  // The fill is in window coordinates and is clipped to the 5 by 5 window at screen 10..14.
  GUI_FillRect(0, 0, 63, 47);
  // While drawing is deactivated it uses screen coordinates with no window clipping, so the next
  // fill records 0..1 by 0..1.
  WM_Deactivate();
  GUI_FillRect(0, 0, 1, 1);
  WM_Activate();
  // Restores the previous selection so that later drawing does not go to h.
  WM_SelectWindow(hOld);
  const GUI_RECT Expect[3] = {{2, 3, 4, 5}, {10, 10, 14, 14}, {0, 0, 1, 1}};
  ASSERT_EQ(SIM_FB_GetNumRecords(pDisplay), 3);
  for (int i = 0; i < 3; i++) {
    const SIM_RECORD *r = SIM_FB_GetRecord(pDisplay, i);
    ExpectRect(r->x0, r->y0, r->x1, r->y1, Expect[i], i);
  }
}

TEST_F(WM, PaintIntoASelectedMemoryDevice) {
  WM_HWIN hA = Colored(10, 10, 8, 6, 0, 0x123456);
  Colored(2, 2, 2, 2, hA, 0x00FF00);
  WM_Exec();
  // 10 by 10 at 32 bpp at screen (12, 10); pixel [y * 10 + x] is screen (12 + x, 10 + y).
  GUI_MEMDEV_Handle hMem = GUI_MEMDEV_CreateFixed(12, 10, 10, 10, 0, &GUI_MEMDEV_DEVICE_32, NULL);
  ASSERT_NE(hMem, 0);
  GUI_MEMDEV_Select(hMem);
  SIM_FB_Record(pDisplay, 1);
  // Painting goes into the selected device instead of the display.
  WM_PaintWindowAndDescs(hA);
  GUI_MEMDEV_Select(0);
  EXPECT_EQ(SIM_FB_GetNumRecords(pDisplay), 0) << "nothing reaches the display";
  const U32 *pPix = static_cast<const U32 *>(GUI_MEMDEV_GetDataPtr(hMem));
  EXPECT_EQ(pPix[0], 0xFF563412u);  // M8888I: alpha, R, G, B
  EXPECT_EQ(pPix[2 * 10 + 0], 0xFF00FF00u) << "child at screen (12, 12)";
  // (17, 15) is the window's last pixel; (18, 15) and row 16 lie outside it.
  EXPECT_EQ(pPix[5 * 10 + 5], 0xFF563412u);
  EXPECT_EQ(pPix[5 * 10 + 6], 0u) << "outside the window: undrawn";
  EXPECT_EQ(pPix[6 * 10 + 0], 0u);
  GUI_MEMDEV_Delete(hMem);
}

TEST_F(WM, TimersFireAtVirtualTimes) {
  // Created without WM_CF_SHOW, and its timers fire anyway.
  WM_HWIN h = WM_CreateWindowAsChild(0, 0, 5, 5, 0, 0, cbLog, 0);
  // Starting at time 1000, t100 is due at 1100 and both 50-unit timers at 1050.
  SIM_SetTime(1000);
  WM_HTIMER t100 = WM_CreateTimer(h, 7, 100, 0);
  WM_HTIMER t50a = WM_CreateTimer(h, 8, 50, 0);
  WM_HTIMER t50b = WM_CreateTimer(h, 9, 50, 0);
  EXPECT_EQ(WM_GetTimerId(t100), 7);
  int Restarts = 0;
  g_Hook = [&](WM_MESSAGE *pMsg) {
    if (pMsg->MsgId != WM_TIMER) return;
    if (pMsg->Data.v == t50a) WM_DeleteTimer(t50a);                        // inside its own message
    if (pMsg->Data.v == t50b && Restarts++ < 2) WM_RestartTimer(t50b, 0);  // period again
  };
  // Each step advances the clock, runs one pass and lists the timers that must fire in that pass,
  // in order, at times 1049, 1050, 1099, 1100, 1150 and 1200.
  struct Step {
    int Advance;
    std::vector<WM_HTIMER> Fired;
  } aStep[] = {
      {49, {}}, {1, {t50a, t50b}}, {49, {}}, {1, {t100, t50b}}, {50, {t50b}}, {50, {}},
  };
  // At 1050 both 50-unit timers fire in creation order and t50a deletes itself. t50b is restarted
  // twice, fires at 1100 and 1150, then stops. t100 fires once at 1100 and not again at 1200.
  for (const Step &s : aStep) {
    SIM_AdvanceTime(s.Advance);
    g_Log.clear();
    WM_Exec();
    std::vector<Logged> t = Only(WM_TIMER);
    ASSERT_EQ(t.size(), s.Fired.size()) << "at " << GUI_GetTime();
    for (size_t i = 0; i < t.size(); i++) EXPECT_EQ(t[i].v, s.Fired[i]) << "at " << GUI_GetTime();
  }
  // A timer restarted with period 0 from its own message waits for the next pass.
  WM_HTIMER t0 = WM_CreateTimer(h, 0, 0, 0);
  int n = 0;
  g_Hook = [&](WM_MESSAGE *pMsg) {
    if (pMsg->MsgId == WM_TIMER) {
      n++;
      WM_RestartTimer(t0, 0);
    }
  };
  // Each pass fires t0 once, so two passes give n = 2.
  WM_Exec();
  WM_Exec();
  EXPECT_EQ(n, 2);
  int Live = SIM_AllocLive();
  WM_DeleteWindow(h);  // deletes its timers
  // The window, t100, t50b and t0 are freed; t50a was already deleted.
  EXPECT_EQ(SIM_AllocLive(), Live - 4);
}

TEST_F(WM, PointerRoutingCaptureAndLeave) {
  WM_HWIN hA = WM_CreateWindowAsChild(0, 0, 20, 20, 0, WM_CF_SHOW, cbLog, 0);
  WM_HWIN hB = WM_CreateWindowAsChild(30, 0, 20, 20, 0, WM_CF_SHOW, cbLog, 0);
  WM_Exec();
  struct In {
    int x, y, Pressed;
  } aIn[] = {
      {5, 5, 0},   // hover over A: no message
      {6, 5, 1},   // press on A
      {8, 6, 1},   // move while pressed: no message
      {35, 6, 1},  // still pressed, now over B: A keeps the pointer, leave to A
      {36, 6, 0},  // release goes to A (implicit capture), outside it
      {37, 7, 0},  // hover B
      {2, 2, 0},   // back over A: leave to B
  };
  struct Out {
    int MsgId;
    WM_HWIN h;
    int x, y, Pressed;
  };
  // Hovering and moving while pressed send nothing; leaving a window sends WM_PID_STATE_CHANGED.
  // Coordinates are in the receiver's window: B's origin is at x 30, so screen (2, 2) is -28 in B.
  std::vector<Out> Expect = {
      {WM_TOUCH, hA, 6, 5, 1},
      {WM_PID_STATE_CHANGED, hA, 35, 6, 1},
      {WM_TOUCH, hA, 36, 6, 0},
      {WM_PID_STATE_CHANGED, hB, -28, 2, 0},
  };
  g_Log.clear();
  for (const In &i : aIn) {
    GUI_PID_STATE s = {i.x, i.y, (U8)i.Pressed, 0};
    GUI_PID_StoreState(&s);
    // One pass per input, so each state is routed on its own.
    WM_Exec();
  }
  std::vector<Logged> got;
  for (const Logged &l : g_Log) {
    if (l.MsgId == WM_TOUCH || l.MsgId == WM_PID_STATE_CHANGED) got.push_back(l);
  }
  ASSERT_EQ(got.size(), Expect.size());
  for (size_t i = 0; i < got.size(); i++) {
    EXPECT_EQ(got[i].MsgId, Expect[i].MsgId) << i;
    EXPECT_EQ(got[i].hWin, Expect[i].h) << i;
    EXPECT_EQ(got[i].x, Expect[i].x) << i;
    EXPECT_EQ(got[i].y, Expect[i].y) << i;
    EXPECT_EQ(got[i].Pressed, Expect[i].Pressed) << i;
  }
  // Explicit capture: presses anywhere go to the captured window.
  WM_SetCapture(hB, 0);
  EXPECT_TRUE(WM_HasCaptured(hB));
  g_Log.clear();
  GUI_PID_STATE s = {3, 3, 1, 0};
  GUI_PID_StoreState(&s);
  s.Pressed = 0;
  GUI_PID_StoreState(&s);
  WM_Exec();
  std::vector<Logged> t = Only(WM_TOUCH);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].hWin, hB);
  // The press at screen x 3 in B's coordinates: 3 - 30 = -27.
  EXPECT_EQ(t[0].x, -27);
  EXPECT_TRUE(WM_HasCaptured(hB)) << "no auto release";
  WM_ReleaseCapture();
  // Disabled windows get no pointer input.
  WM_DisableWindow(hA);
  g_Log.clear();
  s.Pressed = 1;
  GUI_PID_StoreState(&s);
  s.Pressed = 0;
  GUI_PID_StoreState(&s);
  WM_Exec();
  // The press lies over the disabled hA, and no window receives a touch.
  EXPECT_TRUE(Only(WM_TOUCH).empty());
}

TEST_F(WM, MotionIsManagedByTheWindowOrByTheCore) {
  WM_MOTION_Enable(1);
  // The list moves vertically only; the item is its child at y 10..19.
  WM_HWIN hList = WM_CreateWindowAsChild(0, 0, 20, 40, 0, WM_CF_SHOW | WM_CF_MOTION_Y, cbLog, 0);
  WM_HWIN hItem = WM_CreateWindowAsChild(0, 10, 20, 10, hList, WM_CF_SHOW, cbLog, 0);
  std::vector<WM_MOTION_INFO> Got;
  g_Hook = [&](WM_MESSAGE *pMsg) {
    if (pMsg->MsgId != WM_MOTION) return;
    WM_MOTION_INFO *p = static_cast<WM_MOTION_INFO *>(const_cast<void *>(pMsg->Data.p));
    EXPECT_EQ(pMsg->hWin, hList);
    // Claiming the motion on INIT makes the window receive the moves instead of having the core
    // move it.
    if (p->Cmd == WM_MOTION_INIT) p->Flags |= WM_MOTION_MANAGE_BY_WINDOW;
    Got.push_back(*p);
  };
  // Pressed at y 15, 12, 12 and 5. The repeated 12 gives no move, so the moves are -3 and -7.
  const int aY[] = {15, 12, 12, 5};
  for (int i = 0; i < 4; i++) {
    GUI_PID_STATE s = {5 + i, aY[i], 1, 0};
    GUI_PID_StoreState(&s);
  }
  GUI_PID_STATE Up = {8, 5, 0, 0};
  // All five states are handled by the single pass below.
  GUI_PID_StoreState(&Up);
  WM_Exec();
  ASSERT_EQ(Got.size(), 3u);
  EXPECT_EQ(Got[0].Cmd, WM_MOTION_INIT);
  EXPECT_EQ(Got[1].Cmd, WM_MOTION_MOVE);
  EXPECT_EQ(Got[1].dy, -3);
  EXPECT_EQ(Got[1].dx, 0) << "vertical motion only";
  EXPECT_EQ(Got[2].dy, -7);
  std::vector<Logged> t = Only(WM_TOUCH);
  ASSERT_EQ(t.size(), 2u);
  // The press goes to the item under the pointer, even though the list takes the motion.
  EXPECT_EQ(t[0].hWin, hItem);
  // Not managed by the window: the core moves it.
  g_Hook = nullptr;
  GUI_PID_STATE s = {5, 5, 1, 0};
  GUI_PID_StoreState(&s);
  // y goes from 5 to 9, so the core moves the list by +4 (origin 0 to 4) and the child with it (10
  // to 14).
  s.y = 9;
  GUI_PID_StoreState(&s);
  WM_Exec();
  EXPECT_EQ(WM_GetWindowOrgY(hList), 4);
  EXPECT_EQ(WM_GetWindowOrgY(hItem), 14);
  // Released so the motion has ended before TearDown.
  s.Pressed = 0;
  GUI_PID_StoreState(&s);
  WM_Exec();
}

TEST_F(WM, ExecIsReentrantFromAHandler) {
  WM_HWIN hA = WM_CreateWindowAsChild(0, 0, 10, 10, 0, WM_CF_SHOW, cbLog, 0);
  WM_HWIN hB = WM_CreateWindowAsChild(20, 0, 10, 10, 0, WM_CF_SHOW, cbLog, 0);
  WM_SetDesktopColor(0x00FF00);
  // A 10-unit timer on A; its message drives the nested pass.
  WM_CreateTimer(hA, 0, 10, 0);
  int Nested = 0;
  g_Hook = [&](WM_MESSAGE *pMsg) {
    if (pMsg->MsgId == WM_TIMER) {
      WM_InvalidateWindow(hB);
      WM_DeleteWindow(hA);
      Nested = WM_Exec();  // paints B from inside the timer message
      EXPECT_EQ(SIM_LockDepth(), 1) << "the nested pass gave its lock back";
    }
  };
  WM_Exec();
  g_Log.clear();
  SIM_AdvanceTime(10);
  SIM_FB_Record(pDisplay, 1);
  // The outer pass reports that it did work.
  EXPECT_EQ(WM_Exec(), 1);
  EXPECT_EQ(Nested, 1);
  std::vector<Logged> p = Only(WM_PAINT);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].hWin, hB);
  const SIM_RECORD *r = SIM_FB_GetRecord(pDisplay, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->x1, 9) << "the desktop repainted where A was";
  EXPECT_EQ(Pixel(3, 3), 0x00FF00u);
  EXPECT_FALSE(WM_IsWindow(hA));
}

TEST_F(WM, KeysGoToTheFocusAndDefaultProcPassesThemUp) {
  WM_HWIN hP = WM_CreateWindowAsChild(0, 0, 10, 10, 0, WM_CF_SHOW, cbLog, 0);
  WM_HWIN hC = WM_CreateWindowAsChild(
      0, 0, 5, 5, hP, WM_CF_SHOW,
      [](WM_MESSAGE *pMsg) {
        cbLog(pMsg);
        // DefaultProc passes the key up to the parent.
        WM_DefaultProc(pMsg);
      },
      0);
  EXPECT_EQ(WM_SetFocus(hC), 1) << "no answer: not accepted";
  // The key is stored and delivered by the pass below.
  GUI_StoreKeyMsg(40, 1);
  g_Log.clear();
  WM_Exec();
  std::vector<Logged> k = Only(WM_KEY);
  ASSERT_EQ(k.size(), 2u);
  EXPECT_EQ(k[0].hWin, hC);
  EXPECT_EQ(k[1].hWin, hP);
  // The parent sees the child as the source of the key.
  EXPECT_EQ(k[1].hWinSrc, hC);
  // Notifications and forwarded messages.
  g_Log.clear();
  // Delivered without a pass; Data.v carries the notification code.
  WM_NotifyParent(hC, WM_NOTIFICATION_RELEASED);
  ASSERT_EQ(g_Log.size(), 1u);
  EXPECT_EQ(g_Log[0].hWin, hP);
  EXPECT_EQ(g_Log[0].hWinSrc, hC);
  EXPECT_EQ(g_Log[0].v, WM_NOTIFICATION_RELEASED);
}

TEST_F(WM, FaultInjectionAtEveryAllocationLeaksNothing) {
  // Allocates windows, a timer and an alpha buffer, runs a pass that fires the timer, then frees
  // everything. hB is deleted together with hA, so the second delete meets a dead handle.
  auto Scenario = [&]() {
    WM_HWIN hA = WM_CreateWindowAsChild(0, 0, 20, 20, 0, WM_CF_SHOW, cbLog, 40);
    WM_HWIN hB = WM_CreateWindowAsChild(2, 2, 5, 5, hA, WM_CF_SHOW, cbLog, 0);
    WM_HTIMER t = WM_CreateTimer(hB, 0, 5, 0);
    GUI__BufferSize = 64;
    int AlphaFail = GUI__AllocAlphaBuffer(1);
    SIM_AdvanceTime(5);
    WM_Exec();
    WM_DeleteTimer(t);
    WM_DeleteWindow(hA);
    WM_DeleteWindow(hB);
    GUI__AllocAlphaBuffer(0);
    (void)AlphaFail;
  };
  // Run n fails the n-th allocation. The loop ends at the first run in which no allocation failed,
  // by which point every allocation in the scenario has been made to fail once.
  for (int n = 0;; n++) {
    // A fresh reset and display for each run; the fixture's SetUp creates them only once.
    SIM_Reset();
    pDisplay = SIM_CreateDisplay(0, 64, 48, 32, NULL);
    int Base = SIM_AllocLive();
    SIM_AllocFailAfter(n);
    Scenario();
    int Failed = SIM_AllocFailures();
    SIM_AllocFailAfter(-1);
    // The desktop may itself have failed to allocate. Either way it is the only block and the only
    // window allowed to remain.
    int Desktop = WM_IsWindow(WM_GetDesktopWindow()) ? 1 : 0;
    EXPECT_EQ(SIM_AllocLive(), Base + Desktop) << "n = " << n;
    EXPECT_EQ(SIM_WMNumWindows(), Desktop) << "n = " << n;
    EXPECT_EQ(SIM_LockDepth(), 0);
    if (!Failed) break;
    // Bounds the loop at 20 runs.
    ASSERT_LT(n, 20);
  }
}

TEST_F(WM, StrictLockModeAcceptsCallsUnderTheLock) {
  SIM_SetStrictLock(1);
  GUI_Lock();
  WM_HWIN h = WM_CreateWindowAsChild(0, 0, 5, 5, 0, WM_CF_SHOW, cbLog, 0);
  GUI_SetColor(0xFF);
  GUI_FillRect(0, 0, 1, 1);
  GUI_Unlock();
  WM_Exec();  // takes the lock itself
  GUI_Lock();
  WM_DeleteWindow(h);
  GUI_Unlock();
}

TEST_F(WMDeath, StrictLockModeCatchesACallWithoutTheLock) {
  SIM_SetStrictLock(1);
  // Each call made without the lock must abort with the message.
  EXPECT_DEATH(WM_CreateWindowAsChild(0, 0, 5, 5, 0, WM_CF_SHOW, cbLog, 0), "without the GUI lock");
  EXPECT_DEATH(GUI_FillRect(0, 0, 1, 1), "without the GUI lock");
}

TEST(ATan2, AgreesWithTheExactAngleAndLength) {
  // A sweep of directions and lengths, the axes, the half-turn boundary and the limits.
  std::vector<std::pair<int, int>> v = {{1, 0},  {0, 1},   {-1, 0},      {0, -1},
                                        {-5, 0}, {-5, -1}, {-5, 1},      {1, 1},
                                        {3, 4},  {-3, 4},  {1 << 28, 1}, {-(1 << 28), -(1 << 28)}};
  // 720 directions half a degree apart, each at five lengths up to 1e8, rounded to integer points.
  for (int i = 0; i < 720; i++) {
    double a = i * M_PI / 360.0;
    for (double r : {1.7, 20.0, 300.0, 64 * 1000.0, 1e8})
      v.push_back({(int)lround(r * cos(a)), (int)lround(r * sin(a))});
  }
  // The origin is skipped here and checked on its own below.
  for (auto [x, y] : v) {
    if (!x && !y) continue;
    I32 Dist = -1;
    // Arguments are x then y, the reverse order of the C library's atan2.
    I32 a = GUI__ATan2(x, y, &Dist);
    // The exact angle, converted from radians into units of 1/GUI_ATAN2_UNITS_PER_DEGREE degree.
    double Exact = atan2((double)y, (double)x) * 180.0 / M_PI * GUI_ATAN2_UNITS_PER_DEGREE;
    EXPECT_LE(fabs(a - Exact), 1.0) << x << "," << y;
    // Results lie in (-180, 180] degrees, so the negative x axis gives +180, as the last check
    // shows.
    EXPECT_GT(a, -180 * GUI_ATAN2_UNITS_PER_DEGREE);
    EXPECT_LE(a, 180 * GUI_ATAN2_UNITS_PER_DEGREE);
    EXPECT_LE(fabs(Dist - hypot(x, y)), 1.0) << x << "," << y;
  }
  I32 d = 7;
  // The origin gives angle 0 and sets the length to 0.
  EXPECT_EQ(GUI__ATan2(0, 0, &d), 0);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(GUI__ATan2(-3, 0, NULL), 180 * GUI_ATAN2_UNITS_PER_DEGREE);
}

}  // namespace
