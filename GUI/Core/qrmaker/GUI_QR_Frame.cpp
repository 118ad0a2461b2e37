/*
 * Base frames: the function patterns of each version, built once per creation and
 * copied for each symbol.
 */
#include <string.h>

#include "GUI_QR_Private.h"

// One base frame per version, indexed by version; 0 means not built yet or already released.
static GUI_HMEM _apQRFrames[QR_VERSION_MAX + 1];

/*---- Patterns ----*/

/* Rings from the outside: dark, light, dark centre. */
static void _PutFinderPattern(U8 *pFrame, int Width, int x0, int y0) {
  int x, y;
  for (y = 0; y < 7; y++) {
    for (x = 0; x < 7; x++) {
      // Ring is min(x, y, 6 - x, 6 - y), the distance to the square's edge; only ring 1 is light,
      // so x = 1, y = 3 is light and x = 3, y = 3 is dark.
      int Ring = (x < y ? x : y);
      int d1 = 6 - x, d2 = 6 - y;
      if (d1 < Ring) Ring = d1;
      if (d2 < Ring) Ring = d2;
      pFrame[(y0 + y) * Width + x0 + x] = (U8)(QR_MODULE_FINDER | (Ring != 1));
    }
  }
}

static void _PutAlignmentPattern(U8 *pFrame, int Width, int xc, int yc) {
  int x, y;
  for (y = -2; y <= 2; y++) {
    for (x = -2; x <= 2; x++) {
      int Ring = (x < 0 ? -x : x) > (y < 0 ? -y : y) ? (x < 0 ? -x : x) : (y < 0 ? -y : y);
      pFrame[(yc + y) * Width + xc + x] = (U8)(QR_MODULE_ALIGNMENT | (Ring != 1));
    }
  }
}

static void _QR_CreateFrameSub(U8 *pFrame, int Version) {
  int Width = GUI_QR__aCapacity[Version].Width;
  int i, x, y;
  memset(pFrame, 0, (size_t)(Width * Width));
  /* Finder patterns and their light separators */
  _PutFinderPattern(pFrame, Width, 0, 0);
  _PutFinderPattern(pFrame, Width, Width - 7, 0);
  _PutFinderPattern(pFrame, Width, 0, Width - 7);
  // Light separators, 8 modules along row 7 and column 7 for the top-left finder, and the mirrored
  // row and column beside the other two finders.
  for (i = 0; i < 8; i++) {
    pFrame[7 * Width + i]                     = QR_MODULE_FINDER;
    pFrame[i * Width + 7]                     = QR_MODULE_FINDER;
    pFrame[7 * Width + Width - 1 - i]         = QR_MODULE_FINDER;
    pFrame[i * Width + Width - 8]             = QR_MODULE_FINDER;
    pFrame[(Width - 8) * Width + i]           = QR_MODULE_FINDER;
    pFrame[(Width - 1 - i) * Width + 7]       = QR_MODULE_FINDER;
  }
  /* Format information areas, reserved until a mask is chosen */
  memset(pFrame + 8 * Width, QR_MODULE_FORMAT, 9);
  memset(pFrame + 8 * Width + Width - 8, QR_MODULE_FORMAT, 8);
  for (i = 0; i < 8; i++) {
    pFrame[i * Width + 8] = QR_MODULE_FORMAT;
  }
  for (i = Width - 7; i < Width; i++) {
    pFrame[i * Width + 8] = QR_MODULE_FORMAT;
  }
  /* Timing patterns, dark on even coordinates */
  for (i = 8; i < Width - 8; i++) {
    U8 Module = (U8)(QR_MODULE_TIMING | ((i & 1) == 0));
    pFrame[6 * Width + i] = Module;
    pFrame[i * Width + 6] = Module;
  }
  /* Alignment patterns, leaving out the three that would overlap finders */
  if (Version >= 2) {
    int aPos[7];
    int Num  = Version / 7 + 2;
    int Step = GUI_QR__aAlignmentStep[Version];
    // The first position is 6 and the last is Width - 7, with the rest Step apart going back from
    // the last: with Num 3 (versions 7 to 13) they are 6, Width - 7 - Step and Width - 7.
    aPos[0] = 6;
    for (i = Num - 1, x = Width - 7; i >= 1; i--, x -= Step) {
      aPos[i] = x;
    }
    for (y = 0; y < Num; y++) {
      for (x = 0; x < Num; x++) {
        // These three corners lie on the finders.
        if ((x == 0 && y == 0) || (x == 0 && y == Num - 1) || (x == Num - 1 && y == 0)) {
          continue;
        }
        _PutAlignmentPattern(pFrame, Width, aPos[x], aPos[y]);
      }
    }
  }
  /* Version information: bit i at (i / 3, Width - 11 + i % 3) and transposed */
  if (Version >= 7) {
    U32 Info = GUI_QR__aVersionInfo[Version - 7];
    // Bit 5, for example, lands at x = 1, y = Width - 9 and at x = Width - 9, y = 1.
    for (i = 0; i < 18; i++) {
      U8 Module = (U8)(QR_MODULE_VERSION | ((Info >> i) & 1));
      pFrame[(Width - 11 + i % 3) * Width + i / 3] = Module;
      pFrame[(i / 3) * Width + Width - 11 + i % 3] = Module;
    }
  }
  pFrame[(Width - 8) * Width + 8] = QR_MODULE_DARK;
}

/*---- Cache ----*/

GUI_HMEM GUI_QR__NewFrame(int Version) {
  int      Size = GUI_QR__aCapacity[Version].Width * GUI_QR__aCapacity[Version].Width;
  GUI_HMEM hFrame;
  void    *pSrc;
  void    *pDst;
  // Built on the first request only; if the allocation fails the slot stays 0 and a later call
  // tries again.
  if (_apQRFrames[Version] == 0) {
    _apQRFrames[Version] = GUI_ALLOC_AllocNoInit(Size);
    if (_apQRFrames[Version] == 0) {
      return 0;
    }
    pDst = GUI_ALLOC_LockH(_apQRFrames[Version]);
    _QR_CreateFrameSub((U8 *)pDst, Version);
    GUI_ALLOC_UnlockH(&pDst);
  }
  // Each caller gets its own copy to fill and mask, and must free it.
  hFrame = GUI_ALLOC_AllocNoInit(Size);
  if (hFrame) {
    pSrc = GUI_ALLOC_LockH(_apQRFrames[Version]);
    pDst = GUI_ALLOC_LockH(hFrame);
    memcpy(pDst, pSrc, (size_t)Size);
    GUI_ALLOC_UnlockH(&pDst);
    GUI_ALLOC_UnlockH(&pSrc);
  }
  return hFrame;
}

void GUI_QR__FreeFrames(void) {
  int i;
  for (i = 0; i <= QR_VERSION_MAX; i++) {
    GUI_ALLOC_Free(_apQRFrames[i]);
    // Reset so that a later GUI_QR__NewFrame rebuilds the frame instead of using a freed handle.
    _apQRFrames[i] = 0;
  }
}
