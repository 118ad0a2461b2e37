#include "cvt_load.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "document.h"
#include "image_readers.h"
#include "report.h"

namespace {

bool s_busy;
void (*s_pfLoaded)(const char *);

// Files above this size are refused before reading: no image this program handles comes
// near it, and a stray huge file must not exhaust memory.
constexpr long long kMaxFileBytes = 1LL << 30;

struct Dispatch {
  const char *sExt;
  size_t NumChars;
  CVT_BITMAP *(*pfRead)(const uint8_t *, size_t);
  int FileType;
};

// Later rules win, so ".jpe" and ".jp" both end at the JPEG reader.
const Dispatch kDispatch[] = {
    {".bmp", 4, BmpReader_Read, CVT_FILETYPE_BMP}, {".sbmp", 5, SbmpReader_Read, CVT_FILETYPE_BMP},
    {".gif", 4, GifReader_Read, CVT_FILETYPE_GIF}, {".png", 4, PngReader_Read, CVT_FILETYPE_PNG},
    {".jp", 3, JpegReader_Read, CVT_FILETYPE_C},   {".jpe", 4, JpegReader_Read, CVT_FILETYPE_C},
};

// Reads the whole file; 0 on success, else the message code (a file too large to be an
// image gets its own message first).
int ReadWhole(const char *sFileName, std::vector<uint8_t> *pData) {
  std::FILE *f = std::fopen(sFileName, "rb");
  if (!f) return errno == ENOENT ? 20 : 16;
  int code = 0;
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || std::fseek(f, 0, SEEK_END) != 0) {
    code = 16;  // a folder or a device is no image file
  } else {
    long long size = std::ftell(f);
    if (size > kMaxFileBytes) {
      ShowError("File too large: image files of more than 1 GiB are not read");
      code = 21;
    } else if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) {
      code = 16;
    } else {
      pData->resize(size_t(size));
      if (size && std::fread(pData->data(), 1, size_t(size), f) != size_t(size)) code = 16;
    }
  }
  std::fclose(f);
  return code;
}

void FinishLoad(CVT_BITMAP *p) {
  CvtDoc_Replace(p);
  CvtDoc_SetZoomFor(p);
}

}  // namespace

void CvtLoad_SetLoadedHook(void (*pfHook)(const char *)) { s_pfLoaded = pfHook; }

CVT_BITMAP *CvtBitmap_Load(const char *sFileName) {
  if (s_busy) {
    ShowErrorCode(21);
    return nullptr;
  }
  if (!sFileName) return nullptr;
  s_busy = true;
  std::vector<uint8_t> data;
  int code = ReadWhole(sFileName, &data);
  if (code) {
    ShowErrorCode(code);
    s_busy = false;
    return nullptr;
  }
  // The extension belongs to the base name: a dot in a folder name is no extension.
  const char *base = std::strrchr(sFileName, '/');
  base = base ? base + 1 : sFileName;
  const char *ext = std::strrchr(base, '.');
  if (!ext) {
    s_busy = false;
    return nullptr;
  }
  const Dispatch *pDispatch = nullptr;
  for (const Dispatch &d : kDispatch)
    if (strncasecmp(ext, d.sExt, d.NumChars) == 0) pDispatch = &d;
  CVT_BITMAP *p = nullptr;
  if (!pDispatch) {
    ShowError("Unsupported file type");
  } else {
    CvtReport_SetReason(nullptr);
    p = pDispatch->pfRead(data.data(), data.size());
  }
  if (!p) {
    s_busy = false;
    ShowErrorCode(21);
    std::string reason = CvtReport_GetReason();
    CvtReport_SetReason(nullptr);
    if (!reason.empty()) ShowErrorDetail(reason.c_str());
    return nullptr;
  }
  CvtDoc_SetFileName(sFileName);
  CvtDoc_SetFileType(pDispatch->FileType);
  FinishLoad(p);
  if (s_pfLoaded) s_pfLoaded(sFileName);
  s_busy = false;
  return p;
}

CVT_BITMAP *CvtBitmap_PasteDib(const uint8_t *pDib, size_t NumBytes) {
  if (!pDib || !NumBytes) {
    ShowErrorCode(22);
    return nullptr;
  }
  CVT_BITMAP *p = BmpReader_ReadDib(pDib, NumBytes, nullptr, 0);
  if (!p) return nullptr;
  // The pasted image has no file of its own: keep the folder for the next save dialog.
  std::string name = CvtDoc_GetFileName();
  size_t slash = name.rfind('/');
  name = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
  CvtDoc_SetFileName(name.c_str());
  FinishLoad(p);
  ShowStatus("Image pasted");
  return p;
}
