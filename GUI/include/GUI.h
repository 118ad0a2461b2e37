/*
 * The target GUI core's declarations that generated files and target modules compile
 * against. Kept to what they use. Plain C99 (with C++ guards where functions are declared).
 */
#ifndef GUI_H
#define GUI_H

#include "GUI_Type.h"
#include "GUI_Bitmap.h"
#include "GUI_Font.h"
#include "LCD.h"
#include "GUI_Text.h"
#include "GUI_DrawObj.h"

#ifdef __cplusplus
extern "C" {
#endif

/*---- Start-up ----*/

/* Initialises the core once the display configuration is in place. 0 on success. */
int  GUI_Init(void);

/*---- Lock ----
   Both locks are recursive: every Lock needs one Unlock. When both are held, release the
   GUI lock first, then the allocator lock. */

void GUI_Lock(void);
void GUI_Unlock(void);
void GUI_ALLOC_Lock(void);
void GUI_ALLOC_Unlock(void);

/*---- Memory ----
   Blocks are reached through handles; 0 means none. A locked pointer stays valid until
   the matching unlock; unlocked blocks may move. */

/* Zero-filled block of Size bytes; 0 when out of memory or Size < 0. */
GUI_HMEM GUI_ALLOC_AllocZero(GUI_ALLOC_DATATYPE Size);
/* Block with unspecified contents; 0 when out of memory or Size < 0. */
GUI_HMEM GUI_ALLOC_AllocNoInit(GUI_ALLOC_DATATYPE Size);
/* Pointer to the block; calls nest and each one needs GUI_ALLOC_UnlockH. NULL for h = 0. */
void    *GUI_ALLOC_LockH(GUI_HMEM h);
/* Unlocks the block that *pp points into and sets *pp to NULL. *pp = NULL is ignored. */
void     GUI_ALLOC_UnlockH(void **pp);
/* Frees the block (locked or not). h = 0 is ignored. */
void     GUI_ALLOC_Free(GUI_HMEM h);
/* Frees *ph and sets it to 0. */
void     GUI_ALLOC_FreePtr(GUI_HMEM *ph);
/* Size requested for the block, 0 for h = 0. */
GUI_ALLOC_DATATYPE GUI_ALLOC_GetSize(GUI_HMEM h);
/* Permanent zero-filled block that is never freed; NULL when out of memory. */
void    *GUI_ALLOC_GetFixedBlock(GUI_ALLOC_DATATYPE Size);

/*---- Dynamic arrays: items are copied by value, each into its own block ----*/

typedef GUI_HMEM GUI_ARRAY;

/* New empty array; 0 when out of memory. */
GUI_ARRAY GUI_ARRAY_Create(void);
/* Appends a copy of Len bytes at p (zero-filled when p is NULL). 0 success, 1 failure. */
int       GUI_ARRAY_AddItem(GUI_ARRAY hArray, const void *p, int Len);
/* Replaces item Index by a copy of Len bytes (the length may change). Returns the item's
   new handle, or 0 on failure (the old item stays). */
GUI_HMEM  GUI_ARRAY_SetItem(GUI_ARRAY hArray, unsigned Index, const void *p, int Len);
/* Removes item Index and closes the gap. */
void      GUI_ARRAY_DeleteItem(GUI_ARRAY hArray, unsigned Index);
/* Number of items; 0 for hArray = 0. */
unsigned  GUI_ARRAY_GetNumItems(GUI_ARRAY hArray);
/* Locked pointer to item Index (unlock with GUI_ALLOC_UnlockH); NULL when out of range. */
void     *GUI_ARRAY_GetpItemLocked(GUI_ARRAY hArray, unsigned Index);
/* Handle of item Index, 0 when out of range. */
GUI_HMEM  GUI_ARRAY_GethItem(GUI_ARRAY hArray, unsigned Index);
/* Frees the array and all its items. */
void      GUI_ARRAY_Delete(GUI_ARRAY hArray);

/*---- Time ----*/

/* Milliseconds since start. */
GUI_TIMER_TIME GUI_GetTime(void);
/* Waits Period milliseconds. */
void GUI_X_Delay(int Period);

/*---- Drawing ----
   Coordinates are relative to the selected window's origin (the screen without a window
   manager) and clipped to the drawing context. Colours follow GUI_USE_ARGB. */

#define GUI_DRAWMODE_NORMAL 0
#define GUI_DRAWMODE_XOR    1
#define GUI_DRAWMODE_TRANS  2
#define LCD_DRAWMODE_NORMAL GUI_DRAWMODE_NORMAL
#define LCD_DRAWMODE_XOR    GUI_DRAWMODE_XOR
#define LCD_DRAWMODE_TRANS  GUI_DRAWMODE_TRANS

void      GUI_SetColor(GUI_COLOR Color);
void      GUI_SetBkColor(GUI_COLOR Color);
GUI_COLOR GUI_GetColor(void);
GUI_COLOR GUI_GetBkColor(void);
void      GUI_SetColorIndex(LCD_PIXELINDEX Index);
void      GUI_SetBkColorIndex(LCD_PIXELINDEX Index);
/* Returns the previous draw mode. */
int       GUI_SetDrawMode(int DrawMode);
/* Selects the layer that drawing goes to; returns the previous one. */
unsigned  GUI_SelectLayer(unsigned Index);
unsigned  GUI_GetSelLayer(void);

void GUI_Clear(void);
void GUI_ClearRect(int x0, int y0, int x1, int y1);
void GUI_FillRect(int x0, int y0, int x1, int y1);
void GUI_FillRectEx(const GUI_RECT *pRect);
void GUI_DrawRect(int x0, int y0, int x1, int y1);
void GUI_DrawRectEx(const GUI_RECT *pRect);
void GUI_DrawHLine(int y, int x0, int x1);
void GUI_DrawVLine(int x, int y0, int y1);
void GUI_DrawPixel(int x, int y);
/* 1, 2, 4 and 8 bpp through the palette (with HasTrans, value 0 is not drawn);
   16 and 32 bpp without a palette are device indices. */
void GUI_DrawBitmap(const GUI_BITMAP *pBitmap, int x0, int y0);
LCD_PIXELINDEX GUI_GetPixelIndex(int x, int y);

/*---- Rectangles ----*/

void GUI_MoveRect(GUI_RECT *pRect, int dx, int dy);
/* Intersection of *pDest and *pr stored in *pDest. */
void GUI__IntersectRect(GUI_RECT *pDest, const GUI_RECT *pr);
/* Non-zero when the rectangles share a pixel. */
int  GUI_RectsIntersect(const GUI_RECT *pr0, const GUI_RECT *pr1);
/* *pDest = *pRect shrunk by Dist on every side. */
void GUI__ReduceRect(GUI_RECT *pDest, const GUI_RECT *pRect, int Dist);
/* Rounded a / b; 0 when b = 0. */
I32  GUI__DivideRound32(I32 a, I32 b);

/*---- Memory devices ----*/

typedef GUI_HMEM GUI_MEMDEV_Handle;

#define GUI_MEMDEV_HASTRANS 0
#define GUI_MEMDEV_NOTRANS  1

struct GUI_DEVICE_API;
/* Memory device operation records for 1, 16 and 32 bits per pixel. */
extern const struct GUI_DEVICE_API GUI_MEMDEV_DEVICE_1;
extern const struct GUI_DEVICE_API GUI_MEMDEV_DEVICE_16;
extern const struct GUI_DEVICE_API GUI_MEMDEV_DEVICE_32;

/* Device over the screen area (x0, y0, xSize, ySize) with zeroed pixels; 0 when out of
   memory. pColorConvAPI NULL: 32 bpp takes M8888I, 16 bpp 565, 1 bpp the 1-bit rule. */
GUI_MEMDEV_Handle GUI_MEMDEV_CreateFixed(int x0, int y0, int xSize, int ySize, int Flags,
                                         const struct GUI_DEVICE_API *pMemDevAPI,
                                         const LCD_API_COLOR_CONV *pColorConvAPI);
/* Draws into the device from now on (0: back to the layer). Returns the previous one. */
GUI_MEMDEV_Handle GUI_MEMDEV_Select(GUI_MEMDEV_Handle hMem);
/* Deselects it if selected, then frees it. */
void  GUI_MEMDEV_Delete(GUI_MEMDEV_Handle hMem);
/* Rows top first, stride = x size * bytes per pixel (1 bpp: (x size + 7) / 8). */
void *GUI_MEMDEV_GetDataPtr(GUI_MEMDEV_Handle hMem);
int   GUI_MEMDEV_GetXSize(GUI_MEMDEV_Handle hMem);
int   GUI_MEMDEV_GetYSize(GUI_MEMDEV_Handle hMem);
int   GUI_MEMDEV_GetXPos(GUI_MEMDEV_Handle hMem);
int   GUI_MEMDEV_GetYPos(GUI_MEMDEV_Handle hMem);
int   GUI_MEMDEV_GetBitsPerPixel(GUI_MEMDEV_Handle hMem);

/*---- Pointer and multi-touch input ----*/

/* Pointer state; also the data of the pointer messages, in window coordinates. */
typedef struct {
  I32 x, y;
  U8 Pressed;
  U8 Layer;
} GUI_PID_STATE;

/* Stores the pointer state for the window manager's next pass. */
void GUI_PID_StoreState(const GUI_PID_STATE *pState);
/* The last state stored. */
void GUI_PID_GetCurrentState(GUI_PID_STATE *pState);

#define GUI_MTOUCH_FLAG_DOWN 1
#define GUI_MTOUCH_FLAG_MOVE 2
#define GUI_MTOUCH_FLAG_UP   4

/* One touch point. */
typedef struct {
  I32 x;
  I32 y;
  U32 Id;
  U16 Flags; /* GUI_MTOUCH_FLAG_* */
} GUI_MTOUCH_INPUT;

/* One multi-touch event: its points are read with GUI_MTOUCH_GetTouchInput. */
typedef struct {
  int LayerIndex;
  unsigned NumPoints;
  I32 TimeStamp;  /* GUI_GetTime() when stored */
  U32 hInput;     /* the queue's reference to the points */
} GUI_MTOUCH_EVENT;

#define GUI_MTOUCH_MAX_POINTS 10

/* Queues a copy of the event and its NumPoints points (at most GUI_MTOUCH_MAX_POINTS are
   kept). When the queue is full the oldest event is dropped. */
void GUI_MTOUCH_StoreEvent(const GUI_MTOUCH_EVENT *pEvent, const GUI_MTOUCH_INPUT *pInput);
/* Non-zero when no event is queued. */
int  GUI_MTOUCH_IsEmpty(void);
/* Takes the oldest event: 0 done, 1 queue empty. Its points stay readable until the next
   call. */
int  GUI_MTOUCH_GetEvent(GUI_MTOUCH_EVENT *pEvent);
/* Point Index of the event last taken: 0 done, 1 no such point. */
int  GUI_MTOUCH_GetTouchInput(const GUI_MTOUCH_EVENT *pEvent, GUI_MTOUCH_INPUT *pBuffer, unsigned Index);
void GUI_MTOUCH_Enable(int OnOff);

/*---- Multiple buffering ----*/

typedef struct {
  void (*pfBeginBuffer)(int LayerIndex);
  void (*pfEndBuffer)(int LayerIndex);
} GUI_MULTIBUF_API_EX;

extern const GUI_MULTIBUF_API_EX GUI_MULTIBUF_APIListEx;

/*---- Hooks ----*/

/* Called once per window manager pass to compose soft layers; NULL when unused. */
extern int (*GUI_pfUpdateSoftLayer)(void);

/*---- Animated sprites and cursors (the image converter's sprite and cursor files) ----*/

/* Number of elements of an array. */
#define GUI_COUNTOF(a) (sizeof(a) / sizeof((a)[0]))

typedef GUI_HMEM GUI_HSPRITE;

/* An animated cursor: NumItems bitmaps shown for pPeriod[i] ms each (or Period ms each when
   pPeriod is NULL), with the hot spot at xHot, yHot. */
typedef struct {
  const GUI_BITMAP * const * ppBm;
  int xHot;
  int yHot;
  unsigned Period;
  const unsigned * pPeriod;
  int NumItems;
} GUI_CURSOR_ANIM;

/* Starts an animated sprite at x, y; 0 when it cannot be created. */
GUI_HSPRITE GUI_SPRITE_CreateAnim(const GUI_BITMAP * const * ppBm, int x, int y, unsigned Period,
                                  const unsigned * pPeriod, int NumItems);
/* Makes pCursor the animated cursor; returns 0 on success. */
int GUI_CURSOR_SelectAnim(const GUI_CURSOR_ANIM * pCursor);

#ifdef __cplusplus
}
#endif

#endif /* GUI_H */
