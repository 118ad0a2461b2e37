/*
 * Drop-down (closed box): texts in a dynamic array, the selection, keys and notifications.
 */
#include <string.h>

#include "DROPDOWN.h"
#include "GUI.h"
#include "sim_internal.h"

namespace {
// Lives in the window's own extra data, which is locked through the window handle. Sel is -1 only
// while the list is empty. UpMode is stored but not read here.
struct DropObj {
  WIDGET Widget;
  GUI_HMEM hList;     /* GUI_HMEM[NumItems]: one text block per entry */
  I32 NumItems;
  I32 Sel;
  I32 Align;
  U8 UpMode;
};
}  // namespace

#define UNLOCK(p) GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&(p)))

// Returns NULL for anything that is not a window, so every entry point can check a bad handle
// once.
static DropObj *_Lock(WM_HWIN h) { return WM_IsWindow(h) ? static_cast<DropObj *>(GUI_ALLOC_LockH(h)) : NULL; }

// Works on a copy, so other calls can lock blocks, invalidate or notify without this block held.
static int _Get(WM_HWIN h, DropObj *pObj) {
  DropObj *p = _Lock(h);
  if (!p) return 0;
  *pObj = *p;
  UNLOCK(p);
  return 1;
}

/* Handle of entry i's text, 0 for a bad index. */
static GUI_HMEM _hText(const DropObj *pObj, int i) {
  // Locks the text list only for the read. hList must be valid whenever NumItems > 0.
  if (i < 0 || i >= pObj->NumItems) return 0;
  GUI_HMEM *pList = static_cast<GUI_HMEM *>(GUI_ALLOC_LockH(pObj->hList));
  GUI_HMEM h = pList[i];
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pList));
  return h;
}

const GUI_FONT *DROPDOWN_GetDefaultFont(void) { return &GUI_Font13_1; }

// Clears to white and draws a grey frame. The selected text is drawn in black, transparent, inside
// a rectangle 2 pixels smaller. Nothing is drawn for Sel -1.
static void _Paint(WM_HWIN h) {
  DropObj o;
  if (!_Get(h, &o)) return;
  GUI_RECT r;
  WM_GetClientRectEx(h, &r);
  GUI_SetBkColor(SIM__ColorOut(0xFFFFFF));
  GUI_Clear();
  GUI_SetColor(SIM__ColorOut(0x808080));
  GUI_DrawRectEx(&r);
  GUI_HMEM hText = _hText(&o, o.Sel);
  if (hText) {
    const char *s = static_cast<const char *>(GUI_ALLOC_LockH(hText));
    GUI__ReduceRect(&r, &r, 2);
    GUI_SetColor(SIM__ColorOut(0x000000));
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_SetFont(DROPDOWN_GetDefaultFont());
    GUI_DispStringInRect(s, &r, o.Align);
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(const_cast<char **>(&s)));
  }
}

/* Selection by the user: notifies 4 when it changed. */
static void _Select(WM_HWIN h, int Sel) {
  // A target out of range is ignored, so stepping back at 0 or forward at the last entry does
  // nothing. The parent is notified only after the block is unlocked.
  DropObj *p = _Lock(h);
  if (!p) return;
  int Changed = Sel >= 0 && Sel < p->NumItems && Sel != p->Sel;
  if (Changed) p->Sel = Sel;
  UNLOCK(p);
  if (!Changed) return;
  WM_InvalidateWindow(h);
  WM_NotifyParent(h, WM_NOTIFICATION_SEL_CHANGED);
}

void DROPDOWN_Callback(WM_MESSAGE *pMsg) {
  WM_HWIN h = pMsg->hWin;
  // The message is dropped when WIDGET_HandleActive returns 0.
  if (!WIDGET_HandleActive(h, pMsg)) return;
  DropObj o;
  switch (pMsg->MsgId) {
    case WM_PAINT:
      _Paint(h);
      break;
    case WM_TOUCH: {
      const GUI_PID_STATE *pState = static_cast<const GUI_PID_STATE *>(pMsg->Data.p);
      if (!pState) break;
      // A press notifies expanded and then clicked, and a release notifies released. No list is
      // opened here.
      if (pState->Pressed) {
        WM_NotifyParent(h, DROPDOWN_NOTIFICATION_EXPANDED);
        WM_NotifyParent(h, WM_NOTIFICATION_CLICKED);
      } else {
        WM_NotifyParent(h, WM_NOTIFICATION_RELEASED);
      }
      break;
    }
    case WM_KEY: {
      const WM_KEY_INFO *pKey = static_cast<const WM_KEY_INFO *>(pMsg->Data.p);
      // Key codes 16 and 17 step back one entry, 18 and 19 step forward. Other keys go to the
      // default handler.
      if (pKey && pKey->PressedCnt > 0 && pKey->Key >= 16 && pKey->Key <= 19 && _Get(h, &o)) {
        _Select(h, o.Sel + ((pKey->Key == 16 || pKey->Key == 17) ? -1 : 1));
      } else {
        WM_DefaultProc(pMsg);
      }
      break;
    }
    case WM_DELETE:
      // Each text block is freed before the handle list that holds them.
      if (_Get(h, &o)) {
        for (int i = 0; i < o.NumItems; i++) GUI_ALLOC_Free(_hText(&o, i));
        GUI_ALLOC_Free(o.hList);
      }
      break;
    default:
      WM_DefaultProc(pMsg);
      break;
  }
}

// Placed at pInfo's offsets relative to x0/y0 and always shown, with DROPDOWN_Callback unless cb
// is given. Sel starts at -1 because the list is empty.
WM_HWIN DROPDOWN_CreateIndirect(const GUI_WIDGET_CREATE_INFO *pInfo, WM_HWIN hParent, int x0, int y0,
                                WM_CALLBACK *cb) {
  if (!pInfo) return 0;
  WM_HWIN h = WM_CreateWindowAsChild(pInfo->x0 + x0, pInfo->y0 + y0, pInfo->xSize, pInfo->ySize, hParent,
                                     pInfo->Flags | WM_CF_SHOW, cb ? cb : DROPDOWN_Callback,
                                     static_cast<int>(sizeof(DropObj)));
  if (!h) return 0;
  DropObj *p = _Lock(h);
  WIDGET__Init(&p->Widget, pInfo->Id, WIDGET_STATE_FOCUSSABLE);
  p->Sel = -1;
  UNLOCK(p);
  return h;
}

int DROPDOWN_InsertString(WM_HWIN h, const char *s, unsigned Index) {
  DropObj o;
  if (!s || !_Get(h, &o)) return 1;
  GUI_HMEM hText = 0;
  // A text copy failure returns 1 before any list is allocated.
  if (!GUI__SetText(&hText, s)) return 1;
  GUI_HMEM hNew = GUI_ALLOC_AllocNoInit(static_cast<GUI_ALLOC_DATATYPE>(sizeof(GUI_HMEM) * (o.NumItems + 1)));
  if (!hNew) {
    GUI_ALLOC_Free(hText);
    return 1;
  }
  // An Index past the count appends. Example: 3 items and Index 99 gives At 3.
  int n = o.NumItems, At = Index > static_cast<unsigned>(n) ? n : static_cast<int>(Index);
  GUI_HMEM *pNew = static_cast<GUI_HMEM *>(GUI_ALLOC_LockH(hNew));
  // Old entries are read through the copy o and its old list, with the new text placed at At.
  for (int i = 0, k = 0; i <= n; i++) pNew[i] = i == At ? hText : _hText(&o, k++);
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pNew));
  GUI_ALLOC_Free(o.hList);
  DropObj *p = _Lock(h);
  p->hList = hNew;
  p->NumItems = n + 1;
  // The first item becomes selected. Inserting at or before the selection moves Sel by one so the
  // same text stays selected. Example: Sel 1 with At 0 gives Sel 2.
  if (p->Sel < 0) {
    p->Sel = 0;
  } else if (At <= p->Sel && At < n) {
    p->Sel++;
  }
  UNLOCK(p);
  WM_InvalidateWindow(h);
  return 0;
}

// The large index makes the insert an append.
int DROPDOWN_AddString(WM_HWIN h, const char *s) { return DROPDOWN_InsertString(h, s, 0x7FFFFFFF); }

void DROPDOWN_DeleteItem(WM_HWIN h, unsigned Index) {
  DropObj o;
  if (!_Get(h, &o) || Index >= static_cast<unsigned>(o.NumItems)) return;
  GUI_ALLOC_Free(_hText(&o, static_cast<int>(Index)));
  GUI_HMEM *pList = static_cast<GUI_HMEM *>(GUI_ALLOC_LockH(o.hList));
  // Entries shift left inside the same block, and the block is not shrunk.
  for (int i = static_cast<int>(Index); i < o.NumItems - 1; i++) pList[i] = pList[i + 1];
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pList));
  DropObj *p = _Lock(h);
  p->NumItems--;
  // Sel moves down when it was after the deleted entry or now points past the end. When the
  // selection itself is deleted, Sel names the next entry. Example: 3 items, Sel 2, delete 2 gives
  // Sel 1. An emptied list ends at -1.
  if (p->Sel > static_cast<int>(Index) || p->Sel >= p->NumItems) p->Sel--;
  if (p->Sel < 0 && p->NumItems) p->Sel = 0;
  UNLOCK(p);
  WM_InvalidateWindow(h);
}

int DROPDOWN_GetNumItems(WM_HWIN h) {
  DropObj o;
  return _Get(h, &o) ? o.NumItems : 0;
}

// Returns -1 for a bad handle as well as for no selection.
int DROPDOWN_GetSel(WM_HWIN h) {
  DropObj o;
  return _Get(h, &o) ? o.Sel : -1;
}

// An index out of range is ignored. Unlike a key selection, no notification is sent, and the
// window is still invalidated.
void DROPDOWN_SetSel(WM_HWIN h, int Sel) {
  DropObj *p = _Lock(h);
  if (!p) return;
  if (Sel >= 0 && Sel < p->NumItems) p->Sel = Sel;
  UNLOCK(p);
  WM_InvalidateWindow(h);
}

// Copies at most MaxSize - 1 characters and always terminates the buffer. Example: MaxSize 4 with
// "Hello" gives "Hel". Returns 1 for a bad handle, bad index or bad buffer.
int DROPDOWN_GetItemText(WM_HWIN h, unsigned Index, char *pBuffer, int MaxSize) {
  DropObj o;
  if (!pBuffer || MaxSize < 1 || !_Get(h, &o)) return 1;
  GUI_HMEM hText = _hText(&o, static_cast<int>(Index));
  if (!hText) return 1;
  const char *s = static_cast<const char *>(GUI_ALLOC_LockH(hText));
  int i = 0;
  for (; i < MaxSize - 1 && s[i]; i++) pBuffer[i] = s[i];
  pBuffer[i] = 0;
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(const_cast<char **>(&s)));
  return 0;
}

void DROPDOWN_SetUpMode(WM_HWIN h, int OnOff) {
  DropObj *p = _Lock(h);
  if (!p) return;
  p->UpMode = static_cast<U8>(OnOff != 0);
  UNLOCK(p);
}

void DROPDOWN_SetTextAlign(WM_HWIN h, int Align) {
  DropObj *p = _Lock(h);
  if (!p) return;
  // Passed to GUI_DispStringInRect when the box is painted.
  p->Align = Align;
  UNLOCK(p);
  WM_InvalidateWindow(h);
}
