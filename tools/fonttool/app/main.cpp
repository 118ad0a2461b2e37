// glyphmold: the font tool's command line. Runs unattended: prints its texts, never waits
// for a key, and ends with exit code 0 on success (see cmdline.h for the others).
#include <cstdio>
#include <string>

#include "cmdline.h"
#include "glyph_app.h"
#include "hostlib/progress_line.h"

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
  ConsolePlatform platform;
  GlyphApp app(&platform);
  int code = CMDLINE_Run(app, argc, argv);
  std::fflush(stdout);
  return code;
}
