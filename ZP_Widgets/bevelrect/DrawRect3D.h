/*
 * A classic raised 3D rectangle: black outline with a second black line inside the bottom
 * and right edges, white highlights inside the top and left edges. Colours are classic
 * (0x00BBGGRR). Draws into the current window or device; the caller holds the GUI lock.
 */
#ifndef DRAWRECT3D_H
#define DRAWRECT3D_H

#ifdef __cplusplus
extern "C" {
#endif

/* Covers (xSize + 1) x (ySize + 1) pixels from (x0, y0). */
void DrawRect3D(int x0, int y0, int xSize, int ySize);

#ifdef __cplusplus
}
#endif

#endif /* DRAWRECT3D_H */
