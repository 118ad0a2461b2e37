/*
 * Pen size, lines and circles.
 */
#include "GUI_Text.h"
#include "sim_internal.h"

U8 GUI_SetPenSize(U8 PenSize) {
  U8 Old = GUI_pContext->PenSize;
  GUI_pContext->PenSize = PenSize < 1 ? 1 : PenSize;
  return Old;
}

U8 GUI_GetPenSize(void) { return GUI_pContext->PenSize; }

/* A pen dot: a square of the pen size with (x, y) at its centre (left/top of the two
   middle pixels for even sizes). */
static void _Dot(int x, int y) {
  int p = GUI_pContext->PenSize;
  if (p <= 1) {
    GUI_DrawPixel(x, y);
  } else {
    GUI_FillRect(x - (p - 1) / 2, y - (p - 1) / 2, x + p / 2, y + p / 2);
  }
}

void GUI_DrawLine(int x0, int y0, int x1, int y1) {
  SIM__CheckLock();
  int dx = x1 > x0 ? x1 - x0 : x0 - x1, sx = x0 < x1 ? 1 : -1;
  int dy = y1 > y0 ? y0 - y1 : y1 - y0, sy = y0 < y1 ? 1 : -1;
  int e = dx + dy;
  for (;;) {
    _Dot(x0, y0);
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * e;
    if (e2 >= dy) {
      e += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      e += dx;
      y0 += sy;
    }
  }
}

/* Samples of pixel (dx, dy) from the centre inside the circle, out of 16: sample
   (i, j) sits at (dx - 3/8 + i/4, dy - 3/8 + j/4), in eighths (8 dx + 2 i - 3). */
static int _Coverage(int dx, int dy, long long r2x64) {
  int n = 0;
  for (int j = 0; j < 4; j++) {
    long long sy = 8LL * dy + 2 * j - 3;
    for (int i = 0; i < 4; i++) {
      long long sx = 8LL * dx + 2 * i - 3;
      n += sx * sx + sy * sy <= r2x64;
    }
  }
  return n;
}

static void _FillCircle(int x0, int y0, int r, int AA) {
  SIM__CheckLock();
  if (r <= 0) {
    if (r == 0) GUI_DrawPixel(x0, y0);
    return;
  }
  long long r2 = (long long)r * r, r2x64 = 64 * r2;
  tLCD_SetPixelAA pfSet = LCD__GetPfSetPixel(8);
  int ox = GUI_pContext->xOff, oy = GUI_pContext->yOff;
  for (int dy = -r - 1; dy <= r + 1; dy++) {
    for (int dx = -r - 1; dx <= r + 1; dx++) {
      if (!AA) {
        if ((long long)dx * dx + (long long)dy * dy <= r2) GUI_DrawPixel(x0 + dx, y0 + dy);
        continue;
      }
      int n = _Coverage(dx, dy, r2x64);
      if (n == 16) {
        GUI_DrawPixel(x0 + dx, y0 + dy);
      } else if (n > 0) {
        pfSet(x0 + dx + ox, y0 + dy + oy, (U8)(n * 255 / 16));
      }
    }
  }
}

void GUI_AA_FillCircle(int x0, int y0, int r) { _FillCircle(x0, y0, r, 1); }
void GUI_FillCircle(int x0, int y0, int r) { _FillCircle(x0, y0, r, 0); }
