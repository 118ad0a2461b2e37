// JPEG reader: the marker walk that drives the stages, buffer set-up and the result record.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "image_readers.h"
#include "jpeg_private.h"
#include "report.h"

namespace {

void FreeBuffers(JPEG_DECODER *d) {
  for (int i = 0; i < JPEG_MAX_COMPS; i++) {
    std::free(d->aComp[i].pCoef);
    d->aComp[i].pCoef = nullptr;
    std::free(d->apPlane[i]);
    d->apPlane[i] = nullptr;
  }
}

// The record of a large image is written once, front to back: large pages save most of
// the page faults (measurable for photos of many megapixels). Only advice.
void AdviseLargePages(CVT_BITMAP *p) {
#ifdef __linux__
  const uintptr_t kHuge = uintptr_t(2) << 20;
  uintptr_t begin = reinterpret_cast<uintptr_t>(p->pData);
  uintptr_t end = begin + size_t(p->BytesPerLine) * size_t(p->ySize);
  begin = (begin + kHuge - 1) & ~(kHuge - 1);
  end &= ~(kHuge - 1);
  if (end > begin) madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)p;
#endif
}

// Allocates the record, the sample planes and the coefficient store once the first scan
// shows how the image is coded.
int SetUpOutput(JPEG_DECODER *d) {
  if (!CvtBitmap_CheckSize(d->xSize, d->ySize)) return -1;
  // Colour spaces other than YCbCr are refused rather than misread: an Adobe transform
  // other than 1, or an untagged file whose components are named R, G and B.
  if (d->NumComps == 3) {
    if (d->AdobeTransform >= 0 && d->AdobeTransform != 1) return -1;
    if (d->AdobeTransform < 0 && !d->SawJfif && d->aComp[0].Id == 'R' &&
        d->aComp[1].Id == 'G' && d->aComp[2].Id == 'B') {
      return -1;
    }
  }
  d->Streamed = !d->Progressive && d->ScanNumComps == d->NumComps;
  d->Buffered = !d->Streamed;
  for (int i = 0; i < d->NumComps; i++) {
    JPEG_COMPONENT *c = &d->aComp[i];
    c->StoreW = d->McusX * c->h;
    c->StoreH = d->Streamed ? c->v : d->McusY * c->v;
    size_t n = size_t(c->StoreW) * size_t(c->StoreH) * 64;
    c->pCoef = static_cast<int16_t *>(std::calloc(n, sizeof(int16_t)));
    d->aPlaneStride[i] = c->StoreW * 8;
    d->apPlane[i] = static_cast<uint8_t *>(std::malloc(size_t(d->aPlaneStride[i]) * 8 * c->v));
    if (!c->pCoef || !d->apPlane[i]) return -1;
  }
  d->pBitmap = CvtBitmap_Create(d->xSize, d->ySize, 0);
  if (!d->pBitmap) return -1;
  AdviseLargePages(d->pBitmap);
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

int StartScan(JPEG_DECODER *d) {
  if (!d->HaveFrame || d->Streamed) return -1;  // no frame, or a scan after the image
  if (JPEG__ReadSOS(d)) return -1;
  if (!d->pBitmap && SetUpOutput(d)) return -1;
  for (int i = 0; i < d->ScanNumComps; i++) {
    JPEG_COMPONENT *c = d->apScanComp[i];
    if (!d->Progressive) {
      if (c->Scanned) return -1;  // a sequential component is coded once
      c->Scanned = 1;
    }
    if (!c->QuantLatched) {
      std::memcpy(c->aQuant, d->aaQuant[c->iQuant], sizeof(c->aQuant));
      c->QuantLatched = 1;
    }
  }
  return JPEG__DecodeScan(d);
}

// Walks the markers from SOI to EOI. Returns 0 when the record is complete.
int Decode(JPEG_DECODER *d) {
  if (d->NumBytes < 2 || d->pData[0] != 0xFF || d->pData[1] != 0xD8) return -1;
  d->Pos = 2;
  for (;;) {
    int m = NextMarker(d);
    if (m < 0) return -1;
    int r = 0;
    switch (m) {
      case 0xC0:
      case 0xC1:
      case 0xC2: r = JPEG__ReadSOF(d, m); break;
      case 0xC4: r = JPEG__ReadDHT(d); break;
      case 0xDB: r = JPEG__ReadDQT(d); break;
      case 0xDD: r = JPEG__ReadDRI(d); break;
      case 0xE0: r = JPEG__ReadAPP0(d); break;
      case 0xEE: r = JPEG__ReadAPP14(d); break;
      case 0xDA: r = StartScan(d); break;
      case 0xD9:
        // Complete only when every component was coded; progressive images may stop early.
        if (!d->pBitmap) return -1;
        if (d->Buffered) {
          for (int y = 0; y < d->McusY; y++) JPEG__OutputMcuRow(d, y);
        }
        return 0;
      case 0xD8:
      case 0x01:
      case 0xC8:
      case 0xCC: return -1;
      default:
        if ((m >= 0xC3 && m <= 0xCF) || (m >= 0xD0 && m <= 0xD7)) return -1;
        r = JPEG__SkipSegment(d);
        break;
    }
    if (r) return -1;
    if (d->Streamed && !d->Progressive) {
      // The only scan of the image is done: nothing but EOI may follow.
      int e = NextMarker(d);
      return e == 0xD9 ? 0 : -1;
    }
  }
}

}  // namespace

CVT_BITMAP *JpegReader_Read(const uint8_t *pData, size_t NumBytes) {
  JPEG_DECODER *d = static_cast<JPEG_DECODER *>(std::calloc(1, sizeof(JPEG_DECODER)));
  if (!d) return nullptr;
  d->pData = pData;
  d->NumBytes = NumBytes;
  d->AdobeTransform = -1;
  CVT_BITMAP *pResult = nullptr;
  if (pData && Decode(d) == 0) {
    pResult = d->pBitmap;
  } else {
    CvtBitmap_Delete(d->pBitmap);
  }
  FreeBuffers(d);
  std::free(d);
  return pResult;
}
