/*
 * Frame window: border, title bar with the caption, and a client window that follows the
 * frame's size. The frame answers WM_GET_CLIENT_WINDOW.
 */
#include "FRAMEWIN.h"

#include "GUI.h"
#include "sim_internal.h"

namespace {
// Widget comes first. hClient is the child window created with the frame, and hText holds the
// caption copy that WM_DELETE frees.
struct FrameObj {
  WIDGET Widget;
  WM_HWIN hClient;
  GUI_HMEM hText;
};
}  // namespace

#define UNLOCK(p) GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&(p)))

// Returns NULL for a handle that is not a live window; every successful lock is paired with
// UNLOCK.
static FrameObj *_Lock(WM_HWIN h) { return WM_IsWindow(h) ? static_cast<FrameObj *>(GUI_ALLOC_LockH(h)) : NULL; }

static void _Paint(WM_HWIN h) {
  FrameObj *p = _Lock(h);
  if (!p) return;
  GUI_HMEM hText = p->hText;
  // The handle is copied out and the object unlocked, so no lock is held while drawing.
  UNLOCK(p);
  GUI_RECT r;
  WM_GetClientRectEx(h, &r);
  GUI_SetColor(SIM__ColorOut(0x404040));
  GUI_DrawRectEx(&r);
  GUI_SetColor(SIM__ColorOut(0x804020));
  // The title bar fills the rows between the top border and FRAMEWIN_TITLE_HEIGHT, inside the side
  // borders.
  GUI_FillRect(1, 1, r.x1 - 1, FRAMEWIN_TITLE_HEIGHT);
  if (hText) {
    const char *s = static_cast<const char *>(GUI_ALLOC_LockH(hText));
    GUI_SetColor(SIM__ColorOut(0xFFFFFF));
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_SetFont(&GUI_Font13_1);
    GUI_DispStringAt(s, 4, 3);
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(const_cast<char **>(&s)));
  }
}

/* The client area: inside the border, below the title. */
static void _PlaceClient(WM_HWIN h) {
  FrameObj *p = _Lock(h);
  if (!p) return;
  WM_HWIN hClient = p->hClient;
  UNLOCK(p);
  // Subtracts a 1-pixel border on each side plus the title, clamped at 0. A 100 x 80 frame with a
  // 16-pixel title gives 98 x 62 at org + (1, 17).
  int xs = WM_GetWindowSizeX(h) - 2, ys = WM_GetWindowSizeY(h) - 2 - FRAMEWIN_TITLE_HEIGHT;
  WM_SetWindowPos(hClient, WM_GetWindowOrgX(h) + 1, WM_GetWindowOrgY(h) + 1 + FRAMEWIN_TITLE_HEIGHT,
                  xs > 0 ? xs : 0, ys > 0 ? ys : 0);
}

void FRAMEWIN_Callback(WM_MESSAGE *pMsg) {
  WM_HWIN h = pMsg->hWin;
  // A zero result from WIDGET_HandleActive ends handling of the message.
  if (!WIDGET_HandleActive(h, pMsg)) return;
  FrameObj *p;
  switch (pMsg->MsgId) {
    case WM_PAINT:
      _Paint(h);
      break;
    case WM_SIZE:
      _PlaceClient(h);
      break;
    case WM_GET_CLIENT_WINDOW:
      p = _Lock(h);
      // Answers 0 when the frame cannot be locked.
      pMsg->Data.v = p ? p->hClient : 0;
      if (p) UNLOCK(p);
      break;
    case WM_DELETE:
      p = _Lock(h);
      if (p) {
        // Only the caption is freed here; the client window is not touched.
        GUI_ALLOC_FreePtr(&p->hText);
        UNLOCK(p);
      }
      break;
    default:
      WM_DefaultProc(pMsg);
      break;
  }
}

WM_HWIN FRAMEWIN_CreateIndirect(const GUI_WIDGET_CREATE_INFO *pInfo, WM_HWIN hParent, int x0, int y0,
                                WM_CALLBACK *cb) {
  if (!pInfo) return 0;
  // NumExtraBytes are added after FrameObj; the user data calls below use that area.
  int NumBytes = static_cast<int>(sizeof(FrameObj) + pInfo->NumExtraBytes);
  WM_HWIN h = WM_CreateWindowAsChild(pInfo->x0 + x0, pInfo->y0 + y0, pInfo->xSize, pInfo->ySize, hParent,
                                     pInfo->Flags | WM_CF_SHOW, FRAMEWIN_Callback, NumBytes);
  if (!h) return 0;
  GUI_HMEM hText = 0;
  // Placed below the title in frame coordinates, with the same size formula as _PlaceClient but
  // without the clamp at 0.
  WM_HWIN hClient = WM_CreateWindowAsChild(1, 1 + FRAMEWIN_TITLE_HEIGHT, pInfo->xSize - 2,
                                           pInfo->ySize - 2 - FRAMEWIN_TITLE_HEIGHT, h, WM_CF_SHOW, cb,
                                           static_cast<int>(sizeof(WM_Obj)));
  // If the client or the caption cannot be made, the frame is deleted and 0 returned.
  if (!hClient || (pInfo->pName && !GUI__SetText(&hText, pInfo->pName))) {
    WM_DeleteWindow(h);
    return 0;
  }
  FrameObj *p = _Lock(h);
  WIDGET__Init(&p->Widget, pInfo->Id, 0);
  p->hClient = hClient;
  p->hText = hText;
  UNLOCK(p);
  return h;
}

int FRAMEWIN_SetUserData(WM_HWIN h, const void *pSrc, int NumBytes) {
  return WM__SetUserDataEx(h, pSrc, NumBytes, sizeof(FrameObj));
}

int FRAMEWIN_GetUserData(WM_HWIN h, void *pDest, int NumBytes) {
  return WM__GetUserDataEx(h, pDest, NumBytes, sizeof(FrameObj));
}
