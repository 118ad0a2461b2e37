/*
 * Blurred copies of 32 bpp memory devices: a high-quality scatter through a ring kernel
 * and a low-quality eight-direction gather.
 */
#include "GUI_MEMDEV_Blur_Private.h"

namespace {
/* One kernel entry: position relative to the centre as a step from the previous entry
   (x, y and the matching pointer offset) and its weight. */
struct KernelEntry {
  I32 Step;
  I16 xStep, yStep;
  U32 Weight;
};

/* Weighted sums of one destination pixel. */
struct Accu {
  U32 r, g, b, Weight;
};

struct ContextHQ {
  const U32 *pSrc;
  Accu *pAccu;
  const KernelEntry *pKernel;
  int NumEntries;
  int xSize, ySize;
};

constexpr int kMinSizeHQ = 20;
}  // namespace

static const U8 _aSum[] = {1, 3, 6, 10, 15, 21, 28, 36, 45, 55, 66};

static GUI_MEMDEV_Handle (*_pfCreateBlurredDevice32)(GUI_MEMDEV_Handle, U8);

static void _OnExit(void) { _pfCreateBlurredDevice32 = NULL; }
static GUI_REGISTER_EXIT _RegisterExit = {NULL, _OnExit};

static int _IsValid(GUI_MEMDEV_Handle hMem, U8 Radius) {
  return hMem && Radius >= 1 && Radius <= 10 && GUI_MEMDEV_GetBitsPerPixel(hMem) == 32;
}

/*---- High quality ----*/

static void _AddEntry(KernelEntry *p, int *pNum, int *px, int *py, int x, int y, int xSize,
                      U32 Weight) {
  KernelEntry *e = &p[(*pNum)++];
  e->xStep = (I16)(x - *px);
  e->yStep = (I16)(y - *py);
  e->Step = e->xStep + e->yStep * xSize;
  e->Weight = Weight;
  *px = x;
  *py = y;
}

/* Centre, then ring i = 1 .. n - 1 clockwise from its top-left corner. The ring weight
   (n - i) * 65536 / (8 i) needs more than 16 bits from radius 8 on, so it stays 32-bit;
   every sum still fits (at most 3.7 million times 255). */
static int _InitContext_HQ(KernelEntry *p, int n, int xSize) {
  static const signed char aDir[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  int Num = 0, x = 0, y = 0;
  _AddEntry(p, &Num, &x, &y, 0, 0, xSize, (U32)n << 13);
  for (int i = 1; i < n; i++) {
    U32 Weight = ((U32)(n - i) * 65536u) / (8u * (U32)i);
    int xr = -i, yr = -i;
    _AddEntry(p, &Num, &x, &y, xr, yr, xSize, Weight);
    for (int d = 0; d < 4; d++) {
      int Len = d < 3 ? 2 * i : 2 * i - 1;
      for (int k = 0; k < Len; k++) {
        xr += aDir[d][0];
        yr += aDir[d][1];
        _AddEntry(p, &Num, &x, &y, xr, yr, xSize, Weight);
      }
    }
  }
  return Num;
}

/* Scatters one source pixel, skipping kernel positions outside the image. */
static void _DoIterationClipped_HQ(const ContextHQ *c, int x, int y) {
  U32 Pixel = c->pSrc[(long)y * c->xSize + x];
  U32 r = Pixel & 0xFF, g = (Pixel >> 8) & 0xFF, b = (Pixel >> 16) & 0xFF;
  U32 LastWeight = 0, wr = 0, wg = 0, wb = 0;
  int xk = x, yk = y;
  for (int i = 0; i < c->NumEntries; i++) {
    const KernelEntry *e = &c->pKernel[i];
    xk += e->xStep;
    yk += e->yStep;
    if (xk < 0 || yk < 0 || xk >= c->xSize || yk >= c->ySize) {
      continue;
    }
    if (e->Weight != LastWeight) {
      LastWeight = e->Weight;
      wr = r * LastWeight;
      wg = g * LastWeight;
      wb = b * LastWeight;
    }
    Accu *a = &c->pAccu[(long)yk * c->xSize + xk];
    a->r += wr;
    a->g += wg;
    a->b += wb;
    a->Weight += LastWeight;
  }
}

/* Frames 0 .. n - 2 from the edge inwards: the pixels whose kernel can leave the image. */
static void _OuterLoop_HQ(const ContextHQ *c, int n) {
  for (int i = 0; i <= n - 2; i++) {
    int xLen = c->xSize - 2 * i - 1, yLen = c->ySize - 2 * i - 1;
    int x = i, y = i;
    for (int k = 0; k < xLen; k++) _DoIterationClipped_HQ(c, x++, y);
    for (int k = 0; k < yLen; k++) _DoIterationClipped_HQ(c, x, y++);
    for (int k = 0; k < xLen; k++) _DoIterationClipped_HQ(c, x--, y);
    for (int k = 0; k < yLen; k++) _DoIterationClipped_HQ(c, x, y--);
  }
}

/* Entry 0 is the centre, ring i has 8 i entries of one weight: the products are formed
   once per ring, and the entries of a ring only add them. */
static void _InnerLoop_HQ(const ContextHQ *c, int n) {
  for (int y = n - 1; y <= c->ySize - n; y++) {
    const U32 *pSrc = c->pSrc + (long)y * c->xSize;
    Accu *pRow = c->pAccu + (long)y * c->xSize;
    for (int x = n - 1; x <= c->xSize - n; x++) {
      U32 Pixel = pSrc[x];
      U32 r = Pixel & 0xFF, g = (Pixel >> 8) & 0xFF, b = (Pixel >> 16) & 0xFF;
      Accu *a = pRow + x;
      const KernelEntry *e = c->pKernel;
      for (int Ring = 0; Ring < n; Ring++) {
        U32 w = e->Weight, wr = r * w, wg = g * w, wb = b * w;
        for (int k = Ring ? 8 * Ring : 1; k > 0; k--, e++) {
          a += e->Step;
          a->r += wr;
          a->g += wg;
          a->b += wb;
          a->Weight += w;
        }
      }
    }
  }
}

static void _Resolve(const Accu *a, U32 *pDst, long n) {
  for (long i = 0; i < n; i++, a++) {
    U32 w = a->Weight;
    pDst[i] = w ? (a->r / w) | ((a->g / w) << 8) | ((a->b / w) << 16) : 0;
  }
}

static GUI_MEMDEV_Handle _CreateBlurredDevice32_HQ(GUI_MEMDEV_Handle hMem, U8 Radius) {
  int n = Radius + 1;
  int xSize = GUI_MEMDEV_GetXSize(hMem), ySize = GUI_MEMDEV_GetYSize(hMem);
  if (xSize < kMinSizeHQ || ySize < kMinSizeHQ) {
    return 0;
  }
  long long AccuBytes = (long long)xSize * ySize * (long long)sizeof(Accu);
  if (AccuBytes > 0x7FFFFFFF) {
    return 0;
  }
  int NumEntries = 4 * n * (n - 1) + 1;
  GUI_HMEM hKernel = GUI_ALLOC_AllocNoInit((GUI_ALLOC_DATATYPE)(NumEntries * sizeof(KernelEntry)));
  GUI_HMEM hAccu = hKernel ? GUI_ALLOC_AllocZero((GUI_ALLOC_DATATYPE)AccuBytes) : 0;
  GUI_MEMDEV_Handle hNew = hAccu ? GUI_MEMDEV__GetEmptyCopy32(hMem, NULL, NULL, NULL, NULL) : 0;
  if (hNew) {
    ContextHQ c;
    KernelEntry *pKernel = static_cast<KernelEntry *>(GUI_ALLOC_LockH(hKernel));
    c.pKernel = pKernel;
    c.NumEntries = _InitContext_HQ(pKernel, n, xSize);
    c.pAccu = static_cast<Accu *>(GUI_ALLOC_LockH(hAccu));
    c.pSrc = static_cast<const U32 *>(GUI_MEMDEV_GetDataPtr(hMem));
    c.xSize = xSize;
    c.ySize = ySize;
    _OuterLoop_HQ(&c, n);
    _InnerLoop_HQ(&c, n);
    _Resolve(c.pAccu, static_cast<U32 *>(GUI_MEMDEV_GetDataPtr(hNew)), (long)xSize * ySize);
    void *p = c.pAccu;
    GUI_ALLOC_UnlockH(&p);
    p = pKernel;
    GUI_ALLOC_UnlockH(&p);
  }
  GUI_ALLOC_Free(hAccu);
  GUI_ALLOC_Free(hKernel);
  return hNew;
}

/*---- Low quality ----*/

/* Adds the pixels at distance 1 .. c along (dx, dy) with weights c .. 1. */
static void _AddDirection_LQ(const U32 *pCenter, long Step, int c, U32 *pSum) {
  if (c <= 0) {
    return;
  }
  pSum[3] += _aSum[c - 1];
  const U32 *p = pCenter;
  for (int k = 1; k <= c; k++) {
    p += Step;
    U32 w = (U32)(c - k + 1), Pixel = *p;
    pSum[0] += w * (Pixel & 0xFF);
    pSum[1] += w * ((Pixel >> 8) & 0xFF);
    pSum[2] += w * ((Pixel >> 16) & 0xFF);
  }
}

static int _Min(int a, int b) { return a < b ? a : b; }

static U32 _BlurPixel_LQ(const U32 *pSrc, int x, int y, int xSize, int ySize, int R) {
  const U32 *p = pSrc + (long)y * xSize + x;
  int Up = _Min(R, y), Down = _Min(R, ySize - 1 - y);
  int Left = _Min(R, x), Right = _Min(R, xSize - 1 - x);
  U32 Pixel = *p;
  U32 aSum[4] = {(U32)(R + 1) * (Pixel & 0xFF), (U32)(R + 1) * ((Pixel >> 8) & 0xFF),
                 (U32)(R + 1) * ((Pixel >> 16) & 0xFF), (U32)(R + 1)};
  _AddDirection_LQ(p, -(long)xSize, Up, aSum);
  _AddDirection_LQ(p, xSize, Down, aSum);
  _AddDirection_LQ(p, -1, Left, aSum);
  _AddDirection_LQ(p, 1, Right, aSum);
  _AddDirection_LQ(p, -(long)xSize - 1, _Min(Up, Left), aSum);
  _AddDirection_LQ(p, -(long)xSize + 1, _Min(Up, Right), aSum);
  _AddDirection_LQ(p, (long)xSize + 1, _Min(Down, Right), aSum);
  _AddDirection_LQ(p, (long)xSize - 1, _Min(Down, Left), aSum);
  return (aSum[0] / aSum[3]) | ((aSum[1] / aSum[3]) << 8) | ((aSum[2] / aSum[3]) << 16);
}

static GUI_MEMDEV_Handle _CreateBlurredDevice32_LQ(GUI_MEMDEV_Handle hMem, U8 Radius) {
  int xSize, ySize;
  GUI_MEMDEV_Handle hNew = GUI_MEMDEV__GetEmptyCopy32(hMem, &xSize, &ySize, NULL, NULL);
  if (!hNew) {
    return 0;
  }
  const U32 *pSrc = static_cast<const U32 *>(GUI_MEMDEV_GetDataPtr(hMem));
  U32 *pDst = static_cast<U32 *>(GUI_MEMDEV_GetDataPtr(hNew));
  for (int y = 0; y < ySize; y++) {
    for (int x = 0; x < xSize; x++) {
      *pDst++ = _BlurPixel_LQ(pSrc, x, y, xSize, ySize, Radius);
    }
  }
  return hNew;
}

/*---- API ----*/

/* Shared entry: validation and the lock around one of the two routines. */
static GUI_MEMDEV_Handle _Create(GUI_MEMDEV_Handle hMem, U8 Radius,
                                 GUI_MEMDEV_Handle (*pf)(GUI_MEMDEV_Handle, U8)) {
  GUI_MEMDEV_Handle hNew = 0;
  GUI_Lock();
  if (_IsValid(hMem, Radius)) {
    hNew = pf(hMem, Radius);
  }
  GUI_Unlock();
  return hNew;
}

extern "C" GUI_MEMDEV_Handle GUI_MEMDEV_CreateBlurredDevice32HQ(GUI_MEMDEV_Handle hMem, U8 Radius) {
  return _Create(hMem, Radius, _CreateBlurredDevice32_HQ);
}

extern "C" GUI_MEMDEV_Handle GUI_MEMDEV_CreateBlurredDevice32LQ(GUI_MEMDEV_Handle hMem, U8 Radius) {
  return _Create(hMem, Radius, _CreateBlurredDevice32_LQ);
}

extern "C" GUI_MEMDEV_Handle GUI_MEMDEV_CreateBlurredDevice32(GUI_MEMDEV_Handle hMem, U8 Radius) {
  return _Create(hMem, Radius,
                 _pfCreateBlurredDevice32 ? _pfCreateBlurredDevice32 : _CreateBlurredDevice32_HQ);
}

extern "C" void GUI_MEMDEV_SetBlurHQ(void) {
  _pfCreateBlurredDevice32 = _CreateBlurredDevice32_HQ;
  GUI__RegisterExit(&_RegisterExit);
}

extern "C" void GUI_MEMDEV_SetBlurLQ(void) {
  _pfCreateBlurredDevice32 = _CreateBlurredDevice32_LQ;
  GUI__RegisterExit(&_RegisterExit);
}
