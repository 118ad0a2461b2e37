// The save entry: checks, then one writer into a temporary file renamed on success.
// Kept apart from the pieces the writers share (font_common.cpp), which the writers call.
#include "font_formats.h"
#include "hostlib/atomic_file.h"

bool FONT_SaveFont(FONT_CONTEXT *font, const std::string &path, int format,
                   const FONT_SAVE_SETTINGS &settings, const FONT_WRITER_STAMPS &stamps) {
  if (format == FONT_FORMAT_XBF && (font->type == FONT_TYPE_AA2 || font->type == FONT_TYPE_AA4)) {
    FONT_ShowError("Fonts of the type Standard 2bpp or 4bpp can not be saved in XBF-format.");
    return false;
  }
  FONT_PrepareSave(font);
  if (font->source && !font->source->error.empty()) {
    // The font file is damaged: a font with silently missing characters is no result.
    if (!font->source->errorReported) FONT_ShowError(font->source->error.c_str());
    font->source->errorReported = true;
    return false;
  }
  int total = 0;
  FONT_GetRanges(font, &total);
  if (total == 0) {
    FONT_ShowError("Nothing to save!");
    return false;
  }
  hostlib::AtomicFile file;
  if (!file.Open(path)) {
    FONT_ShowError(("Could not create file " + path + ": " + file.Error()).c_str());
    return false;
  }
  font->fileName = path.substr(0, FONT_MAX_FILENAME);
  bool ok;
  {
    hostlib::TextOut out(file);
    int r = format == FONT_FORMAT_SIF   ? FONT_WriteSIF(font, settings, out)
            : format == FONT_FORMAT_XBF ? FONT_WriteXBF(font, settings, out)
                                        : FONT_WriteC(font, path, settings, stamps, out);
    ok = r == 0 && out.Flush();
  }
  if (!ok || !file.Commit()) {
    FONT_ShowError("Writing error");
    return false;
  }
  FONT_ShowStatus("Ready");
  return true;
}
