// Geometric and value transforms of the image menu and their command-line twins. The
// caller pushes the undo copy; in-place transforms change the record they are given,
// the others return a new record and leave the source alone.
#pragma once

#include "cvt_bitmap.h"

// In place: raw pixel values move, the palette stays.
void CvtTransform_FlipH(CVT_BITMAP *pBitmap);
void CvtTransform_FlipV(CVT_BITMAP *pBitmap);
void CvtTransform_Rotate180(CVT_BITMAP *pBitmap);

// New record of ySize x xSize with the same palette, HasTrans and HasAlpha; nullptr when
// memory runs out.
CVT_BITMAP *CvtTransform_Rotate90CCW(const CVT_BITMAP *pBitmap);
CVT_BITMAP *CvtTransform_Rotate90CW(const CVT_BITMAP *pBitmap);

// In place. Palette images: index i becomes NumColors - 1 - i. True colour: as InvertColors.
void CvtTransform_InvertIndices(CVT_BITMAP *pBitmap);
// In place: colours (palette entries, or pixels of a true-colour image) XOR 0xFFFFFF, T kept.
void CvtTransform_InvertColors(CVT_BITMAP *pBitmap);

// Area-averaging resample to xSize x ySize (each 1..CVT_MAX_SIDE), horizontally first,
// then vertically; every byte (R, G, B, T) is (weighted sum + old / 2) / old. Returns a
// new true-colour record with the source's HasAlpha, a copy when the size is unchanged,
// or nullptr for a bad size or when memory runs out.
CVT_BITMAP *CvtTransform_Scale(const CVT_BITMAP *pBitmap, int xSize, int ySize);

// Makes palette entry `Index` the transparent entry 0: pixels with index 0 and Index
// trade places, palette entries 0 and Index are swapped, HasTrans is set. Index < 0
// clears HasTrans. Returns 0, or 1 for a true-colour image or an index out of range.
int CvtTransform_SetTransparentIndex(CVT_BITMAP *pBitmap, int Index);
