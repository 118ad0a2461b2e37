// The "preview" command: what the target will draw, as a PNG file for people who would
// rather look than read the C file.
#include "preview_command.h"

#include <png.h>

#include <cstdlib>

#include "c_bitmap_writer.h"
#include "color_formats.h"
#include "command_ids.h"
#include "commands.h"
#include "document.h"
#include "hostlib/atomic_file.h"
#include "report.h"

namespace {

// Colour word (0xTTBBGGRR) as drawn: quantised by the format's conversion, its T byte kept
// only where the format carries alpha (255 = fully transparent).
CVT_COLOR AsDrawn(CVT_COLOR c, const CBITMAP_FORMAT &f, const COLOR_CONV *conv) {
  uint32_t t = c >> 24;
  // Mapping the colour to the format's index and back gives the colour the format can actually
  // hold; without a conversion the 24 bits are kept as they are.
  CVT_COLOR rgb =
      conv ? conv->pfIndex2Color(conv->pfColor2Index(c & 0xFFFFFF)) & 0xFFFFFF : c & 0xFFFFFF;
  // Only the listed data kinds keep the T byte; every other format draws the pixel fully opaque.
  switch (f.Data) {
    case CBITMAP_DATA_RLEALPHA:
      return t << 24;  // an alpha mask, drawn here in black
    case CBITMAP_DATA_RLE32:
    case CBITMAP_DATA_8888:
    case CBITMAP_DATA_M8888I:
    case CBITMAP_DATA_BOTH32:
    case CBITMAP_DATA_ALPHA16:
      return t << 24 | rgb;
    default:
      return rgb;
  }
}

// Encodes tightly packed 8-bit RGB rows with libpng's simplified API into memory, then writes them
// through an atomic file; returns 1 only when encoding, writing and committing all succeed.
int PngWrite(const std::string &path, const std::string &rgb, int xSize, int ySize) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(xSize);
  image.height = png_uint_32(ySize);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // The first call only asks for the encoded size; the second encodes into a buffer of exactly
  // that size.
  if (!png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr)) return 0;
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, &bytes[0], &size, 0, rgb.data(), 0, nullptr)) return 0;
  hostlib::AtomicFile file;
  return file.Open(path) && file.Write(bytes.data(), size) && file.Commit();
}

}  // namespace

bool Preview_Render(const CVT_BITMAP *p, int format, std::string *pRgb) {
  if (!format) format = Pixmold_DefaultFormat(p);
  const CBITMAP_FORMAT *f = CBitmap_FindFormat(format);
  if (!f) {
    ShowErrorCode(CVT_ERR_ILLEGAL_FORMAT);
    return false;
  }
  // A format with MaxColors is a palette format: it needs a palette image with at most that many
  // entries, so a true-colour image (NumColors 0) is refused too.
  if (f->MaxColors && (p->NumColors == 0 || p->NumColors > f->MaxColors)) {
    ShowErrorCode(CVT_ERR_FORMAT_MISMATCH);
    return false;
  }
  const COLOR_CONV *conv = f->sConv ? ColorConv_Find(f->sConv) : nullptr;
  // Size computed in size_t so width times height times 3 cannot overflow int on a large image.
  pRgb->assign(size_t(p->xSize) * p->ySize * 3, '\0');
  for (int y = 0; y < p->ySize; y++) {
    for (int x = 0; x < p->xSize; x++) {
      CVT_COLOR c;
      if (p->NumColors) {
        uint32_t index = CvtBitmap_GetPixel(p, x, y);
        // With transparency, index 0 is the transparent entry and becomes fully transparent; every
        // other entry is drawn opaque and is not passed through the conversion.
        c = p->HasTrans && index == 0 ? 0xFF000000u
                                      : CvtBitmap_GetPalEntry(p, int(index)) & 0xFFFFFF;
      } else {
        c = AsDrawn(CvtBitmap_GetColor(p, x, y), *f, conv);
      }
      // a is the opacity: T byte 0 gives 255 (pixel colour only), 255 gives 0 (background only).
      uint32_t a = 255 - (c >> 24);
      // 8 x 8 tiles alternate: pixel (8, 0) gives (1 + 0) & 1 = 1, grey 0xCC; pixel (8, 8) gives
      // 0, white.
      uint32_t bk = ((x / 8 + y / 8) & 1) ? 0xCC : 0xFF;
      uint8_t *out = reinterpret_cast<uint8_t *>(&(*pRgb)[(size_t(y) * p->xSize + x) * 3]);
      for (int k = 0; k < 3; k++) {  // red, green, blue from 0xBBGGRR
        uint32_t v = (c >> (8 * k)) & 0xFF;
        // Rounded blend over the tile: v = 0 with a = 128 over grey gives (0 + 204 * 127 + 127) /
        // 255 = 102.
        out[k] = uint8_t((v * a + bk * (255 - a) + 127) / 255);
      }
    }
  }
  return true;
}

int Pixmold_Preview(const std::string &name, int format) {
  // Returns an exit code: 0 on success, 1 after the problem has been reported.
  if (!Pixmold_CheckReady(ID_FILE_PREVIEW)) return 1;
  const CVT_BITMAP *image = CvtDoc_GetImage();
  std::string rgb;
  if (!Preview_Render(image, format, &rgb)) return 1;
  if (PngWrite(name, rgb, image->xSize, image->ySize)) return 0;
  ShowError(("Could not write the preview " + name).c_str());
  return 1;
}
