// File chooser on the target instruction set (either build): size texts, the key script
// with the record and end code, fault injection during creation.
#include "choosefile_fixture.h"
#include "plaintest.h"

static void _CheckSizes(void) {
  char ac[32];
  CF(_SizeToString)(0, 3000000, ac);
  PT_CHECK(!strcmp(ac, "2.929 K"));
  CF(_SizeToString)(255, 0xFFFFFFFFu, ac);
  PT_CHECK(!strcmp(ac, "1.048.575 M"));
  CF(_SizeToString)(256, 0, ac);
  PT_CHECK(!strcmp(ac, "???"));
  PT_CHECK_EQ(CF(_CompareSize)("999 B", "1 K"), 1);
  PT_CHECK_EQ(CF(_CompareSize)("", "???"), 0);
}

static void _CheckScript(void) {
  WM_HWIN hParent;
  CF_Start(&hParent);
  GUI_Lock();
  CHOOSEFILE_INFO Info;
  CF_InitInfo(&Info, "*.*");
  const char *apRoot[2] = {"C:", "E:"};
  WM_HWIN h = CF(Create)(hParent, 0, 0, 300, 200, apRoot, 2, 0, NULL, 0, &Info);
  PT_CHECK(h != 0);
  PT_CHECK_EQ(LISTVIEW_GetNumRows(CF_List(h)), 8);
  WM_SetFocus(CF_List(h));
  // In the fixture's key script, 19 moves the selection down and 13 opens the selected row. Here
  // the first row is the directory Docs, so pRoot becomes its path.
  CF_Key(19);
  CF_Key(13);
  PT_CHECK(!strcmp(Info.pRoot, "C:\\Docs\\"));
  CF_Key(19);
  CF_Key(13);  // a file: confirmed
  PT_CHECK_EQ(Info.Id, 1);
  PT_CHECK(!strcmp(Info.pRoot, "C:\\Docs\\inner.txt"));
  int r = -1;
  PT_CHECK(GUI_GetDialogEndCode(h, &r));
  PT_CHECK_EQ(r, 0);
  PT_CHECK_EQ(CF_NumLog, 1);
  // Fails the n-th allocation of each creation in turn and checks that the live count returns to
  // its start value each time. The loop ends once a creation runs without any injected failure,
  // which means every allocation has been covered.
  for (int n = 0;; n++) {
    int Live = SIM_AllocLive(), Failures = SIM_AllocFailures();
    SIM_AllocFailAfter(n);
    h = CF(Create)(hParent, 0, 0, 300, 200, apRoot, 2, 0, NULL, 0, &Info);
    SIM_AllocFailAfter(-1);
    if (h) WM_DeleteWindow(h);
    PT_CHECK_EQ(SIM_AllocLive(), Live);
    if (SIM_AllocFailures() == Failures) break;
  }
  GUI_Unlock();
  PT_CHECK(SIM_AllocCheckBalanced());
}

int main(void) {
  _CheckSizes();
  _CheckScript();
  SIM_Reset();
  return PT_RESULT();
}
