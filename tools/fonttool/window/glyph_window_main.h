// The window's entry point, without Qt in the interface so that the program's main() stays
// the same in builds without Qt.
#pragma once

// True when the arguments and the environment ask for the window: no "-exit" command and a
// display (or a forced Qt platform) to show it on.
bool GLYPHWIN_WantsWindow(int argc, char **argv);
// Opens the window, runs the command line in it, then the event loop; returns the exit code.
int GLYPHWIN_Main(int argc, char **argv);
