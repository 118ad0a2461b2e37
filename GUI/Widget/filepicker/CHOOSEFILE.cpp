/*
 * File chooser dialog. One source, two builds: CHOOSEFILE_ZP selects the vendor build
 * (ZP_ names, settable button size and bitmaps, classic colours, own locking).
 */
#include <string.h>

#include "BUTTON.h"
#include "DROPDOWN.h"
#include "FRAMEWIN.h"
#include "GUI_Private.h"
#include "HEADER.h"
#include "LISTVIEW.h"
#include "SCROLLBAR.h"

#if CHOOSEFILE_ZP
#include "ZP_CHOOSEFILE.h"
// In the ZP build every exported name gets the ZP_CHOOSEFILE_ prefix, so `CF(Create)` becomes
// `ZP_CHOOSEFILE_Create`; the other build uses `CHOOSEFILE_Create`.
#define CF(Name) ZP_CHOOSEFILE_##Name
#define CF_COLOR(Classic, Argb) (Classic)
#define CF_ICON_X 12
#define CF_LOCK() GUI_Lock()
#define CF_UNLOCK() GUI_Unlock()
#else
#include "CHOOSEFILE.h"
#define CF(Name) CHOOSEFILE_##Name
// This build keeps the second (ARGB) argument of every colour pair; the ZP build keeps the first
// (classic) one.
#define CF_COLOR(Classic, Argb) (Argb)
#define CF_ICON_X 5
#define CF_LOCK()
#define CF_UNLOCK()
#endif

// Every path buffer and record path is this many bytes including the NUL, so a path holds at most
// MAXPATH - 1 characters.
#define MAXPATH CHOOSEFILE_MAXPATH
#define UNLOCK(p) GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&(p)))

/*---- Icons (palette entry 0 transparent) ----*/

static const GUI_COLOR _aColorsUp[] = {0, CF_COLOR(0x000000u, 0xFF000000u), CF_COLOR(0x00FFFFu, 0xFFFFFF00u), 0};
static const GUI_COLOR _aColorsOk[] = {0, CF_COLOR(0x00AA00u, 0xFF00AA00u)};
static const GUI_COLOR _aColorsOkDis[] = {0, CF_COLOR(0xBBBBBBu, 0xFFBBBBBBu)};
static const GUI_COLOR _aColorsCancel[] = {0, CF_COLOR(0x0000AAu, 0xFFAA0000u)};
static const GUI_LOGPALETTE _PalUp = {4, 1, _aColorsUp};
static const GUI_LOGPALETTE _PalOk = {2, 1, _aColorsOk};
static const GUI_LOGPALETTE _PalOkDis = {2, 1, _aColorsOkDis};
static const GUI_LOGPALETTE _PalCancel = {2, 1, _aColorsCancel};

// Thirteen rows of four bytes each, matching the 4 bytes per line and 2 bits per pixel declared in
// `_bmUp`.
static const U8 _acUp[13 * 4] = {
    0x05, 0x54, 0x00, 0x00, 0x1A, 0xA9, 0x00, 0x00, 0x55, 0x55, 0x55, 0x50, 0x6A, 0xAA, 0xAA, 0xA4,
    0x6A, 0x9A, 0xAA, 0xA4, 0x6A, 0x56, 0xAA, 0xA4, 0x69, 0x55, 0xAA, 0xA4, 0x6A, 0x9A, 0xAA, 0xA4,
    0x6A, 0x9A, 0xAA, 0xA4, 0x6A, 0x95, 0x56, 0xA4, 0x6A, 0xAA, 0xAA, 0xA4, 0x6A, 0xAA, 0xAA, 0xA4,
    0x55, 0x55, 0x55, 0x54};
static const U8 _acOk[13 * 2] = {0x00, 0x00, 0x00, 0x04, 0x00, 0x0C, 0x00, 0x1C, 0x00, 0x38, 0x00, 0x70, 0x20,
                                 0xE0, 0x31, 0xC0, 0x3B, 0x80, 0x1F, 0x00, 0x0E, 0x00, 0x04, 0x00, 0x00, 0x00};
static const U8 _acCancel[13 * 2] = {0x00, 0x00, 0x70, 0x1C, 0x38, 0x38, 0x1C, 0x70, 0x0E, 0xE0, 0x07, 0xC0, 0x03,
                                     0x80, 0x07, 0xC0, 0x0E, 0xE0, 0x1C, 0x70, 0x38, 0x38, 0x70, 0x1C, 0x00, 0x00};
// Width 15 and height 13 at 2 bits per pixel fit in 4 bytes per row; the OK and Cancel icons use 1
// bit per pixel in 2 bytes per row.
static const GUI_BITMAP _bmUp = {15, 13, 4, 2, _acUp, &_PalUp, NULL};
static const GUI_BITMAP _bmOk = {16, 13, 2, 1, _acOk, &_PalOk, NULL};
// Same pixels as `_bmOk` drawn through the grey palette, used while the OK button is disabled.
static const GUI_BITMAP _bmOkDis = {16, 13, 2, 1, _acOk, &_PalOkDis, NULL};
static const GUI_BITMAP _bmCancel = {16, 13, 2, 1, _acCancel, &_PalCancel, NULL};

/*---- Module-wide settings and state ----*/

static const int _aId[3] = {CHOOSEFILE_ID_CANCEL, CHOOSEFILE_ID_OK, CHOOSEFILE_ID_UP};
static const TOOLTIP_INFO _aInfo[4] = {{CHOOSEFILE_ID_OK, "Confirm selection"},
                                       {CHOOSEFILE_ID_CANCEL, "Cancel"},
                                       {CHOOSEFILE_ID_UP, "Up one level"},
                                       {CHOOSEFILE_ID_ROOT, "Select root directory"}};
// Rows follow `_aId` and the button indices (Cancel, OK, Up); column 0 is drawn enabled and
// pressed, column 1 when disabled, and NULL there means no disabled bitmap.
static const GUI_BITMAP *const _apDefaultBitmap[3][2] = {{&_bmCancel, NULL}, {&_bmOk, &_bmOkDis}, {&_bmUp, NULL}};

// Separator used to end roots, to strip the last path component when going up, and to append after
// an opened directory.
static char _Delim = '\\';
static const TOOLTIP_INFO *_pToolTip = _aInfo;
static int _NumToolTips = 4;
// Button size used only when a dialog is created; only the ZP build can change it.
static int _ButtonXSize = 25, _ButtonYSize = 19;
// Nonzero puts the buttons and drop-down above the list; zero puts them below it, and the
// drop-down then opens upward.
static int _TopMode;
static int _ToolTipsOn;
// Handles to default texts set per button index; a nonzero handle makes that button show text
// instead of bitmaps in dialogs created later.
static GUI_HMEM _ahText[3];   /* default button texts */
// Working copy of `_apDefaultBitmap`, which the ZP build can replace per button before creating a
// dialog.
static const GUI_BITMAP *_apButtonBitmap[3][2];
// Running while a first list click waits for its second click; zero when no double-click window is
// open.
static WM_HTIMER _hTimer;
// `_Released` is set once the list reports a release after the first click; `_Sel` is the
// selection seen at that first click.
static int _Released, _Sel;
static WM_TOOLTIP_HANDLE _hToolTip;

// Runs at GUI exit and puts every setting back to its default, freeing the button text memory so a
// later start begins clean.
static void _OnExit(void) {
  _Delim = '\\';
  _pToolTip = _aInfo;
  _NumToolTips = 4;
  _ButtonXSize = 25, _ButtonYSize = 19;
  _TopMode = _ToolTipsOn = 0;
  for (GUI_HMEM &h : _ahText) GUI_ALLOC_FreePtr(&h);
  memcpy(_apButtonBitmap, _apDefaultBitmap, sizeof(_apButtonBitmap));
  _hTimer = 0;
  _Released = _Sel = 0;
  _hToolTip = 0;
}
static GUI_REGISTER_EXIT _RegisterExit = {NULL, _OnExit};
static int _IsInit;

// Called before any setting is touched so the bitmap table is filled from the defaults once; it
// registers the exit hook on every call.
static void _Init(void) {
  GUI__RegisterExit(&_RegisterExit);
  if (!_IsInit) {
    memcpy(_apButtonBitmap, _apDefaultBitmap, sizeof(_apButtonBitmap));
    _IsInit = 1;
  }
}

/*---- Size texts ----*/

extern "C" void CF(_SizeToString)(U32 SizeH, U32 SizeL, char *pBuffer) {
  if (SizeH >= 256) {
    strcpy(pBuffer, "???");
    return;
  }
  U32 v = SizeL;
  char Unit = 'B';
  // With a high word, the value is the size in MiB: low word shifted down 20 bits and high word
  // shifted up 12. For example, high 255 and low 0xFFFFFFFF give 0xFFFFF, shown as "1.048.575 M".
  if (SizeH) {
    v = (SizeL >> 20) | (SizeH << 12);
    Unit = 'M';
  } else if (v > 0x40000000u) {
    v >>= 20;
    Unit = 'M';
  } else if (v > 0x100000u) {
    v >>= 10;
    Unit = 'K';
  }
  // A zero size, as for directories, gives an empty text rather than "0 B".
  if (!v) {
    pBuffer[0] = 0;
    return;
  }
  char acRev[16];
  int n = 0;
  // Digits are collected from the lowest one upward, with a dot before every fourth, seventh and
  // tenth digit; 1536 collects "635.1", which is then reversed into "1.536".
  for (int Digits = 0; v; Digits++) {
    if (Digits && Digits % 3 == 0) acRev[n++] = '.';
    acRev[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  int k = 0;
  while (n) pBuffer[k++] = acRev[--n];
  // At most 10 digits and 3 dots plus the space, unit and NUL take 16 bytes, the minimum buffer
  // size.
  pBuffer[k++] = ' ';
  pBuffer[k++] = Unit;
  pBuffer[k] = 0;
}

// Reads the number back from a size text by skipping the dot separators and stopping at the space,
// so "1.536 B" gives 1536.
static U32 _Number(const char *s) {
  U32 v = 0;
  for (; *s; s++) {
    if (*s == '.') continue;
    if (*s < '0' || *s > '9') break;
    v = v * 10 + static_cast<U32>(*s - '0');
  }
  return v;
}

static int _UnitRank(const char *s, size_t Len) {
  if (!Len) return 0;
  switch (s[Len - 1]) {
    case 'B': return 1;
    case 'K': return 2;
    case 'M': return 3;
    default: return 0;
  }
}

extern "C" int CF(_CompareSize)(const void *p0, const void *p1) {
  const char *a = static_cast<const char *>(p0), *b = static_cast<const char *>(p1);
  size_t la = strlen(a), lb = strlen(b);
  U32 va, vb;
  // Numbers are compared only when both texts end in the same unit letter; otherwise the unit rank
  // alone decides, so any "K" size sorts above any "B" size.
  if (la && lb && a[la - 1] == b[lb - 1]) {
    va = _Number(a), vb = _Number(b);
  } else {
    va = static_cast<U32>(_UnitRank(a, la)), vb = static_cast<U32>(_UnitRank(b, lb));
  }
  // Returns -1 when a is larger, so an ascending column sort lists the largest sizes first.
  return va > vb ? -1 : (va < vb ? 1 : 0);
}

/*---- Dialog parts ----*/

/* The frame (the dialog) of a window of the dialog: the client or the frame itself. */
static WM_HWIN _Frame(WM_HWIN hClient) {
  WM_HWIN hParent = WM_GetParent(hClient);
  // Given the client window it returns the frame; given the frame itself, whose parent's client is
  // not it, it returns the frame unchanged.
  return WM_GetClientWindow(hParent) == hClient ? hParent : hClient;
}

static WM_HWIN _Item(WM_HWIN hClient, int Id) { return WM_GetDialogItem(hClient, Id); }

/* The record (the pointer is stored whole, sizeof(void *) bytes). */
static CHOOSEFILE_INFO *_GetInfo(WM_HWIN hClient) {
  CHOOSEFILE_INFO *pInfo = NULL;
  // Yields NULL until `_Create` has stored the pointer, which includes WM_INIT_DIALOG during
  // dialog creation; callers check for that.
  if (FRAMEWIN_GetUserData(_Frame(hClient), &pInfo, sizeof(pInfo)) != sizeof(pInfo)) return NULL;
  return pInfo;
}

static int _IsDirMode(const CHOOSEFILE_INFO *pInfo) { return pInfo->pMask && strstr(pInfo->pMask, ".dir"); }

static void _EnableOk(WM_HWIN hClient, int OnOff) {
  WM_HWIN hOk = _Item(hClient, CHOOSEFILE_ID_OK);
  if (OnOff) {
    WM_EnableWindow(hOk);
  } else {
    WM_DisableWindow(hOk);
  }
  // The button is also made unfocusable while disabled, so keyboard focus cannot land on it.
  WIDGET_SetFocusable(hOk, OnOff);
}

/* Fills the list from the callback. Returns 0 when the dialog went away meanwhile. */
static int _GetFiles(WM_HWIN hClient, CHOOSEFILE_INFO *pInfo, WM_HWIN hList) {
  LISTVIEW_DeleteAllRows(hList);
  // Lets the window manager run its pending work, which may delete the dialog, so both handles are
  // checked before the record is used.
  WM_Exec();
  if (!WM_IsWindow(hClient) || !WM_IsWindow(hList)) return 0;
  // The first call asks with FINDFIRST; Cmd is switched to FINDNEXT before the entry is handled,
  // so every later call, including those after skipped entries, asks for the next one.
  pInfo->Cmd = CHOOSEFILE_FINDFIRST;
  while (pInfo->pfGetData && pInfo->pfGetData(pInfo) == 0) {
    pInfo->Cmd = CHOOSEFILE_FINDNEXT;
    const char *pName = pInfo->pName;
    if (!pName || !strcmp(pName, ".") || !strcmp(pName, "..")) continue;
    const char *pExt = pInfo->pExt ? pInfo->pExt : "";
    while (*pExt == '.') pExt++;
    char acSize[16];
    CF(_SizeToString)(pInfo->SizeH, pInfo->SizeL, acSize);
    const char *apText[4] = {pName, acSize, pExt, pInfo->pAttrib ? pInfo->pAttrib : ""};
    // A failing row add stops the listing but still counts as success, leaving the rows added so
    // far.
    if (LISTVIEW_AddRow(hList, apText)) break;
    // The row's user data keeps the entry's flags; `_SelectEntry` reads the directory bit from it.
    LISTVIEW_SetUserDataRow(hList, static_cast<unsigned>(LISTVIEW_GetNumRows(hList) - 1), pInfo->Flags);
  }
  LISTVIEW_SetAutoScrollV(hList, 1);
  return 1;
}

/* New path in the record: the current drop-down entry shows it, the list is filled again. */
static void _ChangeDir(WM_HWIN hClient, CHOOSEFILE_INFO *pInfo) {
  WM_HWIN hDrop = _Item(hClient, CHOOSEFILE_ID_ROOT);
  int Sel = DROPDOWN_GetSel(hDrop);
  // The selected drop-down entry is replaced by the new path so the drop-down shows the current
  // directory; the other roots are untouched.
  if (Sel >= 0) {
    DROPDOWN_DeleteItem(hDrop, static_cast<unsigned>(Sel));
    DROPDOWN_InsertString(hDrop, pInfo->pRoot, static_cast<unsigned>(Sel));
    DROPDOWN_SetSel(hDrop, Sel);
  }
  if (!_GetFiles(hClient, pInfo, _Item(hClient, CHOOSEFILE_ID_LIST))) return;
  // In file mode OK stays disabled until a list row is selected; in directory mode it stays usable
  // so the current path can be confirmed.
  if (!_IsDirMode(pInfo)) _EnableOk(hClient, 0);
}

/*---- Layout ----*/

/* Column widths in proportion to the present ones, filling Width; none becomes 0. */
static void _ScaleColumns(WM_HWIN hList, int Width) {
  WM_HWIN hHeader = LISTVIEW_GetHeader(hList);
  int n = LISTVIEW_GetNumColumns(hList);
  if (n <= 0) return;
  long long Sum = 0;
  for (int i = 0; i < n; i++) Sum += HEADER_GetItemWidth(hHeader, static_cast<unsigned>(i));
  for (int i = 0; i < n; i++) {
    // Each width is Width * old width / sum of widths, with 64-bit products to avoid overflow. For
    // example, widths 40/20/20/20 scaled to 300 become 120/60/60/60; with a zero sum each column
    // gets Width / n, and no column goes below 1.
    long long w = Sum > 0 ? static_cast<long long>(Width) * HEADER_GetItemWidth(hHeader, static_cast<unsigned>(i)) / Sum
                          : Width / n;
    LISTVIEW_SetColumnWidth(hList, static_cast<unsigned>(i), w < 1 ? 1 : static_cast<int>(w));
  }
}

// Lays out the controls from the client rectangle on every WM_SIZE, on creation and after button
// texts change.
static void _AdjustControlls(WM_HWIN hClient) {
  GUI_RECT r;
  WM_GetClientRectEx(hClient, &r);
  int ox = WM_GetWindowOrgX(hClient), oy = WM_GetWindowOrgY(hClient);
  WM_HWIN hCancel = _Item(hClient, CHOOSEFILE_ID_CANCEL), hOk = _Item(hClient, CHOOSEFILE_ID_OK);
  WM_HWIN hUp = _Item(hClient, CHOOSEFILE_ID_UP), hDrop = _Item(hClient, CHOOSEFILE_ID_ROOT);
  WM_HWIN hList = _Item(hClient, CHOOSEFILE_ID_LIST);
#if CHOOSEFILE_ZP
  // The ZP build derives the row height from the button height. For example, with r.y1 = 199 and
  // 19-pixel buttons at the bottom, the buttons start 181 pixels down and the list is 179 high.
  int bh = WM_GetWindowSizeY(hCancel);
  int y = _TopMode ? oy : oy + r.y1 - bh + 1;
  int yList = _TopMode ? oy + bh : oy, hList_ = r.y1 - bh - 1;
  int hDrop_ = bh;
#else
  // The other build uses fixed offsets for a row about 25 pixels tall and keeps the drop-down's
  // own height.
  int y = _TopMode ? oy + 3 : oy + r.y1 - 21;
  int yList = _TopMode ? oy + 25 : oy, hList_ = r.y1 - 24;
  int hDrop_ = WM_GetWindowSizeY(hDrop);
#endif
  // Buttons are packed from the right: Cancel 4 pixels from the edge, then OK and Up with 5-pixel
  // gaps, each keeping its current width.
  int xCancel = ox + r.x1 - WM_GetWindowSizeX(hCancel) - 4;
  int xOk = xCancel - 5 - WM_GetWindowSizeX(hOk);
  int xUp = xOk - 5 - WM_GetWindowSizeX(hUp);
  WM_MoveTo(hCancel, xCancel, y);
  WM_MoveTo(hOk, xOk, y);
  WM_MoveTo(hUp, xUp, y);
  // The drop-down fills from 5 pixels inside the left edge to 10 pixels before Up, never narrower
  // than 1.
  int wDrop = xUp - 10 - (ox + 5);
  WM_SetWindowPos(hDrop, ox + 5, y, wDrop > 1 ? wDrop : 1, hDrop_);
  DROPDOWN_SetUpMode(hDrop, !_TopMode);
#if CHOOSEFILE_ZP
  DROPDOWN_SetTextAlign(hDrop, GUI_TA_VCENTER);
#endif
  WM_SetWindowPos(hList, ox, yList, r.x1 > 1 ? r.x1 : 1, hList_ > 1 ? hList_ : 1);
  // Columns share the client width less the scrollbar width and one pixel per column.
  _ScaleColumns(hList, r.x1 - SCROLLBAR_GetDefaultWidth() - LISTVIEW_GetNumColumns(hList));
}

/* Every button without a bitmap gets the width of the widest button text + 12. */
static void _SizeTextButtons(WM_HWIN hClient) {
  int Max = 0;
  char ac[64];
  // The widest text over all three buttons, each measured in its own font, sets a single common
  // width.
  for (int Id : _aId) {
    BUTTON_GetText(_Item(hClient, Id), ac, sizeof(ac));
    GUI_SetFont(BUTTON_GetFont(_Item(hClient, Id)));
    int w = GUI_GetStringDistX(ac);
    if (w > Max) Max = w;
  }
  for (int Id : _aId) {
    WM_HWIN h = _Item(hClient, Id);
    // Only buttons without an unpressed bitmap are resized; their height is kept.
    if (!BUTTON_GetBitmap(h, BUTTON_BI_UNPRESSED)) WM_SetSize(h, Max + 12, WM_GetWindowSizeY(h));
  }
}

/*---- Ending ----*/

static void _Notify(WM_HWIN hClient, CHOOSEFILE_INFO *pInfo) {
  WM_MESSAGE Msg = {};
  Msg.MsgId = WM_NOTIFY_PARENT;
  Msg.Data.p = pInfo;
  // The message goes to the parent of the frame with the record pointer, and is sent before the
  // dialog ends so the parent sees the final path.
  WM_SendToParent(_Frame(hClient), &Msg);
}

/* Appends s (and before it Sep when not 0) to the path when it fits with its NUL. */
static int _Append(char *pPath, char Sep, const char *s) {
  // The separator and the NUL must fit as well. For example, a 250-character path plus a
  // 5-character name with a separator needs 257 bytes, more than 256, so nothing changes and 0 is
  // returned.
  size_t Len = strlen(pPath), n = strlen(s) + (Sep ? 1 : 0);
  if (Len + n + 1 > MAXPATH) return 0;
  if (Sep) pPath[Len++] = Sep;
  memcpy(pPath + Len, s, strlen(s) + 1);
  return 1;
}

/* Confirms the selected row (or the path itself when none is selected). */
static void _OnOk(WM_HWIN hClient, CHOOSEFILE_INFO *pInfo) {
  WM_HWIN hList = _Item(hClient, CHOOSEFILE_ID_LIST);
  int Row = LISTVIEW_GetSelUnsorted(hList);
  if (Row >= 0) {
    // The path is built in local buffers so the record is left unchanged when name and extension
    // do not fit; in that case the dialog stays open.
    char acPath[MAXPATH], acName[MAXPATH], acExt[MAXPATH];
    memcpy(acPath, pInfo->pRoot, MAXPATH);
    acPath[MAXPATH - 1] = 0;
    LISTVIEW_GetItemText(hList, 0, static_cast<unsigned>(Row), acName, sizeof(acName));
    LISTVIEW_GetItemText(hList, 2, static_cast<unsigned>(Row), acExt, sizeof(acExt));
    // Name from column 0, then a dot and the type from column 2 only when the type is not empty.
    if (!_Append(acPath, 0, acName) || (acExt[0] && !_Append(acPath, '.', acExt))) return;
    memcpy(pInfo->pRoot, acPath, MAXPATH);
  }
  // With no row selected the record's current path is confirmed as it is.
  pInfo->Id = 1;
  _Notify(hClient, pInfo);
  GUI_EndDialog(_Frame(hClient), 0);
}

static void _OnCancel(WM_HWIN hClient, CHOOSEFILE_INFO *pInfo) {
  pInfo->Id = 2;
  // After Cancel the record's path is emptied, Id is 2 and the end code is 1.
  pInfo->pRoot[0] = 0;
  _Notify(hClient, pInfo);
  GUI_EndDialog(_Frame(hClient), 1);
}

/*---- Navigation ----*/

static void _Up(WM_HWIN hClient, CHOOSEFILE_INFO *pInfo) {
  int Len = static_cast<int>(strlen(pInfo->pRoot));
  // Paths end with the delimiter, so the search starts before the last character. For example,
  // "C:\Docs\" is cut after the backslash at index 2, giving "C:\"; a root such as "C:\" has no
  // earlier delimiter and stays unchanged.
  if (Len < 2) return;
  for (int i = Len - 2; i >= 0; i--) {
    if (pInfo->pRoot[i] == _Delim) {
      pInfo->pRoot[i + 1] = 0;
      _ChangeDir(hClient, pInfo);
      return;
    }
  }
}

static void _SelectEntry(WM_HWIN hClient, CHOOSEFILE_INFO *pInfo) {
  WM_HWIN hList = _Item(hClient, CHOOSEFILE_ID_LIST);
  int Row = LISTVIEW_GetSelUnsorted(hList);
  if (Row < 0) return;
  // A row without the directory flag is a file and confirms the dialog directly.
  if (!(LISTVIEW_GetUserDataRow(hList, static_cast<unsigned>(Row)) & CHOOSEFILE_FLAG_DIRECTORY)) {
    _OnOk(hClient, pInfo);
    return;
  }
  char acName[MAXPATH], acDelim[2] = {_Delim, 0};
  LISTVIEW_GetItemText(hList, 0, static_cast<unsigned>(Row), acName, sizeof(acName));
  size_t Len = strlen(pInfo->pRoot);
  // Checks that the name, the delimiter and the NUL fit before either append, so the path never
  // ends up holding a name without its delimiter.
  if (Len + strlen(acName) + 1 + 1 > MAXPATH) return;
  _Append(pInfo->pRoot, 0, acName);
  _Append(pInfo->pRoot, 0, acDelim);
  _ChangeDir(hClient, pInfo);
}

/* Clicks on the list: a second click on the same row, after a release, within the timer's
   300 ms opens it. */
static void _OnListClick(WM_HWIN hClient, CHOOSEFILE_INFO *pInfo, WM_HWIN hList) {
  if (!LISTVIEW_GetNumRows(hList)) return;
  // A first click opens a 300 ms window and remembers the selection; WM_TIMER closes the window
  // when it runs out.
  if (!_hTimer) {
    _hTimer = WM_CreateTimer(hClient, 0, 300, 0);
    _Sel = LISTVIEW_GetSel(hList);
    _Released = 0;
  } else if (_Released) {
    WM_DeleteTimer(_hTimer);
    _hTimer = 0;
    if (LISTVIEW_GetSel(hList) == _Sel) _SelectEntry(hClient, pInfo);
  }
}

/*---- Callback ----*/

static void _OnNotify(WM_HWIN hClient, CHOOSEFILE_INFO *pInfo, WM_HWIN hSrc, int Code) {
  switch (WM_GetId(hSrc)) {
    case CHOOSEFILE_ID_ROOT:
      if (Code == DROPDOWN_NOTIFICATION_EXPANDED) {
        GUI_PID_STATE State;
        GUI_PID_GetCurrentState(&State);
        // When the drop-down opens while the pointer is pressed, the pointer is captured by the
        // client.
        if (State.Pressed) WM_SetCapture(hClient, 1);
      } else if (Code == WM_NOTIFICATION_SEL_CHANGED) {
        // Picking a root copies its text into the record path and lists that directory, without
        // going through `_ChangeDir`.
        DROPDOWN_GetItemText(hSrc, static_cast<unsigned>(DROPDOWN_GetSel(hSrc)), pInfo->pRoot, MAXPATH);
        if (_GetFiles(hClient, pInfo, _Item(hClient, CHOOSEFILE_ID_LIST)) && !_IsDirMode(pInfo)) _EnableOk(hClient, 0);
      }
      break;
    case CHOOSEFILE_ID_UP:
      if (Code == WM_NOTIFICATION_RELEASED) _Up(hClient, pInfo);
      break;
    case CHOOSEFILE_ID_OK:
      if (Code != WM_NOTIFICATION_RELEASED) break;
      // With an empty list or in directory mode OK confirms the current path; otherwise it acts
      // like opening the selected row, and does nothing without a selection.
      if (!LISTVIEW_GetNumRows(_Item(hClient, CHOOSEFILE_ID_LIST)) || _IsDirMode(pInfo)) {
        _OnOk(hClient, pInfo);
      } else {
        _SelectEntry(hClient, pInfo);
      }
      break;
    case CHOOSEFILE_ID_CANCEL:
      if (Code == WM_NOTIFICATION_RELEASED) _OnCancel(hClient, pInfo);
      break;
    case CHOOSEFILE_ID_LIST:
      if (Code == WM_NOTIFICATION_CLICKED) _OnListClick(hClient, pInfo, hSrc);
      if (Code == WM_NOTIFICATION_RELEASED) _Released = 1;
      // Any selection change in the list enables OK again.
      if (Code == WM_NOTIFICATION_SEL_CHANGED) _EnableOk(hClient, 1);
      break;
    default:
      break;
  }
}

extern "C" void CF(Callback)(WM_MESSAGE *pMsg) {
  WM_HWIN hClient = pMsg->hWin;
  // Fetched on every message; it is NULL before the record is stored, so the key and notification
  // handlers check it before use.
  CHOOSEFILE_INFO *pInfo = _GetInfo(hClient);
  switch (pMsg->MsgId) {
    case WM_SIZE:
      _AdjustControlls(hClient);
      break;
    case WM_DELETE:
      // Clears the module-wide timer and tooltip so a later dialog starts without them.
      WM_DeleteTimer(_hTimer);
      _hTimer = 0;
      WM_TOOLTIP_Delete(_hToolTip);
      _hToolTip = 0;
      break;
    case WM_KEY: {
      const WM_KEY_INFO *pKey = static_cast<const WM_KEY_INFO *>(pMsg->Data.p);
      // Only presses with a record are handled here; releases and keys arriving before the record
      // is stored go to the default handler.
      if (!pInfo || !pKey || pKey->PressedCnt <= 0) break;
      // Key 8 goes up one level, key 13 opens or confirms the selected row, and key 27 cancels.
      if (pKey->Key == 8) _Up(hClient, pInfo);
      if (pKey->Key == 13) _SelectEntry(hClient, pInfo);
      if (pKey->Key == 27) _OnCancel(hClient, pInfo);
      return;
    }
    case WM_INIT_DIALOG:
      // The tooltip is created when the dialog is built, replacing any earlier one, from the table
      // and count in effect at that moment.
      if (_ToolTipsOn) {
        WM_TOOLTIP_Delete(_hToolTip);
        _hToolTip = WM_TOOLTIP_Create(hClient, _pToolTip, static_cast<unsigned>(_NumToolTips));
      }
      break;
    case WM_NOTIFY_PARENT:
      if (pInfo) _OnNotify(hClient, pInfo, pMsg->hWinSrc, pMsg->Data.v);
      return;
    case WM_TIMER:
      WM_DeleteTimer(_hTimer);
      _hTimer = 0;
      return;
    default:
      break;
  }
  WM_DefaultProc(pMsg);
}

/*---- Creation ----*/

/* Buttons: the disabled text colour, then the default text or the bitmaps. */
static void _InitButtons(WM_HWIN hClient) {
  // Button i has ID `_aId[i]`, so text and bitmap index i follow the Cancel, OK, Up order.
  for (int i = 0; i < 3; i++) {
    WM_HWIN h = _Item(hClient, _aId[i]);
    BUTTON_SetTextColor(h, BUTTON_BI_DISABLED, CF_COLOR(0xBBBBBBu, 0xFFBBBBBBu));
    if (_ahText[i]) {
      // The stored text is copied into a bounded buffer and the memory unlocked before the button
      // gets it; texts longer than 63 characters are cut.
      const char *s = static_cast<const char *>(GUI_ALLOC_LockH(_ahText[i]));
      char ac[64];
      strncpy(ac, s, sizeof(ac) - 1);
      ac[sizeof(ac) - 1] = 0;
      GUI_ALLOC_UnlockH(reinterpret_cast<void **>(const_cast<char **>(&s)));
      BUTTON_SetText(h, ac);
    } else {
      // Both the pressed and unpressed states show the enabled bitmap, offset by CF_ICON_X and 3
      // pixels.
      BUTTON_SetBitmapEx(h, BUTTON_BI_UNPRESSED, _apButtonBitmap[i][0], CF_ICON_X, 3);
      BUTTON_SetBitmapEx(h, BUTTON_BI_PRESSED, _apButtonBitmap[i][0], CF_ICON_X, 3);
      BUTTON_SetBitmapEx(h, BUTTON_BI_DISABLED, _apButtonBitmap[i][1], CF_ICON_X, 3);
    }
  }
}

/* Roots into the drop-down (each ending with the delimiter, cut to the path size).
   Returns 0 when memory ran out. */
static int _AddRoots(WM_HWIN hDrop, const char *apRoot[], int NumRoot) {
  // One zeroed path-sized work buffer is shared by every root and freed on every path out.
  GUI_HMEM hWork = GUI_ALLOC_AllocZero(MAXPATH);
  if (!hWork) return 0;
  char *pWork = static_cast<char *>(GUI_ALLOC_LockH(hWork));
  int r = 1;
  for (int i = 0; i < NumRoot && r; i++) {
    const char *s = apRoot[i] ? apRoot[i] : "";
    size_t Len = strlen(s);
    // Each root is cut to MAXPATH - 2 so the delimiter and NUL always fit. "C:" becomes "C:\", an
    // empty or NULL root becomes just the delimiter, and a root already ending with it is kept as
    // is.
    if (Len > MAXPATH - 2) Len = MAXPATH - 2;
    memcpy(pWork, s, Len);
    if (!Len || pWork[Len - 1] != _Delim) pWork[Len++] = _Delim;
    pWork[Len] = 0;
    // A nonzero return from adding a string means failure and stops the loop, returning 0.
    r = !DROPDOWN_AddString(hDrop, pWork);
  }
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pWork));
  GUI_ALLOC_Free(hWork);
  return r;
}

static void _InitList(WM_HWIN hList) {
  static const char *const apName[4] = {"Name", "Size", "Type", "Attrib"};
  static const int aWidth[4] = {40, 20, 20, 20}, aAlign[4] = {0, 1, 0, 0};
  LISTVIEW_SetAutoScrollH(hList, 1);
  LISTVIEW_SetAutoScrollV(hList, 1);
  LISTVIEW_SetGridVis(hList, 1);
  LISTVIEW_SetLBorder(hList, 3);
  for (int i = 0; i < 4; i++) {
    LISTVIEW_AddColumn(hList, aWidth[i], apName[i], aAlign[i]);
    // Column 1 holds size texts and sorts with `_CompareSize`; the other columns sort as text.
    LISTVIEW_SetCompareFunc(hList, static_cast<unsigned>(i), i == 1 ? CF(_CompareSize) : LISTVIEW_CompareText);
  }
  LISTVIEW_EnableSort(hList);
  LISTVIEW_SetSort(hList, 0, 0);
  HEADER_SetTextAlign(LISTVIEW_GetHeader(hList), 1, 0);
}

static WM_HWIN _Create(WM_HWIN hParent, int xPos, int yPos, int xSize, int ySize, const char *apRoot[], int NumRoot,
                       int SelRoot, const char *sCaption, int Flags, CHOOSEFILE_INFO *pInfo) {
  // Refuses a missing record, missing roots or a root count below 1 before any window exists.
  if (!pInfo || !apRoot || NumRoot < 1) return 0;
  _Init();
  if (xSize < 1) xSize = LCD_GetXSize() / 2;
  if (ySize < 1) ySize = LCD_GetYSize() / 2;
  if (xPos < 0) xPos = (LCD_GetXSize() - xSize) / 2;
  if (yPos < 0) yPos = (LCD_GetYSize() - ySize) / 2;
  // The drop-down's open height fits up to 8 roots plus 4 pixels.
  int nShown = NumRoot < 8 ? NumRoot : 8;
  // The frame reserves sizeof(void *) bytes of user data for the record pointer; children get
  // placeholder positions that `_AdjustControlls` replaces.
  const GUI_WIDGET_CREATE_INFO aRes[6] = {
      {FRAMEWIN_CreateIndirect, sCaption ? sCaption : "Choose File", 0, static_cast<I16>(xPos), static_cast<I16>(yPos),
       static_cast<I16>(xSize), static_cast<I16>(ySize), static_cast<U16>(Flags), 0, sizeof(void *)},
      {DROPDOWN_CreateIndirect, NULL, CHOOSEFILE_ID_ROOT, 0, 0, 100,
       static_cast<I16>(GUI_GetYSizeOfFont(DROPDOWN_GetDefaultFont()) * nShown + 4), 0, 0, 0},
      {BUTTON_CreateIndirect, NULL, CHOOSEFILE_ID_UP, 0, 0, static_cast<I16>(_ButtonXSize), static_cast<I16>(_ButtonYSize), WM_CF_SHOW, 0, 0},
      {BUTTON_CreateIndirect, NULL, CHOOSEFILE_ID_OK, 0, 0, static_cast<I16>(_ButtonXSize), static_cast<I16>(_ButtonYSize), WM_CF_SHOW, 0, 0},
      {BUTTON_CreateIndirect, NULL, CHOOSEFILE_ID_CANCEL, 0, 0, static_cast<I16>(_ButtonXSize), static_cast<I16>(_ButtonYSize), WM_CF_SHOW, 0, 0},
      {LISTVIEW_CreateIndirect, NULL, CHOOSEFILE_ID_LIST, 0, 0, 100, 100, 0, 0, 0}};
  // During this call WM_INIT_DIALOG arrives while no record is stored yet, so only the tooltip is
  // set up then.
  WM_HWIN hFrame = GUI_CreateDialogBox(aRes, 6, CF(Callback), hParent, 0, 0);
  if (!hFrame) return 0;
  WM_HWIN hClient = WM_GetClientWindow(hFrame);
  WM_HWIN hDrop = _Item(hClient, CHOOSEFILE_ID_ROOT), hList = _Item(hClient, CHOOSEFILE_ID_LIST);
  _InitButtons(hClient);
  if (!_AddRoots(hDrop, apRoot, NumRoot)) {
    WM_DeleteWindow(hFrame);
    return 0;
  }
  // Clamps the initial root into 0 to NumRoot - 1.
  if (SelRoot < 0) SelRoot = 0;
  if (SelRoot >= NumRoot) SelRoot = NumRoot - 1;
  DROPDOWN_SetSel(hDrop, SelRoot);
  _InitList(hList);
  // The record path starts as the chosen root, with the delimiter appended.
  DROPDOWN_GetItemText(hDrop, static_cast<unsigned>(SelRoot), pInfo->pRoot, MAXPATH);
  FRAMEWIN_SetUserData(hFrame, &pInfo, sizeof(pInfo));
  // Listing may delete the dialog while pending work runs, so the frame is checked again before
  // sizing.
  if (!_GetFiles(hClient, pInfo, hList) || !WM_IsWindow(hFrame)) return 0;
  // Buttons are sized before the layout, because the layout reads the final button widths.
  _SizeTextButtons(hClient);
  _AdjustControlls(hClient);
  // In file mode the dialog opens with OK disabled until a row is picked.
  if (!_IsDirMode(pInfo)) _EnableOk(hClient, 0);
  return hFrame;
}

extern "C" WM_HWIN CF(Create)(WM_HWIN hParent, int xPos, int yPos, int xSize, int ySize, const char *apRoot[],
                              int NumRoot, int SelRoot, const char *sCaption, int Flags, CHOOSEFILE_INFO *pInfo) {
  // Only the ZP build takes the GUI lock here; in the other build the caller holds it.
  CF_LOCK();
  WM_HWIN h = _Create(hParent, xPos, yPos, xSize, ySize, apRoot, NumRoot, SelRoot, sCaption, Flags, pInfo);
  CF_UNLOCK();
  return h;
}

/*---- Settings ----*/

extern "C" void CF(SetDelim)(char Delim) { _Delim = Delim; }
// Read on every layout, so it takes effect at the next resize or creation.
extern "C" void CF(SetTopMode)(unsigned OnOff) { _TopMode = OnOff != 0; }
extern "C" void CF(EnableToolTips)(void) {
  _Init();
  _ToolTipsOn = 1;
}
extern "C" void CF(SetToolTips)(const TOOLTIP_INFO *pInfo, int NumItems) {
  _Init();
  _pToolTip = pInfo;
  // The table pointer is kept rather than copied; a NULL table or a count below 1 leaves zero
  // tooltips.
  _NumToolTips = pInfo && NumItems > 0 ? NumItems : 0;
}

// Index 0 is Cancel, 1 OK and 2 Up; the text applies to dialogs created afterwards.
extern "C" void CF(SetDefaultButtonText)(unsigned ButtonIndex, const char *pText) {
  if (ButtonIndex > 2) return;
  CF_LOCK();
  _Init();
  GUI__SetText(&_ahText[ButtonIndex], pText);
  CF_UNLOCK();
}

extern "C" void CF(SetButtonText)(WM_HWIN hWin, unsigned ButtonIndex, const char *pText) {
  if (ButtonIndex > 2) return;
  CF_LOCK();
  WM_HWIN hClient = WM_GetClientWindow(hWin);
  WM_HWIN h = _Item(hClient, _aId[ButtonIndex]);
  // Only when setting the text succeeds are the button's bitmaps removed, so the text shows. All
  // buttons are then sized and laid out again, since the widest text may have changed.
  if (h && !BUTTON_SetText(h, pText)) {
    for (unsigned i = 0; i < 3; i++) BUTTON_SetBitmapEx(h, i, NULL, 0, 0);
    _SizeTextButtons(hClient);
    _AdjustControlls(hClient);
  }
  CF_UNLOCK();
}

#if CHOOSEFILE_ZP
// Replaces the enabled and disabled bitmaps used by dialogs created later; a button with a default
// text still shows that text.
extern "C" void ZP_CHOOSEFILE_SetButtonBitmaps(unsigned ButtonIndex, const GUI_BITMAP *pBmEnabled,
                                               const GUI_BITMAP *pBmDisabled) {
  if (ButtonIndex > 2) return;
  _Init();
  _apButtonBitmap[ButtonIndex][0] = pBmEnabled;
  _apButtonBitmap[ButtonIndex][1] = pBmDisabled;
}

extern "C" void ZP_CHOOSEFILE_SetButtonSize(int xSize, int ySize) {
  _Init();
  // Non-positive sizes leave the current value unchanged.
  if (xSize > 0) _ButtonXSize = xSize;
  if (ySize > 0) _ButtonYSize = ySize;
}
#endif
