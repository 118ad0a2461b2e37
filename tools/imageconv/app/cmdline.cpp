#include "cmdline.h"

#include <cstdio>
#include <cstring>

#include "command_ids.h"
#include "command_requests.h"
#include "commands.h"
#include "document.h"
#include "pixmold_host.h"
#include "preview_command.h"
#include "report.h"

namespace {

// The batch that receives the core's errors: the report hooks are plain functions.
PixmoldBatch *s_active = nullptr;

// "/" also starts absolute paths here: such an argument is a command only when it names
// one, so "/home/me/logo.bmp" stays a file name.
bool LooksLikeCommand(const char *arg) {
  if (arg[0] == '-') return true;
  if (arg[0] != '/') return false;
  const char *param;
  return CMDLINE_Lookup(arg + 1, &param) != nullptr;
}

// A parameter error is reported only when the command could run otherwise: without an
// image the user hears about the image first.
bool Ready(int id, int error) {
  if (!Pixmold_CheckReady(id)) return false;
  if (error) ShowErrorCode(error);
  return !error;
}

void RunSave(const char *param) {
  CMDLINE_SAVE_REQUEST r;
  const int error = CMDLINE_ParseSave(param, &r);
  if (!Pixmold_CheckReady(ID_FILE_SAVEAS)) return;
  // A FORMAT that was read is checked against the image before a bad NOPALETTE after it.
  if (r.Options.Format && !Pixmold_CheckFormatFits(r.Options.Format)) return;
  if (error) {
    ShowErrorCode(error);
    return;
  }
  Pixmold_SaveAs(r.Name, r.Options);
}

// One queued command: its parameters read into its request, then the typed command.
void RunCommand(int id, const char *param) {
  if (const int numNames = Pixmold_FileNameCount(id)) {
    CMDLINE_FILES_REQUEST r;
    if (Ready(id, CMDLINE_ParseFileNames(param, numNames, &r))) {
      Pixmold_FileCommand(id, r.First, r.Second);
    }
    return;
  }
  switch (id) {
    case ID_FILE_SAVEAS:
      RunSave(param);
      break;
    case ID_IMAGE_SCALE: {
      CMDLINE_SCALE_REQUEST r;
      if (Ready(id, CMDLINE_ParseScale(param, &r))) {
        Pixmold_Scale(CMDLINE_ScaleWidth(r, CvtDoc_GetImage()->xSize), r.Height);
      }
      break;
    }
    case ID_IMAGE_REDUCECOLORS: {
      CMDLINE_REDUCE_REQUEST r;
      if (Ready(id, CMDLINE_ParseReduceColors(param, &r))) Pixmold_ReduceColors(r.NumColors);
      break;
    }
    case ID_IMAGE_TRANSPARENCY: {
      CMDLINE_COLOR_REQUEST r;
      if (Ready(id, CMDLINE_ParseColor(param, &r))) Pixmold_SetTransparentColor(r.Color);
      break;
    }
    case ID_CONVERT_CUSTOMPALETTE: {
      CMDLINE_FILES_REQUEST r;
      if (Ready(id, CMDLINE_ParsePaletteFile(param, &r))) Pixmold_MapToCustomPalette(r.First);
      break;
    }
    case ID_FILE_PREVIEW: {
      CMDLINE_PREVIEW_REQUEST r;
      if (Ready(id, CMDLINE_ParsePreview(param, &r))) Pixmold_Preview(r.Name, r.Format);
      break;
    }
    case ID_FILE_EXIT:
      break;  // a queued exit ends the program once the queue has run, not in its middle
    default:
      Pixmold_ExecCommand(id);  // commands without parameters
      break;
  }
}

}  // namespace

bool CMDLINE_HasExit(int argc, const char *const *argv) {
  for (int i = 1; i < argc; ++i) {
    const char *param;
    if (!LooksLikeCommand(argv[i])) continue;
    const CMDLINE_ENTRY *e = CMDLINE_Lookup(argv[i] + 1, &param);
    if (e && e->Id == ID_FILE_EXIT) return true;
  }
  return false;
}

PixmoldBatch::PixmoldBatch(PixmoldHost &host, const char *sCaption, const char *sLogName)
    : host_(host), caption_(sCaption), logName_(sLogName) {}

PixmoldBatch::~PixmoldBatch() {
  if (log_) std::fclose(log_);
  if (s_active != this) return;
  s_active = nullptr;
  CvtReport_SetErrorHook(nullptr);
  CvtReport_SetDetailHook(nullptr);
}

void PixmoldBatch::OnError(int code, const char *text) {
  if (s_active) s_active->Report(text, s_active->caption_.c_str(), code);
}

// A reader's reason for refusing a file: logged right after the error it explains and shown
// on standard error, without a code of its own.
void PixmoldBatch::OnDetail(const char *text) {
  if (s_active && s_active->batch_ && !s_active->logName_.empty()) {
    s_active->AppendToLog((std::string(" (") + text + ")").c_str());
  }
  std::fprintf(stderr, "%s\n", text);
}

void PixmoldBatch::AppendToLog(const char *text) {
  if (logBroken_) return;
  if (!log_) {
    log_ = std::fopen(logName_.c_str(), "wb");
    if (!log_) {
      // The run goes on and still sets its exit code; say once why there is no log.
      std::fprintf(stderr, "%s: cannot create the log file\n", logName_.c_str());
      logBroken_ = true;
      return;
    }
  }
  std::fputs(text, log_);
  std::fflush(log_);
}

// The one reporting path of the program: ShowError, ShowErrorCode and the parser's own
// messages all end here.
void PixmoldBatch::Report(const char *text, const char *caption, int code) {
  const bool window = host_.HasWindow();
  if (batch_) {
    if (logName_.empty()) return;
    AppendToLog(text);
    if (exitRequested_) {
      exitCode_ = code + 1;
      return;
    }
    if (!window) {
      // Nobody could close a message box: report on the console and keep the code.
      std::fprintf(stderr, "%s\n", text);
      exitCode_ = code + 1;
      return;
    }
    exitCode_ = 0;
    host_.MessageBox(text, caption);
    return;
  }
  if (window) {
    host_.MessageBox(text, caption);
  } else {
    std::fprintf(stderr, "%s\n", text);
    exitCode_ = code + 1;
  }
}

void PixmoldBatch::ShowHelp() { host_.ShowHelp(CMDLINE_GetHelpText()); }

void PixmoldBatch::Show() {
  if (show_ != SHOW_PENDING) return;
  host_.ShowWindow();
  show_ = SHOW_SHOWN;
}

bool PixmoldBatch::Enqueue(const CMDLINE_ENTRY &e, const char *param, bool &overflow) {
  if (queue_.size() >= size_t(CMDLINE_MAX_COMMANDS)) {
    if (!overflow) {
      char text[96];
      std::snprintf(text, sizeof text, "Too many commands: at most %d can be given.",
                    CMDLINE_MAX_COMMANDS);
      Report(text, caption_.c_str(), CVT_ERR_UNKNOWN);
    }
    overflow = true;
    return false;
  }
  if (std::strlen(param) > CMDLINE_MAX_PARAM) {
    std::string text = std::string("Parameter of \"-") + e.sName + "\" is too long (at most " +
                       std::to_string(CMDLINE_MAX_PARAM) + " characters).";
    Report(text.c_str(), caption_.c_str(), CVT_ERR_UNKNOWN);
    return false;
  }
  queue_.push_back({e.Id, param});
  if (e.Id == ID_FILE_EXIT) exitRequested_ = true;
  return true;
}

bool PixmoldBatch::Parse(int argc, const char *const *argv, std::string &fileName) {
  bool good = true, overflow = false;
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    const char *param = "";
    const bool command = LooksLikeCommand(arg);
    const CMDLINE_ENTRY *e = command ? CMDLINE_Lookup(arg + 1, &param) : nullptr;
    if (!command && i == 1) {
      fileName = arg;
      continue;
    }
    if (!e) {
      std::string text = std::string("\"") + arg + "\" is not a valid command !";
      Report(text.c_str(), "Error", CVT_ERR_UNKNOWN);
      good = false;
    } else if (e->Action == CMDLINE_HELP) {
      ShowHelp();
    } else if (e->Action == CMDLINE_HIDE) {
      if (show_ == SHOW_PENDING) show_ = SHOW_SUPPRESSED;
    } else if (!Enqueue(*e, param, overflow)) {
      good = false;
    }
    if (command) Show();
  }
  Show();
  return good;
}

int PixmoldBatch::Start(int argc, const char *const *argv) {
  s_active = this;
  CvtReport_SetCodedErrorHook(OnError);
  CvtReport_SetDetailHook(OnDetail);
  if (argc > 1) batch_ = true;

  // A run with `exit` never shows its window, wherever `exit` stands, and reports even
  // the parser's own errors to the log only.
  if (CMDLINE_HasExit(argc, argv)) {
    show_ = SHOW_SUPPRESSED;
    exitRequested_ = true;
  }
  std::string fileName;
  if (!Parse(argc, argv, fileName)) {
    ShowErrorCode(CVT_ERR_CMDLINE_PARSING);
    ShowHelp();
    queue_.clear();
    batch_ = false;
    return exitCode_;
  }
  if (!fileName.empty()) {
    if (!Pixmold_LoadImage(fileName.c_str()) && host_.HasWindow()) ShowHelp();
    if (argc == 2) batch_ = false;
  }
  for (size_t i = 0; batch_ && i < queue_.size(); ++i) {
    RunCommand(queue_[i].Id, queue_[i].Param.c_str());
  }
  batch_ = false;
  return exitCode_;
}
