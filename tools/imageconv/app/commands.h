// The program's commands with typed arguments. The window's menu reaches them by menu
// command id (Pixmold_ExecCommand asks the host's dialogs for the values); the command line
// reads the values from its parameters and calls the same functions. Every function
// reports what goes wrong (ShowError, ShowErrorCode) and returns 0 or 1.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "c_bitmap_writer.h"
#include "hostlib/text_out.h"

class PixmoldHost;

// Binds the host that shows dialogs and repaints (kept for the program's lifetime).
void Pixmold_SetHost(PixmoldHost *pHost);

// Runs the menu command `id` (command_ids.h, pixmold_menu.h), asking the host's dialogs
// for the values of the commands that take some. Unknown ids, and ids that only the command
// line can give values for (reduce colours to N, preview), are ignored.
void Pixmold_ExecCommand(int id);

// Whether command `id` can run on the current document: false after reporting what is
// missing (an image, with the text its engine uses; a palette for the transparency). The
// command line checks this before it reports a bad parameter, so that the missing image
// is what the user hears about first.
bool Pixmold_CheckReady(int id);

// Tells the host that the current image changed (repaint, drop previews).
void Pixmold_ImageChanged();
// A modifying command's result becomes the current image (undo push) and the host hears of
// it. Returns 0, or 1 for a missing result (a failed command), which changes nothing.
int Pixmold_ReplaceImage(CvtBitmapPtr result);

// "Scale": a resized copy becomes current (undo push). Sizes 1..4095, else code 25.
int Pixmold_Scale(int xSize, int ySize);
// "Reduce colors": at most `numColors` colours (undo push).
int Pixmold_ReduceColors(int numColors);
// "Transparency": palette entry `index` (-1: none) marks transparency. Code 17 without a
// palette image.
int Pixmold_SetTransparentIndex(int index);
// The same for the first palette entry of colour `color` (0xBBGGRR as the palette holds
// it); code 19 when no entry has it.
int Pixmold_SetTransparentColor(uint32_t color);
// "Custom palette": maps the image onto the palette of the palette file `fileName` (code 16
// when it cannot be opened, the reader's text when it is no palette file).
int Pixmold_MapToCustomPalette(const std::string &fileName);

// Whether a C file of `format` can hold the current image: false after reporting code 11
// when the image has more colours than the palette format holds, or none (code 8 without
// an image, code 1 for a format that does not exist).
bool Pixmold_CheckFormatFits(int format);
// The command line's save: a C file or stream without opt.Format gets the format the image
// needs (the smallest palette format, 565, or 8888 with alpha); a missing folder, file name
// or extension of `fileName` comes from the current file (Pixmold_CompleteFileName). Then
// as Pixmold_Save.
int Pixmold_SaveAs(const std::string &fileName, SAVE_OPTIONS opt);
// The format -saveas picks when none is given: 1, 2, 4 or 5 by the palette size, 8 (16 with
// alpha) for true colour; 0 for a palette of more than 256 entries.
int Pixmold_DefaultFormat(const CVT_BITMAP *pImage);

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

// The number of file names command `id` takes: two for ID_FILE_CREATEALPHA, ID_FILE_SPRITE
// and ID_FILE_CURSOR, one for ID_FILE_LOADALPHAMASK and ID_FILE_SAVEPALETTE, else 0.
int Pixmold_FileNameCount(int id);
// Runs one of those commands with its names (`second` unused by the one-name commands).
int Pixmold_FileCommand(int id, const std::string &first, const std::string &second);

// "Create animated sprite/cursor from GIF...": writes the C file `outName` for the GIF
// `gifName`; the current image is not touched. Returns 0, or 1 after reporting (code 21
// for a missing GIF, 16 when it cannot be read or the output not written).
int Pixmold_CreateAnimation(const std::string &gifName, const std::string &outName, int kind);
