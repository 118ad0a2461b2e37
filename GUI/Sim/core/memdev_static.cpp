/*
 * Static memory devices of windows: a 32 bpp M8888I picture of a window and its visible
 * descendants, kept in the window record until someone takes it.
 */
#include "GUI_MemDevWin.h"
#include "sim_internal.h"

/* Deletes the window's static device, if any. */
static void _Drop(WM_HWIN hWin) { GUI_MEMDEV_Delete(GUI_MEMDEV_GetWindowDevice(hWin)); }

GUI_MEMDEV_Handle GUI_MEMDEV__CreateStatic(WM_HWIN hWin) {
  if (!WM_IsWindow(hWin)) return 0;
  _Drop(hWin);
  GUI_RECT r;
  WM_GetWindowRectEx(hWin, &r);
  GUI_MEMDEV_Handle hMem =
      GUI_MEMDEV_CreateFixed(r.x0, r.y0, r.x1 - r.x0 + 1, r.y1 - r.y0 + 1, GUI_MEMDEV_HASTRANS,
                             &GUI_MEMDEV_DEVICE_32, &LCD_API_ColorConv_M8888I);
  if (!hMem) return 0;
  /* Paint handlers change colours, fonts and modes: the caller's context comes back. */
  GUI_CONTEXT Save = *GUI_pContext;
  GUI_MEMDEV_Handle hPrev = GUI_MEMDEV_Select(hMem);
  WM_PaintWindowAndDescs(hWin);
  GUI_MEMDEV_Select(hPrev);
  *GUI_pContext = Save;
  SIM__UpdateContext();
  if (!WM_IsWindow(hWin)) { /* deleted by its own paint handler */
    GUI_MEMDEV_Delete(hMem);
    return 0;
  }
  WM_Obj *pWin = static_cast<WM_Obj *>(GUI_ALLOC_LockH(hWin));
  pWin->hMemStatic = hMem;
  pWin->Status |= WM_CF_STATIC;
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pWin));
  return hMem;
}

GUI_MEMDEV_Handle GUI_MEMDEV_GetWindowDevice(WM_HWIN hWin) {
  if (!WM_IsWindow(hWin)) return 0;
  WM_Obj *pWin = static_cast<WM_Obj *>(GUI_ALLOC_LockH(hWin));
  GUI_MEMDEV_Handle hMem = 0;
  if (pWin->Status & WM_CF_STATIC) {
    hMem = pWin->hMemStatic;
    pWin->hMemStatic = 0;
    pWin->Status &= ~WM_CF_STATIC;
  }
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pWin));
  return hMem;
}
