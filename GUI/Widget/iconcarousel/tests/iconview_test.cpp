// Animated icon view against a grid model worked out in the test: cells, hits, pages and
// buttons by id, frames drawn per timer tick on the virtual clock (a distinct colour per
// frame), notification logs, and the guarded edge cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "iconview_fixture.h"

namespace {

class IconView : public ::testing::Test {
 protected:
  void Start(int NumItems) { hView = IV_Start(&pDisplay, &hParent, NumItems); }
  void TearDown() override {
    EXPECT_EQ(SIM_LockDepth(), 0);
    EXPECT_TRUE(SIM_AllocCheckBalanced());
    SIM_Reset();
  }
  std::vector<int> Notes() { return std::vector<int>(IV_aNote, IV_aNote + IV_NumNotes); }
  U32 Pixel(int x, int y) { return SIM_FB_GetPixels(pDisplay)[y * 200 + x] & 0xFFFFFF; }
  // Model: cell of item i on page p of the 3 x 2 grid.
  static int CellX(int i) { return 5 + (i % 3) * 55; }
  static int CellY(int i, int Page) { return 5 + (i / 3 - Page * 2) * 55; }
  GUI_DEVICE *pDisplay = nullptr;
  WM_HWIN hParent = 0, hView = 0;
};

TEST_F(IconView, CreationSelectsTheFirstItem) {
  SIM_Reset();
  pDisplay = SIM_CreateDisplay(0, 200, 150, 32, NULL);
  hParent = WM_CreateWindowAsChild(0, 0, 200, 150, 0, WM_CF_SHOW, IV_ParentCallback, (int)sizeof(WM_Obj));
  IV_NumNotes = 0;
  hView = ZP_AnimatedIconView_CreateEx(0, 0, 200, 150, hParent, WM_CF_SHOW, 0, 9, 50, 50, 100, 3);
  EXPECT_EQ(Notes(), std::vector<int>({4}));
  EXPECT_EQ(ZP_AnimatedIconView_GetSel(hView), 0);
  EXPECT_EQ(WIDGET_GetState(hView) & WIDGET_STATE_FOCUSSABLE, WIDGET_STATE_FOCUSSABLE);
  EXPECT_EQ(WM_GetId(hView), 9);
  EXPECT_EQ(ZP_AnimatedIconView_GetNumItems(0), -1);
  EXPECT_EQ(ZP_AnimatedIconView_AddIcon(0, NULL, NULL, "x"), 1);
}

// Seven items on a 3 x 2 grid: Next on page 0; Next shows item 6 alone with Back only;
// Back returns. The buttons are pressed through the window manager.
TEST_F(IconView, PagingWithTheButtons) {
  Start(7);
  EXPECT_NE(WM_GetDialogItem(hView, 368), 0);
  EXPECT_EQ(WM_GetDialogItem(hView, 369), 0);
  IV_Pointer(170, 120, 1);
  IV_Pointer(170, 120, 0);
  EXPECT_EQ(WM_GetDialogItem(hView, 368), 0);
  EXPECT_NE(WM_GetDialogItem(hView, 369), 0);
  IV_Pointer(CellX(0) + 10, CellY(0, 0) + 10, 1);  // the first cell of page 1 is item 6
  IV_Pointer(CellX(0) + 10, CellY(0, 0) + 10, 0);
  EXPECT_EQ(ZP_AnimatedIconView_GetSel(hView), 6);
  IV_Pointer(20, 120, 1);
  IV_Pointer(20, 120, 0);
  EXPECT_NE(WM_GetDialogItem(hView, 368), 0);
  EXPECT_EQ(WM_GetDialogItem(hView, 369), 0);
  // A second view in the same run also gets its Next button.
  WM_HWIN h2 = ZP_AnimatedIconView_CreateEx(0, 0, 200, 150, hParent, WM_CF_SHOW, 0, 10, 50, 50, 100, 3);
  for (int i = 0; i < 7; i++) ZP_AnimatedIconView_AddIcon(h2, IV_apFrames, NULL, "b");
  EXPECT_NE(WM_GetDialogItem(h2, 368), 0);
  // Deleting back to one page removes it.
  ZP_AnimatedIconView_DeleteItem(h2, 0);
  EXPECT_EQ(WM_GetDialogItem(h2, 368), 0);
  WM_DeleteWindow(h2);
}

// Hits by the grid model: the margin right of the last full column, the margin left of
// the first and the cells after the last item select nothing but still notify.
TEST_F(IconView, TouchSelectsByTheGrid) {
  Start(5);
  struct Case {
    int x, y, Sel;
    bool Changes;
  } Cases[] = {
      {CellX(4) + 1, CellY(4, 0) + 49, 4, true},   // item 4, bottom-left corner
      {172, 10, 4, false},                         // right margin beyond the last full column
      {2, 10, 4, false},                           // left margin
      {CellX(5) + 10, CellY(5, 0) + 10, 4, false}, // after the last item
      {CellX(1) + 54, CellY(1, 0), 1, true},       // the gap after column 1 counts to it
  };
  for (const Case &c : Cases) {
    IV_NumNotes = 0;
    IV_Pointer(c.x, c.y, 1);
    IV_Pointer(c.x, c.y, 0);
    EXPECT_EQ(ZP_AnimatedIconView_GetSel(hView), c.Sel) << c.x << "," << c.y;
    std::vector<int> Expect;
    if (c.Changes) Expect.push_back(4);
    Expect.push_back(1);
    Expect.push_back(2);
    EXPECT_EQ(Notes(), Expect) << c.x << "," << c.y;
  }
}

TEST_F(IconView, PointerLeavingResetsThePress) {
  Start(2);
  GUI_PID_STATE Down = {10, 10, 1, 0};
  WM_MESSAGE Msg = {WM_TOUCH, hView, 0, {0}};
  Msg.Data.p = &Down;
  WM_SendMessage(hView, &Msg);
  Msg.MsgId = WM_PID_STATE_CHANGED;
  Msg.Data.p = NULL;
  WM_SendMessage(hView, &Msg);
  EXPECT_EQ(Notes(), std::vector<int>({1, 3}));
  // Not pressed any more: the next press is a press again.
  Msg.MsgId = WM_TOUCH;
  Msg.Data.p = &Down;
  WM_SendMessage(hView, &Msg);
  EXPECT_EQ(Notes(), std::vector<int>({1, 3, 1}));
}

// One frame per paint: frame 0 at the first paint, each timer tick repaints with the
// next frame, after the last one the timer is gone and nothing changes any more.
TEST_F(IconView, FramesPlayOncePerRedraw) {
  Start(1);
  int x = CellX(0) + 21, y = CellY(0, 0) + 21;  // inside the centred 8 x 8 icon
  const U32 Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000;  // classic order in the frame buffer
  WM_Exec();
  EXPECT_EQ(Pixel(x, y), Red);
  WM_HTIMER hTimer;
  {
    ZP_ICONVIEW_OBJ *p = ZP_AnimatedIconView__Lock(hView);
    hTimer = p->hTimer;
    GUI_ALLOC_UnlockH((void **)&p);
  }
  EXPECT_NE(hTimer, 0);
  SIM_AdvanceTime(99);
  WM_Exec();
  EXPECT_EQ(Pixel(x, y), Red);
  SIM_AdvanceTime(1);
  WM_Exec();
  EXPECT_EQ(Pixel(x, y), Green);
  SIM_AdvanceTime(100);
  WM_Exec();
  EXPECT_EQ(Pixel(x, y), Blue);
  ZP_ICONVIEW_OBJ *p = ZP_AnimatedIconView__Lock(hView);
  EXPECT_EQ(p->hTimer, 0);
  EXPECT_EQ(p->Frame, 0);
  GUI_ALLOC_UnlockH((void **)&p);
  SIM_AdvanceTime(500);
  EXPECT_EQ(WM_Exec(), 0);
  // Holding the pointer on the icon shows the last frame.
  IV_Pointer(x, y, 1);
  ZP_AnimatedIconView_SetBkColor(hView, 0, 0xFFFFFFFEu);
  WM_Exec();
  EXPECT_EQ(Pixel(x, y), Blue);
  IV_Pointer(x, y, 0);
}

// Arrow keys: left/right by one, up/down by the grid's column count, home and end.
TEST_F(IconView, KeysMoveTheSelection) {
  Start(8);
  WM_SetFocus(hView);
  struct {
    int Key, Sel;
  } Steps[] = {{18, 1}, {19, 4}, {19, 7}, {19, 7}, {17, 4}, {16, 3}, {24, 7}, {23, 0}, {16, 0}, {17, 0}};
  for (auto &s : Steps) {
    GUI_SendKeyMsg(s.Key, 1);
    GUI_SendKeyMsg(s.Key, 0);
    EXPECT_EQ(ZP_AnimatedIconView_GetSel(hView), s.Sel) << "key " << s.Key;
  }
}

TEST_F(IconView, DeletingItemsKeepsTheSelectionOnItsItem) {
  Start(4);
  ZP_AnimatedIconView_SetSel(hView, 2);
  IV_NumNotes = 0;
  ZP_AnimatedIconView_DeleteItem(hView, 0);
  EXPECT_EQ(ZP_AnimatedIconView_GetSel(hView), 1);
  EXPECT_EQ(Notes(), std::vector<int>());
  ZP_AnimatedIconView_DeleteItem(hView, 1);
  EXPECT_EQ(ZP_AnimatedIconView_GetSel(hView), -1);
  EXPECT_EQ(Notes(), std::vector<int>({4}));
  ZP_AnimatedIconView_DeleteItem(hView, 7);  // ignored
  EXPECT_EQ(ZP_AnimatedIconView_GetNumItems(hView), 2);
}

TEST_F(IconView, Texts) {
  Start(2);
  char Buf[32];
  ZP_AnimatedIconView_SetDualItemText(hView, 0, "Settings", "of the whole device");
  EXPECT_EQ(ZP_AnimatedIconView_GetItemText(hView, 0, Buf, sizeof(Buf)), 19);
  EXPECT_STREQ(Buf, "Settings of the who");
  ZP_AnimatedIconView_SetDualItemText(hView, 1, NULL, "x");
  ZP_AnimatedIconView_GetItemText(hView, 1, Buf, sizeof(Buf));
  EXPECT_STREQ(Buf, " x");
  EXPECT_EQ(ZP_AnimatedIconView_GetItemText(hView, 1, Buf, 2), 1);
  EXPECT_EQ(ZP_AnimatedIconView_GetItemText(hView, 5, Buf, 2), -1);
  WM_Exec();  // dual mode paints
  ZP_AnimatedIconView_SetItemText(hView, 0, "A much longer single text than before");
  ZP_AnimatedIconView_GetItemText(hView, 0, Buf, sizeof(Buf));
  EXPECT_STREQ(Buf, "A much longer single text than ");
  ZP_ICONVIEW_OBJ *p = ZP_AnimatedIconView__Lock(hView);
  EXPECT_EQ(p->Dual, 0);
  GUI_ALLOC_UnlockH((void **)&p);
  WM_Exec();
}

// Degenerate grids and data: no division by zero, nothing selected, nothing drawn wrongly.
TEST_F(IconView, DegenerateGridsAndData) {
  Start(0);
  WM_HWIN h = ZP_AnimatedIconView_CreateEx(0, 0, 200, 150, hParent, WM_CF_SHOW, 0, 3, 0, 0, 100, 0);
  ZP_AnimatedIconView_SetSpace(h, 0, 0);
  ZP_AnimatedIconView_SetSpace(h, 1, 0);
  ZP_AnimatedIconView_AddIcon(h, NULL, NULL, NULL);
  ZP_AnimatedIconView_AddIcon(h, IV_apFrames, NULL, "a");
  WM_SetFocus(h);
  GUI_SendKeyMsg(19, 1);
  IV_Pointer(50, 50, 1);
  IV_Pointer(50, 50, 0);
  WM_Exec();
  EXPECT_EQ(ZP_AnimatedIconView_GetSel(h), 1);  // the key moved by one: no columns
  WM_DeleteWindow(h);
  // A NULL bitmap list in a normal grid is skipped; frame count 0 counts as 1.
  h = ZP_AnimatedIconView_CreateEx(0, 0, 200, 150, hParent, WM_CF_SHOW, 0, 4, 50, 50, 100, 0);
  ZP_AnimatedIconView_AddIcon(h, NULL, NULL, "none");
  WM_Exec();
  WM_DeleteWindow(h);
}

// Deleting the view while its animation runs deletes the timer with it.
TEST_F(IconView, DeleteStopsTheAnimation) {
  Start(3);
  WM_Exec();
  int Live = SIM_AllocLive();
  EXPECT_GT(Live, 0);
  WM_DeleteWindow(hView);
  SIM_AdvanceTime(1000);
  WM_Exec();
  EXPECT_EQ(SIM_WMDroppedMessages(), 0);
}

TEST_F(IconView, FailedAddsChangeNothing) {
  Start(1);
  for (int n = 0;; n++) {
    int Live = SIM_AllocLive(), Failures = SIM_AllocFailures();
    SIM_AllocFailAfter(n);
    int r = ZP_AnimatedIconView_AddIcon(hView, IV_apFrames, NULL, "text");
    SIM_AllocFailAfter(-1);
    if (!r) break;
    EXPECT_GT(SIM_AllocFailures(), Failures);
    EXPECT_EQ(SIM_AllocLive(), Live);
    EXPECT_EQ(ZP_AnimatedIconView_GetNumItems(hView), 1);
  }
  EXPECT_EQ(ZP_AnimatedIconView_GetNumItems(hView), 2);
}

TEST_F(IconView, Screenshots) {
  static const char *const Names[] = {"Settings", "Mail", "Camera", "Music", "Maps", "Clock", "Notes"};
  Start(0);
  for (const char *s : Names) ZP_AnimatedIconView_AddIcon(hView, IV_apFrames, NULL, s);
  ZP_AnimatedIconView_SetTextColor(hView, 0, 0xFF000000u);
  ZP_AnimatedIconView_SetTextColor(hView, 1, 0xFF0000FFu);
  WM_Exec();
  SIM_DumpLayerPNG(ICONVIEW_PNG_DIR "/iconview_page0.png", 0);
  ZP_AnimatedIconView_SetDualItemText(hView, 1, "Mail", "inbox");
  ZP_AnimatedIconView_SetDualTextColor(hView, 0, 0xFF000000u, 0xFF808080u);
  WM_Exec();
  SIM_DumpLayerPNG(ICONVIEW_PNG_DIR "/iconview_dual.png", 0);
  IV_Pointer(170, 120, 1);
  IV_Pointer(170, 120, 0);
  WM_Exec();
  SIM_DumpLayerPNG(ICONVIEW_PNG_DIR "/iconview_page1.png", 0);
}

}  // namespace
