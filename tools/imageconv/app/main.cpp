// pixmold: the image converter. Runs its command line; without a window (built without
// Qt, or no display) the run ends after the last command with the exit code set.
#include "cmdline.h"
#include "commands.h"
#include "document.h"
#include "pixmold_host.h"
#include "pixmold_settings.h"

int main(int argc, char **argv) {
  Pixmold_LoadSettings();
  HeadlessHost host;
  Pixmold_SetHost(&host);
  if (argc < 2 && !host.HasWindow()) {
    // Nothing to open and nothing to run: say how to use the program.
    host.ShowHelp(CMDLINE_GetHelpText());
    return 0;
  }
  CMDLINE_Start(argc, argv, host, "Pixshaper", "Pixmold.log");
  if (!CMDLINE_ExitRequested() && host.HasWindow()) host.Run();
  int code = CMDLINE_GetExitCode();
  CMDLINE_Shutdown();
  CvtDoc_Reset();
  return code;
}
