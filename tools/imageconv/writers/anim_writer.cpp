/*
 * Converts an animated GIF into a C source file for an animated sprite or an animated cursor.
 * Anim_Write first parses the GIF only for its screen header and image count, then parses it again
 * for each image. For each image it writes a palette, unless an identical global-table palette was
 * already written, followed by an 8-bit index array. WriteHead runs once, after the first image
 * decodes, so the banner and extern declarations come before every array. When all images are
 * collected, WriteTables writes the GUI_BITMAP array, the pointer array, the delay array and, for
 * a cursor, the GUI_CURSOR_ANIM record.
 */
#include "anim_writer.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "c_bitmap_parts.h"
#include "gif_reader.h"
#include "report.h"

namespace {

// Inputs longer than this are rejected before any parsing.
constexpr size_t kMaxGifBytes = 8000000;

// Lets each Frame own its decoded bitmap, so every bitmap is released through CvtBitmap_Delete
// when frames is destroyed, including on the early error returns.
struct BitmapDeleter {
  void operator()(CVT_BITMAP *p) const { CvtBitmap_Delete(p); }
};
using BitmapPtr = std::unique_ptr<CVT_BITMAP, BitmapDeleter>;

struct Frame {
  BitmapPtr bitmap;
  // Value written to the delay table; Anim_Write replaces a GIF delay of 0 with 100.
  int delay;
  int palette;  // index under which its palette is written
};

// snprintf with a null buffer returns the number of characters needed, for example 12 gives 2 and
// -5 gives 2, which is used for column padding.
int Digits(int v) { return std::snprintf(nullptr, 0, "%d", v); }

// Two palettes match only if the colour count, the transparency flag and every entry agree in the
// same order.
bool SamePalette(const CVT_BITMAP *a, const CVT_BITMAP *b) {
  if (a->NumColors != b->NumColors || a->HasTrans != b->HasTrans) return false;
  for (int i = 0; i < a->NumColors; ++i) {
    if (CvtBitmap_GetPalEntry(a, i) != CvtBitmap_GetPalEntry(b, i)) return false;
  }
  return true;
}

void WriteHead(OutChannel &out, hostlib::TextOut &text, const std::string &id, ANIM_KIND kind,
               int xSize, int ySize, int count, int duration) {
  const bool sprite = kind == ANIM_SPRITE;
  std::string source = id + (sprite ? ".gif (Animated Sprite)" : ".gif (Animated Cursor)");
  char line[128];
  std::vector<std::string> info;
  std::snprintf(line, sizeof line, "* NumImages:   %d", count);
  info.push_back(line);
  std::snprintf(line, sizeof line, "* Duration:    %d ms", duration);
  info.push_back(line);
  const char *c = id.c_str();
  char usage[1024];
  if (sprite) {
    std::snprintf(usage, sizeof usage,
                  "\r\n* Usage:\r\n*   extern const GUI_BITMAP * apbm%s[%d];\r\n"
                  "*   extern const unsigned     aDelay%s[%d];\r\n"
                  "*   GUI_SPRITE_CreateAnim(apbm%s, 10, 10, 0, aDelay%s, GUI_COUNTOF(apbm%s));\r\n*",
                  c, count, c, count, c, c, c);
  } else {
    std::snprintf(usage, sizeof usage,
                  "\r\n* Usage:\r\n*   extern const GUI_CURSOR_ANIM Cursor%s;\r\n"
                  "*   GUI_CURSOR_SelectAnim(&Cursor%s);\r\n*",
                  c, c);
  }
  // The banner goes directly to text, while the declarations below go through out.
  CBitmap_WriteBanner(text, source.c_str(), xSize, ySize, info, usage);
  if (sprite) {
    out.Printf("extern const GUI_BITMAP * apbm%s[%d];\r\nextern const unsigned     aDelay%s[%d];"
               "\r\n\r\n",
               c, count, c, count);
  } else {
    out.Printf("extern const GUI_CURSOR_ANIM Cursor%s;\r\n\r\n", c);
  }
  // The palette comment block is written once here, ahead of the first palette arrays that
  // Anim_Write writes.
  out.Raw(CBitmap_PaletteComment());
}

void WriteTables(OutChannel &out, const std::string &id, ANIM_KIND kind,
                 const std::vector<Frame> &frames) {
  const bool sprite = kind == ANIM_SPRITE;
  const char *c = id.c_str();
  const int count = int(frames.size());
  const int width = Digits(count);
  // Pads a number to the digit width of count, for example count 12 gives width 2, so pad(3) is
  // one space and pad(10) is none, which keeps the entries lined up.
  auto pad = [&](int index) { return std::string(size_t(width - Digits(index) > 0 ? width - Digits(index) : 0), ' '); };

  out.Printf("static GUI_CONST_STORAGE GUI_BITMAP _abm%s[] = {\r\n", c);
  for (int e = 0; e < count; ++e) {
    const CVT_BITMAP *p = frames[size_t(e)].bitmap.get();
    const int pal = frames[size_t(e)].palette;
    std::string data = "_ac" + id + std::to_string(e) + "," + pad(e);
    // pal can name an earlier image's palette when a global palette was shared.
    std::string palName = "&_Pal" + id + std::to_string(pal) + pad(pal);
    // Width, height, bytes per line (equal to xSize because each pixel takes 8 bits) and 8 bits
    // per pixel.
    out.Printf("  { %d, %d, %d, %d, %s %s }", p->xSize, p->ySize, p->xSize, 8, data.c_str(),
               palName.c_str());
    out.Raw(e + 1 < count ? ",\r\n" : "\r\n");
  }
  out.Raw("};\r\n\r\n");

  out.Printf(sprite ? "const GUI_BITMAP * apbm%s[] = {\r\n"
                    : "static const GUI_BITMAP * _apbm%s[] = {\r\n",
             c);
  size_t column = 0;
  for (int e = 0; e < count; ++e) {
    std::string item = "  &_abm" + id + "[" + std::to_string(e) + "]" + (e + 1 < count ? "," : "") + pad(e);
    // Wraps before an item that would take the line past 100 characters; the first item on a line
    // never wraps because column is 0.
    if (column && column + item.size() > 100) {
      out.Raw("\r\n");
      column = 0;
    }
    out.Raw(item.c_str(), item.size());
    column += item.size();
  }
  out.Raw("\r\n};\r\n\r\n");

  out.Printf(sprite ? "const unsigned aDelay%s[] = {\r\n" : "static const unsigned _aDelay%s[] = {\r\n",
             c);
  column = 0;
  for (int e = 0; e < count; ++e) {
    char item[32];
    std::snprintf(item, sizeof item, e ? " %d%s" : "  %d%s", frames[size_t(e)].delay,
                  e + 1 < count ? "," : "");
    size_t n = std::strlen(item);
    // Continuation lines start with one space, so column restarts at 1; the first item carries two
    // leading spaces and later items one.
    if (column && column + n > size_t(OutChannel::kMaxColumn)) {
      out.Raw("\r\n ");
      column = 1;
    }
    out.Raw(item, n);
    column += n;
  }
  out.Raw("\r\n};\r\n\r\n");

  if (!sprite) {
    // The padding grows with the identifier so the trailing comments keep a column as id
    // lengthens.
    const std::string idPad(id.size() + 7, ' ');
    out.Printf("const GUI_CURSOR_ANIM Cursor%s = {\r\n", c);
    out.Printf("  _apbm%s,   // Pointer to an array of bitmaps\r\n", c);
    out.Printf("  0,%s // x coordinate of the hot spot\r\n", idPad.c_str());
    out.Printf("  0,%s // y coordinate of the hot spot\r\n", idPad.c_str());
    out.Printf("  0,%s // Period, should be 0 here\r\n", idPad.c_str());
    out.Printf("  _aDelay%s,  // Pointer to an array of periods\r\n", c);
    // Puts the count comment in the same column as the zero lines, for example an id of 4
    // characters and count 12 give 4-2+9=11 spaces.
    const int spaces = int(id.size()) - Digits(count) + 9;
    out.Printf("  %d%*s // Number of images\r\n};\r\n\r\n", count, spaces > 0 ? spaces : 0, "");
  }
  out.Raw("/*************************** End of file ****************************/\r\n");
}

}  // namespace

int Anim_Write(hostlib::TextOut &text, const uint8_t *pGif, size_t NumBytes, ANIM_KIND kind,
               const char *sOutName) {
  std::string id;
  // Fails before any output if no identifier can be built from the output name.
  if (CBitmap_BuildIdent(sOutName, id)) return 1;
  if (NumBytes > kMaxGifBytes) {
    ShowError("File too long");
    return 1;
  }
  GIF_SCREEN screen = {};
  // Called with no frame, this reads only the screen header; a parse failure or zero images stops
  // here.
  if (GifReader_Parse(pGif, NumBytes, &screen, nullptr, 0) || screen.NumImages < 1) {
    ShowError("Not a GIF file with images");
    return 1;
  }
  const int count = screen.NumImages;
  const char *status = kind == ANIM_SPRITE ? "Saving animated sprite..." : "Saving animated cursor...";
  std::vector<Frame> frames;
  std::vector<int> globalPalettes;  // frames whose palette was written for the global table
  OutChannel out(text);
  SAVE_OPTIONS opt;
  // Palette arrays are written with the same format number that CBitmap_WriteIndexRows uses for
  // the index rows.
  opt.Format = 5;
  for (int i = 0; i < count; ++i) {
    // Each image is parsed from a fresh copy of the header, with NumImages reset to the full
    // count.
    GIF_SCREEN s = screen;
    s.NumImages = count;
    GIF_FRAME frame;
    if (GifReader_Parse(pGif, NumBytes, &s, &frame, i)) {
      ShowError("Image could not be read");
      return 1;
    }
    ShowStatus(status);
    // By default the image uses its own palette, named by its index i.
    Frame f{BitmapPtr(frame.pBitmap), frame.Delay ? frame.Delay : 100, i};
    if (i == 0) {
      WriteHead(out, text, id, kind, screen.xSize, screen.ySize, count, screen.Duration);
    }
    bool write = true;
    // Only images on the global table are deduplicated. For example, if images 0 and 2 share a
    // palette, image 2 points at _Pal<id>0 and writes no arrays.
    if (!frame.NumLocalColors) {
      for (int g : globalPalettes) {
        if (SamePalette(frames[size_t(g)].bitmap.get(), f.bitmap.get())) {
          f.palette = g;
          write = false;
          break;
        }
      }
      if (write) globalPalettes.push_back(i);
    }
    // The names end in id plus i, matching what WriteTables builds from Frame::palette.
    if (write) CBitmap_WritePaletteArrays(out, f.bitmap.get(), opt, id + std::to_string(i));
    out.Printf("static GUI_CONST_STORAGE unsigned char _ac%s%d[] = {\r\n", id.c_str(), i);
    CBitmap_WriteIndexRows(out, f.bitmap.get());
    out.Raw("};\r\n\r\n");
    // Pushed after writing, so frames[i] is image i and the indices in globalPalettes stay valid.
    frames.push_back(std::move(f));
  }
  WriteTables(out, id, kind, frames);
  out.Flush();
  ShowStatus("Ready");
  return 0;
}
