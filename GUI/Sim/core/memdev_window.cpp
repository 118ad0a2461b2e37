/*
 * Writing, turning and fading memory devices, the animation globals and the log of these
 * operations. Pixels travel as colour words: the source's conversion reads them, the
 * destination's writes them, and a source alpha below 255 blends over what is there.
 */
#include <math.h>
#include <string.h>

#include "GUI_MemDevWin.h"
#include "pixstore.h"

// Frames are timed by this value; SIM__ResetMemdevWindow sets it back to 20.
int GUI_MEMDEV__TimePerFrame;
// Points at GUI_MEMDEV_Write after each reset and can be replaced by whoever installs a different
// write routine.
void (*GUI_MEMDEV__pfMEMDEV_Write)(GUI_MEMDEV_Handle hMem);
GUI_ANIMATION_CALLBACK_FUNC *GUI_MEMDEV__pCbAnimation;
void *GUI_MEMDEV__pVoid;

// The first SIM_MEMDEV_LOG_MAX operations since the last reset or clear; _NumLog counts the filled
// entries.
static SIM_MEMDEV_CALL _aLog[SIM_MEMDEV_LOG_MAX];
static int _NumLog;

// Restores the animation globals to their defaults and empties the operation log.
void SIM__ResetMemdevWindow(void) {
  GUI_MEMDEV__TimePerFrame = 20;
  GUI_MEMDEV__pfMEMDEV_Write = GUI_MEMDEV_Write;
  GUI_MEMDEV__pCbAnimation = NULL;
  GUI_MEMDEV__pVoid = NULL;
  _NumLog = 0;
}

void GUI_MEMDEV_SetAnimationCallback(GUI_ANIMATION_CALLBACK_FUNC *pCbAnimation, void *pVoid) {
  GUI_MEMDEV__pCbAnimation = pCbAnimation;
  GUI_MEMDEV__pVoid = pVoid;
}

int SIM_MemdevLogGetNum(void) { return _NumLog; }
// Gives NULL for any index outside 0 to _NumLog - 1.
const SIM_MEMDEV_CALL *SIM_MemdevLogGet(int Index) {
  return Index >= 0 && Index < _NumLog ? &_aLog[Index] : NULL;
}
// Only the count is reset; old entries stay in memory until later calls overwrite them.
void SIM_MemdevLogClear(void) { _NumLog = 0; }

// Claims the next log entry, zeroes it and fills the fields every operation shares; callers add
// their own fields through the returned pointer.
static SIM_MEMDEV_CALL *_Log(SIM_MEMDEV_OP Op, GUI_MEMDEV_Handle hSrc) {
  static SIM_MEMDEV_CALL Spare;
  // Once the log is full, each call writes into one static spare entry, so callers always get a
  // usable pointer while the log keeps only the first calls.
  SIM_MEMDEV_CALL *p = _NumLog < SIM_MEMDEV_LOG_MAX ? &_aLog[_NumLog++] : &Spare;
  memset(p, 0, sizeof(*p));
  p->Op = Op;
  p->Time = SIM__Now();
  p->hSrc = hSrc;
  p->xSizeSrc = GUI_MEMDEV_GetXSize(hSrc);
  p->ySizeSrc = GUI_MEMDEV_GetYSize(hSrc);
  // Records the device and clip that were selected at the time of the call, before any drawing
  // changes them.
  p->hSelected = GUI_pContext->hDevData;
  p->Clip = GUI_pContext->ClipRect;
  return p;
}

/*---- Pixels ----*/

/* A pixel source or destination: a memory device or the current device. */
struct Surface {
  PixStore *pStore;    /* memory device, or NULL */
  GUI_DEVICE *pDevice; /* otherwise the current device */
  const LCD_API_COLOR_CONV *pConv;
};

// Surface of a memory device; pStore and pConv stay NULL when the handle names no device.
static Surface _Memdev(GUI_MEMDEV_Handle h) {
  Surface s;
  s.pDevice = NULL;
  s.pConv = NULL;
  s.pStore = SIM__MemdevStore(h, &s.pConv);
  return s;
}

// Surface of the selected device; pStore stays NULL so _Read and _Write go through the device API.
static Surface _Current(void) {
  Surface s;
  s.pStore = NULL;
  s.pDevice = GUI__GetpDevice();
  s.pConv = s.pDevice ? s.pDevice->pColorConvAPI : NULL;
  return s;
}

// Fetches the raw index from the store or the device and turns it into a colour word with the
// surface's conversion, which must be set.
static LCD_COLOR _Read(const Surface &s, int x, int y) {
  LCD_PIXELINDEX i =
      s.pStore ? PixGet(s.pStore, x, y) : s.pDevice->pDeviceAPI->pfGetPixelIndex(s.pDevice, x, y);
  return s.pConv->pfIndex2Color(i);
}

// Converts the colour word to an index with the surface's conversion, then stores it in the pixel
// store or sends it to the device.
static void _Write(const Surface &s, int x, int y, LCD_COLOR c) {
  LCD_PIXELINDEX i = s.pConv->pfColor2Index(c);
  if (s.pStore) {
    PixSet(s.pStore, x, y, i);
  } else {
    s.pDevice->pDeviceAPI->pfSetPixelIndex(s.pDevice, x, y, i);
  }
}

/* Colour c (transparency in the top byte) over d. */
static LCD_COLOR _Over(LCD_COLOR c, LCD_COLOR d) {
  // as and ad are opacities (255 minus the top byte); for c with top byte 0x80 over an opaque d,
  // as = 127, ad = 255 and ao = 127 + (32385 + 127) / 255 = 254, nearly opaque.
  U32 as = 255u - (c >> 24), ad = 255u - (d >> 24);
  // An opaque c, or a fully transparent d, leaves c unchanged.
  if (as == 255 || ad == 0) return c;
  // A fully transparent c leaves d as it is.
  if (as == 0) return d;
  U32 ao = as + (ad * (255u - as) + 127) / 255;
  LCD_COLOR m = GUI__pfMixColors(c & 0xFFFFFFu, d & 0xFFFFFFu, (U8)as);
  return (m & 0xFFFFFFu) | ((255u - ao) << 24);
}

// Fully transparent colours are skipped and opaque ones written without reading the destination;
// only partial alpha costs a read and a blend.
static void _Blend(const Surface &Dst, int x, int y, LCD_COLOR c) {
  U32 a = 255u - (c >> 24);
  if (a == 0) return;
  _Write(Dst, x, y, a == 255 ? c : _Over(c, _Read(Dst, x, y)));
}

/*---- Write ----*/

static void _WriteAt(GUI_MEMDEV_Handle hMem, int x0, int y0) {
  SIM__CheckLock();
  Surface Src = _Memdev(hMem), Dst = _Current();
  // Nothing is drawn unless the source is a memory device and a current device with a colour
  // conversion exists.
  if (!Src.pStore || !Dst.pDevice || !Dst.pConv) return;
  GUI_RECT r;
  r.x0 = (I16)x0;
  r.y0 = (I16)y0;
  r.x1 = (I16)(x0 + Src.pStore->xSize - 1);
  r.y1 = (I16)(y0 + Src.pStore->ySize - 1);
  // The device's rectangle at (x0, y0) in screen coordinates, cut to the context's clip.
  GUI__IntersectRect(&r, &GUI_pContext->ClipRect);
  // Maps screen positions back to the device's own coordinates: a device at x 100 written at x 40
  // gives dx = 60, so screen x 40 reads device pixel 100.
  int dx = Src.pStore->x0 - x0, dy = Src.pStore->y0 - y0;
  for (int y = r.y0; y <= r.y1; y++) {
    for (int x = r.x0; x <= r.x1; x++) {
      _Blend(Dst, x, y, _Read(Src, x + dx, y + dy));
    }
  }
}

void GUI_MEMDEV_Write(GUI_MEMDEV_Handle hMem) {
  if (!hMem) return;
  // The call is logged before _WriteAt checks the handle, so writes that draw nothing still appear
  // in the log.
  _Log(SIM_MEMDEV_WRITE, hMem);
  _WriteAt(hMem, GUI_MEMDEV_GetXPos(hMem), GUI_MEMDEV_GetYPos(hMem));
}

void GUI_MEMDEV_WriteAt(GUI_MEMDEV_Handle hMem, int x, int y) {
  if (!hMem) return;
  SIM_MEMDEV_CALL *p = _Log(SIM_MEMDEV_WRITEAT, hMem);
  p->x = x;
  p->y = y;
  _WriteAt(hMem, x, y);
}

/*---- Rotate ----*/

/* cos and sin of a thousandths of a degree; exact at multiples of 90 degrees so that
   quarter turns map pixel centres onto pixel centres. */
static void _CosSin(int a, double *pc, double *ps) {
  // Brings the angle into 0 to 359999; for example -90000 becomes 270000, giving cos 0 and sin -1.
  long long m = a % 360000;
  if (m < 0) m += 360000;
  switch (m) {
    case 0:
      *pc = 1;
      *ps = 0;
      return;
    case 90000:
      *pc = 0;
      *ps = 1;
      return;
    case 180000:
      *pc = -1;
      *ps = 0;
      return;
    case 270000:
      *pc = 0;
      *ps = -1;
      return;
    default:
      break;
  }
  double r = (double)m * (3.14159265358979323846 / 180000.0);
  *pc = cos(r);
  *ps = sin(r);
}

// Scans every destination pixel, maps its centre back into the source placed at (x, y), and blends
// the sampled pixel. Mag is in thousandths, so 1000 keeps the size.
void GUI_MEMDEV__Rotate(GUI_MEMDEV_Handle hSrc, GUI_MEMDEV_Handle hDst, int x, int y, int a,
                        int Mag, U32 Mask) {
  SIM_MEMDEV_CALL *pLog = _Log(SIM_MEMDEV_ROTATE, hSrc);
  pLog->hDst = hDst;
  pLog->x = x;
  pLog->y = y;
  pLog->a = a;
  pLog->Mag = Mag;
  pLog->Mask = Mask;
  Surface Src = _Memdev(hSrc), Dst = _Memdev(hDst);
  // The log entry is written even when the call then does nothing.
  if (!Src.pStore || !Dst.pStore || Mag <= 0) return;
  double c, s;
  _CosSin(a, &c, &s);
  // Inverse scale: Mag 2000 gives k = 0.5, so each destination step moves half a source pixel and
  // the image doubles.
  double k = 1000.0 / Mag;
  double hw = Src.pStore->xSize / 2.0, hh = Src.pStore->ySize / 2.0;
  // Rotation centre: the middle of the source when its top-left corner sits at (x, y).
  double cx = x + hw, cy = y + hh;
  const PixStore *d = Dst.pStore;
  for (int Y = d->y0; Y < d->y0 + d->ySize; Y++) {
    for (int X = d->x0; X < d->x0 + d->xSize; X++) {
      /* Screen y grows downwards: a counter-clockwise turn on the screen is the inverse
         of the usual one, so undoing it applies the usual rotation. */
      double vx = X + 0.5 - cx, vy = Y + 0.5 - cy;
      double sx = (c * vx - s * vy) * k + hw, sy = (s * vx + c * vy) * k + hh;
      // Destination pixels whose centre maps outside the source keep their contents.
      if (sx < 0 || sy < 0 || sx >= Src.pStore->xSize || sy >= Src.pStore->ySize) continue;
      // sx and sy are non-negative here, so the casts round down and pick the pixel that contains
      // the point.
      int ix = (int)sx + Src.pStore->x0, iy = (int)sy + Src.pStore->y0;
      LCD_PIXELINDEX i = PixGet(Src.pStore, ix, iy);
      // A source index that shares no bit with Mask is skipped, leaving the destination pixel
      // unchanged.
      if (!(i & Mask)) continue;
      _Blend(Dst, X, Y, Src.pConv->pfIndex2Color(i));
    }
  }
}

/*---- Fade ----*/

void GUI_MEMDEV__FadeDeviceEx(GUI_MEMDEV_Handle hWin, GUI_MEMDEV_Handle hBk, GUI_MEMDEV_Handle hDst,
                              U8 Intens, int xPosWin, int yPosWin) {
  // For each destination pixel, takes the background from hBk where hBk covers it and otherwise
  // from hDst itself, then lays the window pixel over it with its opacity scaled by Intens.
  SIM_MEMDEV_CALL *pLog = _Log(SIM_MEMDEV_FADE, hWin);
  pLog->hDst = hDst;
  pLog->hBk = hBk;
  pLog->x = xPosWin;
  pLog->y = yPosWin;
  pLog->Intens = Intens;
  Surface Win = _Memdev(hWin), Bk = _Memdev(hBk), Dst = _Memdev(hDst);
  if (!Win.pStore || !Bk.pStore || !Dst.pStore) return;
  const PixStore *d = Dst.pStore;
  // Offset from destination coordinates into the window device when the window is shown at
  // (xPosWin, yPosWin).
  int dx = Win.pStore->x0 - xPosWin, dy = Win.pStore->y0 - yPosWin;
  for (int Y = d->y0; Y < d->y0 + d->ySize; Y++) {
    for (int X = d->x0; X < d->x0 + d->xSize; X++) {
      LCD_COLOR b = PixInside(Bk.pStore, X, Y) ? _Read(Bk, X, Y) : _Read(Dst, X, Y);
      if (PixInside(Win.pStore, X + dx, Y + dy)) {
        LCD_COLOR w = _Read(Win, X + dx, Y + dy);
        // Opacity times Intens / 255, rounded: an opaque pixel with Intens 128 gives (32640 + 127)
        // / 255 = 128.
        U32 a = (255u - (w >> 24)) * Intens;
        a = (a + 127) / 255;
        b = _Over((w & 0xFFFFFFu) | ((255u - a) << 24), b);
      }
      // Every destination pixel is rewritten, so outside the window the result is the background
      // alone.
      _Write(Dst, X, Y, b);
    }
  }
}
