// libFuzzer entry for glyphmold's command line. The input, split at NUL bytes, is the
// argument vector. The run happens in a private temporary folder (working directory,
// settings, logs) that holds a small font "f.xbf"; arguments that name other folders are
// dropped, and so is "create", whose rendering of whole fonts is too slow for fuzzing (its
// argument readers are fuzzed on their own below).
#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmdline.h"
#include "font_formats.h"
#include "glyph_app.h"
#include "support/test_support.h"
#include "test_fonts.h"

namespace {

class SilentPlatform : public GlyphPlatform {
 public:
  void Console(const std::string &, bool) override {}
  void MessageBox(const std::string &) override {}
  void Info(const std::string &) override {}
};

std::string s_dir;

void Setup() {
  static const testsupport::TempDir dir("glyphmold_fuzz");  // removed at exit
  if (dir.Path().empty()) std::abort();
  s_dir = dir.Path();
  for (const char *var : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
    setenv(var, s_dir.c_str(), 1);
  setenv("GLYPHMOLD_SETTINGS", (s_dir + "/settings.ini").c_str(), 1);
  if (chdir(s_dir.c_str()) != 0) std::abort();
  std::unique_ptr<FONT_CONTEXT> font = MakeTestFont(FONT_TYPE_EXT);
  const FONT_WRITER_STAMPS stamps = {"Dec 12 2026, 10:46:00", "Dec 12 2026 at 10:46:00"};
  if (!FONT_SaveFont(font.get(), "f.xbf", FONT_FORMAT_XBF, {}, stamps)) std::abort();
}

// Removes everything a run left behind except the font (files only: the program makes no
// folders here but "Brenlo" for its log, which is emptied).
void Clean(const std::string &dir) {
  DIR *d = opendir(dir.c_str());
  if (!d) return;
  while (dirent *e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == ".." || (dir == s_dir && name == "f.xbf")) continue;
    std::string path = dir + "/" + name;
    if (e->d_type == DT_DIR) {
      Clean(path);
    } else {
      unlink(path.c_str());
    }
  }
  closedir(d);
}

// Runs the argument readers over `text` in an order taken from the text itself.
void Readers(GlyphApp &app, const char *text) {
  CmdArgs a(&app, text);
  const size_t len = std::strlen(text);
  for (unsigned step = 0; step < 16; ++step) {
    std::string s;
    long long v = 0;
    switch ((len + step * 7) % 5) {
      case 0:
        if (a.GetString(&s, 20) && (s.empty() || s.size() > 20)) std::abort();
        break;
      case 1:
        if (a.GetHexValue(&v) && (v > (1LL << 45) || v < -(1LL << 45))) std::abort();
        break;
      case 2:
        a.GetDecValue(&v);
        break;
      case 3:
        a.CheckSeparator(step & 1 ? '-' : ',');
        break;
      default:
        if (a.GetString(&s, 200)) a.Lookup(s, CMDLINE_Styles);
        break;
    }
  }
}

}  // namespace

int FuzzGlyphCmdlineOne(const uint8_t *pData, size_t NumBytes) {
  static const bool s_init = (Setup(), true);
  (void)s_init;
  std::vector<std::string> args;
  std::string cur;
  for (size_t i = 0; i < NumBytes; ++i) {
    if (pData[i] == 0) {
      args.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(char(pData[i]));
    }
  }
  args.push_back(cur);
  if (args.size() > 64) return 0;
  std::vector<std::string> kept = {"glyphmold"};
  for (const std::string &a : args) {
    if (a.find('/', 1) != std::string::npos || a.find("..") != std::string::npos) continue;
    if (a.find("create") != std::string::npos) continue;
    kept.push_back(a);
  }
  std::vector<char *> argv;
  for (std::string &a : kept) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  SilentPlatform platform;
  {
    GlyphApp app(&platform);
    int code = CMDLINE_Run(app, int(kept.size()), argv.data());
    if (code < CMDLINE_EXIT_OK || code > CMDLINE_EXIT_USAGE) std::abort();
    for (size_t i = 1; i < kept.size(); ++i) Readers(app, kept[i].c_str());
  }
  Clean(s_dir);
  return 0;
}

#ifndef FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t NumBytes) {
  return FuzzGlyphCmdlineOne(pData, NumBytes);
}
#endif
