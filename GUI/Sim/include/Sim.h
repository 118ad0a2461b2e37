/*
 * Test control of the host simulation of the GUI core: reset, allocator fault injection
 * and leak accounting, lock depths, the virtual clock, display set-up and the recording
 * framebuffer driver. Used only by tests and demos.
 */
#ifndef SIM_H
#define SIM_H

#include "GUI_Private.h"
#include "WM.h"

#ifdef __cplusplus
extern "C" {
#endif

/*---- Whole core ----*/

/* Calls the registered exit handlers (GUI_Exit), then frees every block and fixed block,
   empties the device chains, resets the context, the locks, the clock, fault injection
   and all hooks. Every test starts with it. */
void SIM_Reset(void);
/* Prints the message and aborts: misuse of the core (bad handle, unbalanced unlock,
   runaway loop) is a test failure, not something to survive. */
void SIM_Fatal(const char *pMessage);

/*---- Colour convention at the API boundary ----
   0 (default): GUI_SetColor, GUI_SetBkColor, LCD_SetColor, LCD_SetBkColor, GUI_GetColor,
   GUI_GetBkColor and bitmap palettes use 0xTTBBGGRR; 1: they use 0xAARRGGBB. */
void SIM_SetColorARGB(int OnOff);

/*---- Locks ----*/

int SIM_LockDepth(void);       /* current GUI lock depth */
int SIM_AllocLockDepth(void);  /* current allocator lock depth */
int SIM_LockCount(void);       /* GUI_Lock calls since reset */

/*---- Allocator ----*/

/* The next n allocations (blocks, fixed blocks, array items) succeed, every later one
   fails until the next call. n < 0 turns injection off. */
void SIM_AllocFailAfter(int n);
int  SIM_AllocAttempts(void);  /* allocation attempts since reset */
int  SIM_AllocFailures(void);  /* attempts refused by fault injection since reset */
int  SIM_AllocLive(void);      /* blocks allocated and not freed */
long SIM_AllocLiveBytes(void);
long SIM_AllocFixedBytes(void);/* bytes handed out as fixed blocks */
/* Non-zero when no block is locked and none was freed while locked since the reset. */
int  SIM_AllocCheckBalanced(void);
/* Lock count of one block (-1 for a dead handle). */
int  SIM_AllocLockCount(GUI_HMEM h);
/* On: a block whose lock count is 0 moves to new memory at each GUI_ALLOC_LockH, so a
   stale pointer kept across an unlock reads freed memory. */
void SIM_AllocMoveOnLock(int OnOff);

/*---- Virtual clock: only GUI_X_Delay and these calls move it ----*/

void SIM_SetTime(GUI_TIMER_TIME t);
void SIM_AdvanceTime(int ms);
/* Called after each GUI_X_Delay with the new time. */
void SIM_SetDelayHook(void (*pfHook)(GUI_TIMER_TIME Now));
/* Aborts after MaxDelays calls of GUI_X_Delay, or MaxPolls calls of GUI_GetTime without
   a delay between them (defaults 1000000 and 10000000). */
void SIM_SetWatchdog(long MaxDelays, long MaxPolls);

/*---- Framebuffer display driver ----
   A class-0 driver over any depth from 1 to 32 bits per pixel that keeps one 32-bit word
   per pixel (the index, masked to the depth) and can record every operation. */

extern const GUI_DEVICE_API SIM_FB_API;

/* Creates and links a framebuffer driver for the layer and sets the layer's size.
   pColorConv NULL picks 8888 for 32 bpp, 888 for 24, 565 for 16, 444_12 for 12, 1 for 1.
   NULL when out of memory. */
GUI_DEVICE *SIM_CreateDisplay(int LayerIndex, int xSize, int ySize, int BitsPerPixel,
                              const LCD_API_COLOR_CONV *pColorConv);
/* Result of the driver's init function (code 12); HasInit 0 removes the function. */
void SIM_FB_SetInit(GUI_DEVICE *pDevice, int HasInit, int Result);
int  SIM_FB_GetInitCount(GUI_DEVICE *pDevice);
/* Direct access to the stored indices, row stride = x size. */
U32 *SIM_FB_GetPixels(GUI_DEVICE *pDevice);

typedef enum {
  SIM_OP_DRAWBITMAP, SIM_OP_DRAWHLINE, SIM_OP_DRAWVLINE, SIM_OP_FILLRECT,
  SIM_OP_SETPIXEL, SIM_OP_XORPIXEL, SIM_OP_SETORG, SIM_OP_DEVFUNC
} SIM_OP;

/* One recorded operation; x0..y1 is the rectangle drawn. Bitmaps: pData holds the rows
   as passed, each DataBytesPerLine bytes long, the first drawn pixel DataDiff pixels into
   the first byte. DEVFUNC records carry the code in Index. */
typedef struct {
  SIM_OP Op;
  int x0, y0, x1, y1;
  int BitsPerPixel, BytesPerLine, Diff, HasTrans;
  int Index;
  LCD_PIXELINDEX ColorIndex;
  int DrawMode;
  const U8 *pData;
  int DataBytesPerLine, DataDiff;
} SIM_RECORD;

/* Recording starts off; turning it on clears the log. */
void SIM_FB_Record(GUI_DEVICE *pDevice, int OnOff);
int  SIM_FB_GetNumRecords(GUI_DEVICE *pDevice);
const SIM_RECORD *SIM_FB_GetRecord(GUI_DEVICE *pDevice, int Index);

/*---- Multibuffer record ----*/

typedef struct {
  int Op;                  /* 0 begin, 1 end */
  int LayerIndex;
  GUI_DEVICE *pDriver;     /* GUI_DEVICE__GetpDriver(0) at the time of the call */
} SIM_MULTIBUF_CALL;

int SIM_MultibufGetNumCalls(void);
const SIM_MULTIBUF_CALL *SIM_MultibufGetCall(int Index);

/*---- Input log ----*/

/* Every GUI_PID_StoreState since reset, oldest first (the first 256). */
int SIM_PIDGetNumStates(void);
const GUI_PID_STATE *SIM_PIDGetState(int Index);

/*---- Colour conversion path ----
   Decline 1 makes GUI__ConvertColor2Index return 0 so callers take the bulk path. */
void SIM_SetConvertDecline(int Decline);

/*---- Log of the window memory device operations ----
   Every GUI_MEMDEV_Write, GUI_MEMDEV_WriteAt, GUI_MEMDEV__Rotate and
   GUI_MEMDEV__FadeDeviceEx since reset (the first SIM_MEMDEV_LOG_MAX), with the virtual
   time of the call. */

typedef enum { SIM_MEMDEV_WRITE, SIM_MEMDEV_WRITEAT, SIM_MEMDEV_ROTATE, SIM_MEMDEV_FADE } SIM_MEMDEV_OP;

typedef struct {
  SIM_MEMDEV_OP Op;
  GUI_TIMER_TIME Time;
  GUI_MEMDEV_Handle hSrc;  /* written, turned or faded-in device */
  int xSizeSrc, ySizeSrc;  /* its size */
  GUI_MEMDEV_Handle hDst;  /* ROTATE, FADE: destination (0 for WRITE: the current one) */
  GUI_MEMDEV_Handle hBk;   /* FADE: background */
  GUI_MEMDEV_Handle hSelected; /* WRITE, WRITEAT: memory device selected at the call */
  int x, y;                /* WRITEAT, ROTATE, FADE: the position argument */
  int a, Mag;              /* ROTATE */
  U32 Mask;                /* ROTATE */
  int Intens;              /* FADE */
  GUI_RECT Clip;           /* the context's clip rectangle at the call */
} SIM_MEMDEV_CALL;

#define SIM_MEMDEV_LOG_MAX 2048
int SIM_MemdevLogGetNum(void);
const SIM_MEMDEV_CALL *SIM_MemdevLogGet(int Index);
void SIM_MemdevLogClear(void);

/*---- Window manager ----*/

/* On: window-manager calls (except WM_Exec) and the drawing calls abort unless the
   caller holds the GUI lock. Off by default. */
void SIM_SetStrictLock(int OnOff);
/* Live windows, the desktop included. */
int  SIM_WMNumWindows(void);
/* WM_SendMessage calls whose target was 0 or no window (since reset). */
int  SIM_WMDroppedMessages(void);
/* Pointer states queued for WM_Exec and not yet routed. */
int  SIM_PIDNumQueued(void);

/*---- Picture output (host builds only) ----*/

/* Writes the layer's pixels (through its driver's colour conversion) or the memory
   device's pixels as an RGBA PNG file. 0 on success. */
int SIM_DumpLayerPNG(const char *pPath, int LayerIndex);
int SIM_DumpMemdevPNG(const char *pPath, GUI_MEMDEV_Handle hMem);

#ifdef __cplusplus
}
#endif

#endif /* SIM_H */
