// The program's commands, reached by menu command id from the window's menu and from the
// command-line queue alike. In batch mode the handlers read their parameters with the
// CMDLINE_ readers; otherwise they ask the host's dialogs.
#pragma once

#include <functional>
#include <string>

#include "c_bitmap_writer.h"
#include "hostlib/text_out.h"

class PixmoldHost;

// Binds the host that shows dialogs and repaints (kept for the program's lifetime).
void Pixmold_SetHost(PixmoldHost *pHost);

// Runs the command `id` (command_ids.h). Unknown ids are ignored.
void Pixmold_ExecCommand(int id);

// Opens an image file and makes it current. False after the reason was reported.
bool Pixmold_LoadImage(const char *sFileName);

// The save command after the choices are made: validates the name, writes the file of
// opt.FileType (C bitmap, Windows bitmap, C stream, GIF or PNG) through a temporary file
// and makes `fileName` the current file name. Conversions the file needs (true colour for
// a palette image in a true-colour format, the best palette of a GIF) work on a copy, so
// the current image and the undo history stay as they are. Returns 0, or 1 after reporting
// the reason (code 8 without an image, code 1 for a format the file type cannot hold,
// code 11 when the format does not fit, code 16 when the file cannot be written, a text
// when the output is the open image file itself).
int Pixmold_Save(const std::string &fileName, const SAVE_OPTIONS &opt);

// Whether two names reach the same existing file (device and inode), whatever the spelling.
bool Pixmold_SameFile(const std::string &a, const std::string &b);

// Writes `fileName` through its temporary twin: `write` fills the buffer and returns false
// when it refuses (having reported why). A failed write reports code 16. The old file stays
// unless everything succeeded. Returns 0 or 1.
int Pixmold_WriteFile(const std::string &fileName,
                      const std::function<bool(hostlib::TextOut &)> &write);

// saveas file name completion: a missing folder or file name is taken from `reference`
// (the current image's file), a missing extension follows the file type.
std::string Pixmold_CompleteFileName(const std::string &name, const std::string &reference,
                                     int fileType);

// The save dialog's proposed name: "Image_000.gif", "Image_001.gif", ... the first that
// does not exist, in the folder of `current` (a file name or a folder ending in "/"), or in
// `desktop` when there is no current name. A current name with a file part is kept as it is.
std::string Pixmold_ProposeSaveName(const std::string &current, const std::string &desktop);

// "Save palette...": writes the current image's palette as a palette file (a one-entry
// palette is padded to the two entries the reader needs). Returns 0, or 1 after reporting
// (code 8 without an image, a text for a true-colour image, code 16 when the file cannot
// be written).
int Pixmold_SavePalette(const std::string &fileName);

// "Create Alpha": the picture rendered on black (`image1`) and on white (`image2`), both
// BMP files, becomes the current image with per-pixel transparency (undo push). Returns 0,
// or 1 after reporting (the reader's message, code 7 for different sizes).
int Pixmold_CreateAlpha(const std::string &image1, const std::string &image2);

// "Load Alpha mask": the grey values of the BMP file `mask` become the transparency of
// the current image (undo push). Returns 0, or 1 after reporting (no image: "Internal
// error : No source bitmap. (hBitmap == 0)", code 7 for a different size).
int Pixmold_LoadAlphaMask(const std::string &mask);

enum PIXMOLD_ANIM { PIXMOLD_ANIM_SPRITE, PIXMOLD_ANIM_CURSOR };

// "Create animated sprite/cursor from GIF...": writes the C file `outName` for the GIF
// `gifName`; the current image is not touched. Returns 0, or 1 after reporting (code 21
// for a missing GIF, 16 when it cannot be read or the output not written).
int Pixmold_CreateAnimation(const std::string &gifName, const std::string &outName, int kind);
