// glyphmold: the font tool. With a display and without "-exit" it opens its window (when
// built with Qt); otherwise the command line runs unattended: prints its texts, never waits
// for a key, and ends with exit code 0 on success (see cmdline.h for the others).
#include <cstdio>
#include <string>

#include "cmdline.h"
#include "glyph_app.h"
#include "hostlib/progress_line.h"
#ifdef GLYPHMOLD_WITH_QT
  #include "glyph_window_main.h"
#endif

namespace {

class ConsolePlatform : public GlyphPlatform {
 public:
  void Console(const std::string &text, bool error) override {
    progress_.Clear();
    std::fputs(text.c_str(), error ? stderr : stdout);
  }
  void MessageBox(const std::string &text) override {
    progress_.Clear();
    std::fprintf(stderr, "%s\n", text.c_str());
  }
  void Info(const std::string &text) override {
    progress_.Clear();
    std::printf("%s\n", text.c_str());
  }
  // Long work (big fonts) shows its status as one line on a terminal only.
  void Status(const std::string &text) override { progress_.Show(text.c_str()); }

 private:
  hostlib::ProgressLine progress_{stderr, hostlib::IsTerminal(stderr)};
};

}  // namespace

int main(int argc, char **argv) {
#ifdef GLYPHMOLD_WITH_QT
  if (GLYPHWIN_WantsWindow(argc, argv)) return GLYPHWIN_Main(argc, argv);
#endif
  ConsolePlatform platform;
  GlyphApp app(&platform);
  int code = CMDLINE_Run(app, argc, argv);
  std::fflush(stdout);
  return code;
}
