/*
 * Internals of the target GUI core that modules, drivers and layer devices share:
 * the drawing context and the conversion helpers.
 */
#ifndef GUI_PRIVATE_H
#define GUI_PRIVATE_H

#include "GUI.h"
#include "GUI_Device.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Drawing context. ClipRect is in device coordinates; xOff/yOff is the origin of the
   selected window in device coordinates. LCD_pColorIndex points at the current foreground
   index (drivers may write through it and restore it). */
typedef struct {
  GUI_RECT ClipRect;
  U8 DrawMode;                  /* GUI_DRAWMODE_* bits */
  U8 SelLayer;
  U8 TextMode;
  U8 PenSize;
  LCD_PIXELINDEX *LCD_pColorIndex;
  LCD_PIXELINDEX *LCD_pBkColorIndex;
  LCD_PIXELINDEX aColorIndex[2]; /* storage behind the two pointers above */
  GUI_COLOR Color;              /* classic 0xTTBBGGRR */
  GUI_COLOR BkColor;
  int xOff, yOff;
  const void *pAFont;
  GUI_HMEM hAWin;               /* selected window, 0 for none */
  GUI_HMEM hDevData;            /* selected memory device, 0 for none */
  GUI_RECT ClipRectLayer;       /* clip rectangle to restore when the memory device goes */
} GUI_CONTEXT;

extern GUI_CONTEXT *GUI_pContext;

/* Handlers called by GUI_Exit (and by the simulation's reset): modules with static state
   register one record each. */
typedef struct GUI_REGISTER_EXIT {
  struct GUI_REGISTER_EXIT *pNext;
  void (*pfVoid)(void);
} GUI_REGISTER_EXIT;

void GUI__RegisterExit(GUI_REGISTER_EXIT *pRegisterExit);
void GUI_Exit(void);

/* The device drawing currently goes to: the selected layer's chain head. */
GUI_DEVICE *GUI__GetpDevice(void);

/* Converts NumItems colours to indices of BitsPerPixel (stored as 1, 2 or 4 bytes per
   index, native byte order) into pResult. Returns 1 when done, 0 when the caller must use
   the conversion's pfColor2IndexBulk instead. */
int GUI__ConvertColor2Index(const LCD_COLOR *pColor, int NumItems, U8 BitsPerPixel,
                            const LCD_API_COLOR_CONV *pColorConvAPI, void *pResult);

/* Reads a 16-bit value, low byte first, and advances *ppData by 2. */
U16 GUI__Read16(const U8 **ppData);

/*---- Rotated output ----*/

/* Operations the core uses for text drawn in another orientation. */
typedef struct {
  void (*pfDrawBitmap)(int x0, int y0, int xSize, int ySize, int xMul, int yMul, int BitsPerPixel,
                       int BytesPerLine, const U8 *pPixel, const LCD_PIXELINDEX *pTrans);
  void (*pfRect2TextRect)(GUI_RECT *pRect);
  void (*pfTransformRect)(GUI_RECT *pRect);
} tLCD_APIList;

/* The current text rectangle, relative to the selected window like the text positions laid
   out in it; rotated output adds the window origin once when it maps them to the device. */
extern GUI_RECT GUI_RectDispString;

/* Anti-aliased pixel in the foreground colour at device (x, y), clipped: Intens 0 leaves
   the pixel, the maximum sets the colour, values between mix the colour with the pixel. */
typedef void (*tLCD_SetPixelAA)(int x, int y, U8 Intens);
/* The function for BitsPerPixel 2 and 4 (Intens 0..15) or 8 (0..255); NULL otherwise. */
tLCD_SetPixelAA LCD__GetPfSetPixel(int BitsPerPixel);

/* Per channel (Color * Intens + BkColor * (255 - Intens) + 127) / 255; result opaque. */
extern LCD_COLOR (*GUI__pfMixColors)(LCD_COLOR Color, LCD_COLOR BkColor, U8 Intens);

/* Value of pixel Index of a packed 1, 2, 4 or 8 bpp bitmap row, most significant bits
   first. */
static inline unsigned GUI__GetPixelValue(const U8 *pRow, int Index, int BitsPerPixel) {
  switch (BitsPerPixel) {
  case 1: return (pRow[Index >> 3] >> (7 - (Index & 7))) & 1u;
  case 2: return (pRow[Index >> 2] >> (6 - 2 * (Index & 3))) & 3u;
  case 4: return (pRow[Index >> 1] >> (4 - 4 * (Index & 1))) & 15u;
  default: return pRow[Index];
  }
}

#ifdef __cplusplus
}
#endif

#endif /* GUI_PRIVATE_H */
