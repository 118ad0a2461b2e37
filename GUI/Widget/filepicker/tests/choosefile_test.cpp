// File chooser, one suite for both builds (compiled once per build): size texts and their
// comparison, sort order, key and double-click scripts on the virtual clock, the record,
// end code and parent log, the 255/256 path boundary, fault injection during creation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "choosefile_fixture.h"

namespace {

class ChooseFile : public ::testing::Test {
 protected:
  void SetUp() override {
    pDisplay = CF_Start(&hParent);
    GUI_Lock();
    CF_InitInfo(&Info, "*.*");
  }
  void TearDown() override {
    GUI_Unlock();
    EXPECT_EQ(SIM_LockDepth(), 0);
    EXPECT_TRUE(SIM_AllocCheckBalanced());
    SIM_Reset();
  }
  WM_HWIN Create(const char **apRoot, int NumRoot) {
    return CF(Create)(hParent, 10, 10, 300, 200, apRoot, NumRoot, 0, NULL, 0, &Info);
  }
  // One column's texts in displayed order (leaves row 0 selected without notification).
  std::vector<std::string> Column(WM_HWIN hDialog, int Col) {
    WM_HWIN hList = CF_List(hDialog);
    std::vector<std::string> v;
    for (int k = 0; k < LISTVIEW_GetNumRows(hList); k++) {
      LISTVIEW_SetSel(hList, k);
      char ac[64];
      LISTVIEW_GetItemText(hList, (unsigned)Col, (unsigned)LISTVIEW_GetSelUnsorted(hList), ac, sizeof(ac));
      v.push_back(ac);
    }
    return v;
  }
  int EndCode(WM_HWIN h) {
    int r = -1;
    return GUI_GetDialogEndCode(h, &r) ? r : -1;
  }
  GUI_DEVICE *pDisplay = nullptr;
  WM_HWIN hParent = 0;
  CHOOSEFILE_INFO Info;
  const char *apRoot[3] = {"C:", "E:\\", "\\"};
};

TEST_F(ChooseFile, SizeTexts) {
  struct {
    U32 H, L;
    const char *s;
  } Cases[] = {{0, 0, ""},           {0, 1536, "1.536 B"},          {0, 3000000, "2.929 K"},
               {0, 1048577, "1.024 K"}, {0, 1048576, "1.048.576 B"}, {255, 0xFFFFFFFFu, "1.048.575 M"},
               {256, 0, "???"},      {0, 0x40000001u, "1.024 M"},   {1, 0, "4.096 M"}};
  for (auto &c : Cases) {
    char ac[32];
    CF(_SizeToString)(c.H, c.L, ac);
    EXPECT_STREQ(ac, c.s) << c.H << ":" << c.L;
  }
}

TEST_F(ChooseFile, SizeComparisonAgreesWithTheSortDirection) {
  struct {
    const char *a, *b;
    int r;
  } Cases[] = {{"999 B", "1 K", 1}, {"2 K", "10 K", 1}, {"10 K", "2 K", -1}, {"", "", 0},
               {"", "1 B", 1},      {"???", "1 B", 1}, {"???", "???", 0},    {"1.048.575 M", "2.929 K", -1}};
  for (auto &c : Cases) EXPECT_EQ(CF(_CompareSize)(c.a, c.b), c.r) << c.a << " / " << c.b;
  // Smaller first, as LISTVIEW_CompareText puts "a" before "b".
  EXPECT_GT(LISTVIEW_CompareText("a", "b"), 0);
}

TEST_F(ChooseFile, ListingAndSortOrder) {
  WM_HWIN h = Create(apRoot, 3);
  ASSERT_NE(h, 0);
  EXPECT_STREQ(Info.pRoot, "C:\\");  // the delimiter appended
  EXPECT_EQ(Column(h, 0), std::vector<std::string>({"Docs", "a", "b", "big", "huge", "k", "m", "noext"}));
  EXPECT_EQ(Column(h, 2), std::vector<std::string>({"", "txt", "dat", "bin", "", "dat", "dat", ""}));
  LISTVIEW_SetSort(CF_List(h), 1, 0);
  EXPECT_EQ(Column(h, 0), std::vector<std::string>({"Docs", "huge", "noext", "a", "b", "m", "k", "big"}));
  EXPECT_EQ(Column(h, 1),
            std::vector<std::string>({"", "???", "", "1.536 B", "1.048.576 B", "1.024 K", "2.929 K", "1.048.575 M"}));
  LISTVIEW_SetSort(CF_List(h), 1, 1);
  EXPECT_EQ(Column(h, 0)[0], "big");
  WM_Exec();
  SIM_DumpLayerPNG(CF_PNG_DIR "/choosefile.png", 0);
  WM_DeleteWindow(h);
}

// Keys reach the dialog: down selects, enter opens the directory, backspace goes up,
// escape cancels (result 2, empty path, end code 1, the record to the parent).
TEST_F(ChooseFile, KeyScript) {
  WM_HWIN h = Create(apRoot, 3);
  WM_HWIN hOk = WM_GetDialogItem(CF_Client(h), CHOOSEFILE_ID_OK);
  EXPECT_FALSE(WM__IsEnabled(hOk));
  WM_SetFocus(CF_List(h));
  CF_Key(19);
  EXPECT_TRUE(WM__IsEnabled(hOk));
  CF_Key(13);
  EXPECT_STREQ(Info.pRoot, "C:\\Docs\\");
  EXPECT_FALSE(WM__IsEnabled(hOk));
  CF_Key(8);
  EXPECT_STREQ(Info.pRoot, "C:\\");
  CF_Key(8);  // at the root: nothing
  EXPECT_STREQ(Info.pRoot, "C:\\");
  CF_Key(27);
  EXPECT_EQ(Info.Id, 2);
  EXPECT_STREQ(Info.pRoot, "");
  EXPECT_EQ(EndCode(h), 1);
  EXPECT_FALSE(WM_IsWindow(h));
  ASSERT_EQ(CF_NumLog, 1);
  EXPECT_EQ(CF_apLog[0], &Info);
  EXPECT_STREQ(CF_acPathAtLog[0], "");  // emptied before the parent hears of it
}

// Two clicks on the same row 299 ms apart open it; 300 ms apart they do not; clicks on
// different rows do not.
TEST_F(ChooseFile, DoubleClick) {
  WM_HWIN h = Create(apRoot, 3);
  CF_ClickRow(h, 0);
  SIM_AdvanceTime(300);
  WM_Exec();
  CF_ClickRow(h, 0);
  EXPECT_STREQ(Info.pRoot, "C:\\");
  SIM_AdvanceTime(400);
  WM_Exec();
  CF_ClickRow(h, 1);
  SIM_AdvanceTime(100);
  WM_Exec();
  CF_ClickRow(h, 0);
  EXPECT_STREQ(Info.pRoot, "C:\\");
  SIM_AdvanceTime(400);
  WM_Exec();
  CF_ClickRow(h, 0);
  SIM_AdvanceTime(299);
  WM_Exec();
  CF_ClickRow(h, 0);
  EXPECT_STREQ(Info.pRoot, "C:\\Docs\\");
  WM_DeleteWindow(h);
}

// OK is disabled until a row is selected; then it confirms the file with its extension.
TEST_F(ChooseFile, OkConfirmsTheSelectedFile) {
  WM_HWIN h = Create(apRoot, 3);
  CF_ClickButton(h, CHOOSEFILE_ID_OK);  // disabled: nothing
  EXPECT_TRUE(WM_IsWindow(h));
  CF_ClickRow(h, 1);
  SIM_AdvanceTime(400);
  WM_Exec();
  CF_ClickButton(h, CHOOSEFILE_ID_OK);
  EXPECT_EQ(Info.Id, 1);
  EXPECT_STREQ(Info.pRoot, "C:\\a.txt");
  EXPECT_EQ(EndCode(h), 0);
  ASSERT_EQ(CF_NumLog, 1);
  EXPECT_STREQ(CF_acPathAtLog[0], "C:\\a.txt");
}

// Directory mode: OK stays enabled; without a selected row it confirms the path as it is;
// on an empty list too.
TEST_F(ChooseFile, DirectoryModeAndEmptyLists) {
  CF_InitInfo(&Info, "*.dir");
  WM_HWIN h = Create(apRoot, 3);
  CF_ClickButton(h, CHOOSEFILE_ID_OK);
  EXPECT_EQ(Info.Id, 1);
  EXPECT_STREQ(Info.pRoot, "C:\\");
  EXPECT_EQ(EndCode(h), 0);
  CF_InitInfo(&Info, "*.*");
  h = CF(Create)(hParent, -1, -1, 0, 0, apRoot, 3, 1, "Open", 0, &Info);  // E:\ is empty
  EXPECT_EQ(WM_GetWindowSizeX(h), 160);
  EXPECT_EQ(WM_GetWindowOrgX(h), 80);
  EXPECT_STREQ(Info.pRoot, "E:\\");
  WM_HWIN hOk = WM_GetDialogItem(CF_Client(h), CHOOSEFILE_ID_OK);
  WM_EnableWindow(hOk);
  CF_ClickButton(h, CHOOSEFILE_ID_OK);
  EXPECT_EQ(Info.Id, 1);
  EXPECT_STREQ(Info.pRoot, "E:\\");
  // A root of one character: Up is guarded.
  CF_InitInfo(&Info, "*.*");
  h = CF(Create)(hParent, 0, 0, 300, 200, apRoot, 3, 9, NULL, 0, &Info);  // index clamped
  EXPECT_STREQ(Info.pRoot, "\\");
  WM_SetFocus(CF_List(h));
  CF_Key(8);
  EXPECT_STREQ(Info.pRoot, "\\");
  WM_DeleteWindow(h);
  EXPECT_EQ(CF(Create)(hParent, 0, 0, 300, 200, apRoot, 3, 0, NULL, 0, NULL), 0);
}

// A path of 255 characters still fits the 256-byte buffer; one more is refused, also
// when confirming a file.
TEST_F(ChooseFile, PathBoundary) {
  static std::string Root, Deep;
  Root = "R:\\" + std::string(245, 'x') + "\\";  // 249 characters
  Deep = Root + "abcde\\";                         // 255
  CF_aExtra[0] = {Root.c_str(), "abcdef", NULL, NULL, 0, 0, 1};
  CF_aExtra[1] = {Root.c_str(), "abcde", NULL, NULL, 0, 0, 1};
  CF_aExtra[2] = {Deep.c_str(), "f", "t", NULL, 0, 5, 0};
  CF_NumExtra = 3;
  const char *apLong[1] = {Root.c_str()};
  WM_HWIN h = Create(apLong, 1);
  WM_SetFocus(CF_List(h));
  CF_Key(19);  // "abcde"
  CF_Key(19);  // "abcdef"
  CF_Key(13);
  EXPECT_EQ(std::string(Info.pRoot), Root);
  CF_Key(17);
  CF_Key(13);
  EXPECT_EQ(std::string(Info.pRoot), Deep);
  EXPECT_EQ(strlen(Info.pRoot), 255u);
  CF_Key(19);
  CF_Key(13);  // "f.t" does not fit: not confirmed
  EXPECT_TRUE(WM_IsWindow(h));
  EXPECT_EQ(Info.Id, 0);
  EXPECT_EQ(std::string(Info.pRoot), Deep);
  WM_DeleteWindow(h);
}

// Failing each allocation of the creation returns 0 (or a shorter list) and leaks nothing.
TEST_F(ChooseFile, FaultInjectionDuringCreation) {
  CF(EnableToolTips)();
  CF(SetDefaultButtonText)(CHOOSEFILE_BI_CANCEL, "Cancel");
  for (int n = 0;; n++) {
    int Live = SIM_AllocLive(), Failures = SIM_AllocFailures();
    SIM_AllocFailAfter(n);
    WM_HWIN h = Create(apRoot, 3);
    SIM_AllocFailAfter(-1);
    bool Failed = SIM_AllocFailures() > Failures;
    if (h) WM_DeleteWindow(h);
    EXPECT_EQ(SIM_AllocLive(), Live) << "n " << n;
    if (!Failed) {
      EXPECT_NE(h, 0);
      break;
    }
  }
}

// Tool tips and the double-click timer are released with the dialog, so the next dialog
// starts clean; column widths never reach 0.
TEST_F(ChooseFile, ToolTipsTimerAndColumns) {
  CF(EnableToolTips)();
  for (int i = 0; i < 2; i++) {
    WM_HWIN h = Create(apRoot, 3);
    CF_ClickRow(h, 0);  // the timer runs
    WM_HWIN hList = CF_List(h);
    for (unsigned c = 0; c < 4; c++) LISTVIEW_SetColumnWidth(hList, c, 0);
    WM_SetSize(h, 200, 150);
    for (unsigned c = 0; c < 4; c++) EXPECT_GE(HEADER_GetItemWidth(LISTVIEW_GetHeader(hList), c), 1);
    CF(SetButtonText)(h, CHOOSEFILE_BI_OK, "Open");
    char ac[16];
    BUTTON_GetText(WM_GetDialogItem(CF_Client(h), CHOOSEFILE_ID_OK), ac, sizeof(ac));
    EXPECT_STREQ(ac, "Open");
    WM_DeleteWindow(h);
  }
}

}  // namespace
