// JPEG reader: the marker walk that drives the stages, buffer set-up and the result record.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef __linux__
  #include <sys/mman.h>
#endif

#include "image_readers.h"
#include "jpeg_reader.h"
#include "jpeg_private.h"
#include "report.h"

int JPEG__Fail(JPEG_DECODER *d, const char *sFormat, ...) {
  if (d->acReason[0]) return -1;
  va_list args;
  va_start(args, sFormat);
  std::vsnprintf(d->acReason, sizeof d->acReason, sFormat, args);
  va_end(args);
  return -1;
}

namespace {

int s_maxThreads;

void FreeBuffers(JPEG_DECODER *d) {
  for (int i = 0; i < JPEG_MAX_COMPS; i++) {
    std::free(d->aComp[i].pCoef);
    d->aComp[i].pCoef = nullptr;
  }
  std::free(d->pScans);
  d->pScans = nullptr;
}

// The record of a large image is written once, front to back, and so is the coefficient
// store of a progressive one: large pages save most of the page faults (measurable for
// photos of many megapixels). Only advice.
void AdviseLargePages(void *pData, size_t NumBytes) {
#ifdef __linux__
  const uintptr_t kHuge = uintptr_t(2) << 20;
  uintptr_t begin = reinterpret_cast<uintptr_t>(pData);
  uintptr_t end = begin + NumBytes;
  begin = (begin + kHuge - 1) & ~(kHuge - 1);
  end &= ~(kHuge - 1);
  if (end > begin) madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)pData;
  (void)NumBytes;
#endif
}

// The colour space, decided as the reference decoder does: JFIF means YCbCr; otherwise
// the Adobe transform (0 RGB or CMYK, 1 YCbCr, 2 YCCK, others taken as YCbCr or YCCK);
// without either, three components named R, G and B are RGB and four are CMYK.
void ChooseColorSpace(JPEG_DECODER *d) {
  const int t = d->AdobeTransform;
  if (d->NumComps == 1) {
    d->ColorSpace = JPEG_CS_GREY;
  } else if (d->NumComps == 3) {
    d->ColorSpace = JPEG_CS_YCC;
    if (d->SawJfif) return;
    if (t >= 0) {
      if (t == 0) d->ColorSpace = JPEG_CS_RGB;
    } else if (d->aComp[0].Id == 'R' && d->aComp[1].Id == 'G' && d->aComp[2].Id == 'B') {
      d->ColorSpace = JPEG_CS_RGB;
    }
  } else {
    d->ColorSpace = (t < 0 || t == 0) ? JPEG_CS_CMYK : JPEG_CS_YCCK;
  }
}

// Allocates the record and the coefficient store once the first scan shows how the image
// is coded.
int SetUpOutput(JPEG_DECODER *d, const JPEG_SCAN *s) {
  if (!CvtBitmap_CheckSize(d->xSize, d->ySize)) return JPEG__Fail(d, "the image is too large");
  ChooseColorSpace(d);
  d->Streamed = !d->Progressive && s->NumComps == d->NumComps;
  d->RingRows = std::min(d->McusY, JPEG_RING_ROWS);
  for (int i = 0; i < d->NumComps; i++) {
    JPEG_COMPONENT *c = &d->aComp[i];
    c->StoreW = d->McusX * c->h;
    c->StoreH = (d->Streamed ? d->RingRows : d->McusY) * c->v;
    size_t n = size_t(c->StoreW) * size_t(c->StoreH) * 64;
    c->pCoef = static_cast<int16_t *>(std::calloc(n, sizeof(int16_t)));
    if (c->pCoef && !d->Streamed) AdviseLargePages(c->pCoef, n * sizeof(int16_t));
    d->aPlaneStride[i] = c->StoreW * 8;
    if (!c->pCoef) return JPEG__Fail(d, "not enough memory");
  }
  d->pBitmap = CvtBitmap_Create(d->xSize, d->ySize, 0);
  if (!d->pBitmap) return JPEG__Fail(d, "not enough memory");
  AdviseLargePages(d->pBitmap->pData, size_t(d->pBitmap->BytesPerLine) * size_t(d->ySize));
  JPEG__InitColor(d);
  return 0;
}

// Moves to the next marker, skipping fill bytes and stray data; returns the marker code
// or -1 at the end of the data.
int NextMarker(JPEG_DECODER *d) {
  for (size_t p = d->Pos; p + 1 < d->NumBytes; p++) {
    if (d->pData[p] != 0xFF) continue;
    uint8_t m = d->pData[p + 1];
    if (m == 0 || m == 0xFF) continue;
    d->Pos = p + 2;
    return m;
  }
  return -1;
}

// Moves past the entropy-coded data of a scan: to the first marker that is not a
// restart marker. Counts the restart markers as long as they come numbered in sequence
// (-1 once one did not) and notes where the data after the ones the scan's parts start
// behind begins.
long SkipScanData(JPEG_DECODER *d, JPEG_SCAN *s) {
  size_t p = d->Pos;
  long count = 0;
  int part = 1;
  for (;;) {
    const void *q = std::memchr(d->pData + p, 0xFF, d->NumBytes - p);
    if (!q || size_t(static_cast<const uint8_t *>(q) - d->pData) + 1 >= d->NumBytes) {
      d->Pos = d->NumBytes;
      return count;
    }
    p = size_t(static_cast<const uint8_t *>(q) - d->pData);
    uint8_t m = d->pData[p + 1];
    if (m >= 0xD0 && m <= 0xD7) {
      if (count >= 0 && m == 0xD0 + (count & 7)) {
        count++;
        // Part `part` starts after the restart marker that ends the interval before it.
        if (part < s->NumParts && count * s->RestartInterval == s->aPartMcu[part]) {
          s->aPartPos[part++] = p + 2;
        }
      } else {
        count = -1;
      }
    } else if (m != 0 && m != 0xFF) {
      d->Pos = p;
      return count;
    }
    p++;
  }
}

// Plans the parts of a scan: whole restart intervals, for a buffered scan that has them.
void PlanParts(const JPEG_DECODER *d, JPEG_SCAN *s) {
  long mcus = long(d->McusX) * d->McusY;
  if (s->NumComps == 1 && d->NumComps > 1) {
    const JPEG_COMPONENT *c = &d->aComp[s->aComp[0]];
    mcus = long(c->BlocksW) * c->BlocksH;
  }
  s->NumParts = 1;
  s->aPartPos[0] = s->DataPos;
  s->aPartMcu[0] = 0;
  s->aPartMcu[1] = mcus;
  const long interval = s->RestartInterval;
  if (!interval || d->Streamed) return;
  const long intervals = (mcus + interval - 1) / interval;
  s->NumParts = int(std::min<long>(JPEG_MAX_PARTS, intervals));
  for (int p = 1; p < s->NumParts; p++) s->aPartMcu[p] = intervals * p / s->NumParts * interval;
  s->aPartMcu[s->NumParts] = mcus;
}

// Notes a scan for decoding once the whole file has been walked.
int NoteScan(JPEG_DECODER *d) {
  if (!d->HaveFrame) return JPEG__Fail(d, "a scan comes before the frame header");
  if (d->Streamed) return JPEG__Fail(d, "a scan follows the complete image");
  if (d->NumScans == JPEG_MAX_SCANS)
    return JPEG__Fail(d, "the file has more than %d scans", JPEG_MAX_SCANS);
  if (d->NumScans % 16 == 0) {
    void *p = std::realloc(d->pScans, sizeof(JPEG_SCAN) * size_t(d->NumScans + 16));
    if (!p) return JPEG__Fail(d, "not enough memory");
    d->pScans = static_cast<JPEG_SCAN *>(p);
  }
  JPEG_SCAN *s = &d->pScans[d->NumScans];
  if (JPEG__ReadSOS(d, s)) return -1;
  if (!d->pBitmap && SetUpOutput(d, s)) return -1;
  for (int i = 0; i < s->NumComps; i++) {
    JPEG_COMPONENT *c = &d->aComp[s->aComp[i]];
    if (!d->Progressive) {
      if (c->Scanned) return JPEG__Fail(d, "a component is coded by a second sequential scan");
      c->Scanned = 1;
    }
    if (!c->QuantLatched) {
      std::memcpy(c->aQuant, d->aaQuant[c->iQuant], sizeof(c->aQuant));
      c->QuantLatched = 1;
    }
  }
  s->DataPos = d->Pos;
  d->NumScans++;
  PlanParts(d, s);
  const long found = SkipScanData(d, s);
  // Parts only where the markers are exactly those the MCUs call for; decoding checks each
  // boundary again. Otherwise the scan is decoded in one piece and fails where it should.
  const long mcus = s->aPartMcu[s->NumParts];
  if (s->NumParts > 1 && found != (mcus - 1) / s->RestartInterval) {
    s->NumParts = 1;
    s->aPartMcu[1] = mcus;
  }
  return 0;
}

int Unsupported(JPEG_DECODER *d, int m) {
  switch (m) {
    case 0xC3:
    case 0xC7:
    case 0xCB:
    case 0xCF:
      return JPEG__Fail(d, "lossless JPEG is not supported");
    case 0xC5:
    case 0xC6:
    case 0xCD:
    case 0xCE:
      return JPEG__Fail(d, "hierarchical JPEG is not supported");
    case 0xC9:
    case 0xCA:
    case 0xCC:
      return JPEG__Fail(d, "arithmetic coding is not supported");
    case 0xD8:
      return JPEG__Fail(d, "a second start-of-image marker stands inside the image");
    default:
      if (m >= 0xD0 && m <= 0xD7)
        return JPEG__Fail(d, "a restart marker stands outside the image data");
      return JPEG__Fail(d, "marker 0x%02X is not allowed here", m);
  }
}

// Walks the markers from SOI to EOI, then decodes. Returns 0 when the record is complete.
int Decode(JPEG_DECODER *d) {
  if (d->NumBytes < 2 || d->pData[0] != 0xFF || d->pData[1] != 0xD8) {
    return JPEG__Fail(d, "the file does not start with a JPEG start-of-image marker");
  }
  d->Pos = 2;
  for (;;) {
    int m = NextMarker(d);
    if (m < 0)
      return JPEG__Fail(d, d->pBitmap ? "the file ends before its end-of-image marker"
                                      : "the file ends before the image data");
    int r = 0;
    switch (m) {
      case 0xC0:
      case 0xC1:
      case 0xC2:
        r = JPEG__ReadSOF(d, m);
        break;
      case 0xC4:
        r = JPEG__ReadDHT(d);
        break;
      case 0xDB:
        r = JPEG__ReadDQT(d);
        break;
      case 0xDD:
        r = JPEG__ReadDRI(d);
        break;
      case 0xE0:
        r = JPEG__ReadAPP0(d);
        break;
      case 0xEE:
        r = JPEG__ReadAPP14(d);
        break;
      case 0xDA:
        r = NoteScan(d);
        break;
      case 0xD9:
        // Progressive images may stop early.
        if (!d->pBitmap) return JPEG__Fail(d, "the file ends before the image data");
        return JPEG__Run(d);
      case 0x01:
      case 0xC8:
        return JPEG__Fail(d, "marker 0x%02X is not allowed here", m);
      default:
        if ((m >= 0xC3 && m <= 0xCF) || (m >= 0xD0 && m <= 0xD8)) return Unsupported(d, m);
        r = JPEG__SkipSegment(d);
        break;
    }
    if (r) return -1;
    if (d->Streamed && m == 0xDA) {
      // The only scan of the image: nothing but EOI may follow.
      int e = NextMarker(d);
      if (e == 0xD9) return JPEG__Run(d);
      if (e < 0) return JPEG__Fail(d, "the file ends before its end-of-image marker");
      if (e == 0xDA) return JPEG__Fail(d, "a scan follows the complete image");
      return JPEG__Fail(d, "marker 0x%02X follows the complete image", e);
    }
  }
}

}  // namespace

void JpegReader_SetMaxThreads(int n) { s_maxThreads = n; }

CVT_BITMAP *JpegReader_Read(const uint8_t *pData, size_t NumBytes) {
  CvtReport_SetReason(nullptr);
  JPEG_DECODER *d = static_cast<JPEG_DECODER *>(std::calloc(1, sizeof(JPEG_DECODER)));
  if (!d) return nullptr;
  d->pData = pData;
  d->NumBytes = NumBytes;
  d->AdobeTransform = -1;
  d->MaxThreads = s_maxThreads;
  CVT_BITMAP *pResult = nullptr;
  if ((pData || NumBytes == 0) && Decode(d) == 0) {
    pResult = d->pBitmap;
  } else {
    if (!d->acReason[0]) JPEG__Fail(d, "the file is not a JPEG image");
    CvtReport_SetReason(d->acReason);
    CvtBitmap_Delete(d->pBitmap);
  }
  FreeBuffers(d);
  std::free(d);
  return pResult;
}
