/*
 * Holds the command-line command table and builds the help text from it. CMDLINE_Lookup matches an
 * argument against the names in table order by prefix, so the table order decides which entry
 * wins, and whatever follows the matched name becomes the parameter. CMDLINE_GetHelpText writes
 * one block per entry. The save entry carries no help text of its own; its block is built from the
 * code tables of file types, C-bitmap formats and NOPALETTE values.
 */
#include "command_table.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "command_ids.h"

namespace {

// The leading tabs of each help text line it up after "-" plus the name, and "\r\n" breaks each
// help block into lines. An entry with Id 0 is never queued: its Action (HIDE or HELP) is handled
// while the arguments are parsed.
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

// A numeric code and its help label, printed as one line of the save help.
struct CodeText {
  int code;
  const char *text;
};
// Codes 1 to 5, the same digit range CMDLINE_ParseSave accepts for TYPE; only 1 and 3 are followed
// by a FORMAT.
const CodeText kTypes[] = {{1, "C-bitmap file"},
                           {2, "Windows Bitmap file"},
                           {3, "C-stream"},
                           {4, "GIF file"},
                           {5, "PNG file"}};
// Only the help text reads this list; CMDLINE_ParseSave checks formats with CBitmap_FindFormat.
// Codes from 8 up are the ones for which NOPALETTE 0 is refused.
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
// The values of the single NOPALETTE character, which must be 0 or 1.
const CodeText kNoPalette[] = {{0, "Save with palette (default)"}, {1, "Save without palette"}};

// Left-justifies the code in three columns after one space, so 5 becomes " 5  " and 99 becomes "
// 99 ", keeping the labels aligned.
std::string CodeColumn(int code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, " %-3d", code);
  return buf;
}

// The help block of "saveas": a header, then one line per type, format and NOPALETTE code.
std::string SaveHelp() {
  std::string t =
      "\t\t\t<FNAME>,<TYPE>[,<FORMAT>[,<NOPALETTE>]]\r\n\t\t\t\tSave image file\r\n"
      "\t\t\t- FNAME:\r\n\t\t\t\tFilename to be used\r\n\t\t\t- TYPE:\r\n";
  for (const CodeText &e : kTypes) t += "\t\t\t\t" + CodeColumn(e.code) + "\t- " + e.text + "\r\n";
  t += "\t\t\t- FORMAT: [C or C-stream]\r\n";
  for (const CodeText &e : kFormats)
    t += "\t\t\t\t" + CodeColumn(e.code) + "\t- " + e.text + "\r\n";
  t += "\t\t\t- NOPALETTE:\r\n";
  // Line breaks go only between the NOPALETTE lines, because CMDLINE_GetHelpText adds the final
  // "\r\n" after every entry.
  for (size_t i = 0; i < std::size(kNoPalette); ++i) {
    if (i) t += "\r\n";
    t += "\t\t\t\t" + CodeColumn(kNoPalette[i].code) + "\t - " + kNoPalette[i].text;
  }
  return t;
}

}  // namespace

// pNum may be null when only the table pointer is needed.
const CMDLINE_ENTRY *CMDLINE_GetTable(int *pNum) {
  if (pNum) *pNum = int(std::size(kTable));
  return kTable;
}

// Matching is case-sensitive and by prefix, so "scale50%,20" finds "scale" with the parameter
// "50%,20", and "fliphx" finds "fliph" with the parameter "x". An empty argument matches nothing,
// because every name has characters.
const CMDLINE_ENTRY *CMDLINE_Lookup(const char *sArg, const char **psParam) {
  for (const CMDLINE_ENTRY &e : kTable) {
    size_t n = std::strlen(e.sName);
    // The first match in table order wins, so a name listed earlier that is a prefix of a later
    // name would hide that later name.
    if (std::strncmp(sArg, e.sName, n) == 0) {
      // The parameter points into sArg itself, so it is valid only as long as the argument is.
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
    // A null sHelp is the one marker for the generated save help.
    t += e.sHelp ? std::string(e.sHelp) : SaveHelp();
    t += "\r\n";
  }
  return t;
}
