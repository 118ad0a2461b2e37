/*
 * Draws the example screen on a simulated 480 x 272 display of 32 bits per pixel. On the
 * host the screen is written as a PNG file (first argument, default screen.png); on a
 * Cortex-M the program draws and returns, and the build reports its flash and RAM.
 */
#include <stdio.h>

#include "Sim.h"
#include "screen.h"

int main(int argc, char **argv) {
  SIM_Reset();
  if (!SIM_CreateDisplay(0, SCREEN_XSIZE, SCREEN_YSIZE, 32, &LCD_API_ColorConv_8888)) {
    fputs("screen: out of memory for the display\n", stderr);
    return 1;
  }
  Screen_Draw();
#ifdef SCREEN_WRITE_PNG
  {
    const char *sPath = argc > 1 ? argv[1] : "screen.png";
    if (SIM_DumpLayerPNG(sPath, 0)) {
      fprintf(stderr, "screen: cannot write %s\n", sPath);
      return 1;
    }
    printf("screen: %d bitmaps drawn on %d x %d, written to %s\n", Screen_NumItems, SCREEN_XSIZE,
           SCREEN_YSIZE, sPath);
  }
#else
  (void)argc;
  (void)argv;
#endif
  return 0;
}
