// Huffman entropy decoding: decoding tables, sequential blocks, the MCU walk of a scan and
// restart markers.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "jpeg_private.h"

// Builds the canonical codes from the counts; refuses tables whose codes overflow their
// length (an all-ones code included), which would otherwise decode ambiguously.
int JPEG__BuildHuffTable(JPEG_HUFF_TABLE *t, const uint8_t *pSpec) {
  // pSpec holds 16 counts of codes per length 1..16, then the symbols in code order. For each
  // length, code + aValOffset gives the symbol index, and aMaxCode is the largest code of that
  // length, or -1 if there is none. Example with counts 0,2,1: length 2 gets codes 0 and 1 (offset
  // 0). code becomes 2, then 4. Length 3 gets code 4 with offset 2 - 4 = -2, so it maps to symbol
  // 2.
  const uint8_t *pCounts = pSpec, *pSymbols = pSpec + 16;
  int numSymbols = 0;
  for (int i = 0; i < 16; i++) numSymbols += pCounts[i];
  std::memset(t, 0, sizeof(*t));
  std::memcpy(t->aSymbol, pSymbols, size_t(numSymbols));
  int32_t code = 0;
  int k = 0;
  for (int len = 1; len <= 16; len++) {
    int n = pCounts[len - 1];
    t->aValOffset[len] = k - code;
    t->aMaxCode[len] = n ? code + n - 1 : -1;
    for (int i = 0; i < n; i++, k++, code++) {
      if (code >= (int32_t(1) << len)) return -1;
      // Each short code fills every lookup slot whose top len bits equal it; an entry holds the
      // length in its high byte and the symbol in its low byte. Because len is at least 1, a zero
      // entry can only mean a longer code.
      if (len <= JPEG_LOOKUP_BITS) {
        int shift = JPEG_LOOKUP_BITS - len;
        for (int j = 0; j < (1 << shift); j++) {
          t->aLookup[(code << shift) | j] = uint16_t((len << 8) | pSymbols[k]);
        }
      }
    }
    // The code after a length's last one must still fit in len bits. Example: two codes of length
    // 1 use 0 and 1, leaving code 2 = 1 << 1, which is rejected.
    if (code >= (int32_t(1) << len)) return -1;
    code <<= 1;
  }
  // A fast AC entry is made for coefficient symbols whose code plus value bits fit in the lookup
  // width. It packs the value in the top 16 bits, the run in bits 8-15 and the bits consumed in
  // the low byte. Size 0 (end of block, run of 16 zeros) is skipped, so a zero entry sends the
  // decoder to the slow path.
  for (int i = 0; i < (1 << JPEG_LOOKUP_BITS); i++) {
    unsigned e = t->aLookup[i];
    if (!e) continue;
    int len = int(e >> 8), rs = int(e & 0xFF);
    int run = rs >> 4, size = rs & 15;
    if (size == 0 || len + size > JPEG_LOOKUP_BITS) continue;
    int bits = (i >> (JPEG_LOOKUP_BITS - len - size)) & ((1 << size) - 1);
    // A value with its top bit clear is negative: bits - 2^size + 1. Example: size 3, bits 010
    // gives 2 - 8 + 1 = -5, while bits 110 stays 6.
    int value = bits < (1 << (size - 1)) ? bits - (1 << size) + 1 : bits;
    t->aFastAc[i] = int32_t(uint32_t(value) << 16) | (run << 8) | (len + size);
  }
  return 0;
}

// One block of a sequential scan; the bit reader is a local copy in the callers' loops.
static inline int _SequentialBlock(JPEG_BITS *d, const JPEG_HUFF_TABLE *dc,
                                   const JPEG_HUFF_TABLE *ac, int *pPred, int16_t *pBlock) {
  // The DC symbol is the bit size of the difference from the previous block; size 0 means no
  // difference.
  int s = JPEG__DecodeSymbol(d, dc);
  if (s < 0) return -1;
  int diff = s ? JPEG__Extend(JPEG__GetBits(d, s), s) : 0;
  // The prediction wraps like the 16-bit coefficient it becomes.
  *pPred = int16_t(uint16_t(*pPred + diff));
  pBlock[0] = int16_t(*pPred);
  for (int k = 1; k < 64; k++) {
    // Bits are left-aligned in the 64-bit register, so the lookup peeks at its top
    // JPEG_LOOKUP_BITS bits.
    if (d->NumBits < 16) JPEG__FillBits(d);
    int32_t fast = ac->aFastAc[d->Bits >> (64 - JPEG_LOOKUP_BITS)];
    if (fast) {
      int len = fast & 0xFF;
      // k skips the run of zeros and lands on the coefficient's zig-zag position; the loop's
      // increment then moves past it.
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
      // Run 15 with size 0 means sixteen zeros (15 here plus the loop's step). Any other run ends
      // the block and leaves the remaining coefficients untouched.
      if (r != 15) break;
      k += 15;
    }
  }
  return 0;
}

int JPEG__DecodeBlockSequential(JPEG_READER *d, int i, int16_t *pBlock) {
  return _SequentialBlock(&d->Br, &d->aDc[i], &d->aAc[i], &d->aDcPred[i], pBlock);
}

/*---- Restart markers ----*/

constexpr size_t kReasonSize = sizeof(JPEG_SCAN::aacReason[0]);

// Restart intervals decode independently, so the bit buffer, end-of-block run and DC predictions
// all start from zero.
static void _ResetReader(JPEG_READER *r) {
  r->Br.Bits = 0;
  r->Br.NumBits = r->Br.PadBits = r->Br.MarkerHit = 0;
  r->EobRun = 0;
  for (int i = 0; i < JPEG_MAX_COMPS; i++) r->aDcPred[i] = 0;
}

// Called after every restart interval: the next marker must be RSTn with the expected n.
static int _ProcessRestart(JPEG_READER *r, long Expected) {
  JPEG_BITS *d = &r->Br;
  // Restart markers cycle through 0xD0..0xD7. Example: interval 100 before MCU 900 gives Expected
  // 8, so 0xD0 is expected.
  const int n = int(Expected & 7);
  // Having consumed more padding than real data means the interval ran past the end of the data.
  if (d->NumBits < d->PadBits) {
    std::snprintf(r->pReason, kReasonSize, "the image data is cut short");
    return -1;
  }
  // The search goes at most 2000 bytes ahead and stops at the data end; p + 1 < limit keeps the
  // second marker byte in range.
  size_t limit = d->Pos + 2000;
  if (limit > d->NumBytes) limit = d->NumBytes;
  size_t p = d->Pos;
  for (;; p++) {
    if (p + 1 >= limit) {
      std::snprintf(r->pReason, kReasonSize, "restart marker %d is missing", n);
      return -1;
    }
    if (d->pData[p] != 0xFF) continue;
    uint8_t m = d->pData[p + 1];
    // 0xFF00 is a stuffed data byte and 0xFFFF is fill, so neither counts as a marker.
    if (m == 0 || m == 0xFF) continue;
    if (m != 0xD0 + n) {
      std::snprintf(r->pReason, kReasonSize, "restart marker %d expected, marker 0x%02X found", n,
                    m);
      return -1;
    }
    break;
  }
  d->Pos = p + 2;
  _ResetReader(r);
  return 0;
}

/*---- Scans ----*/

static int _DecodeBlock(JPEG_READER *d, int Kind, int i, int16_t *pBlock) {
  switch (Kind) {
    case JPEG_KIND_SEQUENTIAL:
      return JPEG__DecodeBlockSequential(d, i, pBlock);
    case JPEG_KIND_DC_FIRST:
      return JPEG__DecodeDcFirst(d, i, pBlock);
    case JPEG_KIND_DC_REFINE:
      return JPEG__DecodeDcRefine(d, pBlock);
    case JPEG_KIND_AC_FIRST:
      return JPEG__DecodeAcFirst(d, pBlock);
    default:
      return JPEG__DecodeAcRefine(d, pBlock);
  }
}

// Block rows wrap modulo StoreH, so coefficients may be kept in a ring of StoreH block rows, each
// StoreW blocks wide.
static int16_t *_BlockAt(const JPEG_COMPONENT *c, int bx, int by) {
  return c->pCoef + (size_t(by % c->StoreH) * size_t(c->StoreW) + size_t(bx)) * 64;
}

static int _BadData(const JPEG_READER *r) {
  std::snprintf(r->pReason, kReasonSize,
                r->Br.NumBits < r->Br.PadBits ? "the image data is cut short"
                                              : "the image data holds an invalid Huffman code");
  return -1;
}

// Each part starts at its own recorded offset and writes any error into its own reason buffer.
static void _StartScan(JPEG_DECODER *d, JPEG_READER *r, JPEG_SCAN *s, int Part) {
  r->Br.pData = d->pData;
  r->Br.NumBytes = d->NumBytes;
  r->Br.Pos = s->aPartPos[Part];
  r->Ss = s->Ss;
  r->Se = s->Se;
  r->Al = s->Al;
  r->pReason = s->aacReason[Part];
  _ResetReader(r);
  for (int i = 0; i < s->NumComps; i++) {
    // Definitions were checked when they were read; a scan builds only what it uses.
    if (s->apDcSpec[i]) JPEG__BuildHuffTable(&r->aDc[i], s->apDcSpec[i]);
    if (s->apAcSpec[i]) JPEG__BuildHuffTable(&r->aAc[i], s->apAcSpec[i]);
  }
}

// The restart marker before MCU `Mcu` of a part (not its first), and at the end of a part
// the marker that starts the next one, which must stand where the marker walk saw it.
static int _Boundary(JPEG_READER *r, const JPEG_SCAN *s, int Part, long Mcu) {
  const long interval = s->RestartInterval;
  // Only MCUs at a multiple of the interval that do not open this part have a marker before them.
  // Example: interval 100 before MCU 200 expects restart 1 (0xD1).
  if (!interval || Mcu % interval) return 0;
  if (Mcu == s->aPartMcu[Part]) return 0;
  if (_ProcessRestart(r, Mcu / interval - 1)) return -1;
  // At the first MCU of the next part, the position after the marker must equal the offset
  // recorded for that part.
  if (Mcu == s->aPartMcu[Part + 1] && r->Br.Pos != s->aPartPos[Part + 1]) {
    std::snprintf(r->pReason, kReasonSize, "restart marker %d is misplaced",
                  int((Mcu / interval - 1) & 7));
    return -1;
  }
  return 0;
}

// The end of a part that another part follows: its closing restart marker.
static int _EndPart(JPEG_READER *r, const JPEG_SCAN *s, int Part) {
  // The last part of a scan is closed by no restart marker.
  if (Part + 1 == s->NumParts) return 0;
  return _Boundary(r, s, Part, s->aPartMcu[Part + 1]);
}

// Non-interleaved: every block of the component is an MCU of its own.
static int _DecodeComponentScan(JPEG_DECODER *d, JPEG_WORKER *w, JPEG_SCAN *s, int Part) {
  JPEG_READER *r = &w->Reader;
  const JPEG_COMPONENT *c = &d->aComp[s->aComp[0]];
  for (long mcu = s->aPartMcu[Part]; mcu < s->aPartMcu[Part + 1]; mcu++) {
    int by = int(mcu / c->BlocksW), bx = int(mcu % c->BlocksW);
    if (_Boundary(r, s, Part, mcu)) return -1;
    if (_DecodeBlock(r, s->Kind, 0, _BlockAt(c, bx, by))) return _BadData(r);
    if (r->Br.NumBits < r->Br.PadBits) return _BadData(r);
    // Only single-part scans report progress: once per finished MCU row (c->v block rows), never
    // after the last. Example: v = 2, after block row 1, one row is reported.
    if (s->NumParts == 1 && bx + 1 == c->BlocksW && (by + 1) % c->v == 0 && by + 1 < c->BlocksH) {
      JPEG__ScanProgress(d, s, (by + 1) / c->v);
    }
  }
  return _EndPart(r, s, Part);
}

// Interleaved sequential scans, the bulk of all files: the bit reader stays in a local
// variable along an MCU row.
static int _DecodeSequentialScan(JPEG_DECODER *d, JPEG_WORKER *w, JPEG_SCAN *s, int Part) {
  JPEG_READER *r = &w->Reader;
  int16_t *apRow[JPEG_MAX_COMPS];
  for (long mcu = s->aPartMcu[Part]; mcu < s->aPartMcu[Part + 1];) {
    const int my = int(mcu / d->McusX);
    // In streamed mode, decoding waits until the ring slot for MCU row my may be refilled.
    if (d->Streamed) JPEG__AwaitSlot(d, w, my);
    for (int i = 0; i < s->NumComps; i++) {
      const JPEG_COMPONENT *c = &d->aComp[s->aComp[i]];
      apRow[i] = c->pCoef + size_t((my * c->v) % c->StoreH) * size_t(c->StoreW) * 64;
    }
    // Stopping at the end of the MCU row or the part, whichever comes first, lets the outer loop
    // pick new row pointers.
    const long rowEnd = std::min(long(my + 1) * d->McusX, s->aPartMcu[Part + 1]);
    for (; mcu < rowEnd; mcu++) {
      if (_Boundary(r, s, Part, mcu)) return -1;
      // The local copy is written back after every MCU and before an error, so _Boundary and
      // _BadData see the current position and padding.
      JPEG_BITS b = r->Br;
      const int mx = int(mcu % d->McusX);
      for (int i = 0; i < s->NumComps; i++) {
        const JPEG_COMPONENT *c = &d->aComp[s->aComp[i]];
        int16_t *pMcu = apRow[i] + size_t(mx * c->h) * 64;
        for (int y = 0; y < c->v; y++) {
          for (int x = 0; x < c->h; x++) {
            int16_t *pBlock = pMcu + (size_t(y) * size_t(c->StoreW) + size_t(x)) * 64;
            if (_SequentialBlock(&b, &r->aDc[i], &r->aAc[i], &r->aDcPred[i], pBlock) ||
                b.NumBits < b.PadBits) {
              r->Br = b;
              return _BadData(r);
            }
          }
        }
      }
      r->Br = b;
    }
    // mcu % McusX == 0 only when the row was finished, not when the part ended partway through it.
    if (s->NumParts == 1 && mcu % d->McusX == 0 && my + 1 < d->McusY) {
      JPEG__ScanProgress(d, s, my + 1);
    }
  }
  return _EndPart(r, s, Part);
}

int JPEG__DecodeScan(JPEG_DECODER *d, JPEG_WORKER *w, JPEG_SCAN *s, int Part) {
  JPEG_READER *r = &w->Reader;
  _StartScan(d, r, s, Part);
  // A one-component scan of a multi-component image is non-interleaved; a one-component image
  // takes the interleaved paths using the MCU grid.
  if (s->NumComps == 1 && d->NumComps > 1) return _DecodeComponentScan(d, w, s, Part);
  if (s->Kind == JPEG_KIND_SEQUENTIAL) return _DecodeSequentialScan(d, w, s, Part);
  for (long mcu = s->aPartMcu[Part]; mcu < s->aPartMcu[Part + 1]; mcu++) {
    const int my = int(mcu / d->McusX), mx = int(mcu % d->McusX);
    if (_Boundary(r, s, Part, mcu)) return -1;
    for (int i = 0; i < s->NumComps; i++) {
      const JPEG_COMPONENT *c = &d->aComp[s->aComp[i]];
      for (int y = 0; y < c->v; y++) {
        for (int x = 0; x < c->h; x++) {
          int16_t *pBlock = _BlockAt(c, mx * c->h + x, my * c->v + y);
          if (_DecodeBlock(r, s->Kind, i, pBlock)) return _BadData(r);
        }
      }
    }
    // Running into the padding is checked once per MCU here, where the sequential path checks
    // after each block.
    if (r->Br.NumBits < r->Br.PadBits) return _BadData(r);
    if (s->NumParts == 1 && mx + 1 == d->McusX && my + 1 < d->McusY) {
      JPEG__ScanProgress(d, s, my + 1);
    }
  }
  return _EndPart(r, s, Part);
}
