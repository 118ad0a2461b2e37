/*
 * Soft layers: up to two 32-bit drawing layers in RAM, composed into the frame of a
 * display controller that has no hardware layers.
 */
#ifndef GUI_SOFTLAYER_H
#define GUI_SOFTLAYER_H

#include "GUI_Private.h"

#ifdef __cplusplus
extern "C" {
#endif

#define GUI_SOFTLAYER_MAX_LAYERS 2

/* One layer: screen position, size in pixels, visible (non-zero) or hidden. */
typedef struct {
  I32 xPos;
  I32 yPos;
  I32 xSize;
  I32 ySize;
  I32 Visible;
} GUI_SOFTLAYER_CONFIG;

/* Takes the current layer-0 driver as the real display, replaces it by NumLayers (1 or 2)
   soft layers and installs GUI_SOFTLAYER_Refresh as the core's update hook. Layer pixels
   are LCD_API_ColorConv_8888 indices (transparency in the top byte). CompositeColor shows
   where no layer covers the screen. Returns 0 on success, 1 when the driver's init fails,
   NumLayers is out of range, or a device or buffer cannot be created (what was created
   stays). */
int  GUI_SOFTLAYER_Enable(GUI_SOFTLAYER_CONFIG *pConfig, int NumLayers, GUI_COLOR CompositeColor);
/* Composes the dirty part of the layers and sends it to the real display in one bitmap.
   Returns 0 when nothing was dirty, 1 when the frame was sent, 2 when soft layers are not
   enabled (also after an enabling that failed), the composite line cannot be allocated or
   re-linking the device chain failed (the area stays dirty). */
int  GUI_SOFTLAYER_Refresh(void);
/* Colour (layer pixel format) shown where no layer covers the screen. */
void GUI_SOFTLAYER_SetCompositeColor(U32 Color);
/* Non-zero: brackets each frame with the core's multibuffer calls. Returns 1 if it was
   on before, else 0. */
int  GUI_SOFTLAYER_MULTIBUF_Enable(int OnOff);

/* The per-layer memory driver (32 bpp, LCD_API_ColorConv_8888). */
extern const GUI_DEVICE_API GUIDRV_SoftLayer_API;

#ifdef __cplusplus
}
#endif

#endif /* GUI_SOFTLAYER_H */
