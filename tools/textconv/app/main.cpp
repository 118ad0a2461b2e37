// textmold: converts the file named on the command line and ends; without a name it opens
// its window (when built with Qt and a display is there).
#include <cstdio>
#include <cstring>
#include <string>

#include "textconv.h"
#ifdef TEXTMOLD_WITH_QT
#include "textmold_dialog.h"
#endif

namespace {

const char kUsage[] =
    "Usage: textmold <FILENAME.EXT>\n"
    "Converts a UTF-8 text file that starts with a byte order mark into C string\n"
    "literals, one per line, and writes them to FILENAME.c beside it.\n"
#ifdef TEXTMOLD_WITH_QT
    "Without a file name the window opens.\n";
#else
    "This build has no window: a file name is needed.\n";
#endif

// Messages go to standard error; there is nobody to ask, and the command line replaces an
// existing output anyway.
class ConsolePrompts : public TEXTCONV_PROMPTS {
 public:
  explicit ConsolePrompts(const std::string &file) : file_(file) {}
  void Message(const char *caption, const char *text) override {
    std::fprintf(stderr, "textmold: %s: %s: %s\n", file_.c_str(), caption, text);
  }
  bool Question(const char *, const char *) override { return true; }

 private:
  std::string file_;
};

int ConvertFromCommandLine(const std::string &name) {
  ConsolePrompts prompts(name);
  switch (TextConv_ConvertFile(name, true, prompts)) {
    case TEXTCONV_OK:
      return 0;
    case TEXTCONV_REFUSED:
      std::fprintf(stderr, "textmold: %s: the source is a C file; its output would replace it\n",
                   name.c_str());
      return 1;
    default:
      return 1;
  }
}

}  // namespace

int main(int argc, char **argv) {
  int first = 1;
  if (argc > 1) {
    if (!std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (!std::strcmp(argv[1], "--version")) {
      std::puts("textmold 5.40");
      return 0;
    }
    if (!std::strcmp(argv[1], "--")) first = 2;
  }
  std::string name;
  bool haveName = false;
  if (argc > first) {
    // The shell has already split and unquoted the line. A token that still begins with a
    // quote or a blank comes from a launcher that passes the whole line as one argument.
    const char *arg = argv[first];
    if (arg[0] == '"' || arg[0] == ' ' || arg[0] == '\t') {
      haveName = TextConv_ParseCommandLine(arg, &name);
    } else {
      name = arg;
      haveName = !name.empty();
    }
    if (haveName && argc > first + 1) {
      std::fprintf(stderr, "textmold: converting only the first file, %s\n", name.c_str());
    }
  }
  if (haveName) return ConvertFromCommandLine(name);
#ifdef TEXTMOLD_WITH_QT
  return Textmold_RunDialog(argc, argv, kUsage);
#else
  std::fputs(kUsage, stderr);
  return 2;
#endif
}
