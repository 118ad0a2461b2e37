// Commands that read or write files beside the current image: palette files, alpha
// images and masks, animated sprites and cursors.
#include <cstdio>
#include <memory>
#include <string>

#include "alpha_ops.h"
#include "anim_writer.h"
#include "command_ids.h"
#include "commands.h"
#include "document.h"
#include "hostlib/atomic_file.h"
#include "image_files.h"
#include "image_readers.h"
#include "report.h"

namespace {

// Reads a whole file of at most maxBytes; reports code 20 (missing) or 16 and returns false.
// A pipe or device is refused before it is opened, with the reason.
bool ReadInput(const std::string &name, std::string &data, size_t maxBytes, int missingCode) {
  // hostlib::ReadWholeFile fills data and classifies the outcome. Only kOk returns true; every
  // other status reports one message and falls through to return false. The not-found code comes
  // from the caller: ReadBmp passes CVT_ERR_FILE_NOT_FOUND, and Pixmold_CreateAnimation passes 21.
  switch (hostlib::ReadWholeFile(name, data, maxBytes)) {
    case hostlib::ReadStatus::kOk:
      return true;
    case hostlib::ReadStatus::kNotFound:
      ShowErrorCode(missingCode);
      break;
    case hostlib::ReadStatus::kTooLarge:
      ShowError("File too long");
      break;
    case hostlib::ReadStatus::kNotRegular:
      ShowErrorCode(CVT_ERR_INVALID_FILE_HANDLE);
      ShowErrorDetail("it is not a regular file");
      break;
    default:
      ShowErrorCode(CVT_ERR_INVALID_FILE_HANDLE);
      break;
  }
  return false;
}

CvtBitmapPtr ReadBmp(const std::string &name) {
  std::string data;
  // Caps a BMP input at 1 << 30 bytes (1 GiB). A failed read returns null, so callers stop with
  // return 1 without reporting again.
  if (!ReadInput(name, data, size_t(1) << 30, CVT_ERR_FILE_NOT_FOUND)) return nullptr;
  return CvtBitmapPtr(BmpReader_Read(reinterpret_cast<const uint8_t *>(data.data()), data.size()));
}

}  // namespace

int Pixmold_SavePalette(const std::string &fileName) {
  const CVT_BITMAP *p = CvtDoc_GetImage();
  if (!p) {
    ShowErrorCode(CVT_ERR_NO_IMAGE);
    return 1;
  }
  // NumColors of zero marks a true-colour image, which has no palette to write.
  if (!p->NumColors) {
    ShowError("A true-colour image has no palette to save; convert it to a palette first.");
    return 1;
  }
  // Pixmold_WriteFile returns nonzero on failure, after reporting it. The lambda turns
  // PaletteFile_Write's 0 into the true that lets the write complete.
  if (Pixmold_WriteFile(fileName,
                        [p](hostlib::TextOut &out) { return PaletteFile_Write(out, p) == 0; })) {
    return 1;
  }
  ShowStatus("Ready");
  return 0;
}

int Pixmold_CreateAlpha(const std::string &image1, const std::string &image2) {
  CvtBitmapPtr a = ReadBmp(image1);
  if (!a) return 1;
  // Reached only when the first file was read, so a failure there stops before the second file is
  // opened.
  CvtBitmapPtr b = ReadBmp(image2);
  if (!b) return 1;
  CvtBitmapPtr result(CvtAlpha_Create(a.get(), b.get()));
  if (!result) return 1;
  // The zoom is taken from result before std::move hands it to Pixmold_ReplaceImage, which leaves
  // result empty.
  CvtDoc_SetZoomFor(result.get());  // a new picture, as when a file is opened
  return Pixmold_ReplaceImage(std::move(result));
}

int Pixmold_LoadAlphaMask(const std::string &mask) {
  const CVT_BITMAP *p = CvtDoc_GetImage();
  if (!p) {
    ShowError("Internal error : No source bitmap. (hBitmap == 0)");
    return 1;
  }
  // The image is checked first, so a missing image is reported without the mask file being read.
  CvtBitmapPtr m = ReadBmp(mask);
  if (!m) return 1;
  // A null from CvtAlpha_ApplyMask reaches Pixmold_ReplaceImage as a missing result, which returns
  // 1 and keeps the current image.
  return Pixmold_ReplaceImage(CvtBitmapPtr(CvtAlpha_ApplyMask(p, m.get())));
}

int Pixmold_FileNameCount(int id) {
  switch (id) {
    case ID_FILE_CREATEALPHA:
    case ID_FILE_SPRITE:
    case ID_FILE_CURSOR:
      return 2;
    case ID_FILE_LOADALPHAMASK:
    case ID_FILE_SAVEPALETTE:
      return 1;
    default:
      return 0;
  }
}

// Must match Pixmold_FileNameCount: each id given a count there has a case here. Any other id
// returns 1 without a report.
int Pixmold_FileCommand(int id, const std::string &first, const std::string &second) {
  switch (id) {
    case ID_FILE_CREATEALPHA:
      return Pixmold_CreateAlpha(first, second);
    case ID_FILE_LOADALPHAMASK:
      return Pixmold_LoadAlphaMask(first);
    case ID_FILE_SPRITE:
    case ID_FILE_CURSOR:
      return Pixmold_CreateAnimation(
          first, second, id == ID_FILE_SPRITE ? PIXMOLD_ANIM_SPRITE : PIXMOLD_ANIM_CURSOR);
    case ID_FILE_SAVEPALETTE:
      return Pixmold_SavePalette(first);
    default:
      return 1;
  }
}

int Pixmold_CreateAnimation(const std::string &gifName, const std::string &outName, int kind) {
  std::string gif;
  if (!ReadInput(gifName, gif, 8000000, 21)) return 1;
  // Runs after the read, so the GIF exists. An output name that does not exist yet is not the same
  // file as the GIF, so writing goes ahead.
  if (Pixmold_SameFile(gifName, outName)) {
    ShowError("The output file is the GIF file itself; choose another name.");
    return 1;
  }
  // Any kind other than PIXMOLD_ANIM_CURSOR writes a sprite.
  const ANIM_KIND k = kind == PIXMOLD_ANIM_CURSOR ? ANIM_CURSOR : ANIM_SPRITE;
  return Pixmold_WriteFile(outName, [&](hostlib::TextOut &out) {
    return Anim_Write(out, reinterpret_cast<const uint8_t *>(gif.data()), gif.size(), k,
                      outName.c_str()) == 0;
  });
}
