/*
 * Raised 3D rectangle.
 */
#include "DrawRect3D.h"

#include "GUI.h"

extern "C" void DrawRect3D(int x0, int y0, int xSize, int ySize) {
  // The ends are inclusive: xSize 10 from x0 0 gives x1 10, eleven columns, as the test's map
  // shows.
  int x1 = x0 + xSize, y1 = y0 + ySize;
  GUI_SetColor(0x000000);
  GUI_DrawRect(x0, y0, x1, y1);
  GUI_DrawHLine(y1 - 1, x0 + 1, x1 - 1);
  GUI_DrawVLine(x1 - 1, y0 + 1, y1 - 1);
  GUI_SetColor(0xFFFFFF);
  GUI_DrawVLine(x0 + 1, y0 + 1, y1 - 2);
  GUI_DrawHLine(y0 + 1, x0 + 1, x1 - 2);
}
