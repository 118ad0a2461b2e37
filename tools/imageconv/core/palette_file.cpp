/*
 * Reads palette files into a caller's palette or into a program-wide custom palette, and maps
 * images onto the custom one. The custom palette is zero-initialised, so it has no entries until a
 * load succeeds.
 */
#include "palette_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "cvt_convert.h"
#include "hostlib/atomic_file.h"
#include "hostlib/byte_order.h"
#include "report.h"

namespace {

CVT_PALETTE s_custom;

// Returns 0 on success and 1 after showing an error. The file must start with an 8-byte tag, then
// a little-endian 32-bit count of 2..256, 4 reserved bytes, and that many little-endian 32-bit
// colours.
int _LoadPalette(const char *sFileName, CVT_PALETTE *pPalette) {
  // A pipe or device is refused before it is opened (opening it could wait forever), with
  // the message a folder gets.
  if (sFileName && hostlib::ProbeInputFile(sFileName) == hostlib::ReadStatus::kNotRegular) {
    ShowError("Could not get file information");
    return 1;
  }
  std::FILE *f = sFileName ? std::fopen(sFileName, "rb") : nullptr;
  if (!f) {
    ShowError("Invalid file handle");
    return 1;
  }
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    ShowError("Could not get file information");
    return 1;
  }
  // An empty file counts as success and leaves the palette as it was.
  if (st.st_size == 0) {
    std::fclose(f);
    return 0;
  }
  const char *error = nullptr;
  unsigned char header[16];
  // Colours are read into this buffer first, so a failed read leaves pPalette untouched.
  static CVT_COLOR aColor[256];
  uint32_t numColors = 0;
  if (std::fread(header, 1, 8, f) != 8) {
    error = "_LoadPalette: Could not read header";
  } else if (std::memcmp(header, "ZantoPal", 8) != 0) {
    error =
        "Illegal file header\nExcpecting the following:\n00:U8  Header[8] = \"ZantoPal\"\n"
        "08:U32 NumColors\n0C:U8  Reserved[4]\n10:U32 _aColor[NumColors]\n";
  } else if (std::fread(header + 8, 1, 4, f) != 4) {
    error = "_LoadPalette: Could not read number of entries";
  } else if ((numColors = hostlib::ReadLE32(header + 8)) > 256) {
    error = "_LoadPalette: Number of colors may not exceed 256 !";
  } else if (numColors < 2) {
    error = "_LoadPalette: Number of colors may not be less than 2 !";
  } else if (std::fread(header + 12, 1, 4, f) != 4) {
    error = "_LoadPalette: Dummy read at 0xc failed";
  } else {
    unsigned char data[256 * 4];
    if (std::fread(data, 4, numColors, f) != numColors) {
      error = "_LoadPalette: Could not read palette data";
    } else {
      for (uint32_t i = 0; i < numColors; ++i) aColor[i] = hostlib::ReadLE32(data + 4 * i);
    }
  }
  std::fclose(f);
  if (error) {
    ShowError(error);
    return 1;
  }
  pPalette->NumEntries = int(numColors);
  std::memcpy(pPalette->aColor, aColor, sizeof(CVT_COLOR) * numColors);
  return 0;
}

}  // namespace

CVT_PALETTE *CvtPalette_GetCustom(void) { return &s_custom; }

int CvtPalette_Load(const char *sFileName, CVT_PALETTE *pPalette) {
  return _LoadPalette(sFileName, pPalette ? pPalette : &s_custom);
}

CVT_BITMAP *CvtBitmap_MapToCustomPalette(CVT_BITMAP *pBitmap) {
  return CvtBitmap_MapToCustomPaletteWith(pBitmap, CvtOptions_Get());
}

CVT_BITMAP *CvtBitmap_MapToCustomPaletteWith(CVT_BITMAP *pBitmap, const CVT_OPTIONS *pOptions) {
  if (!pBitmap) {
    ShowError("Internal error : pBitmapOrg == NULL");
    return nullptr;
  }
  // Without a loaded custom palette, nothing happens and no message is shown; the source is
  // returned as nullptr.
  if (s_custom.NumEntries < 1) return nullptr;
  return CvtBitmap_MapToPaletteWith(pBitmap, &s_custom, s_custom.NumEntries, 1, pOptions);
}
