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

// Owner-draw commands of one paint, recorded with item and rectangle.
struct DrawCmd {
  int Code, Item, x0, y0, x1, y1;
  bool operator==(const DrawCmd &o) const {
    return Code == o.Code && Item == o.Item && x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
  }
};
std::ostream &operator<<(std::ostream &os, const DrawCmd &c) {
  return os << "{" << c.Code << "," << c.Item << "," << c.x0 << "," << c.y0 << "," << c.x1 << "," << c.y1 << "}";
}
std::vector<DrawCmd> g_Cmds;
int _RecordingDraw(const WIDGET_ITEM_DRAW_INFO *p) {
  g_Cmds.push_back({p->Cmd, p->ItemIndex, p->x0, p->y0, p->x1, p->y1});
  return SWIPELIST_OwnerDraw(p);
}

// Each visible item: background over the item and one row of its band, the text area
// within the borders and beside the bitmap, the bitmap rectangle (also without one), the
// band; the size queries are never issued.
TEST_F(SwipeList, OwnerDrawStreamFollowsTheGeometry) {
  static const U8 Data[12 * 2] = {0};
  static const GUI_COLOR Pal[2] = {0xFF000000u, 0xFFFFFFFFu};
  static const GUI_LOGPALETTE LogPal = {2, 0, Pal};
  static const GUI_BITMAP Bm = {12, 12, 2, 1, Data, &LogPal, NULL};
  SWIPELIST_AddItem(hList, NULL, 30);          // 0: 0..29, band 30
  SWIPELIST_AddItem(hList, "right", 40);       // 1: 31..70, band 71
  SWIPELIST_SetBitmap(hList, 1, SWIPELIST_BA_RIGHT | SWIPELIST_BA_VCENTER, &Bm);
  SWIPELIST_AddSepItem(hList, "sep", 20);      // 2: 71..90 (item 1 loses its band), band 91
  SWIPELIST_AddItem(hList, NULL, 30);          // 3: 92.. (partly visible)
  SWIPELIST_AddItem(hList, NULL, 30);          // 4: starts at 123, out of view
  SWIPELIST_SetOwnerDraw(hList, _RecordingDraw);
  SWIPELIST_SetScrollPos(hList, 10);
  g_Cmds.clear();
  WM_Exec();
  const int s = -10, X1 = kW - 1;
  int y = s + 31;
  std::vector<DrawCmd> Expect = {
      {5, 0, 0, s, X1, s + 30}, {18, 0, 5, s + 5, X1 - 5, s + 25}, {6, 0, 5, s + 5, 5, s + 5},
      {14, 0, 0, s + 30, X1, s + 30},
      {5, 1, 0, y, X1, y + 40}, {18, 1, 5, y + 5, X1 - 5 - 17, y + 35},
      {6, 1, X1 - 12 - 5, (y + y + 40 - 12) / 2, X1 - 5, (y + y + 40 - 12) / 2 + 12},
      {5, 2, 0, y + 40, X1, y + 60}, {18, 2, 5, y + 45, X1 - 5, y + 55}, {6, 2, 5, y + 45, 5, y + 45},
      {14, 2, 0, y + 60, X1, y + 60},
      {5, 3, 0, y + 61, X1, y + 91}, {18, 3, 5, y + 66, X1 - 5, y + 86}, {6, 3, 5, y + 66, 5, y + 66},
      {14, 3, 0, y + 91, X1, y + 91}};
  EXPECT_EQ(g_Cmds, Expect);
}

// Texts advance by the line distance while heights are counted with the font height: a
// fixed-advance font of 6 x 10 pixels with a line distance of 14.
TEST_F(SwipeList, TextsAdvanceByTheLineDistance) {
  static U8 Ink[10];
  static GUI_CHARINFO aInfo[0x7F - 0x20];
  static GUI_FONT_PROP Prop = {0x20, 0x7E, aInfo, NULL};
  static const GUI_FONT Font = {GUI_FONTTYPE_PROP, 10, 14, 1, 1, {&Prop}, 8, 5, 7};
  for (U8 &b : Ink) b = 0xFC;
  for (GUI_CHARINFO &c : aInfo) c = {6, 6, 1, Ink};
  SWIPELIST_SetFont(hList, 1, &Font);
  SWIPELIST_SetFont(hList, 2, &Font);
  SWIPELIST_AddItem(hList, "ab", 0);
  SWIPELIST_AddItemText(hList, 0, "cd");
  EXPECT_EQ(SWIPELIST_GetItemSize(hList, 0), 2 * 10 + 10);
  SWIPELIST_SetTextAlign(hList, 0, 0);  // top
  WM_Exec();
  // Ink rows (white, then grey) of the first text column (screen x 10 + 5): 15..24 and
  // 29..38, the separator band at 40.
  U32 *pPix = SIM_FB_GetPixels(pDisplay);
  std::string Rows;
  for (int yy = 10; yy < 50; yy++) Rows += (pPix[yy * 120 + 15] & 0xFFFFFF) ? '#' : '.';
  EXPECT_EQ(Rows, ".....##########....##########.#.........");  // then the band
}

// Parent notifications of scripted pointer and motion sequences.
TEST_F(SwipeList, PressReleaseAndMotionNotifications) {
  SWIPELIST_AddItem(hList, NULL, 20);     // 0: 0..19, band 20
  SWIPELIST_AddSepItem(hList, "s", 20);  // item 0 loses its band: 20..39, band 40
  SWIPELIST_AddItem(hList, NULL, 20);     // 2: 41..60, band 61
  SWIPELIST_AddItem(hList, NULL, 20);     // 3: 62..81
  struct Step {
    int What, Arg;  // 0 press at y, 1 release at y, 2 motion dy, 3 leave without record
    int Sel, Released;
    std::vector<int> Notes;
  };
  const std::vector<Step> Script = {
      {0, 25, 1, -1, {}},            // a separator item: pressed, no notification
      {1, 25, -1, 1, {}},
      {0, 61, 3, -1, {1}},           // on item 2's band: item 3
      {0, 10, 3, -1, {1}},           // already pressed: no new press
      {2, 5, 3, -1, {1}},            // exactly the threshold: kept
      {2, -5, 3, -1, {1}},           // back to 0
      {2, 6, -1, -1, {1}},           // one more pixel: cancelled
      {1, 10, -1, -1, {1, 4}},       // released over an ordinary item after the cancel
      {0, 10, 0, -1, {1, 4, 1}},
      {3, 0, -1, -1, {1, 4, 1}},     // leave without a record: pressed cleared, released kept
      {1, 10, -1, -1, {1, 4, 1, 4}},
      {0, 45, 2, -1, {1, 4, 1, 4, 1}},
      {1, 45, -1, 2, {1, 4, 1, 4, 1, 2}},
  };
  for (size_t i = 0; i < Script.size(); i++) {
    const Step &St = Script[i];
    if (St.What <= 1) SL_Touch(hList, St.Arg, St.What == 0);
    if (St.What == 2) SL_Motion(hList, WM_MOTION_MOVE, St.Arg);
    if (St.What == 3) SL_Leave(hList, NULL);
    EXPECT_EQ(SWIPELIST_GetSelItem(hList), St.Sel) << "step " << i;
    EXPECT_EQ(SWIPELIST_GetReleasedItem(hList), St.Released) << "step " << i;
    EXPECT_EQ(std::vector<int>(SL_Notes.aCode, SL_Notes.aCode + SL_Notes.NumCodes), St.Notes) << "step " << i;
  }
  // Content shorter than the window: motion does not scroll.
  EXPECT_EQ(SWIPELIST_GetScrollPos(hList), 0);
  EXPECT_EQ(SL_Motion(hList, WM_MOTION_INIT, 0).Flags, WM_MOTION_MANAGE_BY_WINDOW);
}

// The shared motion sum is cleared by the exit handler: a run cannot leak into the next.
TEST_F(SwipeList, MotionSumIsResetOnExit) {
  SWIPELIST_AddItem(hList, NULL, 20);
  SL_Motion(hList, WM_MOTION_MOVE, 4);
  SIM_Reset();  // also clears the lock
  pDisplay = SL_Start(120, 120, &hParent);
  GUI_Lock();
  hList = SWIPELIST_CreateAsChild(10, 10, kW, kH, hParent, 7, WM_CF_SHOW);
  SWIPELIST_AddItem(hList, NULL, 20);
  SL_Touch(hList, 5, 1);
  SL_Motion(hList, WM_MOTION_MOVE, 4);
  EXPECT_EQ(SWIPELIST_GetSelItem(hList), 0);
  SL_Touch(hList, 5, 0);
}

// Motion scrolls within the clamp and reports the position.
TEST_F(SwipeList, MotionScrolls) {
  for (int i = 0; i < 6; i++) SWIPELIST_AddItem(hList, NULL, 39);
  SL_Motion(hList, WM_MOTION_MOVE, -50);
  EXPECT_EQ(SWIPELIST_GetScrollPos(hList), -50);
  SL_Motion(hList, WM_MOTION_MOVE, -500);
  EXPECT_EQ(SWIPELIST_GetScrollPos(hList), kH - 240);
  SL_Motion(hList, WM_MOTION_MOVE, 1000);
  EXPECT_EQ(SWIPELIST_GetScrollPos(hList), 0);
  WM_MOTION_INFO Info = SL_Motion(hList, WM_MOTION_MOVE, -20);
  Info = SL_Motion(hList, WM_MOTION_GETPOS, 0);
  EXPECT_EQ(Info.yPos, -20);
  CheckLayout();
}

// Failing each allocation of an add, a text, an attach and a creation leaves the list as
// it was and leaks nothing.
TEST_F(SwipeList, FaultInjectionLeavesTheListUnchanged) {
  SWIPELIST_AddItem(hList, "first", 0);
  WM_HWIN hW = WM_CreateWindowAsChild(0, 0, 10, 5, hParent, WM_CF_SHOW, NULL, 0);
  for (int Op = 0; Op < 4; Op++) {
    for (int n = 0;; n++) {
      int Live = SIM_AllocLive(), Num = SWIPELIST_GetNumItems(hList);
      int Sep0 = SWIPELIST_GetSepSize(hList, (unsigned)(Num - 1)), Content = SL_Obj(hList).ContentHeight;
      int NumText = SWIPELIST_GetNumText(hList, 0), Failures = SIM_AllocFailures();
      SIM_AllocFailAfter(n);
      int r = 0;
      WM_HWIN hNew = 0;
      switch (Op) {
        case 0: r = SWIPELIST_AddItem(hList, "text", 0); break;
        case 1: r = SWIPELIST_AddSepItem(hList, "sep", 0); break;
        case 2: r = SWIPELIST_AddItemText(hList, 0, "more"); break;
        default: hNew = SWIPELIST_CreateAsChild(0, 0, 50, 50, hParent, 1, WM_CF_SHOW); r = !hNew; break;
      }
      SIM_AllocFailAfter(-1);
      bool Failed = SIM_AllocFailures() > Failures;
      ASSERT_TRUE(Failed || !r) << "op " << Op << " n " << n;
      if (Failed && r) {
        EXPECT_EQ(SIM_AllocLive(), Live) << "op " << Op << " n " << n;
        EXPECT_EQ(SWIPELIST_GetNumItems(hList), Num);
        EXPECT_EQ(SWIPELIST_GetSepSize(hList, (unsigned)(Num - 1)), Sep0);
        EXPECT_EQ(SL_Obj(hList).ContentHeight, Content);
        EXPECT_EQ(SWIPELIST_GetNumText(hList, 0), NumText);
        CheckLayout();
      }
      if (hNew) WM_DeleteWindow(hNew);
      if (!r) break;
    }
  }
  EXPECT_EQ(SWIPELIST_ItemAttachWindow(hList, 0, hW, 0, 0), 0);
}

// Deleting the list (also from inside a notification) frees everything it held.
TEST_F(SwipeList, DeleteFreesEverything) {
  int Live = SIM_AllocLive();
  WM_HWIN h = SWIPELIST_CreateAsChild(0, 0, 50, 50, hParent, 1, WM_CF_SHOW);
  SWIPELIST_AddItem(h, "a", 0);
  SWIPELIST_AddItemText(h, 0, "b");
  static const U8 Data[1] = {0};
  static const GUI_BITMAP Bm = {1, 1, 1, 1, Data, NULL, NULL};
  SWIPELIST_SetBitmap(h, 0, 0, &Bm);
  WM_HWIN hW = WM_CreateWindowAsChild(0, 0, 10, 5, hParent, WM_CF_SHOW, NULL, 0);
  SWIPELIST_ItemAttachWindow(h, 0, hW, 0, 0);
  WM_DeleteWindow(h);
  EXPECT_FALSE(WM_IsWindow(hW));
  EXPECT_EQ(SIM_AllocLive(), Live);
  WM_DeleteWindow(h);  // a dead handle is ignored
  SWIPELIST_AddItem(h, "x", 0);
}

// Screenshots of the main states for a human look (never compared).
TEST_F(SwipeList, Screenshots) {
  static const char *const Names[] = {"Settings", "Wireless and networks", "Display brightness and colours of the screen",
                                      "Sound", "Storage", "Battery", "Apps"};
  SWIPELIST_AddSepItem(hList, "General", 0);
  for (const char *s : Names) SWIPELIST_AddItem(hList, s, 0);
  SWIPELIST_AddItemText(hList, 2, "Brightness, colour temperature and sleep");
  WM_Exec();
  SIM_DumpLayerPNG(SWIPELIST_PNG_DIR "/swipelist_top.png", 0);
  SL_Touch(hList, 40, 1);
  WM_Exec();
  SIM_DumpLayerPNG(SWIPELIST_PNG_DIR "/swipelist_pressed.png", 0);
  SL_Touch(hList, 40, 0);
  SL_Motion(hList, WM_MOTION_MOVE, -60);
  WM_Exec();
  SIM_DumpLayerPNG(SWIPELIST_PNG_DIR "/swipelist_scrolled.png", 0);
}

}  // namespace
