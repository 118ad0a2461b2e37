/*
 * Font records that generated font files instantiate.
 */
#ifndef GUI_FONT_H
#define GUI_FONT_H

#include "GUI_Type.h"

#endif /* GUI_FONT_H */
