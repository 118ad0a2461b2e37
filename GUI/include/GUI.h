/*
 * The target GUI core's declarations that generated files and target modules compile
 * against. Kept to what they use. Plain C99 (with C++ guards where functions are declared).
 */
#ifndef GUI_H
#define GUI_H

#include "GUI_Type.h"
#include "GUI_Bitmap.h"
#include "GUI_Font.h"

#endif /* GUI_H */
