// The save command: completes and validates the name, picks the writer by file type and
// writes through a temporary file, so a failed save never leaves a partial or empty file.
#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "alpha_ops.h"
#include "command_ids.h"
#include "commands.h"
#include "cvt_convert.h"
#include "cvt_options.h"
#include "document.h"
#include "gif_writer.h"
#include "hostlib/atomic_file.h"
#include "hostlib/text_out.h"
#include "image_files.h"
#include "png_writer.h"
#include "pixmold_settings.h"
#include "report.h"

namespace {

// Indexed by file type; index 0 has no extension and is never used, since only types 1..5 add one.
const char *const kExtensions[] = {"", "c", "bmp", "dta", "gif", "png"};

}  // namespace

// Fills the parts name lacks from reference: its folder, its stem when name has neither stem nor
// extension, and the extension of fileType when name has none. E.g. ("out/", "img/pal.bmp", 1):
// name splits into "out/" with empty stem and extension, so the result is "out/pal.c".
std::string Pixmold_CompleteFileName(const std::string &name, const std::string &reference,
                                     int fileType) {
  auto split = [](const std::string &path, std::string &dir, std::string &stem, std::string &ext) {
    size_t slash = path.rfind('/');
    dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // The dot is searched only in the last component, so a dot in a folder name never counts as an
    // extension.
    size_t dot = base.rfind('.');
    stem = dot == std::string::npos ? base : base.substr(0, dot);
    ext = dot == std::string::npos ? "" : base.substr(dot);
  };
  std::string dir, stem, ext, refDir, refStem, refExt;
  split(name, dir, stem, ext);
  split(reference, refDir, refStem, refExt);
  if (dir.empty()) dir = refDir;
  // A name with an extension but no stem, such as ".c", keeps its empty stem.
  if (stem.empty() && ext.empty()) stem = refStem;
  if (ext.empty() && fileType >= 1 && fileType <= 5) ext = std::string(".") + kExtensions[fileType];
  return dir + stem + ext;
}

// A name that is neither empty nor a folder (ending in '/') comes back unchanged, existing or not.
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
  // Tries Image_000.gif to Image_999.gif and takes the first that does not exist; if all are
  // taken, falls back to Image.gif without checking it.
  for (int i = 0; i < 1000; ++i) {
    std::snprintf(name, sizeof name, "%s_%03d.gif", "Image", i);
    if (!hostlib::FileExists(folder + name)) return folder + name;
  }
  return folder + "Image.gif";
}

// Compares device and inode, so two spellings of one file such as "./img/../img/x" match; a name
// that does not exist yet never matches.
bool Pixmold_SameFile(const std::string &a, const std::string &b) {
  struct stat sa, sb;
  if (a.empty() || b.empty() || stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) {
    return false;
  }
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Writes through an atomic file: only Commit puts the output in place and Abort discards it, so on
// any failure the old file stays as it was. Returns 0 or 1.
int Pixmold_WriteFile(const std::string &fileName,
                      const std::function<bool(hostlib::TextOut &)> &write) {
  hostlib::AtomicFile file;
  if (!file.Open(fileName)) {
    ShowErrorCode(CVT_ERR_INVALID_FILE_HANDLE);
    return 1;
  }
  bool wrote, flushed;
  {
    hostlib::TextOut out(file);
    wrote = write(out);
    flushed = out.Flush();
  }
  if (!wrote || !flushed) {
    file.Abort();
    // A writer that refuses an image has said why; a failed write is code 16.
    if (!flushed) ShowErrorCode(CVT_ERR_INVALID_FILE_HANDLE);
    return 1;
  }
  if (!file.Commit()) {
    ShowErrorCode(CVT_ERR_INVALID_FILE_HANDLE);
    return 1;
  }
  return 0;
}

namespace {

// The image a C file or C stream of `format` is written from: the current one, or a
// true-colour copy when a palette image goes into a true-colour format or the T bytes of
// a true-colour image are no transparency. nullptr after reporting.
const CVT_BITMAP *ImageForFormat(const CVT_BITMAP *current, int format, CvtBitmapPtr &holder) {
  // Format codes 1..7 count as palette formats here; any other code wants true colour.
  const bool paletteFormat = format >= 1 && format <= 7;
  // A copy is made for a palette image going into a true-colour format, and for a true-colour
  // image whose T bytes CvtAlpha_HasStrayT flags.
  if ((current->NumColors > 0 && !paletteFormat) || CvtAlpha_HasStrayT(current)) {
    holder.reset(CvtAlpha_ToOutputTrueColor(current));
    if (!holder) {
      ShowError("Not enough memory to convert the image.");
      return nullptr;
    }
    return holder.get();
  }
  return current;
}

bool WriteImage(hostlib::TextOut &out, const CVT_BITMAP *image, const SAVE_OPTIONS &opt,
                const std::string &fileName) {
  // FileType was checked by Pixmold_Save, so the default case only meets PNG.
  switch (opt.FileType) {
    case SAVE_TYPE_C_BITMAP:
      return CBitmap_Write(out, image, opt, fileName.c_str()) == 0;
    case SAVE_TYPE_C_STREAM:
      return CStream_Write(out, image, opt) == 0;
    case SAVE_TYPE_WINDOWS_BMP:
      return BmpFile_Write(out, image) == 0;
    case SAVE_TYPE_GIF:
      return GifFile_Write(out, image) == 0;
    default:
      return PngFile_Write(out, image) == 0;
  }
}

}  // namespace

// The checks run in order, image, type, output not the open file, then name and format, before any
// file is opened, so each refusal leaves the disk as it was. Returns 0 or 1.
int Pixmold_Save(const std::string &fileName, const SAVE_OPTIONS &opt) {
  CVT_BITMAP *current = CvtDoc_GetImage();
  if (!current) {
    ShowErrorCode(CVT_ERR_NO_IMAGE);
    return 1;
  }
  if (opt.FileType < SAVE_TYPE_C_BITMAP || opt.FileType > SAVE_TYPE_PNG) {
    ShowErrorCode(CVT_ERR_ILLEGAL_TYPE);
    return 1;
  }
  if (Pixmold_SameFile(fileName, CvtDoc_GetFileName())) {
    ShowError("The output file is the image file that is open; choose another name.");
    return 1;
  }
  const bool cFormat = opt.FileType == SAVE_TYPE_C_BITMAP || opt.FileType == SAVE_TYPE_C_STREAM;
  // Copied once, so the GIF preparation and the GIF writer below read the same option values.
  const CVT_OPTIONS options = *CvtOptions_Get();
  CvtBitmapPtr holder;
  const CVT_BITMAP *image = current;
  if (cFormat) {
    // Validate before anything is created: a bad name or format leaves no file behind.
    std::string id;
    // A nonzero result means the name cannot give an identifier; the save stops with 1 without a
    // further message.
    if (opt.FileType == SAVE_TYPE_C_BITMAP && CBitmap_BuildIdent(fileName.c_str(), id)) return 1;
    const CBITMAP_FORMAT *f = CBitmap_FindFormat(opt.Format);
    // A C stream cannot carry the BOTH32 data kind, so that format counts as illegal there.
    if (!f || (opt.FileType == SAVE_TYPE_C_STREAM && f->Data == CBITMAP_DATA_BOTH32)) {
      ShowErrorCode(CVT_ERR_ILLEGAL_FORMAT);
      return 1;
    }
    image = ImageForFormat(current, opt.Format, holder);
    if (!image) return 1;
    // The fit is checked on the image actually written, which may be the true-colour copy.
    if (!CBitmap_FormatFitsImage(image, opt.Format)) {
      ShowErrorCode(CVT_ERR_FORMAT_MISMATCH);
      return 1;
    }
  } else if (opt.FileType == SAVE_TYPE_GIF && !current->NumColors) {
    holder.reset(GifWriter_PrepareWith(current, &options));
    if (!holder) {
      ShowError("Not enough memory to convert the image.");
      return 1;
    }
    image = holder.get();
  }
  SAVE_OPTIONS o = opt;
  // ARGB output and word order come from the settings in force, not from the caller's options.
  o.UseARGB = Pixmold_Settings().UseARGB;
  o.BigEndian = Pixmold_Settings().BigEndianMode;
  if (Pixmold_WriteFile(fileName, [&](hostlib::TextOut &out) {
        // A palette image is mapped to its best palette while it is coded, not copied.
        if (opt.FileType == SAVE_TYPE_GIF && image == current) {
          return GifFile_WriteBestPaletteWith(out, image, &options) == 0;
        }
        return WriteImage(out, image, o, fileName);
      })) {
    return 1;
  }
  // Only a successful save renames the document; later saves complete their names against this
  // one.
  CvtDoc_SetFileName(fileName.c_str());
  ShowStatus("Ready");
  return 0;
}

// Smallest palette format for the count: 3 colours gives 2, 10 gives 4, 200 gives 5; true colour
// gives 16 with alpha and 8 without; more than 256 entries gives 0, meaning no default exists.
int Pixmold_DefaultFormat(const CVT_BITMAP *p) {
  if (p->NumColors == 0) return p->HasAlpha ? 16 : 8;
  if (p->NumColors <= 2) return 1;
  if (p->NumColors <= 4) return 2;
  if (p->NumColors <= 16) return 4;
  if (p->NumColors <= 256) return 5;
  return 0;
}

// The same fit rule as Preview_Render, applied to the document's image without rendering.
bool Pixmold_CheckFormatFits(int format) {
  const CVT_BITMAP *image = CvtDoc_GetImage();
  const CBITMAP_FORMAT *f = CBitmap_FindFormat(format);
  if (!image || !f) {
    ShowErrorCode(image ? CVT_ERR_ILLEGAL_FORMAT : CVT_ERR_NO_IMAGE);
    return false;
  }
  if (f->MaxColors && (image->NumColors == 0 || image->NumColors > f->MaxColors)) {
    ShowErrorCode(CVT_ERR_FORMAT_MISMATCH);
    return false;
  }
  return true;
}

// opt is taken by value so a missing FORMAT can be filled in here before the name is completed
// against the open image's file name.
int Pixmold_SaveAs(const std::string &fileName, SAVE_OPTIONS opt) {
  if (!Pixmold_CheckReady(ID_FILE_SAVEAS)) return 1;
  const CVT_BITMAP *image = CvtDoc_GetImage();
  const bool cFile = opt.FileType == SAVE_TYPE_C_BITMAP || opt.FileType == SAVE_TYPE_C_STREAM;
  if (cFile && !opt.Format) {
    opt.Format = Pixmold_DefaultFormat(image);
    // 0 comes only from a palette of more than 256 entries.
    if (!opt.Format) {
      ShowErrorCode(CVT_ERR_PALETTE_TOO_LARGE);
      return 1;
    }
  }
  return Pixmold_Save(Pixmold_CompleteFileName(fileName, CvtDoc_GetFileName(), opt.FileType), opt);
}
