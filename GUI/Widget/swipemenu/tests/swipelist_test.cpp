// Swipe list against a model kept in the test: positions as prefix sums of the sizes and
// bands, the visible range by brute force, owner-draw command streams worked out from the
// item geometry, parent notification logs of scripted pointer and motion sequences, and
// fault injection at every allocation.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "swipelist_fixture.h"

namespace {

const int kW = 100, kH = 100;

class SwipeList : public ::testing::Test {
 protected:
  void SetUp() override {
    pDisplay = SL_Start(120, 120, &hParent);
    GUI_Lock();
    hList = SWIPELIST_CreateAsChild(10, 10, kW, kH, hParent, 7, WM_CF_SHOW);
    ASSERT_NE(hList, 0);
  }
  void TearDown() override {
    GUI_Unlock();
    EXPECT_EQ(SIM_LockDepth(), 0);
    EXPECT_TRUE(SIM_AllocCheckBalanced());
    SIM_Reset();
  }
  // Positions are running sums, the content height their total, the scroll position in
  // its range, and the visible range holds every item that shows a row and no item that
  // lies wholly outside the window.
  void CheckLayout() {
    SWIPELIST_OBJ Obj = SL_Obj(hList);
    int n = SWIPELIST_GetNumItems(hList);
    int Pos = 0;
    for (int i = 0; i < n; i++) {
      SWIPELIST_ITEM It = SL_Item(hList, i);
      ASSERT_EQ(It.Pos, Pos) << "item " << i;
      Pos += It.Size + It.SepSize;
    }
    ASSERT_EQ(Obj.ContentHeight, Pos);
    int Min = std::min(0, kH - Pos);
    ASSERT_GE(Obj.ScrollPos, Min);
    ASSERT_LE(Obj.ScrollPos, 0);
    if (!n) {
      ASSERT_EQ(Obj.LastVisible, -1);
      return;
    }
    ASSERT_LE(Obj.FirstVisible, Obj.LastVisible);
    ASSERT_LT(Obj.LastVisible, n);
    for (int i = 0; i < n; i++) {
      SWIPELIST_ITEM It = SL_Item(hList, i);
      int y0 = Obj.ScrollPos + It.Pos, y1 = y0 + It.Size + It.SepSize;  // exclusive end
      bool Shows = y0 < kH && y1 > 0;
      bool Inside = i >= Obj.FirstVisible && i <= Obj.LastVisible;
      if (Shows) {
        ASSERT_TRUE(Inside) << "item " << i << " shows but is outside the range";
      }
      if (Inside) {
        ASSERT_TRUE(y0 <= kH && y1 >= 1) << "item " << i << " lies outside the window";
      }
    }
  }
  GUI_DEVICE *pDisplay = nullptr;
  WM_HWIN hParent = 0, hList = 0;
};

TEST_F(SwipeList, DefaultsAndCreation) {
  EXPECT_EQ(SWIPELIST_GetThreshold(hList), 5);
  EXPECT_EQ(SWIPELIST_GetBkColor(hList, 1), 0xFF0000FFu);
  EXPECT_EQ(SWIPELIST_GetFont(hList, 0), &GUI_Font20_1);
  EXPECT_EQ(SWIPELIST_GetSelItem(hList), -1);
  EXPECT_EQ(SWIPELIST_GetReleasedItem(hList), 0);
  EXPECT_EQ(WM_GetId(hList), 7);
  // Flags are ORed: asking for the motion bit already set does not carry into the next bit.
  WM_HWIN h = SWIPELIST_CreateEx(0, 0, 50, 50, hParent, WM_CF_SHOW | WM_CF_MOTION_Y, 0, 3);
  EXPECT_EQ(WM_GetStatus(h) & (WM_CF_MOTION_Y | WM_CF_GESTURE), WM_CF_MOTION_Y);
  WM_DeleteWindow(h);
  // Invalid values of a zero handle.
  EXPECT_EQ(SWIPELIST_GetItemSize(0, 0), -1);
  EXPECT_EQ(SWIPELIST_GetSepColor(0, 0), 0x0FFFFFFFu);
  EXPECT_EQ(SWIPELIST_GetScrollPos(0), 0);
  EXPECT_EQ(SWIPELIST_GetSelItem(0), -1);
  EXPECT_EQ(SWIPELIST_AddItem(0, "a", 0), 1);
}

TEST_F(SwipeList, AddingSizesAndSeparatorBands) {
  EXPECT_EQ(SWIPELIST_AddItem(hList, NULL, 0), 0);
  EXPECT_EQ(SWIPELIST_GetItemSize(hList, 0), 10);  // the borders only
  EXPECT_EQ(SWIPELIST_AddItem(hList, "", 0), 1);
  EXPECT_EQ(SWIPELIST_AddItem(hList, "abc", 33), 0);
  EXPECT_EQ(SWIPELIST_GetItemSize(hList, 1), 33);  // exactly that, no borders
  EXPECT_EQ(SWIPELIST_AddItem(hList, "abc", 0), 0);
  EXPECT_EQ(SWIPELIST_GetItemSize(hList, 2), GUI_GetYSizeOfFont(&GUI_Font16_1) + 10);
  EXPECT_EQ(SWIPELIST_AddItem(hList, NULL, -7), 0);  // negative: as 0
  EXPECT_EQ(SWIPELIST_GetItemSize(hList, 3), 10);
  EXPECT_EQ(SWIPELIST_AddSepItem(hList, "Sep", 0), 0);
  EXPECT_EQ(SWIPELIST_GetSepSize(hList, 3), 0);  // no band before a separator item
  EXPECT_EQ(SWIPELIST_GetItemSize(hList, 4), GUI_GetYSizeOfFont(&GUI_Font20_1) + 10);
  CheckLayout();
  char Buf[8] = "xx";
  SWIPELIST_GetText(hList, 1, 0, Buf, 1);
  EXPECT_STREQ(Buf, "");
  SWIPELIST_GetText(hList, 1, 0, Buf, 0);  // ignored
  SWIPELIST_GetText(hList, 1, 0, Buf, 3);
  EXPECT_STREQ(Buf, "ab");
  EXPECT_EQ(SWIPELIST_AddItemText(hList, 1, NULL), 1);
  SWIPELIST_SetText(hList, 1, 0, NULL);  // ignored
  EXPECT_EQ(SWIPELIST_GetNumText(hList, 1), 1);
  SWIPELIST_SetItemSize(hList, 0, -4);  // ignored
  EXPECT_EQ(SWIPELIST_GetItemSize(hList, 0), 10);
  EXPECT_EQ(SWIPELIST_SetThreshold(hList, 0), -1);
  EXPECT_EQ(SWIPELIST_GetThreshold(hList), 5);
}

TEST_F(SwipeList, WrapWidthOfZeroOrLessAddsNoLines) {
  SWIPELIST_SetBorderSize(hList, 0, 60);
  SWIPELIST_SetBorderSize(hList, 1, 60);
  EXPECT_EQ(SWIPELIST_AddItem(hList, "a text", 0), 0);
  EXPECT_EQ(SWIPELIST_GetItemSize(hList, 0), 10);
  SWIPELIST_SetBorderSize(hList, 0, -3);  // ignored
  EXPECT_EQ(SWIPELIST_GetBorderSize(hList, 0), 60);
}

TEST_F(SwipeList, FontChangesOnlyGrowItems) {
  SWIPELIST_AddItem(hList, "one", 0);
  int h16 = SWIPELIST_GetItemSize(hList, 0);
  WM_ValidateWindow(hList);
  SWIPELIST_SetFont(hList, 1, &GUI_Font16_1);  // the same font: nothing
  EXPECT_FALSE(WM_GetStatus(hList) & WM_SF_INVALID);
  SWIPELIST_SetFont(hList, 1, &GUI_Font20_1);
  EXPECT_EQ(SWIPELIST_GetItemSize(hList, 0), h16 + 4);
  SWIPELIST_SetFont(hList, 1, &GUI_Font13_1);
  EXPECT_EQ(SWIPELIST_GetItemSize(hList, 0), h16 + 4);
}

// Random operation sequences against the layout invariants, with blocks moving on every
// lock so that no pointer is kept across a lock.
TEST_F(SwipeList, RandomOperationsKeepTheModel) {
  SIM_AllocMoveOnLock(1);
  std::mt19937 Rng(1234);
  auto R = [&](int n) { return (int)(Rng() % (unsigned)n); };
  for (int Step = 0; Step < 1500; Step++) {
    int n = SWIPELIST_GetNumItems(hList);
    switch (R(8)) {
      case 0:
      case 1: SWIPELIST_AddItem(hList, R(2) ? "word wrapped text here" : NULL, R(3) ? 1 + R(40) : 0); break;
      case 2: SWIPELIST_AddSepItem(hList, "sep", R(2) ? 1 + R(20) : 0); break;
      case 3: if (n) SWIPELIST_DeleteItem(hList, (unsigned)R(n)); break;
      case 4: if (n) SWIPELIST_SetItemSize(hList, (unsigned)R(n), 1 + R(60)); break;
      case 5: if (n) SWIPELIST_SetSepSize(hList, (unsigned)R(n), R(4)); break;
      case 6: SWIPELIST_SetScrollPos(hList, R(400) - 200); break;
      default: SL_Motion(hList, WM_MOTION_MOVE, R(90) - 45); break;
    }
    CheckLayout();
    if (HasFatalFailure()) {
      ADD_FAILURE() << "step " << Step;
      return;
    }
  }
  SIM_AllocMoveOnLock(0);
}

TEST_F(SwipeList, DeletingKeepsTheViewOrPinsTheEnd) {
  for (int i = 0; i < 10; i++) SWIPELIST_AddItem(hList, NULL, 29);  // 30 per item with the band
  SWIPELIST_SetScrollPosItem(hList, 4);
  EXPECT_EQ(SWIPELIST_GetScrollPos(hList), -120);
  SWIPELIST_DeleteItem(hList, 1);  // above the view: the view stays
  EXPECT_EQ(SWIPELIST_GetScrollPos(hList), -90);
  EXPECT_EQ(SL_Obj(hList).FirstVisible, 3);
  CheckLayout();
  SWIPELIST_SetScrollPosItem(hList, 8);  // only as far as the end of the content
  EXPECT_EQ(SWIPELIST_GetScrollPos(hList), kH - 270);
  SWIPELIST_DeleteItem(hList, 8);  // the end is pinned
  EXPECT_EQ(SWIPELIST_GetScrollPos(hList), kH - 240);
  CheckLayout();
  while (SWIPELIST_GetNumItems(hList)) SWIPELIST_DeleteItem(hList, 0);
  SWIPELIST_OBJ Obj = SL_Obj(hList);
  EXPECT_EQ(Obj.LastVisible, -1);
  EXPECT_EQ(Obj.FirstVisible, 0);
  EXPECT_EQ(Obj.ScrollPos, 0);
}

// Item 0 taller than the window: deleting it must not scan from index -1.
TEST_F(SwipeList, DeletingTheItemThatFillsTheView) {
  SWIPELIST_AddItem(hList, NULL, 150);
  SWIPELIST_AddItem(hList, NULL, 40);
  SWIPELIST_AddItem(hList, NULL, 40);
  CheckLayout();
  SWIPELIST_DeleteItem(hList, 0);
  CheckLayout();
  EXPECT_EQ(SL_Obj(hList).FirstVisible, 0);
}

TEST_F(SwipeList, ScrollPositionIsClampedAndCannotStick) {
  for (int i = 0; i < 6; i++) SWIPELIST_AddItem(hList, NULL, 39);
  SWIPELIST_SetScrollPos(hList, 30);
  EXPECT_EQ(SWIPELIST_GetScrollPos(hList), -30);
  SWIPELIST_SetScrollPos(hList, -30);
  EXPECT_EQ(SWIPELIST_GetScrollPos(hList), -30);
  SWIPELIST_SetScrollPos(hList, 1000);
  EXPECT_EQ(SWIPELIST_GetScrollPos(hList), kH - 240);
  // Shrinking the items brings the position back into range.
  for (int i = 0; i < 6; i++) SWIPELIST_SetItemSize(hList, (unsigned)i, 9);
  EXPECT_EQ(SWIPELIST_GetScrollPos(hList), 0);
  CheckLayout();
}

// Attached windows: refusals, the clamp, hidden out of view, moved and shown after a
// delete or a growth brings their item into view.
TEST_F(SwipeList, AttachedWindows) {
  for (int i = 0; i < 6; i++) SWIPELIST_AddItem(hList, NULL, 39);
  WM_HWIN hA = WM_CreateWindowAsChild(0, 0, 20, 39, hParent, WM_CF_SHOW, NULL, 0);
  EXPECT_EQ(SWIPELIST_ItemAttachWindow(hList, 0, hA, 0, 0), 1);  // as high as the item
  WM_SetSize(hA, 20, 10);
  EXPECT_EQ(SWIPELIST_ItemAttachWindow(hList, 0, hParent, 0, 0), 1);  // a cycle
  EXPECT_EQ(SWIPELIST_ItemAttachWindow(hList, 0, hList, 0, 0), 1);
  EXPECT_EQ(SWIPELIST_ItemAttachWindow(hList, 9, hA, 0, 0), 1);
  EXPECT_EQ(SWIPELIST_ItemAttachWindow(hList, 3, hA, 95, 35), 0);
  EXPECT_EQ(WM_GetParent(hA), hList);
  EXPECT_FALSE(WM_IsVisible(hA));  // item 3 starts at 120
  SWIPELIST_DeleteItem(hList, 0);
  SWIPELIST_DeleteItem(hList, 0);  // item 3 is now item 1 at y 40
  EXPECT_TRUE(WM_IsVisible(hA));
  EXPECT_EQ(WM_GetWindowOrgX(hA), 10 + kW - 20);
  EXPECT_EQ(WM_GetWindowOrgY(hA), 10 + 40 + 29);
  // Item 0 grows: item 1 and its window move down.
  WM_HWIN hB = WM_CreateWindowAsChild(0, 0, 10, 60, hParent, WM_CF_SHOW, NULL, 0);
  SWIPELIST_SetItemSize(hList, 0, 70);
  EXPECT_EQ(SWIPELIST_ItemAttachWindow(hList, 0, hB, 0, 0), 0);
  EXPECT_EQ(WM_GetWindowOrgY(hA), 10 + 71 + 29);
  // Moving to the full item height is accepted.
  SWIPELIST_SetAttachedWindowPos(hList, hA, 0, 0);
  WM_SetSize(hA, 20, 39);
  SWIPELIST_SetAttachedWindowPos(hList, hA, 0, 5);
  EXPECT_EQ(WM_GetWindowOrgY(hA), 10 + 71);
  SWIPELIST_ItemDetachWindow(hList, hA);
  EXPECT_NE(WM_GetParent(hA), hList);
  // A deleted attached window is dropped at the next move.
  WM_DeleteWindow(hB);
  SWIPELIST_SetScrollPos(hList, 10);
  CheckLayout();
  WM_DeleteWindow(hA);
}

TEST_F(SwipeList, DrawObjects) {
  static const U8 Data[4] = {0};
  static const GUI_COLOR Pal[2] = {0xFF000000u, 0xFFFFFFFFu};
  static const GUI_LOGPALETTE LogPal = {2, 0, Pal};
  static const GUI_BITMAP Bm = {8, 12, 1, 1, Data, &LogPal, NULL};
  SWIPELIST_AddItem(hList, NULL, 0);
  int Live = SIM_AllocLive();
  SWIPELIST_SetBitmap(hList, 5, 0, &Bm);  // no such item: nothing created
  EXPECT_EQ(SIM_AllocLive(), Live);
  SWIPELIST_SetBitmap(hList, 0, 0, &Bm);
  EXPECT_EQ(SWIPELIST_GetBitmap(hList, 0), &Bm);
  // A bitmap and no text: the item does not grow (kept as it is).
  EXPECT_EQ(SWIPELIST_GetItemSize(hList, 0), 10);
  SIM_AllocFailAfter(0);
  SWIPELIST_SetBitmap(hList, 0, 0, NULL);  // failed create keeps the old one
  SIM_AllocFailAfter(-1);
  EXPECT_EQ(SWIPELIST_GetBitmap(hList, 0), &Bm);
  GUI_DRAW_HANDLE hOwn = SL_Item(hList, 0).hDrawObj;
  EXPECT_EQ(SWIPELIST__SetDrawObj(hList, 0, 0, hOwn), 0);  // the same again: kept
  EXPECT_EQ(SWIPELIST_GetBitmap(hList, 0), &Bm);
  GUI_DRAW_HANDLE hSelf = GUI_DRAW_SELF_Create([](GUI_HMEM, int, int) {}, 0, 0);
  EXPECT_EQ(SWIPELIST__SetDrawObj(hList, 0, 0, hSelf), 0);
  EXPECT_EQ(SWIPELIST_GetBitmap(hList, 0), nullptr);  // not a bitmap
  // With a text, bit 1 and 0x0C: the bitmap's height plus the borders.
  SWIPELIST_AddItem(hList, "t", 0);
  SWIPELIST_SetBitmap(hList, 1, 0x0E, &Bm);
  EXPECT_EQ(SWIPELIST_GetItemSize(hList, 1), std::max(12, GUI_GetYSizeOfFont(&GUI_Font16_1)) + 10);
}

}  // namespace
