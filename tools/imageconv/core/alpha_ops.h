// Per-pixel transparency: what a true-colour output holds, "Create Alpha" and "Load Alpha
// mask". All take their inputs read-only and return a new record (nullptr on failure).
#pragma once

#include "cvt_bitmap.h"

// The true-colour picture an output writes (C and C stream true-colour formats, PNG, GIF
// quantisation, previews). Palette images take their entries; with HasTrans the pixels of
// index 0 become fully transparent (T = 255) and the result gets HasAlpha. The T byte of a
// true-colour image without HasAlpha is not transparency: it becomes 0 (opaque). nullptr
// when pBitmap is nullptr or memory runs out.
CVT_BITMAP *CvtAlpha_ToOutputTrueColor(const CVT_BITMAP *pBitmap);

// True when CvtAlpha_ToOutputTrueColor would change the pixels of a true-colour image (it
// has T bytes that are not transparency), so writers can skip the copy otherwise.
bool CvtAlpha_HasStrayT(const CVT_BITMAP *pBitmap);

// "Create Alpha" from the same picture rendered on black (pImage1) and on white
// (pImage2): where the colour words differ, e = (|dR| + |dG| + |dB|) / 3 becomes T and the
// colour is brightened by 255 / (255 - e) (channels clamped to 255); e = 255 gives
// 0xFF000000. Equal pixels keep image 1. The result has HasAlpha. Different sizes report
// code 7 and return nullptr.
CVT_BITMAP *CvtAlpha_Create(const CVT_BITMAP *pImage1, const CVT_BITMAP *pImage2);

// "Load Alpha mask": a true-colour copy of pImage whose T bytes are the mask's
// (R + G + B) / 3 (white fully transparent, black opaque); HasAlpha set. Different sizes
// report code 7 and return nullptr.
CVT_BITMAP *CvtAlpha_ApplyMask(const CVT_BITMAP *pImage, const CVT_BITMAP *pMask);
