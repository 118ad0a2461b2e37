/*
 * QR code objects: a text encoded once into a ready-to-draw 1 bpp bitmap that lives in
 * one block of the core's allocator and can be drawn any number of times.
 */
#ifndef GUI_QR_H
#define GUI_QR_H

#include "GUI.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Error-correction levels */
#define GUI_QR_ECLEVEL_L 0
#define GUI_QR_ECLEVEL_M 1
#define GUI_QR_ECLEVEL_Q 2
#define GUI_QR_ECLEVEL_H 3

typedef struct {
  int Version; /* 1..40 */
  int Width;   /* modules per side, 17 + 4 * Version */
  int Size;    /* pixels per side, Width * PixelSize */
} GUI_QR_INFO;

/* Encodes the zero-terminated byte string pText into a QR code of PixelSize pixels per
 * module at error-correction level EccLevel (GUI_QR_ECLEVEL_*). Version 0 takes the
 * smallest version that holds the text; 1..40 is the smallest version to use.
 * Dark modules are pixel value 0, light ones 1; no quiet zone is added.
 * Returns the handle of the object, or 0 when pText is NULL or empty, an argument is out
 * of range (also PixelSize < 0 or a size above 65535 pixels), the text does not fit
 * version 40 at the level, or memory runs out; nothing stays allocated then.
 * Takes the GUI lock and the allocator lock. */
GUI_HMEM GUI_QR_Create(const char *pText, int PixelSize, int EccLevel, int Version);

/* Draws the code with its top-left pixel at (xPos, yPos). hQR = 0 does nothing. */
void GUI_QR_Draw(GUI_HMEM hQR, int xPos, int yPos);

/* Fills *pInfo. hQR = 0 or pInfo = NULL does nothing. */
void GUI_QR_GetInfo(GUI_HMEM hQR, GUI_QR_INFO *pInfo);

/* Frees the object; it must not be in use by another task. hQR = 0 does nothing. */
void GUI_QR_Delete(GUI_HMEM hQR);

#ifdef __cplusplus
}
#endif

#endif /* GUI_QR_H */
