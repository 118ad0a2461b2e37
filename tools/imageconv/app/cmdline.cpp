#include "cmdline.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "command_ids.h"
#include "commands.h"
#include "pixmold_host.h"
#include "report.h"

namespace {

const CMDLINE_ENTRY kTable[] = {
    {"convertintobw", ID_CONVERT_BW, CMDLINE_QUEUE, "\t\t\tConverts image into BW"},
    {"convertintogray4", ID_CONVERT_GRAY4, CMDLINE_QUEUE, "\t\t\tConverts image into Gray4"},
    {"convertintogray16", ID_CONVERT_GRAY16, CMDLINE_QUEUE, "\t\t\tConverts image into Gray16"},
    {"convertintogray64", ID_CONVERT_GRAY64, CMDLINE_QUEUE, "\t\t\tConverts image into Gray64"},
    {"convertintogray256", ID_CONVERT_GRAY256, CMDLINE_QUEUE, "\t\t\tConverts image into Gray256"},
    {"convertinto111", ID_CONVERT_111, CMDLINE_QUEUE, "\t\t\tConverts image into 111"},
    {"convertinto222", ID_CONVERT_222, CMDLINE_QUEUE, "\t\t\tConverts image into 222"},
    {"convertinto233", ID_CONVERT_233, CMDLINE_QUEUE, "\t\t\tConverts image into 233"},
    {"convertinto323", ID_CONVERT_323, CMDLINE_QUEUE, "\t\t\tConverts image into 323"},
    {"convertinto332", ID_CONVERT_332, CMDLINE_QUEUE, "\t\t\tConverts image into 332"},
    {"convertinto8666", ID_CONVERT_8666, CMDLINE_QUEUE, "\t\t\tConverts image into 8666"},
    {"convertintorgb", ID_CONVERT_RGB, CMDLINE_QUEUE, "\t\t\tConverts image into RGB"},
    {"convertintobestpalette", ID_CONVERT_BESTPALETTE, CMDLINE_QUEUE,
     "\t\tConverts image into best palette"},
    {"convertintotranspalette", ID_CONVERT_TRANSPALETTE, CMDLINE_QUEUE,
     "\t\tConverts image into best palette + transparency"},
    {"convertintocustompalette", ID_CONVERT_CUSTOMPALETTE, CMDLINE_QUEUE,
     "\t<FNAME>\r\n\t\t\t\tConverts image into custom palette\r\n\t\t\t- FNAME:\r\n"
     "\t\t\t\tName of palette file to be used"},
    {"fliph", ID_IMAGE_FLIPH, CMDLINE_QUEUE, "\t\t\t\tFlips image horizontally"},
    {"flipv", ID_IMAGE_FLIPV, CMDLINE_QUEUE, "\t\t\t\tFlips image vertically"},
    {"hide", 0, CMDLINE_HIDE, "\t\t\t\tHides the application window"},
    {"rotate90cw", ID_IMAGE_ROTATE90CW, CMDLINE_QUEUE, "\t\t\tRotates image by 90 degrees CW"},
    {"rotate90ccw", ID_IMAGE_ROTATE90CCW, CMDLINE_QUEUE, "\t\t\tRotates image by 90 degrees CCW"},
    {"rotate180", ID_IMAGE_ROTATE180, CMDLINE_QUEUE, "\t\t\tRotates image by 180 degrees"},
    {"invertindices", ID_IMAGE_INVERTINDICES, CMDLINE_QUEUE, "\t\t\tInverts indices"},
    {"invertpalette", ID_IMAGE_INVERTPALETTE, CMDLINE_QUEUE, "\t\t\tInverts palette entries"},
    {"saveas", ID_FILE_SAVEAS, CMDLINE_QUEUE, nullptr},
    {"scale", ID_IMAGE_SCALE, CMDLINE_QUEUE,
     "\t\t\t<WIDTH[%]>,<HEIGHT[%]>\r\n\t\t\t\tScale image to desired size\r\n"
     "\t\t\t- WIDTH/HEIGHT:\r\n\t\t\t\tSize in pixels to be used\r\n"
     "\t\t\t\t [%] \t - Size in percent"},
    {"reducecolors", ID_IMAGE_REDUCECOLORS, CMDLINE_QUEUE,
     "\t\t<NUM_COLORS>\r\n\t\t\t\tReduce number of colors\r\n\t\t\t- NUM_COLORS:\r\n"
     "\t\t\t\tNumber of colors to be used"},
    {"transparency", ID_IMAGE_TRANSPARENCY, CMDLINE_QUEUE,
     "\t\t<COLOR>\r\n\t\t\t\tSets image transparency\r\n\t\t\t- COLOR:\r\n"
     "\t\t\t\tColor to be used as transparent color"},
    {"exit", ID_FILE_EXIT, CMDLINE_QUEUE, "\t\t\t\tTerminates the Pixshaper"},
    {"help", 0, CMDLINE_HELP, "\t\t\t\tDisplays this box"},
    {"?", 0, CMDLINE_HELP, "\t\t\t\tDisplays this box"},
    // Later additions stay behind the original names, so those resolve as they always did.
    {"savepalette", ID_FILE_SAVEPALETTE, CMDLINE_QUEUE,
     "\t\t<FNAME>\r\n\t\t\t\tSaves the palette of the image\r\n\t\t\t- FNAME:\r\n"
     "\t\t\t\tName of palette file (*.GUIPal) to be written"},
    {"createalpha", ID_FILE_CREATEALPHA, CMDLINE_QUEUE,
     "\t\t<IMG1>,<IMG2>\r\n\t\t\t\tCreates an image with alpha from two BMP files\r\n"
     "\t\t\t- IMG1/IMG2:\r\n\t\t\t\tThe same image on black and on white"},
    {"alphamask", ID_FILE_LOADALPHAMASK, CMDLINE_QUEUE,
     "\t\t<MASK>\r\n\t\t\t\tLoads the alpha channel from a BMP mask\r\n"
     "\t\t\t- MASK:\r\n\t\t\t\tGrey image of the same size, white = transparent"},
    {"sprite", ID_FILE_SPRITE, CMDLINE_QUEUE,
     "\t\t\t<GIF>,<FNAME>\r\n\t\t\t\tCreates an animated sprite C file from a GIF\r\n"
     "\t\t\t- GIF:\r\n\t\t\t\tAnimated GIF; frames are not composited (disposal is ignored)\r\n"
     "\t\t\t- FNAME:\r\n\t\t\t\tName of the C file to be written"},
    {"cursor", ID_FILE_CURSOR, CMDLINE_QUEUE,
     "\t\t\t<GIF>,<FNAME>\r\n\t\t\t\tCreates an animated cursor C file from a GIF\r\n"
     "\t\t\t- GIF:\r\n\t\t\t\tAnimated GIF; frames are not composited (disposal is ignored)\r\n"
     "\t\t\t- FNAME:\r\n\t\t\t\tName of the C file to be written"},
    {"preview", ID_FILE_PREVIEW, CMDLINE_QUEUE,
     "\t\t<FNAME>[,<FORMAT>]\r\n\t\t\t\tSave a PNG picture of the image as the target draws it\r\n"
     "\t\t\t- FNAME:\r\n\t\t\t\tFilename to be used\r\n"
     "\t\t\t- FORMAT:\r\n\t\t\t\tC-bitmap format as for saveas (default: as saveas picks)"},
};

struct CodeText {
  int code;
  const char *text;
};
const CodeText kTypes[] = {
    {1, "C-bitmap file"}, {2, "Windows Bitmap file"}, {3, "C-stream"}, {4, "GIF file"},
    {5, "PNG file"}};
const CodeText kFormats[] = {
    {1, "1bpp"},
    {2, "2bpp"},
    {4, "4bpp"},
    {5, "8bpp"},
    {6, "RLE4 compression"},
    {7, "RLE8 compression"},
    {8, "High color (565)"},
    {9, "High color (565), RB swap"},
    {10, "High color (555)"},
    {11, "High color (555), RB swap"},
    {12, "High color (565), compressed"},
    {13, "High color (565), RB swap, compr."},
    {15, "True color with alpha, compr."},
    {16, "True color with alpha"},
    {18, "Alpha channel, compr."},
    {19, "16bpp (444_12)"},
    {20, "16bpp (444_12), RB swap"},
    {21, "16bpp (444_12_1)"},
    {22, "16bpp (444_12_1), RB swap"},
    {23, "16bpp (444_16)"},
    {24, "16bpp (444_16), RB swap"},
    {25, "High color with alpha (555)"},
    {26, "High color with alpha (555), RB swap"},
    {27, "High color with alpha (565)"},
    {28, "High color with alpha (565), RB swap"},
    {29, "True color with alpha, RB swap, alpha inverted"},
    {99, "True color with alpha, both variants"},
};
const CodeText kNoPalette[] = {{0, "Save with palette (default)"}, {1, "Save without palette"}};

enum ShowState { SHOW_PENDING, SHOW_SHOWN, SHOW_SUPPRESSED };

struct QueuedCommand {
  const CMDLINE_ENTRY *pEntry;
  std::string param;
};

struct BatchState {
  PixmoldHost *host = nullptr;
  bool batch = false;
  bool exitRequested = false;
  std::string logName;
  std::FILE *log = nullptr;
  bool logBroken = false;
  std::string caption;
  int exitCode = 0;
  ShowState show = SHOW_PENDING;
  std::vector<QueuedCommand> queue;
  const char *cursor = "";
};

BatchState s;

std::string CodeColumn(int code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, " %-3d", code);
  return buf;
}

std::string SaveHelp() {
  std::string t =
      "\t\t\t<FNAME>,<TYPE>[,<FORMAT>[,<NOPALETTE>]]\r\n\t\t\t\tSave image file\r\n"
      "\t\t\t- FNAME:\r\n\t\t\t\tFilename to be used\r\n\t\t\t- TYPE:\r\n";
  for (const CodeText &e : kTypes) t += "\t\t\t\t" + CodeColumn(e.code) + "\t- " + e.text + "\r\n";
  t += "\t\t\t- FORMAT: [C or C-stream]\r\n";
  for (const CodeText &e : kFormats) t += "\t\t\t\t" + CodeColumn(e.code) + "\t- " + e.text + "\r\n";
  t += "\t\t\t- NOPALETTE:\r\n";
  for (size_t i = 0; i < std::size(kNoPalette); ++i) {
    if (i) t += "\r\n";
    t += "\t\t\t\t" + CodeColumn(kNoPalette[i].code) + "\t - " + kNoPalette[i].text;
  }
  return t;
}

// The code whose message is `text`; 0 for free texts.
int CodeOf(const char *text) {
  for (int code = 1; code <= 26; ++code) {
    if (std::strcmp(CvtReport_GetMessage(code), text) == 0) return code;
  }
  return 0;
}

void AppendToLog(const char *text) {
  if (s.logBroken) return;
  if (!s.log) {
    s.log = std::fopen(s.logName.c_str(), "wb");
    if (!s.log) {
      // The run goes on and still sets its exit code; say once why there is no log.
      std::fprintf(stderr, "%s: cannot create the log file\n", s.logName.c_str());
      s.logBroken = true;
      return;
    }
  }
  std::fputs(text, s.log);
  std::fflush(s.log);
}

// The one reporting path of the program: ShowError, ShowErrorCode and the parser's own
// messages all end here.
void Report(const char *text, const char *caption) {
  const int code = CodeOf(text);
  const bool window = s.host && s.host->HasWindow();
  if (s.batch) {
    if (s.logName.empty()) return;
    AppendToLog(text);
    if (s.exitRequested) {
      s.exitCode = code + 1;
      return;
    }
    if (!window) {
      // Nobody could close a message box: report on the console and keep the code.
      std::fprintf(stderr, "%s\n", text);
      s.exitCode = code + 1;
      return;
    }
    s.exitCode = 0;
    s.host->MessageBox(text, caption);
    return;
  }
  if (window) {
    s.host->MessageBox(text, caption);
  } else {
    std::fprintf(stderr, "%s\n", text);
    s.exitCode = code + 1;
  }
}

void OnError(const char *text) { Report(text, s.caption.c_str()); }

// A reader's reason for refusing a file: logged right after the error it explains and shown
// on standard error, without a code of its own.
void OnDetail(const char *text) {
  if (s.batch && !s.logName.empty()) AppendToLog((std::string(" (") + text + ")").c_str());
  std::fprintf(stderr, "%s\n", text);
}

void ShowHelp() {
  if (s.host) s.host->ShowHelp(CMDLINE_GetHelpText());
}

// "/" also starts absolute paths here: such an argument is a command only when it names
// one, so "/home/me/logo.bmp" stays a file name.
bool LooksLikeCommand(const char *arg) {
  if (arg[0] == '-') return true;
  if (arg[0] != '/') return false;
  const char *param;
  return CMDLINE_Lookup(arg + 1, &param) != nullptr;
}

}  // namespace

const CMDLINE_ENTRY *CMDLINE_GetTable(int *pNum) {
  if (pNum) *pNum = int(std::size(kTable));
  return kTable;
}

const CMDLINE_ENTRY *CMDLINE_Lookup(const char *sArg, const char **psParam) {
  for (const CMDLINE_ENTRY &e : kTable) {
    size_t n = std::strlen(e.sName);
    if (std::strncmp(sArg, e.sName, n) == 0) {
      if (psParam) *psParam = sArg + n;
      return &e;
    }
  }
  return nullptr;
}

std::string CMDLINE_GetHelpText() {
  std::string t;
  for (const CMDLINE_ENTRY &e : kTable) {
    t += "-";
    t += e.sName;
    t += e.sHelp ? std::string(e.sHelp) : SaveHelp();
    t += "\r\n";
  }
  return t;
}

bool CMDLINE_HasExit(int argc, const char *const *argv) {
  for (int i = 1; i < argc; ++i) {
    const char *param;
    if (!LooksLikeCommand(argv[i])) continue;
    const CMDLINE_ENTRY *e = CMDLINE_Lookup(argv[i] + 1, &param);
    if (e && e->Id == ID_FILE_EXIT) return true;
  }
  return false;
}

bool CMDLINE_ExitRequested() { return s.exitRequested; }
int CMDLINE_GetExitCode() { return s.exitCode; }
bool CMDLINE_IsBatch() { return s.batch; }

void CMDLINE_Shutdown() {
  if (s.log) std::fclose(s.log);
  CvtReport_SetErrorHook(nullptr);
  CvtReport_SetDetailHook(nullptr);
  s = BatchState();
}

int CMDLINE_Start(int argc, const char *const *argv, PixmoldHost &host, const char *sCaption,
                  const char *sLogName) {
  s = BatchState();
  s.host = &host;
  s.caption = sCaption;
  s.logName = sLogName;
  CvtReport_SetErrorHook(OnError);
  CvtReport_SetDetailHook(OnDetail);
  if (argc > 1) s.batch = true;

  // A run with `exit` never shows its window, wherever `exit` stands, and reports even
  // the parser's own errors to the log only.
  if (CMDLINE_HasExit(argc, argv)) {
    s.show = SHOW_SUPPRESSED;
    s.exitRequested = true;
  }

  bool bad = false, overflow = false;
  std::string fileName;
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    if (LooksLikeCommand(arg)) {
      const char *param = "";
      const CMDLINE_ENTRY *e = CMDLINE_Lookup(arg + 1, &param);
      if (!e) {
        std::string text = std::string("\"") + arg + "\" is not a valid command !";
        Report(text.c_str(), "Error");
        bad = true;
      } else if (e->Action == CMDLINE_HELP) {
        ShowHelp();
      } else if (e->Action == CMDLINE_HIDE) {
        if (s.show == SHOW_PENDING) s.show = SHOW_SUPPRESSED;
      } else if (s.queue.size() >= size_t(CMDLINE_MAX_COMMANDS)) {
        if (!overflow) {
          char text[96];
          std::snprintf(text, sizeof text, "Too many commands: at most %d can be given.",
                        CMDLINE_MAX_COMMANDS);
          Report(text, s.caption.c_str());
        }
        overflow = true;
        bad = true;
      } else if (std::strlen(param) > CMDLINE_MAX_PARAM) {
        std::string text = std::string("Parameter of \"-") + e->sName + "\" is too long (at most " +
                           std::to_string(CMDLINE_MAX_PARAM) + " characters).";
        Report(text.c_str(), s.caption.c_str());
        bad = true;
      } else {
        s.queue.push_back({e, param});
        if (e->Id == ID_FILE_EXIT) s.exitRequested = true;
      }
      if (s.show == SHOW_PENDING) {
        host.ShowWindow();
        s.show = SHOW_SHOWN;
      }
    } else if (i == 1) {
      fileName = arg;
    } else {
      std::string text = std::string("\"") + arg + "\" is not a valid command !";
      Report(text.c_str(), "Error");
      bad = true;
    }
  }
  if (s.show == SHOW_PENDING) {
    host.ShowWindow();
    s.show = SHOW_SHOWN;
  }
  if (bad) {
    ShowErrorCode(2);
    ShowHelp();
    s.queue.clear();
    s.batch = false;
    return s.exitCode;
  }
  if (!fileName.empty()) {
    if (!Pixmold_LoadImage(fileName.c_str()) && host.HasWindow()) ShowHelp();
    if (argc == 2) s.batch = false;
  }
  for (size_t i = 0; s.batch && i < s.queue.size(); ++i) {
    s.cursor = s.queue[i].param.c_str();
    Pixmold_ExecCommand(s.queue[i].pEntry->Id);
  }
  s.cursor = "";
  s.batch = false;
  return s.exitCode;
}

/*---- Parameter readers ----*/

int CMDLINE_PeekChar() { return static_cast<unsigned char>(*s.cursor); }

int CMDLINE_GetNextChar() {
  int c = CMDLINE_PeekChar();
  if (c) ++s.cursor;
  return c;
}

bool CMDLINE_GetDecValue(int *pValue) {
  std::string text;
  for (int c; (c = CMDLINE_PeekChar()) != 0;) {
    if (!std::strchr("01234567890-,%", c)) {
      ShowErrorCode(23);
      *pValue = -1;
      return false;
    }
    if (!text.empty() && (c == ',' || c == '-' || c == '%')) break;
    text += char(c);
    ++s.cursor;
  }
  if (text.empty()) {
    ShowErrorCode(24);
    *pValue = -1;
    return false;
  }
  size_t i = 0;
  bool negative = text[0] == '-';
  if (negative) ++i;
  if (i >= text.size() || text[i] < '0' || text[i] > '9') {
    // "," or "%" alone would silently read as 0.
    ShowErrorCode(24);
    *pValue = -1;
    return false;
  }
  int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > INT32_MAX) v = INT32_MAX;  // long digit strings saturate
  }
  *pValue = int(negative ? -v : v);
  return true;
}

bool CMDLINE_GetHexValue(int64_t *pValue) {
  std::string text;
  for (int c; (c = CMDLINE_PeekChar()) != 0;) {
    if (!std::strchr("01234567890abcdefABCDEF-,", c)) {
      ShowErrorCode(3);
      return false;
    }
    if (!text.empty() && (c == ',' || c == '-')) break;
    text += char(c);
    ++s.cursor;
  }
  if (text.empty()) {
    ShowErrorCode(4);
    return false;
  }
  size_t i = 0;
  bool negative = text[0] == '-';
  if (negative) ++i;
  if (i >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i]))) {
    ShowErrorCode(4);  // "," alone would silently read as colour 0
    return false;
  }
  int64_t v = 0;
  const int64_t kLimit = int64_t(1) << 40;
  for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
    int d = text[i] <= '9' ? text[i] - '0' : (text[i] | 0x20) - 'a' + 10;
    v = v * 16 + d;
    if (v > kLimit) v = kLimit;
  }
  *pValue = negative ? -v : v;
  return true;
}

bool CMDLINE_GetString(std::string &str, size_t MaxLen) {
  str.clear();
  for (int c; (c = CMDLINE_PeekChar()) != 0;) {
    if (c == ',' && !str.empty()) break;
    str += char(c);
    ++s.cursor;
  }
  if (str.size() > MaxLen) {
    ShowErrorCode(5);
    return false;
  }
  if (str.empty()) {
    ShowErrorCode(6);
    return false;
  }
  return true;
}
