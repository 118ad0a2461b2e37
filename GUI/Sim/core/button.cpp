/*
 * Button: the notifications modules rely on (press, release, moved out) and a plain look
 * (grey face, darker while pressed, centred text or bitmap) for screenshots.
 */
#include <string.h>

#include "BUTTON.h"
#include "GUI.h"
#include "sim_internal.h"

namespace {
// The object lives in the window's own block. The three-entry arrays are indexed by paint state: 0
// released, 1 pressed, 2 disabled. hText is a string block owned by the button.
struct ButtonObj {
  WIDGET Widget;
  GUI_HMEM hText;
  const GUI_BITMAP *apBitmap[3];
  I16 ax[3], ay[3];   /* -1: centred */
  GUI_COLOR aTextColor[3];
  U8 Pressed;
};
}  // namespace

// Yields NULL once the handle is no longer a window; every non-null result must be paired with
// UNLOCK.
static ButtonObj *_Lock(BUTTON_Handle h) {
  return WM_IsWindow(h) ? static_cast<ButtonObj *>(GUI_ALLOC_LockH(h)) : NULL;
}
#define UNLOCK(p) GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&(p)))

// The lock is released before the window manager calls, which can run other callbacks. Only a real
// change repaints and notifies, so a second press while already pressed sends no second CLICKED.
static void _SetPressed(BUTTON_Handle h, int Pressed, int Code) {
  ButtonObj *p = _Lock(h);
  if (!p) return;
  int Changed = p->Pressed != Pressed;
  p->Pressed = static_cast<U8>(Pressed);
  UNLOCK(p);
  if (!Changed) return;
  WM_InvalidateWindow(h);
  WM_NotifyParent(h, Code);
}

// Works on a copy of the object so that no lock is held while drawing.
static void _Paint(BUTTON_Handle h) {
  ButtonObj *p = _Lock(h);
  if (!p) return;
  ButtonObj o = *p;
  UNLOCK(p);
  int State = !WM__IsEnabled(h) ? 2 : o.Pressed;
  // A state without its own bitmap falls back to index 0; for example, a disabled button with no
  // bitmap at index 2 shows bitmap 0.
  int i = o.apBitmap[State] ? State : 0;
  GUI_RECT r;
  WM_GetClientRectEx(h, &r);
  // The face colour depends only on Pressed, so a disabled button keeps the light face and only
  // its text colour changes.
  GUI_SetBkColor(SIM__ColorOut(o.Pressed ? 0x808080 : 0xD0D0D0));
  GUI_Clear();
  if (o.apBitmap[i]) {
    const GUI_BITMAP *pBm = o.apBitmap[i];
    // The client rectangle starts at 0, so its width is x1 + 1; with a width of 80 and a bitmap 20
    // wide, x = 30.
    int x = o.ax[i] < 0 ? (r.x1 + 1 - pBm->XSize) / 2 : o.ax[i];
    int y = o.ay[i] < 0 ? (r.y1 + 1 - pBm->YSize) / 2 : o.ay[i];
    GUI_DrawBitmap(pBm, x, y);
  } else if (o.hText) {
    const char *s = static_cast<const char *>(GUI_ALLOC_LockH(o.hText));
    GUI_SetColor(o.aTextColor[State]);
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_SetFont(&GUI_Font13_1);
    GUI_DispStringInRect(s, &r, GUI_TA_HCENTER | GUI_TA_VCENTER);
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(const_cast<char **>(&s)));
  }
}

void BUTTON_Callback(WM_MESSAGE *pMsg) {
  BUTTON_Handle h = pMsg->hWin;
  if (!WIDGET_HandleActive(h, pMsg)) return;
  // Data.p is read as a pointer state for every message, but it is only used for WM_TOUCH and
  // WM_PID_STATE_CHANGED.
  const GUI_PID_STATE *pState = static_cast<const GUI_PID_STATE *>(pMsg->Data.p);
  switch (pMsg->MsgId) {
    case WM_PAINT:
      _Paint(h);
      break;
    case WM_TOUCH:
      // A pressed touch presses the button and sends CLICKED; a release over it sends RELEASED.
      if (pState) _SetPressed(h, pState->Pressed ? 1 : 0, pState->Pressed ? WM_NOTIFICATION_CLICKED : WM_NOTIFICATION_RELEASED);
      break;
    case WM_PID_STATE_CHANGED:
      // A missing or released pointer state means the pointer left; MOVED_OUT is sent only if the
      // button was pressed.
      if (!pState || !pState->Pressed) _SetPressed(h, 0, WM_NOTIFICATION_MOVED_OUT);
      break;
    case WM_KEY: {
      const WM_KEY_INFO *pKey = static_cast<const WM_KEY_INFO *>(pMsg->Data.p);
      // Keys 13 and 32 act like a touch, with PressedCnt > 0 pressing and 0 releasing; every other
      // key goes to the default handler.
      if (pKey && (pKey->Key == 13 || pKey->Key == 32)) {
        _SetPressed(h, pKey->PressedCnt > 0, pKey->PressedCnt > 0 ? WM_NOTIFICATION_CLICKED : WM_NOTIFICATION_RELEASED);
      } else {
        WM_DefaultProc(pMsg);
      }
      break;
    }
    case WM_DELETE: {
      ButtonObj *p = _Lock(h);
      if (p) {
        // Frees the owned text while the object can still be locked.
        GUI_ALLOC_FreePtr(&p->hText);
        UNLOCK(p);
      }
      break;
    }
    default:
      WM_DefaultProc(pMsg);
      break;
  }
}

BUTTON_Handle BUTTON_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int WinFlags, int ExFlags, int Id) {
  (void)ExFlags;
  // ExFlags is ignored; the window is created with room for a ButtonObj. All bitmap positions
  // start at -1 (centred), and the text colours are black, black and grey for the disabled state.
  BUTTON_Handle h = WM_CreateWindowAsChild(x0, y0, xSize, ySize, hParent, static_cast<U32>(WinFlags), BUTTON_Callback,
                                           static_cast<int>(sizeof(ButtonObj)));
  if (!h) return 0;
  ButtonObj *p = static_cast<ButtonObj *>(GUI_ALLOC_LockH(h));
  WIDGET__Init(&p->Widget, Id, WIDGET_STATE_FOCUSSABLE);
  for (int i = 0; i < 3; i++) p->ax[i] = p->ay[i] = -1;
  p->aTextColor[0] = SIM__ColorOut(0x000000);
  p->aTextColor[1] = SIM__ColorOut(0x000000);
  p->aTextColor[2] = SIM__ColorOut(0x808080);
  UNLOCK(p);
  return h;
}

BUTTON_Handle BUTTON_CreateAsChild(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int Id, int Flags) {
  return BUTTON_CreateEx(x0, y0, xSize, ySize, hParent, Flags, 0, Id);
}

BUTTON_Handle BUTTON_CreateIndirect(const GUI_WIDGET_CREATE_INFO *pCreateInfo, WM_HWIN hParent, int x0, int y0,
                                    WM_CALLBACK *cb) {
  if (!pCreateInfo) return 0;
  BUTTON_Handle h = BUTTON_CreateEx(pCreateInfo->x0 + x0, pCreateInfo->y0 + y0, pCreateInfo->xSize,
                                    pCreateInfo->ySize, hParent, pCreateInfo->Flags, 0, pCreateInfo->Id);
  // If storing the name fails, the new window is deleted and 0 is returned; a given cb replaces
  // the callback only after creation.
  if (h && pCreateInfo->pName && BUTTON_SetText(h, pCreateInfo->pName)) {
    WM_DeleteWindow(h);
    return 0;
  }
  if (h && cb) WM_SetCallback(h, cb);
  return h;
}

// Returns 1 for a handle that is not a window or when allocation fails; in that case the old text
// is kept, because the copy is made first. A NULL string clears the text.
int BUTTON_SetText(BUTTON_Handle h, const char *s) {
  if (!WM_IsWindow(h)) return 1;
  GUI_HMEM hNew = 0;
  if (s) {
    hNew = GUI_ALLOC_AllocNoInit(static_cast<GUI_ALLOC_DATATYPE>(strlen(s) + 1));
    if (!hNew) return 1;
    void *pNew = GUI_ALLOC_LockH(hNew);
    memcpy(pNew, s, strlen(s) + 1);
    GUI_ALLOC_UnlockH(&pNew);
  }
  // Cannot be NULL here, because the handle was checked as a window at the top.
  ButtonObj *p = _Lock(h);
  GUI_ALLOC_FreePtr(&p->hText);
  p->hText = hNew;
  UNLOCK(p);
  WM_InvalidateWindow(h);
  return 0;
}

void BUTTON_GetText(BUTTON_Handle h, char *pBuffer, int MaxLen) {
  ButtonObj *p = _Lock(h);
  if (!p) return;
  if (pBuffer && MaxLen > 0) {
    pBuffer[0] = 0;
    if (p->hText) {
      const char *s = static_cast<const char *>(GUI_ALLOC_LockH(p->hText));
      int i = 0;
      // Copies at most MaxLen - 1 characters and then terminates; "Cancel" with MaxLen 4 gives
      // "Can". A button with no text yields an empty string.
      for (; i < MaxLen - 1 && s[i]; i++) pBuffer[i] = s[i];
      pBuffer[i] = 0;
      GUI_ALLOC_UnlockH(reinterpret_cast<void **>(const_cast<char **>(&s)));
    }
  }
  UNLOCK(p);
}

void BUTTON_SetBitmapEx(BUTTON_Handle h, unsigned Index, const GUI_BITMAP *pBitmap, int x, int y) {
  ButtonObj *p = _Lock(h);
  if (!p) return;
  // An Index of 3 or more is ignored, but the window is still invalidated.
  if (Index < 3) {
    p->apBitmap[Index] = pBitmap;
    p->ax[Index] = static_cast<I16>(x);
    p->ay[Index] = static_cast<I16>(y);
  }
  UNLOCK(p);
  WM_InvalidateWindow(h);
}

void BUTTON_SetBitmap(BUTTON_Handle h, unsigned Index, const GUI_BITMAP *pBitmap) {
  BUTTON_SetBitmapEx(h, Index, pBitmap, -1, -1);
}

const GUI_BITMAP *BUTTON_GetBitmap(BUTTON_Handle h, unsigned Index) {
  ButtonObj *p = _Lock(h);
  if (!p) return NULL;
  const GUI_BITMAP *pBm = Index < 3 ? p->apBitmap[Index] : NULL;
  UNLOCK(p);
  return pBm;
}

// Always the one font _Paint uses.
const GUI_FONT *BUTTON_GetFont(BUTTON_Handle h) { return WM_IsWindow(h) ? &GUI_Font13_1 : NULL; }

void BUTTON_SetTextColor(BUTTON_Handle h, unsigned Index, GUI_COLOR Color) {
  ButtonObj *p = _Lock(h);
  if (!p) return;
  if (Index < 3) p->aTextColor[Index] = Color;
  UNLOCK(p);
  WM_InvalidateWindow(h);
}

int BUTTON_IsPressed(BUTTON_Handle h) {
  ButtonObj *p = _Lock(h);
  if (!p) return 0;
  int r = p->Pressed;
  UNLOCK(p);
  return r;
}
