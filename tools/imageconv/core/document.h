// The program's one current image, its file name, the undo history and the hooks through
// which the window learns about changes.
#pragma once

#include <memory>

#include "color_census.h"
#include "cvt_bitmap.h"

constexpr int CVT_UNDO_SLOTS = 10;
constexpr int CVT_MAX_FILENAME = 500;

// File types of the open and save dialogs' preselected filter.
enum {
  CVT_FILETYPE_C = 1,
  CVT_FILETYPE_BMP = 2,
  CVT_FILETYPE_STREAM = 3,
  CVT_FILETYPE_GIF = 4,
  CVT_FILETYPE_PNG = 5
};

// The current image (owned by the document), or nullptr.
CVT_BITMAP *CvtDoc_GetImage(void);
// Makes pBitmap current and frees the previous image, without touching the undo history;
// the change hook runs.
void CvtDoc_SetImage(CVT_BITMAP *pBitmap);
// A modifying command's result (a new record): the current image (when there is one) goes
// on the undo history as it is, and pResult becomes current; the change hook runs. A nullptr result
// changes nothing and returns 0; else 1. Commands that change the current record in place
// (flips, transparency) call UndoStack_Push first, then CvtDoc_SetImage with the record.
int CvtDoc_Replace(CVT_BITMAP *pResult);
// The colour census a decoder gathered for the current image (see color_census.h), handed
// over once; nullptr when there is none. It describes the image only as it was made
// current, so any change (a new current image, an undo push before an in-place change, an
// undo) drops it.
std::unique_ptr<CVT_COLOR_CENSUS> CvtDoc_TakeCensus(void);

// File name of the current image ("" when none); at most CVT_MAX_FILENAME characters.
const char *CvtDoc_GetFileName(void);
void CvtDoc_SetFileName(const char *sFileName);
int CvtDoc_GetFileType(void);  // CVT_FILETYPE_..., default CVT_FILETYPE_C
void CvtDoc_SetFileType(int FileType);
// View zoom chosen by the last load or paste: 2.0 for images of at most 300 x 300 pixels.
double CvtDoc_GetZoom(void);
void CvtDoc_SetZoomFor(const CVT_BITMAP *pBitmap);

// Called after the current image changed (drop cached previews, repaint); nullptr: none.
void CvtDoc_SetChangeHook(void (*pfHook)(void));

// Pushes a copy of the current image: slot 9 is freed, slots 0..8 move to 1..9. Nothing
// happens without a current image. Returns 0 when the copy could not be made.
int UndoStack_Push(void);
// Undo: the newest slot becomes the current image (the current one is freed). Returns 0
// when the history is empty (nothing changes).
int UndoStack_Pop(void);
int UndoStack_GetCount(void);
// Frees the whole history and the current image (program end, tests).
void CvtDoc_Reset(void);
