// Animated icon view on the target instruction set: paging buttons, hits by the grid,
// frames per timer tick, keys, failed adds.
#include "iconview_fixture.h"
#include "plaintest.h"

static GUI_DEVICE *_pDisplay;
static WM_HWIN _hParent;

// Seven items on 3 x 2 cells make two pages: paging removes dialog item 368 and adds 369. Then
// (10, 10) on page 1 hits item 6. At x 172, column (172 - 5) / 55 = 3 is outside the 3 columns, so
// the selection stays at 6.
static void _CheckPagingAndTouch(void) {
  WM_HWIN h = IV_Start(&_pDisplay, &_hParent, 7);
  PT_CHECK(WM_GetDialogItem(h, 368) != 0);
  IV_Pointer(170, 120, 1);
  IV_Pointer(170, 120, 0);
  PT_CHECK(WM_GetDialogItem(h, 368) == 0);
  PT_CHECK(WM_GetDialogItem(h, 369) != 0);
  IV_Pointer(10, 10, 1);
  IV_Pointer(10, 10, 0);
  PT_CHECK_EQ(ZP_AnimatedIconView_GetSel(h), 6);
  IV_Pointer(172, 10, 1);  // beyond the last full column
  IV_Pointer(172, 10, 0);
  PT_CHECK_EQ(ZP_AnimatedIconView_GetSel(h), 6);
}

static void _CheckFrames(void) {
  WM_HWIN h = IV_Start(&_pDisplay, &_hParent, 1);
  U32 *pPix = SIM_FB_GetPixels(_pDisplay);
  // Pixel (26, 26) of the 200-wide frame buffer lies in the icon centred in cell 0: 5 + (50 - 8) /
  // 2 = 26.
  const int At = 26 * 200 + 26;
  WM_Exec();
  PT_CHECK_EQ(pPix[At] & 0xFFFFFF, 0x0000FF);
  SIM_AdvanceTime(100);
  WM_Exec();
  PT_CHECK_EQ(pPix[At] & 0xFFFFFF, 0x00FF00);
  SIM_AdvanceTime(100);
  WM_Exec();
  PT_CHECK_EQ(pPix[At] & 0xFFFFFF, 0xFF0000);
  SIM_AdvanceTime(100);
  // After the third frame the timer is gone, so the pass has nothing to do.
  PT_CHECK_EQ(WM_Exec(), 0);
  WM_SetFocus(h);
  GUI_SendKeyMsg(24, 1);
  // With one item, the last-item key selects 0, the same item, so the selection does not change.
  PT_CHECK_EQ(ZP_AnimatedIconView_GetSel(h), 0);
}

static void _CheckFaults(void) {
  WM_HWIN h = IV_Start(&_pDisplay, &_hParent, 1);
  // n allocations succeed and the next one fails. Each failed add must leave the live allocation
  // count and the item count unchanged; the first n that lets the add return 0 ends the loop.
  for (int n = 0;; n++) {
    int Live = SIM_AllocLive();
    SIM_AllocFailAfter(n);
    int r = ZP_AnimatedIconView_AddIcon(h, IV_apFrames, NULL, "text");
    SIM_AllocFailAfter(-1);
    if (!r) break;
    PT_CHECK_EQ(SIM_AllocLive(), Live);
    PT_CHECK_EQ(ZP_AnimatedIconView_GetNumItems(h), 1);
  }
  PT_CHECK_EQ(ZP_AnimatedIconView_GetNumItems(h), 2);
  WM_DeleteWindow(h);
  // Deleting the view must free every allocation, including those of the item added last.
  PT_CHECK(SIM_AllocCheckBalanced());
}

int main(void) {
  _CheckPagingAndTouch();
  _CheckFrames();
  _CheckFaults();
  SIM_Reset();
  return PT_RESULT();
}
