// Dispatch by menu command id. Every modifying command works on a copy of the current
// image and hands the result to the document, which pushes the undo copy.
#include "commands.h"

#include <cstdio>

#include "best_palette.h"
#include "cmdline.h"
#include "color_formats.h"
#include "command_ids.h"
#include "cvt_convert.h"
#include "cvt_load.h"
#include "dither.h"
#include "document.h"
#include "image_transforms.h"
#include "palette_file.h"
#include "pixmold_menu.h"
#include "pixmold_host.h"
#include "preview_command.h"
#include "report.h"

namespace {

PixmoldHost *s_host;

void Changed() {
  if (s_host) s_host->ImageChanged();
}

const char kNoSourceBitmap[] = "Internal error : No source bitmap. (hBitmap == 0)";
const char kNoMappingSource[] = "Internal error : pBitmapOrg == NULL";

// The current image, or nullptr after reporting that there is none (`text`: the message
// the operation's engine reports for a missing source).
CVT_BITMAP *NeedImage(const char *text = kNoSourceBitmap) {
  CVT_BITMAP *p = CvtDoc_GetImage();
  if (!p) ShowError(text);
  return p;
}

// Runs a consuming conversion on a copy of the current image and makes the result
// current (with the undo push). A failing conversion leaves everything as it was.
template <typename Fn>
void Apply(Fn fn) {
  CVT_BITMAP *current = CvtDoc_GetImage();
  CVT_BITMAP *copy = current ? CvtBitmap_Copy(current) : nullptr;
  CVT_BITMAP *result = fn(copy);
  if (!result) {
    CvtBitmap_Delete(copy);
    return;
  }
  CvtDoc_Replace(result);
  Changed();
}

// In-place commands: the undo copy first, then the change on the current record.
template <typename Fn>
void InPlace(Fn fn) {
  CVT_BITMAP *p = NeedImage();
  if (!p) return;
  UndoStack_Push();
  fn(p);
  Changed();
}

void Convert(const char *sFormat) {
  const COLOR_CONV *conv = ColorConv_Find(sFormat);
  if (!conv) return;
  Apply([conv](CVT_BITMAP *p) { return CvtBitmap_Convert(p, conv); });
}

/*---- saveas ----*/

void SaveAsBatch() {
  CVT_BITMAP *image = CvtDoc_GetImage();
  if (!image) {
    ShowErrorCode(8);
    return;
  }
  std::string name;
  if (CMDLINE_PeekChar() == ',') {  // "-saveas,1": no name at all, not a file called ",1"
    ShowErrorCode(6);
    return;
  }
  if (!CMDLINE_GetString(name, 259)) return;
  if (CMDLINE_GetNextChar() != ',') {
    ShowErrorCode(9);
    return;
  }
  int c = CMDLINE_GetNextChar();
  if (c < '1' || c > '5') {
    ShowErrorCode(10);
    return;
  }
  SAVE_OPTIONS opt;
  opt.FileType = c - '0';
  if (opt.FileType == SAVE_TYPE_C_BITMAP || opt.FileType == SAVE_TYPE_C_STREAM) {
    if (CMDLINE_PeekChar() == ',') {
      CMDLINE_GetNextChar();
      int format = 0, digits = 0;
      while (CMDLINE_PeekChar() >= '0' && CMDLINE_PeekChar() <= '9') {
        int d = CMDLINE_GetNextChar() - '0';
        if (++digits <= 3) format = format * 10 + d;
      }
      if (digits < 1 || digits > 3 || !CBitmap_FindFormat(format)) {
        ShowErrorCode(1);
        return;
      }
      const CBITMAP_FORMAT *f = CBitmap_FindFormat(format);
      if (f->MaxColors && (image->NumColors == 0 || image->NumColors > f->MaxColors)) {
        ShowErrorCode(11);
        return;
      }
      opt.Format = format;
      if (CMDLINE_PeekChar() == ',') {
        CMDLINE_GetNextChar();
        int n = CMDLINE_GetNextChar();
        if (n == 0) {
          ShowErrorCode(14);
          return;
        }
        if (n != '0' && n != '1') {
          ShowErrorCode(12);
          return;
        }
        if (n == '0' && format > 7) {
          ShowErrorCode(13);
          return;
        }
        opt.NoPalette = n - '0';
      }
    } else if (image->NumColors == 0) {
      opt.Format = image->HasAlpha ? 16 : 8;
    } else if (image->NumColors <= 2) {
      opt.Format = 1;
    } else if (image->NumColors <= 4) {
      opt.Format = 2;
    } else if (image->NumColors <= 16) {
      opt.Format = 4;
    } else if (image->NumColors <= 256) {
      opt.Format = 5;
    } else {
      ShowErrorCode(15);
      return;
    }
  }
  std::string path = Pixmold_CompleteFileName(name, CvtDoc_GetFileName(), opt.FileType);
  Pixmold_Save(path, opt);
}

void SaveAs() {
  if (CMDLINE_IsBatch()) {
    SaveAsBatch();
    return;
  }
  if (!CvtDoc_GetImage()) {
    ShowErrorCode(8);
    return;
  }
  std::string name = CvtDoc_GetFileName();
  SAVE_OPTIONS opt;
  opt.FileType = CvtDoc_GetFileType();
  if (!s_host || !s_host->AskSaveAs(name, opt.FileType, opt.Format, opt.NoPalette)) return;
  if (Pixmold_Save(name, opt) == 0) CvtDoc_SetFileType(opt.FileType);
}

/*---- Parameters of the image commands ----*/

void Scale() {
  CVT_BITMAP *p = NeedImage();
  if (!p) return;
  int w = 0, h = 0;
  if (CMDLINE_IsBatch()) {
    if (!CMDLINE_GetDecValue(&w)) return;
    if (CMDLINE_PeekChar() == '%') {
      CMDLINE_GetNextChar();
      int64_t scaled = int64_t(w) * p->xSize / 100;  // 64 bits: no overflow for any input
      w = scaled > 0x7FFFFFFF ? 0x7FFFFFFF : scaled < -0x7FFFFFFF ? -0x7FFFFFFF : int(scaled);
    }
    if (CMDLINE_GetNextChar() != ',') {
      ShowErrorCode(9);
      return;
    }
    if (!CMDLINE_GetDecValue(&h)) return;
    if (w < 1 || w > 4095 || h < 1 || h > 4095) {
      ShowErrorCode(25);
      return;
    }
  } else if (!s_host || !s_host->AskScale(w, h) || w < 1 || h < 1) {
    return;
  }
  Apply([w, h](CVT_BITMAP *copy) {
    CVT_BITMAP *q = copy ? CvtTransform_Scale(copy, w, h) : nullptr;
    if (q) CvtBitmap_Delete(copy);
    return q;
  });
}

void ReduceColors(int n) {
  if (!NeedImage(kNoMappingSource)) return;
  if (n == 0) {  // from the command line
    if (!CMDLINE_GetDecValue(&n)) return;
    if (n < 1 || n > 255) {
      ShowErrorCode(26);
      return;
    }
  }
  Apply([n](CVT_BITMAP *p) { return CvtBitmap_ReduceColors(p, n); });
}

void Transparency(bool batch) {
  CVT_BITMAP *p = CvtDoc_GetImage();
  if (!p || !p->NumColors) {
    ShowErrorCode(17);
    return;
  }
  int index = -1;
  if (batch) {
    int64_t color;
    if (!CMDLINE_GetHexValue(&color)) return;
    if (color < 0 || color >= 0x1000000) {
      ShowErrorCode(18);
      return;
    }
    for (int i = 0; i < p->NumColors && index < 0; ++i) {
      if ((CvtBitmap_GetPalEntry(p, i) & 0xFFFFFFu) == uint32_t(color)) index = i;
    }
    if (index < 0) {
      ShowErrorCode(19);
      return;
    }
  } else if (!s_host || !s_host->AskTransparentIndex(index)) {
    return;
  }
  InPlace([index](CVT_BITMAP *q) { CvtTransform_SetTransparentIndex(q, index); });
}

void CustomPalette() {
  if (!NeedImage(kNoMappingSource)) return;
  std::string name;
  if (CMDLINE_IsBatch()) {
    if (!CMDLINE_GetString(name, 499)) return;
  } else if (!s_host || !s_host->AskPaletteFile(name)) {
    return;
  }
  std::FILE *f = std::fopen(name.c_str(), "rb");
  if (!f) {
    ShowErrorCode(16);
    return;
  }
  std::fclose(f);
  if (CvtPalette_Load(name.c_str(), nullptr)) return;
  Apply([](CVT_BITMAP *p) { return CvtBitmap_MapToCustomPalette(p); });
}

/*---- File commands: names from the command line or the host's dialog ----*/

// Reads "A" or "A,B" (second != nullptr) from the command text; reports and returns false.
bool BatchNames(std::string &first, std::string *second) {
  if (CMDLINE_PeekChar() == ',') {
    ShowErrorCode(6);
    return false;
  }
  if (!CMDLINE_GetString(first, 259)) return false;
  if (!second) return true;
  if (CMDLINE_GetNextChar() != ',') {
    ShowErrorCode(9);
    return false;
  }
  return CMDLINE_GetString(*second, 259);
}

void FileCommand(int id) {
  const bool two = id == ID_FILE_CREATEALPHA || id == ID_FILE_SPRITE || id == ID_FILE_CURSOR;
  if (id == ID_FILE_SAVEPALETTE && !CvtDoc_GetImage()) {
    ShowErrorCode(8);
    return;
  }
  if (id == ID_FILE_LOADALPHAMASK && !NeedImage()) return;
  std::string first, second;
  if (CMDLINE_IsBatch()) {
    if (!BatchNames(first, two ? &second : nullptr)) return;
  } else if (!s_host || !s_host->AskFileNames(id, first, second)) {
    return;
  }
  int rc = 1;
  switch (id) {
    case ID_FILE_CREATEALPHA:
      rc = Pixmold_CreateAlpha(first, second);
      break;
    case ID_FILE_LOADALPHAMASK:
      rc = Pixmold_LoadAlphaMask(first);
      break;
    case ID_FILE_SPRITE:
    case ID_FILE_CURSOR:
      Pixmold_CreateAnimation(first, second,
                              id == ID_FILE_SPRITE ? PIXMOLD_ANIM_SPRITE : PIXMOLD_ANIM_CURSOR);
      return;  // the current image is not touched
    default:
      Pixmold_SavePalette(first);
      return;
  }
  if (rc == 0) Changed();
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
    if (conv) Apply([conv](CVT_BITMAP *p) { return CvtBitmap_Dither(p, conv); });
    return;
  }
}

void Info() {
  CVT_BITMAP *p = NeedImage();
  if (!p || !s_host) return;
  char text[64];
  std::snprintf(text, sizeof text, "Number of colors used: %d", CvtBitmap_CountColors(p));
  s_host->MessageBox(text, "Image info");
}

}  // namespace

void Pixmold_SetHost(PixmoldHost *pHost) { s_host = pHost; }

bool Pixmold_LoadImage(const char *sFileName) {
  if (!CvtBitmap_Load(sFileName)) return false;
  Changed();
  return true;
}

void Pixmold_ExecCommand(int id) {
  for (const ConvertId &c : kConverts) {
    if (c.id == id) {
      if (NeedImage()) Convert(c.format);
      return;
    }
  }
  switch (id) {
    case ID_FILE_SAVEAS:
      SaveAs();
      break;
    case ID_FILE_CREATEALPHA:
    case ID_FILE_LOADALPHAMASK:
    case ID_FILE_SPRITE:
    case ID_FILE_CURSOR:
    case ID_FILE_SAVEPALETTE:
      FileCommand(id);
      break;
    case ID_FILE_PREVIEW:
      Preview_Batch();
      break;
    case ID_FILE_EXIT:
      // A queued exit ends the program once the queue has run, not in its middle.
      if (!CMDLINE_IsBatch() && s_host) s_host->Quit();
      break;
    case ID_CONVERT_BESTPALETTE:
      if (NeedImage(kNoMappingSource))
        Apply([](CVT_BITMAP *p) { return CvtBitmap_ConvertToBestPalette(p); });
      break;
    case ID_CONVERT_TRANSPALETTE:
      if (NeedImage(kNoMappingSource))
        Apply([](CVT_BITMAP *p) { return CvtBitmap_ConvertToBestPaletteTrans(p); });
      break;
    case ID_CONVERT_CUSTOMPALETTE:
      CustomPalette();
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
    case ID_IMAGE_ROTATE90CCW:
      if (!NeedImage()) break;
      Apply([id](CVT_BITMAP *copy) {
        CVT_BITMAP *q = id == ID_IMAGE_ROTATE90CW ? CvtTransform_Rotate90CW(copy)
                                                  : CvtTransform_Rotate90CCW(copy);
        if (q) CvtBitmap_Delete(copy);
        return q;
      });
      break;
    case ID_IMAGE_INVERTINDICES:
      InPlace(CvtTransform_InvertIndices);
      break;
    case ID_IMAGE_INVERTPALETTE:
      InPlace(CvtTransform_InvertColors);
      break;
    case ID_IMAGE_SHRINK50: {
      CVT_BITMAP *p = NeedImage();
      if (!p) break;
      const int w = (p->xSize + 1) / 2, h = (p->ySize + 1) / 2;
      Apply([w, h](CVT_BITMAP *copy) {
        CVT_BITMAP *q = CvtTransform_Scale(copy, w, h);
        if (q) CvtBitmap_Delete(copy);
        return q;
      });
      ShowStatus("Bitmap shrinked to 50%");
      break;
    }
    case ID_IMAGE_SCALE:
      Scale();
      break;
    case ID_IMAGE_REDUCECOLORS:
      ReduceColors(0);
      break;
    case ID_IMAGE_REDUCE4:
      ReduceColors(4);
      break;
    case ID_IMAGE_REDUCE16:
      ReduceColors(16);
      break;
    case ID_IMAGE_REDUCE256:
      ReduceColors(256);
      break;
    case ID_IMAGE_TRANSPARENCY:
      Transparency(CMDLINE_IsBatch());
      break;
    case ID_IMAGE_TRANSPARENCY_DIALOG:
      Transparency(false);
      break;
    case ID_HELP_CMDLINE:
      if (s_host) s_host->ShowHelp(CMDLINE_GetHelpText());
      break;
    case ID_EDIT_UNDO:
      if (UndoStack_Pop()) Changed();
      break;
    case ID_IMAGE_INFO:
      Info();
      break;
    default:
      if (id >= ID_DITHER_FIRST && id <= ID_DITHER_LAST) Dither(id);
      break;
  }
}
