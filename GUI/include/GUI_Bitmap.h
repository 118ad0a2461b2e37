/*
 * Bitmap drawing methods and compressed-format markers that generated bitmap files use.
 */
#ifndef GUI_BITMAP_H
#define GUI_BITMAP_H

#include "GUI_Type.h"

#endif /* GUI_BITMAP_H */
