// libFuzzer entry for pixmold's command line, queue and batch commands. The input, split at
// NUL bytes, is the argument vector. The run happens in a private temporary folder
// (working directory, settings, log) that holds two small images, "p.bmp" (8 bits, 5
// colours) and "t.bmp" (true colour); arguments that name other folders are dropped.
#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cmdline.h"
#include "commands.h"
#include "document.h"
#include "pixmold_host.h"
#include "pixmold_settings.h"
#include "support/bmp_builder.h"
#include "support/test_support.h"

namespace {

class SilentHost : public HeadlessHost {
 public:
  void MessageBox(const char *, const char *) override {}
  void ShowHelp(const std::string &) override {}
};

std::string s_dir;

// Bottom-up BMP, 8 bits with `colors` grey levels or 24 bits when `colors` is 0.
void WriteBmp(const char *name, int w, int h, int colors) {
  std::vector<uint32_t> greys;
  for (int i = 0; i < colors; ++i) greys.push_back(0x010101u * uint32_t(i * 255 / colors));
  auto pixel = [h, colors](int x, int y) {
    const uint32_t up = uint32_t(h - 1 - y);  // rows counted from the bottom
    if (colors) return (uint32_t(x) + up) % uint32_t(colors);
    return (uint32_t(x) * 40 & 0xFF) << 16 | (up * 60 & 0xFF) << 8 |
           ((uint32_t(x) + up) * 20 & 0xFF);
  };
  if (!testsupport::WriteFile(name, testsupport::MakeBmp(w, h, greys, pixel))) std::abort();
}

bool IsImage(const std::string &name) { return name == "p.bmp" || name == "t.bmp"; }

// Removes everything a run left behind except the two images.
void Clean(const std::string &dir, bool all) {
  DIR *d = opendir(dir.c_str());
  if (!d) return;
  while (dirent *e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == ".." || (!all && dir == s_dir && IsImage(name))) continue;
    std::string path = dir + "/" + name;
    if (e->d_type == DT_DIR) {
      Clean(path, true);
      rmdir(path.c_str());
    } else {
      unlink(path.c_str());
    }
  }
  closedir(d);
}

void Setup() {
  static const testsupport::TempDir dir("pixmold_fuzz");  // removed at exit
  if (dir.Path().empty()) std::abort();
  s_dir = dir.Path();
  for (const char *var : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
    setenv(var, s_dir.c_str(), 1);
  setenv("PIXMOLD_SETTINGS", (s_dir + "/settings.ini").c_str(), 1);
  if (chdir(s_dir.c_str()) != 0) std::abort();
  WriteBmp("p.bmp", 7, 5, 5);
  WriteBmp("t.bmp", 6, 4, 0);
}

}  // namespace

int FuzzPixmoldCmdlineOne(const uint8_t *pData, size_t NumBytes) {
  static const bool s_init = (Setup(), true);
  (void)s_init;
  std::vector<std::string> args = {"pixmold"};
  std::string cur;
  for (size_t i = 0; i <= NumBytes; ++i) {
    if (i == NumBytes || pData[i] == 0) {
      if (cur.find('/', 1) == std::string::npos && cur.find("..") == std::string::npos)
        args.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(char(pData[i]));
    }
  }
  if (args.size() > 64) return 0;
  std::vector<const char *> argv;
  for (const std::string &a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);

  SilentHost host;
  Pixmold_LoadSettings();
  Pixmold_SetHost(&host);
  {
    PixmoldBatch batch(host, "Pixshaper", "Pixmold.log");
    volatile int code = batch.Start(int(args.size()), argv.data());
    (void)code;
  }
  CvtDoc_Reset();
  Pixmold_SetHost(nullptr);
  Clean(s_dir, false);
  return 0;
}

#ifndef FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t NumBytes) {
  return FuzzPixmoldCmdlineOne(pData, NumBytes);
}
#endif
