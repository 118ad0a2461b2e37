/*
 * Flat slider skin.
 */
#include "SLIDER_ZPSkin.h"

#include "GUI.h"
#include "SCROLLBAR_ZPSkin.h"

// Paints from a copy of the slider record, so the handle is unlocked before any drawing; fills the
// background, outlines the inner rectangle R and fills the thumb or bar span F.
static void _Paint(WM_HWIN hObj) {
  SLIDER_OBJ *p = static_cast<SLIDER_OBJ *>(GUI_ALLOC_LockH(hObj));
  SLIDER_OBJ Obj = *p;
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
  WM_SetUserClipRect(NULL);
  GUI_RECT C, R;
  WIDGET__GetClientRect(&Obj.Widget, &C);
  GUI__ReduceRect(&R, &C, 1);
  long long Min = Obj.Min, Max = Obj.Max, v = Obj.v;
  // Range is at least 1, so the divisions below never divide by zero when Max <= Min.
  long long Range = Max - Min < 1 ? 1 : Max - Min;
  if (!WM_GetHasTrans(hObj)) {
    GUI_SetBkColor(Obj.BkColor);
    GUI_Clear();
    GUI_SetColor(Obj.BkColor);
    WIDGET__FillRectEx(&Obj.Widget, &R);
    GUI_SetColor(Obj.BarColor);
    WIDGET__DrawRectEx(&Obj.Widget, &R);
  }
  GUI_SetColor(Obj.BarColor);
  GUI_RECT F = R;
  if (Obj.Width) {
    long long w = Obj.Width;
    // Thumb centre, with R.x0 = 1, R.x1 = 38, w = 8, v = 50 and a range of 100: ((37 - 8) x 50 +
    // 50) / 100 + 1 + 4 = 20, so F spans 16..24.
    long long c = ((R.x1 - R.x0 - w) * (v - Min) + (v - Min)) / Range + R.x0 + w / 2;
    F.x0 = static_cast<I16>(c - w / 2);
    F.x1 = static_cast<I16>(c + w / 2);
  } else if (Obj.Widget.State & WIDGET_STATE_VERTICAL) {
    // Vertical bars fill from the value to R.x1: with Max 100 and v 30, 38 - 38 x 70 / 100 = 12.
    F.x0 = static_cast<I16>(R.x1 - R.x1 * (Max - v) / Range);
  } else {
    F.x1 = static_cast<I16>(R.x1 * (v - Min) / Range);
  }
  // At the minimum F.x1 drops below R.x0, so nothing is filled.
  if (F.x0 <= F.x1) WIDGET__FillRectEx(&Obj.Widget, &F);
}

extern "C" const WIDGET_SKIN SLIDER__ZPSkin = {_Paint, NULL, NULL};

extern "C" void SLIDER_SetZPSkin(SLIDER_Handle hObj) {
  if (!hObj) return;
  GUI_Lock();
  SLIDER_SetSkin(hObj, &SLIDER__ZPSkin);
  GUI_Unlock();
}

// Takes no GUI lock and changes only sliders created afterwards.
extern "C" void SLIDER_SetDefaultZPSkin(void) { SLIDER__pSkinDefault = &SLIDER__ZPSkin; }
