// The save command: completes and validates the name, picks the writer by file type and
// writes through a temporary file, so a failed save never leaves a partial or empty file.
#include <cstdio>
#include <memory>

#include "commands.h"
#include "cvt_convert.h"
#include "document.h"
#include "hostlib/atomic_file.h"
#include "hostlib/text_out.h"
#include "pixmold_settings.h"
#include "report.h"

namespace {

const char *const kExtensions[] = {"", "c", "bmp", "dta", "gif", "png"};

struct BitmapDeleter {
  void operator()(CVT_BITMAP *p) const { CvtBitmap_Delete(p); }
};

}  // namespace

std::string Pixmold_CompleteFileName(const std::string &name, const std::string &reference,
                                     int fileType) {
  auto split = [](const std::string &path, std::string &dir, std::string &stem, std::string &ext) {
    size_t slash = path.rfind('/');
    dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = base.rfind('.');
    stem = dot == std::string::npos ? base : base.substr(0, dot);
    ext = dot == std::string::npos ? "" : base.substr(dot);
  };
  std::string dir, stem, ext, refDir, refStem, refExt;
  split(name, dir, stem, ext);
  split(reference, refDir, refStem, refExt);
  if (dir.empty()) dir = refDir;
  if (stem.empty() && ext.empty()) stem = refStem;
  if (ext.empty() && fileType >= 1 && fileType <= 5) ext = std::string(".") + kExtensions[fileType];
  return dir + stem + ext;
}

std::string Pixmold_ProposeSaveName(const std::string &current, const std::string &desktop) {
  std::string folder;
  if (current.empty()) {
    folder = desktop;
  } else if (current.back() == '/') {
    folder = current;
  } else {
    return current;
  }
  if (!folder.empty() && folder.back() != '/') folder += '/';
  char name[32];
  for (int i = 0; i < 1000; ++i) {
    std::snprintf(name, sizeof name, "%s_%03d.gif", "Image", i);
    if (!hostlib::FileExists(folder + name)) return folder + name;
  }
  return folder + "Image.gif";
}

int Pixmold_Save(const std::string &fileName, const SAVE_OPTIONS &opt) {
  CVT_BITMAP *current = CvtDoc_GetImage();
  if (!current) {
    ShowErrorCode(8);
    return 1;
  }
  if (opt.FileType != SAVE_TYPE_C_BITMAP) {
    static const char *const kNames[] = {"", "", "Windows bitmap", "C stream", "GIF", "PNG"};
    const char *what = opt.FileType >= 2 && opt.FileType <= 5 ? kNames[opt.FileType] : "These";
    char text[96];
    std::snprintf(text, sizeof text, "%s files can not be written by this build.", what);
    ShowError(text);
    return 1;
  }
  // Validate before anything is created: a bad name leaves no file behind.
  std::string id;
  if (CBitmap_BuildIdent(fileName.c_str(), id)) return 1;

  std::unique_ptr<CVT_BITMAP, BitmapDeleter> trueColor;
  const CVT_BITMAP *image = current;
  if (current->NumColors > 0 && !(opt.Format >= 1 && opt.Format <= 7)) {
    CVT_BITMAP *copy = CvtBitmap_Copy(current);
    CVT_BITMAP *converted = copy ? CvtBitmap_ToTrueColor(copy) : nullptr;
    if (!converted) {
      CvtBitmap_Delete(copy);
      ShowError("Not enough memory to convert the image.");
      return 1;
    }
    trueColor.reset(converted);
    image = converted;
  }
  if (!CBitmap_FormatFitsImage(image, opt.Format)) {
    ShowErrorCode(11);
    return 1;
  }

  hostlib::AtomicFile file;
  if (!file.Open(fileName)) {
    ShowErrorCode(16);
    return 1;
  }
  bool ok;
  {
    hostlib::TextOut out(file);
    SAVE_OPTIONS o = opt;
    o.UseARGB = Pixmold_Settings().UseARGB;
    ok = CBitmap_Write(out, image, o, fileName.c_str()) == 0;
    ok = out.Flush() && ok;
  }
  if (!ok || !file.Commit()) {
    file.Abort();
    ShowErrorCode(16);
    return 1;
  }
  CvtDoc_SetFileName(fileName.c_str());
  ShowStatus("Ready");
  return 0;
}
