/*
 * Draw objects: one block holding what to draw and the offset.
 */
#include "GUI_DrawObj.h"
#include "sim_internal.h"

namespace {
// Exactly one of pBitmap or pfDraw is set by the creators below. x and y are added to the position
// given at draw time.
struct DrawObj {
  const GUI_BITMAP *pBitmap;
  GUI_DRAW_SELF_CB *pfDraw;
  int x, y;
};
}  // namespace

// Returns 0 when allocation fails. The block is filled and unlocked again before the handle is
// returned.
static GUI_DRAW_HANDLE _Create(const GUI_BITMAP *pBitmap, GUI_DRAW_SELF_CB *pfDraw, int x, int y) {
  GUI_DRAW_HANDLE h = GUI_ALLOC_AllocZero(sizeof(DrawObj));
  if (h) {
    DrawObj *p = static_cast<DrawObj *>(GUI_ALLOC_LockH(h));
    p->pBitmap = pBitmap;
    p->pfDraw = pfDraw;
    p->x = x;
    p->y = y;
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
  }
  return h;
}

// A NULL bitmap or callback returns 0 without allocating.
GUI_DRAW_HANDLE GUI_DRAW_BITMAP_Create(const GUI_BITMAP *pBitmap, int x, int y) {
  return pBitmap ? _Create(pBitmap, NULL, x, y) : 0;
}

GUI_DRAW_HANDLE GUI_DRAW_SELF_Create(GUI_DRAW_SELF_CB *pfDraw, int x, int y) {
  return pfDraw ? _Create(NULL, pfDraw, x, y) : 0;
}

// The stored offset is added to x and y. A bitmap takes precedence over a callback.
void GUI_DRAW__Draw(GUI_DRAW_HANDLE h, GUI_HMEM hWin, int x, int y) {
  SIM__CheckLock();
  if (!h) return;
  /* A copy: the callback may allocate, free or draw other objects. */
  DrawObj *p = static_cast<DrawObj *>(GUI_ALLOC_LockH(h));
  DrawObj o = *p;
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
  if (o.pBitmap) {
    GUI_DrawBitmap(o.pBitmap, x + o.x, y + o.y);
  } else if (o.pfDraw) {
    o.pfDraw(hWin, x + o.x, y + o.y);
  }
}

// Y selects height over width. Callback objects and a 0 handle report 0.
static int _GetSize(GUI_DRAW_HANDLE h, int Y) {
  if (!h) return 0;
  DrawObj *p = static_cast<DrawObj *>(GUI_ALLOC_LockH(h));
  int v = p->pBitmap ? (Y ? p->pBitmap->YSize : p->pBitmap->XSize) : 0;
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
  return v;
}

int GUI_DRAW__GetXSize(GUI_DRAW_HANDLE h) { return _GetSize(h, 0); }
int GUI_DRAW__GetYSize(GUI_DRAW_HANDLE h) { return _GetSize(h, 1); }

const GUI_BITMAP *GUI_DRAW__GetBitmap(GUI_DRAW_HANDLE h) {
  if (!h) return NULL;
  DrawObj *p = static_cast<DrawObj *>(GUI_ALLOC_LockH(h));
  const GUI_BITMAP *pBitmap = p->pBitmap;
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
  return pBitmap;
}
