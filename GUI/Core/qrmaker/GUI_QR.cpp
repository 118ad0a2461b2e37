/*
 * QR code objects: creation from a text, the 1 bpp bitmap block, drawing and queries.
 */
#include <string.h>

#include "GUI_QR.h"
#include "GUI_QR_Private.h"

/* The object block: this header, then the pixel rows. Its three pointers are set again
   before each use because the block may move while unlocked. */
typedef struct {
  GUI_BITMAP     Bitmap;
  I32            Version;
  I32            Width;
  GUI_LOGPALETTE Pal;
  // A set bit in the pixel rows selects aColor[1], a clear bit aColor[0].
  GUI_COLOR      aColor[2];
} QR_OBJECT;

static_assert(sizeof(void *) != 4 || sizeof(QR_OBJECT) == 48,
              "the object header takes 48 bytes on 32-bit targets");

#define QR_COLOR_DARK  0xFF000000u
#define QR_COLOR_LIGHT 0xFFFFFFFFu
// Caps the pixels per side so that the size fits the U16 XSize and YSize fields.
#define QR_MAX_SIZE    0xFFFF

// Must run after every LockH of the object and before any code follows the bitmap's pointers.
static void _SetPointers(QR_OBJECT *pObj) {
  pObj->Bitmap.pData    = (const U8 *)(pObj + 1);
  pObj->Bitmap.pPal     = &pObj->Pal;
  pObj->Pal.pPalEntries = pObj->aColor;
}

/* Module bytes to pixels: data modules carry the pixel in bit 0, function modules its
   inverse. Rows are zero on entry. */
static void _ConvertMatrix(U8 *pRows, const U8 *pMatrix, int Width, int PixelSize, int BytesPerLine) {
  int x, y, i;
  for (y = 0; y < Width; y++) {
    U8 *pRow = pRows + (size_t)y * (size_t)PixelSize * (size_t)BytesPerLine;
    int Pixel = 0;
    for (x = 0; x < Width; x++) {
      U8 b   = *pMatrix++;
      // Bit 1 picks the rule: b=3 gives 1, b=2 gives 0, b=1 gives 0 and b=0 gives 1.
      int On = (b & 2) ? (b & 1) : !(b & 1);
      if (On) {
        for (i = 0; i < PixelSize; i++) {
          // Pixels pack most significant bit first, so pixel 10 sets mask 0x20 in byte 1; OR works
          // only because the rows start zeroed.
          pRow[(Pixel + i) >> 3] |= (U8)(0x80 >> ((Pixel + i) & 7));
        }
      }
      Pixel += PixelSize;
    }
    // Only the first pixel row of each module row is built; the next PixelSize-1 rows are copies
    // of it.
    for (i = 1; i < PixelSize; i++) {
      memcpy(pRow + (size_t)i * (size_t)BytesPerLine, pRow, (size_t)BytesPerLine);
    }
  }
}

static GUI_HMEM _CreateObject(GUI_HMEM hCode, int PixelSize) {
  QR_CODE   *pCode;
  QR_OBJECT *pObj;
  const U8  *pMatrix;
  GUI_HMEM   hObj;
  int        Size, BytesPerLine;
  pCode = (QR_CODE *)GUI_ALLOC_LockH(hCode);
  hObj  = 0;
  // Dividing instead of multiplying avoids overflow: Width 21 allows PixelSize up to 3120, giving
  // 65520 pixels. PixelSize 0 passes and yields a 0 by 0 bitmap.
  if (PixelSize <= QR_MAX_SIZE / pCode->Width) {
    Size = pCode->Width * PixelSize;
    // Rounds up, so a size of 21 pixels needs 3 bytes per row.
    BytesPerLine = (Size + 7) / 8;
    // Width 21 at PixelSize 4 gives 84 rows of 11 bytes, which is 924 bytes after the header.
    hObj = GUI_ALLOC_AllocZero((GUI_ALLOC_DATATYPE)(sizeof(QR_OBJECT) + (size_t)Size * (size_t)BytesPerLine));
    if (hObj) {
      pObj = (QR_OBJECT *)GUI_ALLOC_LockH(hObj);
      pObj->Bitmap.XSize        = (U16)Size;
      pObj->Bitmap.YSize        = (U16)Size;
      pObj->Bitmap.BytesPerLine = (U16)BytesPerLine;
      pObj->Bitmap.BitsPerPixel = 1;
      pObj->Version             = pCode->Version;
      pObj->Width               = pCode->Width;
      pObj->Pal.NumEntries      = 2;
      pObj->Pal.HasTrans        = 0;
      pObj->aColor[0]           = QR_COLOR_DARK;
      pObj->aColor[1]           = QR_COLOR_LIGHT;
      _SetPointers(pObj);
      pMatrix = (const U8 *)GUI_ALLOC_LockH(pCode->hMatrix);
      _ConvertMatrix((U8 *)(pObj + 1), pMatrix, pCode->Width, PixelSize, BytesPerLine);
      GUI_ALLOC_UnlockH((void **)&pMatrix);
      GUI_ALLOC_UnlockH((void **)&pObj);
    }
  }
  // hObj stays 0 when the size check or the allocation fails.
  GUI_ALLOC_UnlockH((void **)&pCode);
  return hObj;
}

static GUI_HMEM _Create(const char *pText, int PixelSize, int EccLevel, int Version) {
  GUI_HMEM  hInput, hCode, hObj;
  QR_INPUT *pInput;
  int       r;
  // PixelSize 0 is accepted here.
  if ((pText == NULL) || (*pText == 0) || (PixelSize < 0) ||
      (Version < 0) || (Version > QR_VERSION_MAX) || (EccLevel < 0) || (EccLevel > QR_LEVEL_H)) {
    return 0;
  }
  hInput = GUI_QR__CreateInput(Version, EccLevel);
  if (hInput == 0) {
    return 0;
  }
  pInput = (QR_INPUT *)GUI_ALLOC_LockH(hInput);
  r      = GUI_QR__SplitString(pText, pInput, QR_SEG_8);
  // A negative split result skips encoding, and the cleanup below still runs with hCode 0.
  hCode  = (r < 0) ? 0 : GUI_QR__EncodeMask(pInput, QR_MASK_AUTO);
  GUI_ALLOC_UnlockH((void **)&pInput);
  // Only the encoded code is needed from here on, so the input goes before the object is built.
  GUI_QR__DeleteInput(hInput);
  /* The caches go on failure too: a failed creation must not hold memory. */
  hObj = hCode ? _CreateObject(hCode, PixelSize) : 0;
  // The matrix has been copied into the object's pixel rows, so the code and its matrix are no
  // longer needed.
  GUI_QR__FreeCode(hCode);
  GUI_QR__FreeCaches();
  return hObj;
}

GUI_HMEM GUI_QR_Create(const char *pText, int PixelSize, int EccLevel, int Version) {
  GUI_HMEM hObj;
  GUI_Lock();
  GUI_ALLOC_Lock();
  hObj = _Create(pText, PixelSize, EccLevel, Version);
  GUI_Unlock();
  GUI_ALLOC_Unlock();
  return hObj;
}

void GUI_QR_Draw(GUI_HMEM hQR, int xPos, int yPos) {
  QR_OBJECT *pObj;
  if (hQR == 0) {
    return;
  }
  GUI_Lock();
  pObj = (QR_OBJECT *)GUI_ALLOC_LockH(hQR);
  // GUI_DrawBitmap follows pData and pPal, so they are recomputed on this lock.
  _SetPointers(pObj);
  GUI_DrawBitmap(&pObj->Bitmap, xPos, yPos);
  GUI_ALLOC_UnlockH((void **)&pObj);
  GUI_Unlock();
}

void GUI_QR_GetInfo(GUI_HMEM hQR, GUI_QR_INFO *pInfo) {
  QR_OBJECT *pObj;
  if ((hQR == 0) || (pInfo == NULL)) {
    return;
  }
  GUI_Lock();
  pObj = (QR_OBJECT *)GUI_ALLOC_LockH(hQR);
  pInfo->Version = pObj->Version;
  pInfo->Width   = pObj->Width;
  // This is Width times the PixelSize used at creation.
  pInfo->Size    = pObj->Bitmap.XSize;
  GUI_ALLOC_UnlockH((void **)&pObj);
  GUI_Unlock();
}

void GUI_QR_Delete(GUI_HMEM hQR) {
  // Everything lives in this one block, so a single free releases the whole object.
  GUI_ALLOC_Free(hQR);
}
