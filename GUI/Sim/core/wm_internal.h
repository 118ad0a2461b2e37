/*
 * Internals shared by the window manager's files: locked access to window objects, the
 * tree walk in paint order and the hooks between objects, paint, input and timers.
 */
#ifndef SIM_WM_INTERNAL_H
#define SIM_WM_INTERNAL_H

#include "sim_internal.h"

/* Core-owned status bit: deletion has begun (WM_DELETE sent or being sent); the window
   still answers queries until it is unlinked (WM_SF_DELETED). */
#define WM__SF_DELETING 0x0040u

/* Locked pointer to a window object, released at the end of the scope. Plain windows:
   NULL for 0, freed, foreign or unlinked handles. kAny also reaches an unlinked window
   whose memory waits for its callbacks to return. */
class WM__Ptr {
 public:
  enum Kind { kLive, kAny };
  explicit WM__Ptr(WM_HWIN h, Kind k = kLive);
  ~WM__Ptr() { Release(); }
  WM__Ptr(const WM__Ptr &) = delete;
  WM__Ptr &operator=(const WM__Ptr &) = delete;
  WM_Obj *operator->() const { return p_; }
  WM_Obj *get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void Release();

 private:
  WM_Obj *p_;
};

/* Enter a window-manager call: the strict lock check. */
#define WM__ENTER() SIM__CheckLock()

/* The desktop, created on first use (0 when out of memory or no display). */
WM_HWIN WM__GetDesktop(void);
/* Desktop handle without creating it. */
WM_HWIN WM__Desktop(void);
/* The next window after h in paint order (pre-order: parent before children, children
   from bottom to top); 0 at the end. */
WM_HWIN WM__NextInPaintOrder(WM_HWIN h);
/* Screen rectangle where the window can draw: its rectangle within all ancestors.
   Returns 0 when that is empty or the window (or an ancestor) is hidden. */
int WM__GetVisibleRect(WM_HWIN h, GUI_RECT *pRect);
/* Intersection helpers on inclusive rectangles; return non-zero when not empty. */
int WM__Intersect(GUI_RECT *pDest, const GUI_RECT *pOther);
/* Marks the screen rectangle invalid in h and in every window drawn above it. */
void WM__InvalidateScreenRect(WM_HWIN h, const GUI_RECT *pRect);
/* Drops references of the input and paint parts to a window being deleted. */
void WM__ForgetWindowInput(WM_HWIN h);
void WM__ForgetWindowPaint(WM_HWIN h);
/* Deletes every timer of the window. */
void WM__DeleteTimersOf(WM_HWIN h);
/* One pass of each WM_Exec step; each returns 1 when it did something. */
int WM__ExecKeys(void);
int WM__ExecPointer(void);
int WM__ExecTimers(void);
int WM__ExecPaint(void);
/* Reset of each file's static state (SIM_Reset). */
void WM__ResetPaint(void);
void WM__ResetInput(void);
/* Number of live windows (for the simulation's accounting). */
int WM__CountWindows(void);

#endif /* SIM_WM_INTERNAL_H */
