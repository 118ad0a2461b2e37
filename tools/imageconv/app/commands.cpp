// The typed commands and the dispatch by menu command id. Every modifying command hands
// its result to the document, which pushes the undo copy.
#include "commands.h"

#include <cstdio>

#include "best_palette.h"
#include "color_formats.h"
#include "command_ids.h"
#include "command_table.h"
#include "cvt_convert.h"
#include "cvt_load.h"
#include "cvt_options.h"
#include "dither.h"
#include "document.h"
#include "hostlib/atomic_file.h"
#include "image_transforms.h"
#include "palette_file.h"
#include "pixmold_host.h"
#include "pixmold_menu.h"
#include "report.h"

namespace {

PixmoldHost *s_host;

const char kNoSourceBitmap[] = "Internal error : No source bitmap. (hBitmap == 0)";
const char kNoMappingSource[] = "Internal error : pBitmapOrg == NULL";

// The current image, or nullptr after reporting that there is none (`text`: the message
// the operation's engine reports for a missing source).
CVT_BITMAP *NeedImage(const char *text = kNoSourceBitmap) {
  CVT_BITMAP *p = CvtDoc_GetImage();
  if (!p) ShowError(text);
  return p;
}

// The current palette image, or nullptr after reporting code 17.
CVT_BITMAP *NeedPalette() {
  CVT_BITMAP *p = CvtDoc_GetImage();
  if (p && p->NumColors) return p;
  ShowErrorCode(CVT_ERR_NO_PALETTE_FOR_TRANS);
  return nullptr;
}

// A conversion that consumes its source works on a copy of the current image, so that
// the current image survives a failure and goes to the undo history on success.
template <typename Fn>
int Consume(Fn fn) {
  return Pixmold_ReplaceImage(
      CvtBitmap_Consume(CvtBitmapPtr(CvtBitmap_Copy(CvtDoc_GetImage())), fn));
}

// Commands without values that keep their source: the result is a new record.
template <typename Fn>
void Transform(Fn fn) {
  CVT_BITMAP *p = NeedImage();
  if (p) Pixmold_ReplaceImage(CvtBitmapPtr(fn(p)));
}

// In-place commands: the undo copy first, then the change on the current record.
template <typename Fn>
int InPlace(Fn fn) {
  CVT_BITMAP *p = NeedImage();
  if (!p) return 1;
  UndoStack_Push();
  fn(p);
  Pixmold_ImageChanged();
  return 0;
}

// The options the settings put in force, read once per command and passed down.
CVT_OPTIONS Options() { return *CvtOptions_Get(); }

void Convert(const char *sFormat) {
  const COLOR_CONV *conv = ColorConv_Find(sFormat);
  if (!conv) return;
  const CVT_OPTIONS o = Options();
  Consume([conv, &o](CVT_BITMAP *p) { return CvtBitmap_ConvertWith(p, conv, &o); });
}

struct ConvertId {
  int id;
  const char *format;
};
const ConvertId kConverts[] = {
    {ID_CONVERT_BW, "BW"},
    {ID_CONVERT_GRAY4, "Gray4"},
    {ID_CONVERT_GRAY16, "Gray16"},
    {ID_CONVERT_GRAY64, "Gray64"},
    {ID_CONVERT_GRAY256, "Gray256"},
    {ID_CONVERT_111, "111"},
    {ID_CONVERT_222, "222"},
    {ID_CONVERT_233, "233"},
    {ID_CONVERT_323, "323"},
    {ID_CONVERT_332, "332"},
    {ID_CONVERT_8666, "8666"},
    {ID_CONVERT_RGB, "RGB"},
    {1512, "444_12"},
    {1514, "555"},
    {1516, "565"},
};

// The "Dither to" ids: 1600 + the offset of the matching "Convert to" id from 1502.
void Dither(int id) {
  if (!NeedImage()) return;
  for (const ConvertId &c : kConverts) {
    if (c.id - ID_CONVERT_BW != id - ID_DITHER_FIRST || c.id == ID_CONVERT_RGB) continue;
    const COLOR_CONV *conv = ColorConv_Find(c.format);
    if (conv) Consume([conv](CVT_BITMAP *p) { return CvtBitmap_Dither(p, conv); });
    return;
  }
}

// Keeps its source, which goes to the undo history as it is: no copy of a large image.
void BestPalette(bool withTransparency) {
  const CVT_OPTIONS o = Options();
  Transform([withTransparency, &o](CVT_BITMAP *p) {
    // A census the decoder gathered saves counting the colours again.
    return withTransparency ? CvtBitmap_BestPaletteTransOf(p, o.BkColor, CvtDoc_TakeCensus())
                            : CvtBitmap_BestPaletteOf(p, &o, CvtDoc_TakeCensus());
  });
}

void Info() {
  CVT_BITMAP *p = NeedImage();
  if (!p || !s_host) return;
  char text[64];
  std::snprintf(text, sizeof text, "Number of colors used: %d", CvtBitmap_CountColors(p));
  s_host->MessageBox(text, "Image info");
}

/*---- Menu commands with values from the host's dialogs ----*/

void SaveAsDialog() {
  if (!CvtDoc_GetImage()) {
    ShowErrorCode(CVT_ERR_NO_IMAGE);
    return;
  }
  std::string name = CvtDoc_GetFileName();
  SAVE_OPTIONS opt;
  opt.FileType = CvtDoc_GetFileType();
  if (!s_host || !s_host->AskSaveAs(name, opt.FileType, opt.Format, opt.NoPalette)) return;
  if (Pixmold_Save(name, opt) == 0) CvtDoc_SetFileType(opt.FileType);
}

void ScaleDialog() {
  int w = 0, h = 0;
  if (!NeedImage() || !s_host || !s_host->AskScale(w, h) || w < 1 || h < 1) return;
  Pixmold_Scale(w, h);
}

void TransparencyDialog() {
  int index = -1;
  if (!NeedPalette() || !s_host || !s_host->AskTransparentIndex(index)) return;
  Pixmold_SetTransparentIndex(index);
}

void CustomPaletteDialog() {
  std::string name;
  if (!NeedImage(kNoMappingSource) || !s_host || !s_host->AskPaletteFile(name)) return;
  Pixmold_MapToCustomPalette(name);
}

void FileDialog(int id) {
  std::string first, second;
  if (!Pixmold_CheckReady(id) || !s_host || !s_host->AskFileNames(id, first, second)) return;
  Pixmold_FileCommand(id, first, second);
}

}  // namespace

void Pixmold_SetHost(PixmoldHost *pHost) { s_host = pHost; }

void Pixmold_ImageChanged() {
  if (s_host) s_host->ImageChanged();
}

int Pixmold_ReplaceImage(CvtBitmapPtr result) {
  if (!result) return 1;
  CvtDoc_Replace(result.release());
  Pixmold_ImageChanged();
  return 0;
}

bool Pixmold_LoadImage(const char *sFileName) {
  if (!CvtBitmap_Load(sFileName)) return false;
  Pixmold_ImageChanged();
  return true;
}

bool Pixmold_CheckReady(int id) {
  switch (id) {
    case ID_FILE_SAVEAS:
    case ID_FILE_SAVEPALETTE:
    case ID_FILE_PREVIEW:
      if (CvtDoc_GetImage()) return true;
      ShowErrorCode(CVT_ERR_NO_IMAGE);
      return false;
    case ID_IMAGE_SCALE:
    case ID_FILE_LOADALPHAMASK:
      return NeedImage() != nullptr;
    case ID_IMAGE_REDUCECOLORS:
    case ID_CONVERT_CUSTOMPALETTE:
      return NeedImage(kNoMappingSource) != nullptr;
    case ID_IMAGE_TRANSPARENCY:
    case ID_IMAGE_TRANSPARENCY_DIALOG:
      return NeedPalette() != nullptr;
    default:
      return true;
  }
}

int Pixmold_Scale(int xSize, int ySize) {
  CVT_BITMAP *p = NeedImage();
  if (!p) return 1;
  if (xSize < 1 || xSize > 4095 || ySize < 1 || ySize > 4095) {
    ShowErrorCode(CVT_ERR_ILLEGAL_SIZE);
    return 1;
  }
  return Pixmold_ReplaceImage(CvtBitmapPtr(CvtTransform_Scale(p, xSize, ySize)));
}

int Pixmold_ReduceColors(int numColors) {
  if (!NeedImage(kNoMappingSource)) return 1;
  const CVT_OPTIONS o = Options();
  return Consume(
      [numColors, &o](CVT_BITMAP *p) { return CvtBitmap_ReduceColorsWith(p, numColors, &o); });
}

int Pixmold_SetTransparentIndex(int index) {
  if (!NeedPalette()) return 1;
  return InPlace([index](CVT_BITMAP *q) { CvtTransform_SetTransparentIndex(q, index); });
}

int Pixmold_SetTransparentColor(uint32_t color) {
  CVT_BITMAP *p = NeedPalette();
  if (!p) return 1;
  for (int i = 0; i < p->NumColors; ++i) {
    if ((CvtBitmap_GetPalEntry(p, i) & 0xFFFFFFu) == color) return Pixmold_SetTransparentIndex(i);
  }
  ShowErrorCode(CVT_ERR_COLOR_NOT_FOUND);
  return 1;
}

int Pixmold_MapToCustomPalette(const std::string &name) {
  if (!NeedImage(kNoMappingSource)) return 1;
  // Probed, not opened: opening a pipe would wait for a writer (the palette reader
  // refuses what is not a regular file).
  hostlib::ReadStatus status = hostlib::ProbeInputFile(name);
  if (status == hostlib::ReadStatus::kNotFound || status == hostlib::ReadStatus::kCannotOpen) {
    ShowErrorCode(CVT_ERR_INVALID_FILE_HANDLE);
    return 1;
  }
  if (CvtPalette_Load(name.c_str(), nullptr)) return 1;
  const CVT_OPTIONS o = Options();
  return Consume([&o](CVT_BITMAP *p) { return CvtBitmap_MapToCustomPaletteWith(p, &o); });
}

void Pixmold_ExecCommand(int id) {
  for (const ConvertId &c : kConverts) {
    if (c.id == id) {
      if (NeedImage()) Convert(c.format);
      return;
    }
  }
  if (Pixmold_FileNameCount(id)) {
    FileDialog(id);
    return;
  }
  switch (id) {
    case ID_FILE_SAVEAS:
      SaveAsDialog();
      break;
    case ID_FILE_EXIT:
      if (s_host) s_host->Quit();
      break;
    case ID_CONVERT_BESTPALETTE:
    case ID_CONVERT_TRANSPALETTE:
      if (NeedImage(kNoMappingSource)) BestPalette(id == ID_CONVERT_TRANSPALETTE);
      break;
    case ID_CONVERT_CUSTOMPALETTE:
      CustomPaletteDialog();
      break;
    case ID_IMAGE_FLIPH:
      InPlace(CvtTransform_FlipH);
      break;
    case ID_IMAGE_FLIPV:
      InPlace(CvtTransform_FlipV);
      break;
    case ID_IMAGE_ROTATE180:
      InPlace(CvtTransform_Rotate180);
      break;
    case ID_IMAGE_ROTATE90CW:
      Transform(CvtTransform_Rotate90CW);
      break;
    case ID_IMAGE_ROTATE90CCW:
      Transform(CvtTransform_Rotate90CCW);
      break;
    case ID_IMAGE_INVERTINDICES:
      InPlace(CvtTransform_InvertIndices);
      break;
    case ID_IMAGE_INVERTPALETTE:
      InPlace(CvtTransform_InvertColors);
      break;
    case ID_IMAGE_SHRINK50:
      Transform([](const CVT_BITMAP *p) {
        return CvtTransform_Scale(p, (p->xSize + 1) / 2, (p->ySize + 1) / 2);
      });
      if (CvtDoc_GetImage()) ShowStatus("Bitmap shrinked to 50%");
      break;
    case ID_IMAGE_SCALE:
      ScaleDialog();
      break;
    case ID_IMAGE_REDUCE4:
      Pixmold_ReduceColors(4);
      break;
    case ID_IMAGE_REDUCE16:
      Pixmold_ReduceColors(16);
      break;
    case ID_IMAGE_REDUCE256:
      Pixmold_ReduceColors(256);
      break;
    case ID_IMAGE_TRANSPARENCY:
    case ID_IMAGE_TRANSPARENCY_DIALOG:
      TransparencyDialog();
      break;
    case ID_HELP_CMDLINE:
      if (s_host) s_host->ShowHelp(CMDLINE_GetHelpText());
      break;
    case ID_EDIT_UNDO:
      if (UndoStack_Pop()) Pixmold_ImageChanged();
      break;
    case ID_IMAGE_INFO:
      Info();
      break;
    default:
      if (id >= ID_DITHER_FIRST && id <= ID_DITHER_LAST) Dither(id);
      break;
  }
}
