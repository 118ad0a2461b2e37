/*
 * Picture output of layers and memory devices for test diagnostics (libpng).
 */
#include <png.h>
#include <stdio.h>
#include <stdlib.h>

#include "Sim.h"

// Writes an xSize by ySize RGBA PNG of the pixels that pDevice holds from (x0, y0) on. It returns
// 0 on success and 1 on any failure, and removes the file after a failure so no partial picture is
// left behind.
static int _WritePNG(const char *pPath, int xSize, int ySize, GUI_DEVICE *pDevice, int x0, int y0) {
  if (!pPath || xSize <= 0 || ySize <= 0) {
    return 1;
  }
  FILE *f = fopen(pPath, "wb");
  if (!f) {
    return 1;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png ? png_create_info_struct(png) : NULL;
  png_bytep pRow = static_cast<png_bytep>(malloc((size_t)xSize * 4));
  int Result = 1;
  // setjmp sets the point libpng jumps back to on an error; a jump makes it return nonzero, which
  // skips the writing, leaves Result at 1 and goes on to the cleanup below.
  if (png && info && pRow && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, f);
    png_set_IHDR(png, info, (png_uint_32)xSize, (png_uint_32)ySize, 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const LCD_API_COLOR_CONV *pConv = pDevice->pColorConvAPI;
    for (int y = 0; y < ySize; y++) {
      for (int x = 0; x < xSize; x++) {
        LCD_PIXELINDEX i = pDevice->pDeviceAPI->pfGetPixelIndex(pDevice, x0 + x, y0 + y);
        // Without a colour conversion the pixel index itself is taken as the colour word.
        LCD_COLOR c = pConv ? pConv->pfIndex2Color(i) : i;
        // The low byte of the colour word becomes PNG red, the next byte green and the third blue.
        pRow[4 * x + 0] = (png_byte)(c & 0xFF);
        pRow[4 * x + 1] = (png_byte)((c >> 8) & 0xFF);
        pRow[4 * x + 2] = (png_byte)((c >> 16) & 0xFF);
        // The top byte counts as transparency, so it is inverted into PNG alpha: 0x00 gives 255
        // (opaque) and 0xFF gives 0.
        pRow[4 * x + 3] = (png_byte)(255 - (c >> 24));
      }
      png_write_row(png, pRow);
    }
    png_write_end(png, NULL);
    Result = 0;
  }
  // Runs on every path, also when png, info or pRow could not be created.
  png_destroy_write_struct(&png, &info);
  free(pRow);
  // A failing fclose can mean buffered bytes never reached the file, so it also counts as failure.
  if (fclose(f) != 0) {
    Result = 1;
  }
  if (Result) {
    remove(pPath);
  }
  return Result;
}

// Dumps the whole screen of a layer from (0, 0) at the driver's own size; returns 1 for a bad
// layer index or a layer without a driver.
int SIM_DumpLayerPNG(const char *pPath, int LayerIndex) {
  if (LayerIndex < 0 || LayerIndex >= GUI_NUM_LAYERS) {
    return 1;
  }
  GUI_DEVICE *pDevice = GUI__apDevice[LayerIndex];
  // Devices of the memory device class or above sit before the driver in the chain, so they are
  // stepped over to reach the first device below that class.
  while (pDevice && pDevice->pDeviceAPI->DeviceClassIndex >= DEVICE_CLASS_MEMDEV) {
    pDevice = pDevice->pNext;
  }
  if (!pDevice) {
    return 1;
  }
  int xs = (int)pDevice->pDeviceAPI->pfGetDevProp(pDevice, LCD_DEVPROP_XSIZE);
  int ys = (int)pDevice->pDeviceAPI->pfGetDevProp(pDevice, LCD_DEVPROP_YSIZE);
  return _WritePNG(pPath, xs, ys, pDevice, 0, 0);
}

// Dumps a memory device; its pixels are read at its screen position, so x0 and y0 are its XPos and
// YPos.
int SIM_DumpMemdevPNG(const char *pPath, GUI_MEMDEV_Handle hMem) {
  if (!hMem) {
    return 1;
  }
  /* Select it briefly to reach its device through the chain. */
  GUI_MEMDEV_Handle hOld = GUI_MEMDEV_Select(hMem);
  // After the select the current device is the memory device just selected.
  GUI_DEVICE *pDevice = GUI__GetpDevice();
  int Result = _WritePNG(pPath, GUI_MEMDEV_GetXSize(hMem), GUI_MEMDEV_GetYSize(hMem), pDevice,
                         GUI_MEMDEV_GetXPos(hMem), GUI_MEMDEV_GetYPos(hMem));
  // Restores the previous selection so a dump does not change where later drawing goes.
  GUI_MEMDEV_Select(hOld);
  return Result;
}
