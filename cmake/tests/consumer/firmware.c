/* What a firmware would do with the generated files: name them. */
#include "GUI.h"

extern GUI_CONST_STORAGE GUI_BITMAP bmlogo;
extern GUI_CONST_STORAGE GUI_BITMAP bmgradient;
extern GUI_CONST_STORAGE GUI_BITMAP bmbadge_alpha;
extern GUI_CONST_STORAGE GUI_BITMAP bmbadge_small;
extern GUI_CONST_STORAGE GUI_FONT GUI_FontSans13;
extern GUI_CONST_STORAGE GUI_FONT GUI_FontSpleen8;

/* The included greetings.c must expand to string literals, and adjacent literals join into this
   single array. */
static const char acGreetings[] =
#include "greetings.c"
    ;

/* Taking each asset's address makes the link require a definition of every generated bitmap, font
   and text. */
const void *const firmware_assets[] = {&bmlogo,        &bmgradient,     &bmbadge_alpha,
                                       &bmbadge_small, &GUI_FontSans13, &GUI_FontSpleen8,
                                       acGreetings};
