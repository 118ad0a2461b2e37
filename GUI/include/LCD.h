/*
 * Display level of the target GUI core: colour conversions, the per-layer display calls,
 * device function and property codes, and the application's display driver callback.
 * Plain C99.
 */
#ifndef LCD_H
#define LCD_H

#include "GUI_Type.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Number of display layers the core manages (chain heads in GUI__apDevice). */
#ifndef GUI_NUM_LAYERS
  #define GUI_NUM_LAYERS 2
#endif

/*---- Colour conversion ----*/

/* One pixel format: colour word (0xTTBBGGRR) to index and back. The bulk operations
   convert NumItems values; SizeOfIndex is the byte size of one stored index (1, 2 or 4,
   native byte order). Either bulk pointer may be NULL. */
typedef struct {
  LCD_PIXELINDEX (*pfColor2Index)(LCD_COLOR Color);
  LCD_COLOR (*pfIndex2Color)(LCD_PIXELINDEX Index);
  LCD_PIXELINDEX (*pfGetIndexMask)(void);
  void (*pfColor2IndexBulk)(const LCD_COLOR *pColor, void *pIndex, U32 NumItems, U8 SizeOfIndex);
  void (*pfIndex2ColorBulk)(const void *pIndex, LCD_COLOR *pColor, U32 NumItems, U8 SizeOfIndex);
} LCD_API_COLOR_CONV;

/* The core's conversions. 8888: the colour word itself. 888: low 24 bits. M888: red and
   blue swapped. M8888I: (255 - T) << 24 | R << 16 | G << 8 | B. 1: black/white by the
   sum rule (R + G + B + 383) / 765. 565/M565/444_12/M444_12/555/M555: packed high colour. */
extern const LCD_API_COLOR_CONV LCD_API_ColorConv_8888;
extern const LCD_API_COLOR_CONV LCD_API_ColorConv_888;
extern const LCD_API_COLOR_CONV LCD_API_ColorConv_M888;
extern const LCD_API_COLOR_CONV LCD_API_ColorConv_M8888I;
extern const LCD_API_COLOR_CONV LCD_API_ColorConv_1;
extern const LCD_API_COLOR_CONV LCD_API_ColorConv_565;
extern const LCD_API_COLOR_CONV LCD_API_ColorConv_M565;
extern const LCD_API_COLOR_CONV LCD_API_ColorConv_555;
extern const LCD_API_COLOR_CONV LCD_API_ColorConv_M555;
extern const LCD_API_COLOR_CONV LCD_API_ColorConv_444_12;
extern const LCD_API_COLOR_CONV LCD_API_ColorConv_M444_12;

/*---- Device functions (pfGetDevFunc codes) and the signature each code returns ----*/

#define LCD_DEVFUNC_READRECT       1  /* void (GUI_DEVICE *, int x0, int y0, int x1, int y1, LCD_PIXELINDEX *pBuffer) */
#define LCD_DEVFUNC_SETALPHA       2  /* void (GUI_DEVICE *, int Alpha) */
#define LCD_DEVFUNC_SETPOS         3  /* void (GUI_DEVICE *, int xPos, int yPos) */
#define LCD_DEVFUNC_GETPOS         4  /* void (GUI_DEVICE *, int *pxPos, int *pyPos) */
#define LCD_DEVFUNC_SETVIS         6  /* void (GUI_DEVICE *, int OnOff) */
#define LCD_DEVFUNC_SET_VRAM_ADDR  9  /* void (GUI_DEVICE *, void *pVRAM) */
#define LCD_DEVFUNC_SET_VSIZE     10  /* void (GUI_DEVICE *, int xSize, int ySize) */
#define LCD_DEVFUNC_SET_SIZE      11  /* void (GUI_DEVICE *, int xSize, int ySize) */
#define LCD_DEVFUNC_INIT          12  /* int  (GUI_DEVICE *): 0 success, non-zero failure */
#define LCD_DEVFUNC_ON            14  /* void (GUI_DEVICE *) */
#define LCD_DEVFUNC_OFF           15  /* void (GUI_DEVICE *) */
#define LCD_DEVFUNC_ALPHAMODE     19  /* void (GUI_DEVICE *, int AlphaMode) */
#define LCD_DEVFUNC_CHROMAMODE    20  /* void (GUI_DEVICE *, int ChromaMode) */
#define LCD_DEVFUNC_CHROMA        21  /* void (GUI_DEVICE *, LCD_COLOR ChromaMin, LCD_COLOR ChromaMax) */
#define LCD_DEVFUNC_SETFUNC       22  /* void (GUI_DEVICE *, int Index, void (*pFunc)(void)) */
#define LCD_DEVFUNC_FILLRECT      25  /* accel: void (int LayerIndex, int x0, int y0, int x1, int y1, U32 PixelIndex) */
#define LCD_DEVFUNC_DRAWBMP_1BPP  32  /* accel: LCD_DRAWBMP_1BPP_FUNC */
#define LCD_DEVFUNC_COPYBUFFER    33  /* void (GUI_DEVICE *, int IndexSrc, int IndexDst) */
#define LCD_DEVFUNC_SHOWBUFFER    34  /* void (GUI_DEVICE *, int Index) */
#define LCD_DEVFUNC_COPYRECT      35  /* accel: void (int LayerIndex, int x0, int y0, int x1, int y1, int xSize, int ySize) */
#define LCD_DEVFUNC_DRAWBMP_8BPP  37  /* accel: LCD_DRAWBMP_8BPP_FUNC */
#define LCD_DEVFUNC_DRAWBMP_32BPP 40  /* accel: LCD_DRAWBMP_32BPP_FUNC */

typedef void (*LCD_FILLRECT_FUNC)(int LayerIndex, int x0, int y0, int x1, int y1, U32 PixelIndex);
/* x is the first drawn pixel; p points at the byte holding it, Diff is its pixel offset
   inside that byte. */
typedef void (*LCD_DRAWBMP_1BPP_FUNC)(int LayerIndex, int x, int y, const U8 *p, int Diff,
                                      int xSize, int ySize, int BytesPerLine,
                                      const LCD_PIXELINDEX *pTrans);
typedef void (*LCD_DRAWBMP_8BPP_FUNC)(int LayerIndex, int x, int y, const U8 *p, int xSize,
                                      int ySize, int BytesPerLine, const LCD_PIXELINDEX *pTrans);
typedef void (*LCD_DRAWBMP_32BPP_FUNC)(int LayerIndex, int x, int y, const U32 *p, int xSize,
                                       int ySize, int BytesPerLine);

/*---- Device properties (pfGetDevProp) ----*/

#define LCD_DEVPROP_XSIZE         1
#define LCD_DEVPROP_YSIZE         2
#define LCD_DEVPROP_VXSIZE        3
#define LCD_DEVPROP_VYSIZE        4
#define LCD_DEVPROP_BITSPERPIXEL  8
#define LCD_DEVPROP_NUMCOLORS     9
#define LCD_DEVPROP_XMAG         10
#define LCD_DEVPROP_YMAG         11
#define LCD_DEVPROP_MIRROR_X     12
#define LCD_DEVPROP_MIRROR_Y     13
#define LCD_DEVPROP_SWAP_XY      14

/* Device data (pfGetDevData): the memory device API matching the device's pixels. */
#define LCD_DEVDATA_MEMDEV        1

/*---- Per-layer display calls. Each asks the head of the layer's device chain for the
       device function and calls it; result 0 done, 1 no device or no such function. ----*/

int  LCD_SetSizeEx(int LayerIndex, int xSize, int ySize);
int  LCD_SetVSizeEx(int LayerIndex, int xSize, int ySize);
int  LCD_SetPosEx(int LayerIndex, int xPos, int yPos);
int  LCD_GetPosEx(int LayerIndex, int *pxPos, int *pyPos);
int  LCD_SetVRAMAddrEx(int LayerIndex, void *pVRAM);
int  LCD_SetAlphaEx(int LayerIndex, int Alpha);
int  LCD_SetVisEx(int LayerIndex, int OnOff);
int  LCD_SetAlphaModeEx(int LayerIndex, int AlphaMode);
int  LCD_SetChromaModeEx(int LayerIndex, int ChromaMode);
int  LCD_SetChromaEx(int LayerIndex, LCD_COLOR ChromaMin, LCD_COLOR ChromaMax);
int  LCD_SetDevFunc(int LayerIndex, int IdFunc, void (*pDriverFunc)(void));
int  LCD_ReadRectEx(int LayerIndex, int x0, int y0, int x1, int y1, LCD_PIXELINDEX *pBuffer);
int  LCD_OnEx(int LayerIndex);
int  LCD_OffEx(int LayerIndex);

/* Orientation of a layer as configured by the application (0 or 1). */
int  LCD_GetSwapXYEx(int LayerIndex);
int  LCD_GetMirrorXEx(int LayerIndex);
int  LCD_GetMirrorYEx(int LayerIndex);
void LCD_SetSwapXYEx(int LayerIndex, int OnOff);
void LCD_SetMirrorXEx(int LayerIndex, int OnOff);
void LCD_SetMirrorYEx(int LayerIndex, int OnOff);

/* Properties of the selected layer's (or given layer's) device chain head. */
int  LCD_GetXSize(void);
int  LCD_GetYSize(void);
int  LCD_GetVXSizeMax(void);
int  LCD_GetXSizeEx(int LayerIndex);
int  LCD_GetYSizeEx(int LayerIndex);
int  LCD_GetBitsPerPixelEx(int LayerIndex);
void LCD_InitLUT(void);

/* Current device's colour conversion and pixels (selected memory device or layer). */
void           LCD_SetColor(LCD_COLOR Color);
void           LCD_SetBkColor(LCD_COLOR Color);
void           LCD_SetColorIndex(LCD_PIXELINDEX Index);
void           LCD_SetBkColorIndex(LCD_PIXELINDEX Index);
LCD_PIXELINDEX LCD_Color2Index(LCD_COLOR Color);
LCD_COLOR      LCD_Index2Color(LCD_PIXELINDEX Index);
LCD_PIXELINDEX LCD_GetPixelIndex(int x, int y);
void           LCD_SetPixelIndex(int x, int y, LCD_PIXELINDEX Index);
/* Device coordinates, clipped to the context's clip rectangle, current colour index. */
void           LCD_FillRect(int x0, int y0, int x1, int y1);
void           LCD_DrawHLine(int x0, int y, int x1);
void           LCD_DrawVLine(int x, int y0, int y1);
void           LCD_DrawPixel(int x, int y);

/*---- The application's display driver callback ----*/

#define LCD_X_INITCONTROLLER   1  /* no data */
#define LCD_X_SETVRAMADDR      2  /* LCD_X_SETVRAMADDR_INFO */
#define LCD_X_SETORG           3  /* LCD_X_SETORG_INFO */
#define LCD_X_ON               5  /* no data */
#define LCD_X_OFF              6  /* no data */
#define LCD_X_SETSIZE          7  /* LCD_X_SETSIZE_INFO */
#define LCD_X_SETPOS           8  /* LCD_X_SETPOS_INFO */
#define LCD_X_SETVIS           9  /* LCD_X_SETVIS_INFO */
#define LCD_X_SETALPHA        10  /* LCD_X_SETALPHA_INFO */
#define LCD_X_SETALPHAMODE    11  /* LCD_X_SETALPHAMODE_INFO */
#define LCD_X_SETCHROMAMODE   12  /* LCD_X_SETCHROMAMODE_INFO */
#define LCD_X_SETCHROMA       13  /* LCD_X_SETCHROMA_INFO */

typedef struct { void *pVRAM; } LCD_X_SETVRAMADDR_INFO;
typedef struct { int xPos, yPos; } LCD_X_SETORG_INFO;
typedef struct { int xSize, ySize; } LCD_X_SETSIZE_INFO;
typedef struct { int xPos, yPos; } LCD_X_SETPOS_INFO;
typedef struct { int OnOff; } LCD_X_SETVIS_INFO;
typedef struct { int Alpha; } LCD_X_SETALPHA_INFO;
typedef struct { int AlphaMode; } LCD_X_SETALPHAMODE_INFO;
typedef struct { int ChromaMode; } LCD_X_SETCHROMAMODE_INFO;
typedef struct { LCD_COLOR ChromaMin, ChromaMax; } LCD_X_SETCHROMA_INFO;

/* Supplied by the application: returns 0 when the command was handled. */
int LCD_X_DisplayDriver(unsigned LayerIndex, unsigned Cmd, void *pData);

#ifdef __cplusplus
}
#endif

#endif /* LCD_H */
