// Huffman entropy decoding: sequential blocks, the MCU walk of a scan and restart markers.
#include <cstring>

#include "jpeg_private.h"

int JPEG__DecodeBlockSequential(JPEG_DECODER *d, JPEG_COMPONENT *c, int16_t *pBlock) {
  int s = JPEG__DecodeSymbol(d, &d->aHuff[c->iDc]);
  if (s < 0) return -1;
  int diff = s ? JPEG__Extend(JPEG__GetBits(d, s), s) : 0;
  // The prediction wraps like the 16-bit coefficient it becomes.
  c->DcPred = int16_t(uint16_t(c->DcPred + diff));
  pBlock[0] = int16_t(c->DcPred);
  const JPEG_HUFF_TABLE *ac = &d->aHuff[4 + c->iAc];
  for (int k = 1; k < 64; k++) {
    if (d->NumBits < 16) JPEG__FillBits(d);
    int32_t fast = ac->aFastAc[d->Bits >> (64 - JPEG_LOOKUP_BITS)];
    if (fast) {
      int len = fast & 0xFF;
      k += (fast >> 8) & 0xFF;
      d->Bits <<= len;
      d->NumBits -= len;
      pBlock[JPEG__aNatural[k]] = int16_t(fast >> 16);
      continue;
    }
    int rs = JPEG__DecodeSymbol(d, ac);
    if (rs < 0) return -1;
    int r = rs >> 4;
    s = rs & 15;
    if (s) {
      k += r;
      pBlock[JPEG__aNatural[k]] = int16_t(JPEG__Extend(JPEG__GetBits(d, s), s));
    } else {
      if (r != 15) break;
      k += 15;
    }
  }
  return 0;
}

/*---- Restart markers ----*/

// Called after every restart interval: the next marker must be RSTn with the expected n.
static int _ProcessRestart(JPEG_DECODER *d, int Expected) {
  if (d->NumBits < d->PadBits) return -1;  // the interval needed more data than it had
  size_t limit = d->Pos + 2000;
  if (limit > d->NumBytes) limit = d->NumBytes;
  size_t p = d->Pos;
  for (;; p++) {
    if (p + 1 >= limit) return -1;
    if (d->pData[p] != 0xFF) continue;
    uint8_t m = d->pData[p + 1];
    if (m == 0 || m == 0xFF) continue;
    if (m != 0xD0 + (Expected & 7)) return -1;
    break;
  }
  d->Pos = p + 2;
  d->Bits = 0;
  d->NumBits = d->PadBits = d->MarkerHit = 0;
  d->EobRun = 0;
  for (int i = 0; i < d->ScanNumComps; i++) d->apScanComp[i]->DcPred = 0;
  return 0;
}

/*---- Scans ----*/

enum { KIND_SEQUENTIAL, KIND_DC_FIRST, KIND_DC_REFINE, KIND_AC_FIRST, KIND_AC_REFINE };

static int _DecodeBlock(JPEG_DECODER *d, int Kind, JPEG_COMPONENT *c, int16_t *pBlock) {
  switch (Kind) {
    case KIND_SEQUENTIAL: return JPEG__DecodeBlockSequential(d, c, pBlock);
    case KIND_DC_FIRST: return JPEG__DecodeDcFirst(d, c, pBlock);
    case KIND_DC_REFINE: return JPEG__DecodeDcRefine(d, pBlock);
    case KIND_AC_FIRST: return JPEG__DecodeAcFirst(d, c, pBlock);
    default: return JPEG__DecodeAcRefine(d, c, pBlock);
  }
}

static int16_t *_BlockAt(const JPEG_COMPONENT *c, int bx, int by) {
  return c->pCoef + (size_t(by % c->StoreH) * size_t(c->StoreW) + size_t(bx)) * 64;
}

int JPEG__DecodeScan(JPEG_DECODER *d) {
  int kind = KIND_SEQUENTIAL;
  if (d->Progressive) {
    if (d->Ss == 0) kind = d->Ah ? KIND_DC_REFINE : KIND_DC_FIRST;
    else kind = d->Ah ? KIND_AC_REFINE : KIND_AC_FIRST;
  }
  d->Bits = 0;
  d->NumBits = d->PadBits = d->MarkerHit = 0;
  d->EobRun = 0;
  for (int i = 0; i < d->ScanNumComps; i++) d->apScanComp[i]->DcPred = 0;

  int restart = d->RestartInterval;
  int nextRst = 0;
  long mcu = 0;
  if (d->ScanNumComps == 1 && d->NumComps > 1) {
    // Non-interleaved: every block of the component is an MCU of its own.
    JPEG_COMPONENT *c = d->apScanComp[0];
    for (int by = 0; by < c->BlocksH; by++) {
      for (int bx = 0; bx < c->BlocksW; bx++, mcu++) {
        if (restart && mcu && mcu % restart == 0 && _ProcessRestart(d, nextRst++)) return -1;
        if (_DecodeBlock(d, kind, c, _BlockAt(c, bx, by))) return -1;
        if (d->NumBits < d->PadBits) return -1;
      }
    }
    return 0;
  }
  for (int my = 0; my < d->McusY; my++) {
    for (int mx = 0; mx < d->McusX; mx++, mcu++) {
      if (restart && mcu && mcu % restart == 0 && _ProcessRestart(d, nextRst++)) return -1;
      for (int i = 0; i < d->ScanNumComps; i++) {
        JPEG_COMPONENT *c = d->apScanComp[i];
        for (int y = 0; y < c->v; y++) {
          for (int x = 0; x < c->h; x++) {
            int16_t *pBlock = _BlockAt(c, mx * c->h + x, my * c->v + y);
            if (_DecodeBlock(d, kind, c, pBlock)) return -1;
          }
        }
      }
      if (d->NumBits < d->PadBits) return -1;
    }
    if (d->Streamed) {
      JPEG__OutputMcuRow(d, my);
      for (int i = 0; i < d->NumComps; i++) {
        const JPEG_COMPONENT *c = &d->aComp[i];
        std::memset(c->pCoef, 0, size_t(c->StoreW) * size_t(c->StoreH) * 64 * sizeof(int16_t));
      }
    }
  }
  return 0;
}
