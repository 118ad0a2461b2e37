#include "document.h"

#include <cstring>

#include "report.h"

namespace {

CVT_BITMAP *s_pImage;
std::unique_ptr<CVT_COLOR_CENSUS> s_census;
CVT_BITMAP *s_apUndo[CVT_UNDO_SLOTS];
char s_acFileName[CVT_MAX_FILENAME + 1];
int s_fileType = CVT_FILETYPE_C;
double s_zoom = 1.0;
void (*s_pfChange)(void);

void Changed() {
  if (s_pfChange) s_pfChange();
}

// A new current image brings its census along (or none); the old one is dropped.
void AdoptCensus(CVT_BITMAP *pBitmap) {
  s_census.reset(pBitmap ? pBitmap->pCensus : nullptr);
  if (pBitmap) pBitmap->pCensus = nullptr;
}

// Puts pBitmap (taken over) on top of the undo history; the oldest entry falls off.
void PushUndo(CVT_BITMAP *pBitmap) {
  CvtBitmap_Delete(s_apUndo[CVT_UNDO_SLOTS - 1]);
  std::memmove(&s_apUndo[1], &s_apUndo[0], sizeof(s_apUndo[0]) * (CVT_UNDO_SLOTS - 1));
  s_apUndo[0] = pBitmap;
}

}  // namespace

CVT_BITMAP *CvtDoc_GetImage(void) { return s_pImage; }

void CvtDoc_SetImage(CVT_BITMAP *pBitmap) {
  if (pBitmap != s_pImage) CvtBitmap_Delete(s_pImage);
  s_pImage = pBitmap;
  AdoptCensus(pBitmap);
  Changed();
}

int CvtDoc_Replace(CVT_BITMAP *pResult) {
  if (!pResult) return 0;
  if (pResult != s_pImage) {
    // The result is a new record, so the current one itself becomes the undo entry: a
    // copy would cost as much memory and time as the image again.
    if (s_pImage) PushUndo(s_pImage);
    s_pImage = pResult;
    AdoptCensus(pResult);
    Changed();
  }
  return 1;
}

const char *CvtDoc_GetFileName(void) { return s_acFileName; }

void CvtDoc_SetFileName(const char *sFileName) {
  std::strncpy(s_acFileName, sFileName ? sFileName : "", CVT_MAX_FILENAME);
  s_acFileName[CVT_MAX_FILENAME] = 0;
}

int CvtDoc_GetFileType(void) { return s_fileType; }
void CvtDoc_SetFileType(int FileType) { s_fileType = FileType; }

double CvtDoc_GetZoom(void) { return s_zoom; }
void CvtDoc_SetZoomFor(const CVT_BITMAP *pBitmap) {
  s_zoom = (pBitmap && pBitmap->xSize <= 300 && pBitmap->ySize <= 300) ? 2.0 : 1.0;
}

void CvtDoc_SetChangeHook(void (*pfHook)(void)) { s_pfChange = pfHook; }

int UndoStack_Push(void) {
  s_census.reset();  // the current image is about to change in place
  if (!s_pImage) return 1;
  CVT_BITMAP *pCopy = CvtBitmap_Copy(s_pImage);
  if (!pCopy) return 0;
  pCopy->NumUsedColors = s_pImage->NumUsedColors;
  PushUndo(pCopy);
  return 1;
}

int UndoStack_Pop(void) {
  if (!s_apUndo[0]) return 0;
  ShowStatus("Undoing");
  CvtBitmap_Delete(s_pImage);
  s_pImage = s_apUndo[0];
  s_census.reset();
  std::memmove(&s_apUndo[0], &s_apUndo[1], sizeof(s_apUndo[0]) * (CVT_UNDO_SLOTS - 1));
  s_apUndo[CVT_UNDO_SLOTS - 1] = nullptr;
  ShowStatus("Last operation undone");
  Changed();
  return 1;
}

std::unique_ptr<CVT_COLOR_CENSUS> CvtDoc_TakeCensus(void) { return std::move(s_census); }

int UndoStack_GetCount(void) {
  int n = 0;
  while (n < CVT_UNDO_SLOTS && s_apUndo[n]) ++n;
  return n;
}

void CvtDoc_Reset(void) {
  for (CVT_BITMAP *&p : s_apUndo) {
    CvtBitmap_Delete(p);
    p = nullptr;
  }
  CvtBitmap_Delete(s_pImage);
  s_pImage = nullptr;
  s_acFileName[0] = 0;
  s_fileType = CVT_FILETYPE_C;
  s_zoom = 1.0;
}
