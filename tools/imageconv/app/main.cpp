// pixmold: the image converter. Runs its command line; with a display and without `exit`
// it opens the window (when built with Qt). Otherwise the run ends after the last command
// with the exit code set.
#include "cmdline.h"
#include "commands.h"
#include "document.h"
#include "pixmold_host.h"
#include "pixmold_settings.h"
#include "hostlib/progress_line.h"
#include "report.h"

#ifdef PIXMOLD_WITH_QT
  #include "desktop/app_info.h"
  #include "pixmold_window.h"
#endif

namespace {
// Status texts of long conversions as one line on a terminal; nothing in pipes and logs.
hostlib::ProgressLine *s_progress = nullptr;
void ProgressHook(const char *text) { s_progress->Show(text); }
}  // namespace

int main(int argc, char **argv) {
  Pixmold_LoadSettings();
#ifdef PIXMOLD_WITH_QT
  if (!CMDLINE_HasExit(argc, argv) && desktop::HaveDisplay()) return Pixmold_RunWindow(argc, argv);
#endif
  HeadlessHost host;
  Pixmold_SetHost(&host);
  if (argc < 2 && !host.HasWindow()) {
    // Nothing to open and nothing to run: say how to use the program.
    host.ShowHelp(CMDLINE_GetHelpText());
    return 0;
  }
  hostlib::ProgressLine progress(stderr, !host.HasWindow() && hostlib::IsTerminal(stderr));
  s_progress = &progress;
  CvtReport_SetStatusHook(ProgressHook);
  int code;
  {
    PixmoldBatch batch(host, "Pixshaper", "Pixmold.log");
    batch.Start(argc, argv);
    progress.Clear();
    if (!batch.ExitRequested() && host.HasWindow()) host.Run();
    code = batch.ExitCode();
  }
  CvtDoc_Reset();
  return code;
}
