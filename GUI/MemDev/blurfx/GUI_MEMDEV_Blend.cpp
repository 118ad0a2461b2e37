/*
 * Colour blend of 32 bpp memory devices, and the empty result device of the blurs.
 */
#include "GUI_MEMDEV_Blur_Private.h"

extern "C" const LCD_API_COLOR_CONV *GUI_MEMDEV__BlurGetColorConv(GUI_MEMDEV_Handle hMem) {
  /* Selecting resets the clip rectangle and origin: the caller's are put back. */
  GUI_RECT Clip = GUI_pContext->ClipRect;
  int xOff = GUI_pContext->xOff, yOff = GUI_pContext->yOff;
  GUI_MEMDEV_Handle hOld = GUI_MEMDEV_Select(hMem);
  GUI_DEVICE *pDevice = GUI__GetpDevice();
  const LCD_API_COLOR_CONV *pConv = pDevice ? pDevice->pColorConvAPI : NULL;
  GUI_MEMDEV_Select(hOld);
  GUI_pContext->ClipRect = Clip;
  GUI_pContext->xOff = xOff;
  GUI_pContext->yOff = yOff;
  return pConv;
}

extern "C" GUI_MEMDEV_Handle GUI_MEMDEV__GetEmptyCopy32(GUI_MEMDEV_Handle hMem, int *pxSize,
                                                        int *pySize, int *px, int *py) {
  int xSize = GUI_MEMDEV_GetXSize(hMem), ySize = GUI_MEMDEV_GetYSize(hMem);
  int x = GUI_MEMDEV_GetXPos(hMem), y = GUI_MEMDEV_GetYPos(hMem);
  /* The blurs write colour bytes in the source's order with bits 24-31 = 0, which reads
     as opaque in 888 and M888. Taking 888 for every source would swap red and blue of
     the swapped formats, and keeping M8888I would make the result transparent. */
  const LCD_API_COLOR_CONV *pConv = GUI_MEMDEV__BlurGetColorConv(hMem);
  int Swapped = pConv && (pConv->pfColor2Index(0x0000FF) & 0xFFFFFF) == 0xFF0000;
  GUI_MEMDEV_Handle hNew =
      GUI_MEMDEV_CreateFixed(x, y, xSize, ySize, GUI_MEMDEV_NOTRANS, &GUI_MEMDEV_DEVICE_32,
                             Swapped ? &LCD_API_ColorConv_M888 : &LCD_API_ColorConv_888);
  if (pxSize) *pxSize = xSize;
  if (pySize) *pySize = ySize;
  if (px) *px = x;
  if (py) *py = y;
  return hNew;
}

extern "C" void GUI_MEMDEV__BlendColor32(GUI_MEMDEV_Handle hMem, GUI_COLOR Color, U8 Intens) {
  /* Mixing works on colours: the raw index of a swapped or alpha format is not one. */
  const LCD_API_COLOR_CONV *pConv = GUI_MEMDEV__BlurGetColorConv(hMem);
  U32 *p = static_cast<U32 *>(GUI_MEMDEV_GetDataPtr(hMem));
  if (!pConv || !p) {
    return;
  }
  long n = (long)GUI_MEMDEV_GetXSize(hMem) * GUI_MEMDEV_GetYSize(hMem);
  /* Screens are mostly runs of one colour: convert each distinct run once. */
  U32 LastIn = p[0];
  U32 LastOut = pConv->pfColor2Index(GUI__pfMixColors(Color, pConv->pfIndex2Color(LastIn), Intens));
  for (long i = 0; i < n; i++) {
    if (p[i] != LastIn) {
      LastIn = p[i];
      LastOut = pConv->pfColor2Index(GUI__pfMixColors(Color, pConv->pfIndex2Color(LastIn), Intens));
    }
    p[i] = LastOut;
  }
}

extern "C" int GUI_MEMDEV_BlendColor32(GUI_MEMDEV_Handle hMem, GUI_COLOR Color, U8 Intens) {
  int r = 1;
  GUI_Lock();
  if (hMem && GUI_MEMDEV_GetBitsPerPixel(hMem) == 32) {
    GUI_MEMDEV__BlendColor32(hMem, Color, Intens);
    r = 0;
  }
  GUI_Unlock();
  return r;
}
