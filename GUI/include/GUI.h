/*
 * The target GUI core's declarations that generated files and target modules compile
 * against. Kept to what they use.
 */
#ifndef GUI_H
#define GUI_H

#include "GUI_Type.h"

#endif /* GUI_H */
