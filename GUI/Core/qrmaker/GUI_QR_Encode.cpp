/*
 * The encoder's entry: data codewords, error correction, base frame, data placement and
 * masking, and the per-creation caches.
 */
#include "GUI_QR_Private.h"

/*---- Data placement ----
   Column pairs from the right edge leftwards, up and down in turn, the right module of a
   pair first; the vertical timing column is stepped over and function modules skipped. */

typedef struct {
  U8 *pFrame;
  int Width;
  int Right;  /* right column of the current pair, < 0 when done */
  int Vert;   /* modules done in the current pair's direction */
  int Bit;    /* 0 right, 1 left module */
  int Up;
} FRAME_FILLER;

static U8 *_FRAME_FILLER_Next(FRAME_FILLER *pFiller) {
  while (pFiller->Right >= 0) {
    int x = pFiller->Right - pFiller->Bit;
    int y = pFiller->Up ? pFiller->Width - 1 - pFiller->Vert : pFiller->Vert;
    pFiller->Bit ^= 1;
    if (pFiller->Bit == 0) {
      if (++pFiller->Vert == pFiller->Width) {
        pFiller->Vert  = 0;
        pFiller->Up   ^= 1;
        pFiller->Right -= 2;
        if (pFiller->Right == 6) {
          pFiller->Right = 5;
        }
      }
    }
    if ((pFiller->pFrame[y * pFiller->Width + x] & 0x80) == 0) {
      return &pFiller->pFrame[y * pFiller->Width + x];
    }
  }
  return NULL;
}

void GUI_QR__PlaceCodewords(U8 *pFrame, int Width, const U8 *pWords, int NumWords) {
  FRAME_FILLER Filler;
  U8 *p;
  int i, j;
  Filler.pFrame = pFrame;
  Filler.Width  = Width;
  Filler.Right  = Width - 1;
  Filler.Vert   = 0;
  Filler.Bit    = 0;
  Filler.Up     = 1;
  for (i = 0; i < NumWords; i++) {
    for (j = 7; j >= 0; j--) {
      p = _FRAME_FILLER_Next(&Filler);
      if (p == NULL) {
        return;
      }
      *p = (U8)(QR_MODULE_DATA | ((pWords[i] >> j) & 1));
    }
  }
  /* Remainder bits */
  while ((p = _FRAME_FILLER_Next(&Filler)) != NULL) {
    *p = QR_MODULE_DATA;
  }
}

/*---- Encoder ----*/

GUI_HMEM GUI_QR__EncodeMask(QR_INPUT *pInput, int Mask) {
  GUI_HMEM hBytes, hRaw, hFrame, hCode;
  QR_CODE *pCode;
  void    *pBytes;
  void    *pRaw;
  void    *pFrame;
  int      Version, Width;
  if ((pInput->Version < 0) || (pInput->Version > QR_VERSION_MAX) ||
      (pInput->Level < 0) || (pInput->Level > QR_LEVEL_H) ||
      (Mask < QR_MASK_NONE) || (Mask > 7)) {
    return 0;
  }
  hBytes = GUI_QR__GetByteStream(pInput);
  if (hBytes == 0) {
    return 0;
  }
  Version = pInput->Version;
  Width   = GUI_QR__aCapacity[Version].Width;
  pBytes  = GUI_ALLOC_LockH(hBytes);
  hRaw    = GUI_QR__RAW_Create((const U8 *)pBytes, Version, pInput->Level);
  GUI_ALLOC_UnlockH(&pBytes);
  GUI_ALLOC_Free(hBytes);
  if (hRaw == 0) {
    return 0;
  }
  hFrame = GUI_QR__NewFrame(Version);
  if (hFrame == 0) {
    GUI_ALLOC_Free(hRaw);
    return 0;
  }
  pFrame = GUI_ALLOC_LockH(hFrame);
  pRaw   = GUI_ALLOC_LockH(hRaw);
  GUI_QR__PlaceCodewords((U8 *)pFrame, Width, (const U8 *)pRaw, GUI_QR__aCapacity[Version].NumWords);
  GUI_ALLOC_UnlockH(&pRaw);
  GUI_ALLOC_UnlockH(&pFrame);
  GUI_ALLOC_Free(hRaw);
  if (GUI_QR__Mask(&hFrame, Width, pInput->Level, Mask)) {
    GUI_ALLOC_Free(hFrame);
    return 0;
  }
  hCode = GUI_ALLOC_AllocZero(sizeof(QR_CODE));
  if (hCode == 0) {
    GUI_ALLOC_Free(hFrame);
    return 0;
  }
  pCode = (QR_CODE *)GUI_ALLOC_LockH(hCode);
  pCode->Version = Version;
  pCode->Width   = Width;
  pCode->hMatrix = hFrame;
  GUI_ALLOC_UnlockH((void **)&pCode);
  return hCode;
}

void GUI_QR__FreeCode(GUI_HMEM hCode) {
  QR_CODE *pCode;
  if (hCode == 0) {
    return;
  }
  pCode = (QR_CODE *)GUI_ALLOC_LockH(hCode);
  GUI_ALLOC_Free(pCode->hMatrix);
  GUI_ALLOC_UnlockH((void **)&pCode);
  GUI_ALLOC_Free(hCode);
}

void GUI_QR__FreeCaches(void) {
  GUI_QR__FreeFrames();
  GUI_QR__RS_FreeCache();
}
