// Swipe list on the target instruction set: layout sums, separator bands, the press,
// motion and release script, attached windows, fault injection at every allocation of an
// add, and deletion freeing everything.
#include "plaintest.h"
#include "swipelist_fixture.h"

static WM_HWIN _hParent;

// A 100x100 list with id 7 at (10,10) in a 120x120 parent.
static WM_HWIN _Start(void) {
  SL_Start(120, 120, &_hParent);
  return SWIPELIST_CreateAsChild(10, 10, 100, 100, _hParent, 7, WM_CF_SHOW);
}

static void _CheckLayout(void) {
  WM_HWIN h = _Start();
  PT_CHECK(h != 0);
  // An item without text and with size 0 gets only its borders, 10 rows; an empty text makes the
  // add return 1.
  PT_CHECK_EQ(SWIPELIST_AddItem(h, NULL, 0), 0);
  PT_CHECK_EQ(SWIPELIST_GetItemSize(h, 0), 10);
  PT_CHECK_EQ(SWIPELIST_AddItem(h, "", 0), 1);
  for (int i = 0; i < 6; i++) SWIPELIST_AddItem(h, "text", 39);
  PT_CHECK_EQ(SWIPELIST_AddSepItem(h, "sep", 20), 0);
  PT_CHECK_EQ(SWIPELIST_GetSepSize(h, 6), 0);
  // 10 plus a band, six items of 39 plus a band with the last band dropped for the separator item,
  // then 20 plus a band: 271.
  PT_CHECK_EQ(SL_Obj(h).ContentHeight, 11 + 6 * 40 - 1 + 21);
  PT_CHECK_EQ(SL_Item(h, 7).Pos, 11 + 6 * 40 - 1);
  SWIPELIST_SetScrollPosItem(h, 7);
  // Item 7 starts at 250, so the position is clamped to 100 - 271.
  PT_CHECK_EQ(SWIPELIST_GetScrollPos(h), 100 - (11 + 6 * 40 - 1 + 21));
  SWIPELIST_DeleteItem(h, 0);
  PT_CHECK_EQ(SWIPELIST_GetScrollPos(h), 100 - (6 * 40 - 1 + 21));
  SWIPELIST_OBJ Obj = SL_Obj(h);
  PT_CHECK_EQ(Obj.LastVisible, 6);
  PT_CHECK_EQ(Obj.FirstVisible, 4);
  WM_Exec();
}

static void _CheckTouch(void) {
  WM_HWIN h = _Start();
  SWIPELIST_AddItem(h, NULL, 20);
  SWIPELIST_AddItem(h, NULL, 20);
  SL_Touch(h, 20, 1);  // the band of item 0 belongs to item 1
  PT_CHECK_EQ(SWIPELIST_GetSelItem(h), 1);
  // Motion totalling the threshold keeps the press; one more pixel cancels it.
  SL_Motion(h, WM_MOTION_MOVE, 5);
  PT_CHECK_EQ(SWIPELIST_GetSelItem(h), 1);
  SL_Motion(h, WM_MOTION_MOVE, 1);
  PT_CHECK_EQ(SWIPELIST_GetSelItem(h), -1);
  SL_Touch(h, 20, 0);
  // Press and release each notify; the released item is -1 because the press was cancelled.
  PT_CHECK_EQ(SL_Notes.NumCodes, 2);
  PT_CHECK_EQ(SL_Notes.aCode[0], 1);
  PT_CHECK_EQ(SL_Notes.aCode[1], 4);
  PT_CHECK_EQ(SWIPELIST_GetReleasedItem(h), -1);
}

static void _CheckFaults(void) {
  WM_HWIN h = _Start();
  SWIPELIST_AddItem(h, "a", 0);
  // Fails the n-th allocation until the add succeeds; each failure must leak nothing and keep item
  // 0's band.
  for (int n = 0;; n++) {
    int Live = SIM_AllocLive();
    SIM_AllocFailAfter(n);
    int r = SWIPELIST_AddSepItem(h, "b", 0);
    SIM_AllocFailAfter(-1);
    if (!r) break;
    PT_CHECK_EQ(SIM_AllocLive(), Live);
    PT_CHECK_EQ(SWIPELIST_GetNumItems(h), 1);
    PT_CHECK_EQ(SWIPELIST_GetSepSize(h, 0), 1);
  }
  PT_CHECK_EQ(SWIPELIST_GetSepSize(h, 0), 0);
  WM_HWIN hW = WM_CreateWindowAsChild(0, 0, 10, 5, _hParent, WM_CF_SHOW, NULL, 0);
  PT_CHECK_EQ(SWIPELIST_ItemAttachWindow(h, 1, hW, 0, 0), 0);
  // Attaching the list's own parent is refused.
  PT_CHECK_EQ(SWIPELIST_ItemAttachWindow(h, 0, _hParent, 0, 0), 1);
  int Live = SIM_AllocLive();
  WM_HWIN h2 = SWIPELIST_CreateAsChild(0, 0, 50, 50, _hParent, 1, WM_CF_SHOW);
  SWIPELIST_AddItem(h2, "c", 0);
  WM_DeleteWindow(h2);
  // Creating, filling and deleting a list restores the allocation count.
  PT_CHECK_EQ(SIM_AllocLive(), Live);
  WM_DeleteWindow(h);
  // Deleting the list also deletes its attached windows.
  PT_CHECK(!WM_IsWindow(hW));
  PT_CHECK(SIM_AllocCheckBalanced());
}

int main(void) {
  _CheckLayout();
  _CheckTouch();
  _CheckFaults();
  SIM_Reset();
  return PT_RESULT();
}
