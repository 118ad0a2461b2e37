/*
 * Slider: range and value logic and a plain skin (background, a thumb at the value).
 */
#include "SLIDER.h"

#include <stddef.h>

#include "GUI.h"
#include "sim_internal.h"

static SLIDER_OBJ *_Lock(SLIDER_Handle h) {
  return WM_IsWindow(h) ? static_cast<SLIDER_OBJ *>(GUI_ALLOC_LockH(h)) : NULL;
}
#define UNLOCK(p) GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&(p)))

static void _PlainPaint(WM_HWIN h) {
  SLIDER_OBJ *p = _Lock(h);
  if (!p) return;
  // Copies the whole object so that painting runs without holding the lock.
  SLIDER_OBJ Obj = *p;
  UNLOCK(p);
  GUI_SetBkColor(Obj.BkColor);
  GUI_Clear();
  GUI_RECT r;
  WIDGET__GetClientRect(&Obj.Widget, &r);
  // Range is at least 1, so Max <= Min does not divide by zero; the 64-bit difference cannot
  // overflow.
  long long Range = Obj.Max > Obj.Min ? static_cast<long long>(Obj.Max) - Obj.Min : 1;
  // Client x 0 to 99, range 0 to 100, v 50: x = 99 * 50 / 100 = 49. With Width 8 the thumb covers
  // 45 to 53, which is nine pixels.
  long long x = r.x0 + (static_cast<long long>(r.x1 - r.x0) * (Obj.v - Obj.Min)) / Range;
  GUI_RECT t = {static_cast<I16>(x - Obj.Width / 2), r.y0, static_cast<I16>(x + Obj.Width / 2), r.y1};
  GUI_SetColor(Obj.BarColor);
  WIDGET__FillRectEx(&Obj.Widget, &t);
}

static const WIDGET_SKIN _SkinPlain = {_PlainPaint, NULL, NULL};
const WIDGET_SKIN *SLIDER__pSkinDefault = &_SkinPlain;

void SLIDER_Callback(WM_MESSAGE *pMsg) { SIM__SkinCallback(pMsg, offsetof(SLIDER_OBJ, pSkin)); }

void SLIDER_SetSkin(SLIDER_Handle h, const WIDGET_SKIN *pSkin) {
  SIM__SetSkin(h, offsetof(SLIDER_OBJ, pSkin), pSkin, &_SkinPlain);
}

SLIDER_Handle SLIDER_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, int WinFlags, int ExFlags,
                              int Id) {
  SLIDER_Handle h = WM_CreateWindowAsChild(x0, y0, xSize, ySize, hParent, static_cast<U32>(WinFlags),
                                           SLIDER_Callback, static_cast<int>(sizeof(SLIDER_OBJ)));
  if (!h) return 0;
  SLIDER_OBJ *p = _Lock(h);
  // The slider always takes focus; of ExFlags, only the vertical flag is kept.
  WIDGET__Init(&p->Widget, Id, static_cast<U16>(WIDGET_STATE_FOCUSSABLE | (ExFlags & SLIDER_CF_VERTICAL)));
  p->Max = 100;
  p->Width = 8;
  p->BkColor = SIM__ColorOut(0xC0C0C0);
  p->BarColor = SIM__ColorOut(0xFF0000);
  UNLOCK(p);
  // Called after UNLOCK because setting the skin locks the object again.
  SLIDER_SetSkin(h, SLIDER__pSkinDefault);
  return h;
}

/* Field 0 range, 1 value, 2 width, 3 background, 4 bar colour. */
static void _Set(SLIDER_Handle h, int Which, I32 a, I32 b) {
  SLIDER_OBJ *p = _Lock(h);
  if (!p) return;
  switch (Which) {
    // Min and Max are stored as given. When Min > Max, the two clamps below leave v at Min.
    case 0: p->Min = a, p->Max = b; break;
    case 1: p->v = a; break;
    case 2: p->Width = a < 0 ? 0 : a; break;
    case 3: p->BkColor = static_cast<GUI_COLOR>(a); break;
    default: p->BarColor = static_cast<GUI_COLOR>(a); break;
  }
  // Every setter clamps the value again: with v 80, SetRange(0, 50) stores 50.
  if (p->v > p->Max) p->v = p->Max;
  if (p->v < p->Min) p->v = p->Min;
  UNLOCK(p);
  WM_InvalidateWindow(h);
}

void SLIDER_SetRange(SLIDER_Handle h, int Min, int Max) { _Set(h, 0, Min, Max); }
void SLIDER_SetValue(SLIDER_Handle h, int v) { _Set(h, 1, v, 0); }
void SLIDER_SetWidth(SLIDER_Handle h, int Width) { _Set(h, 2, Width, 0); }
// The colour is passed through I32 and cast back unchanged into the field.
void SLIDER_SetBkColor(SLIDER_Handle h, GUI_COLOR Color) { _Set(h, 3, static_cast<I32>(Color), 0); }
void SLIDER_SetBarColor(SLIDER_Handle h, GUI_COLOR Color) { _Set(h, 4, static_cast<I32>(Color), 0); }

int SLIDER_GetValue(SLIDER_Handle h) {
  SLIDER_OBJ *p = _Lock(h);
  if (!p) return 0;
  int v = p->v;
  UNLOCK(p);
  return v;
}

// Only the default skin is reset; sliders that already exist keep theirs.
void SIM__ResetSlider(void) { SLIDER__pSkinDefault = &_SkinPlain; }
