// Marker segments: tables, restart interval, Adobe and JFIF markers, frame and scan headers.
#include <cstring>

#include "jpeg_private.h"

const uint8_t JPEG__aNatural[64 + 16] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33,
    40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36,
    29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54,
    47, 55, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

/*---- Segment access ----*/

// Returns the payload length (without the length field) and moves past the field, or -1
// when the segment does not fit in the file.
static int _BeginSegment(JPEG_DECODER *d) {
  if (d->Pos + 2 > d->NumBytes) return -1;
  int len = (d->pData[d->Pos] << 8) | d->pData[d->Pos + 1];
  if (len < 2 || d->Pos + size_t(len) > d->NumBytes) return -1;
  d->Pos += 2;
  return len - 2;
}

static int _U16(const uint8_t *p) { return (p[0] << 8) | p[1]; }

int JPEG__SkipSegment(JPEG_DECODER *d) {
  // Some writers store 0 as the length of an empty comment; the reference decoders read
  // that as no payload, and so do we.
  if (d->Pos + 2 <= d->NumBytes && d->pData[d->Pos] == 0 && d->pData[d->Pos + 1] < 2) {
    d->Pos += 2;
    return 0;
  }
  int len = _BeginSegment(d);
  if (len < 0) return -1;
  d->Pos += size_t(len);
  return 0;
}

/*---- Tables ----*/

int JPEG__ReadDQT(JPEG_DECODER *d) {
  int len = _BeginSegment(d);
  if (len < 0) return -1;
  const uint8_t *p = d->pData + d->Pos;
  const uint8_t *pEnd = p + len;
  while (p < pEnd) {
    int precision = p[0] >> 4, id = p[0] & 15;
    if (id > 3 || precision > 1) return -1;
    size_t need = 1 + 64 * size_t(precision + 1);
    if (size_t(pEnd - p) < need) return -1;
    for (int k = 0; k < 64; k++) {
      int q = precision ? _U16(p + 1 + 2 * k) : p[1 + k];
      d->aaQuant[id][JPEG__aNatural[k]] = uint16_t(q);
    }
    d->aQuantDefined[id] = 1;
    p += need;
  }
  d->Pos += size_t(len);
  return 0;
}

// Builds the canonical codes from the counts; refuses tables whose codes overflow their
// length (an all-ones code included), which would otherwise decode ambiguously.
static int _BuildHuffTable(JPEG_HUFF_TABLE *t, const uint8_t *pCounts, const uint8_t *pSymbols,
                           int NumSymbols) {
  std::memset(t, 0, sizeof(*t));
  std::memcpy(t->aSymbol, pSymbols, size_t(NumSymbols));
  int32_t code = 0;
  int k = 0;
  for (int len = 1; len <= 16; len++) {
    int n = pCounts[len - 1];
    t->aValOffset[len] = k - code;
    t->aMaxCode[len] = n ? code + n - 1 : -1;
    for (int i = 0; i < n; i++, k++, code++) {
      if (code >= (int32_t(1) << len)) return -1;
      if (len <= JPEG_LOOKUP_BITS) {
        int shift = JPEG_LOOKUP_BITS - len;
        for (int j = 0; j < (1 << shift); j++) {
          t->aLookup[(code << shift) | j] = uint16_t((len << 8) | pSymbols[k]);
        }
      }
    }
    if (code >= (int32_t(1) << len)) return -1;
    code <<= 1;
  }
  for (int i = 0; i < (1 << JPEG_LOOKUP_BITS); i++) {
    unsigned e = t->aLookup[i];
    if (!e) continue;
    int len = int(e >> 8), rs = int(e & 0xFF);
    int run = rs >> 4, size = rs & 15;
    if (size == 0 || len + size > JPEG_LOOKUP_BITS) continue;
    int bits = (i >> (JPEG_LOOKUP_BITS - len - size)) & ((1 << size) - 1);
    int value = bits < (1 << (size - 1)) ? bits - (1 << size) + 1 : bits;
    t->aFastAc[i] = int32_t(uint32_t(value) << 16) | (run << 8) | (len + size);
  }
  t->Defined = 1;
  return 0;
}

int JPEG__ReadDHT(JPEG_DECODER *d) {
  int len = _BeginSegment(d);
  if (len < 0) return -1;
  const uint8_t *p = d->pData + d->Pos;
  const uint8_t *pEnd = p + len;
  while (p < pEnd) {
    if (pEnd - p < 17) return -1;
    int cls = p[0] >> 4, id = p[0] & 15;
    if (cls > 1 || id > 3) return -1;
    int total = 0;
    for (int i = 0; i < 16; i++) total += p[1 + i];
    if (total >= 256 || pEnd - p < 17 + total) return -1;
    const uint8_t *pSymbols = p + 17;
    if (cls == 0) {
      // A DC category above 15 cannot be represented for 8-bit samples.
      for (int i = 0; i < total; i++) {
        if (pSymbols[i] > 15) return -1;
      }
    }
    if (_BuildHuffTable(&d->aHuff[cls * 4 + id], p + 1, pSymbols, total)) return -1;
    p += 17 + total;
  }
  d->Pos += size_t(len);
  return 0;
}

int JPEG__ReadDRI(JPEG_DECODER *d) {
  int len = _BeginSegment(d);
  if (len != 2) return -1;
  d->RestartInterval = _U16(d->pData + d->Pos);
  d->Pos += 2;
  return 0;
}

int JPEG__ReadAPP0(JPEG_DECODER *d) {
  int len = _BeginSegment(d);
  if (len < 0) return -1;
  if (len >= 5 && std::memcmp(d->pData + d->Pos, "JFIF\0", 5) == 0) d->SawJfif = 1;
  d->Pos += size_t(len);
  return 0;
}

int JPEG__ReadAPP14(JPEG_DECODER *d) {
  int len = _BeginSegment(d);
  if (len < 0) return -1;
  if (len >= 12 && std::memcmp(d->pData + d->Pos, "Adobe", 5) == 0) {
    d->AdobeTransform = d->pData[d->Pos + 11];
  }
  d->Pos += size_t(len);
  return 0;
}

/*---- Frame and scan headers ----*/

int JPEG__ReadSOF(JPEG_DECODER *d, int Marker) {
  if (d->HaveFrame) return -1;
  int len = _BeginSegment(d);
  if (len < 6) return -1;
  const uint8_t *p = d->pData + d->Pos;
  int n = p[5];
  if (p[0] != 8) return -1;  // 12-bit and other precisions are not decoded
  d->ySize = _U16(p + 1);
  d->xSize = _U16(p + 3);
  if (d->xSize == 0 || d->ySize == 0) return -1;
  if ((n != 1 && n != 3) || len != 6 + 3 * n) return -1;
  d->NumComps = n;
  d->Progressive = (Marker == 0xC2);
  for (int i = 0; i < n; i++) {
    JPEG_COMPONENT *c = &d->aComp[i];
    std::memset(c, 0, sizeof(*c));
    c->Id = p[6 + 3 * i];
    c->h = p[7 + 3 * i] >> 4;
    c->v = p[7 + 3 * i] & 15;
    c->iQuant = p[8 + 3 * i];
    if (c->h < 1 || c->h > 4 || c->v < 1 || c->v > 4 || c->iQuant > 3) return -1;
  }
  if (n == 1) {
    // A lone component is never interleaved: its MCU is one block whatever its factors.
    d->aComp[0].h = d->aComp[0].v = 1;
  } else {
    const JPEG_COMPONENT *c = d->aComp;
    if (c[1].h != 1 || c[1].v != 1 || c[2].h != 1 || c[2].v != 1) return -1;
    if (c[0].h > 2 || c[0].v > 2) return -1;
  }
  d->hMax = d->aComp[0].h;
  d->vMax = d->aComp[0].v;
  d->McusX = (d->xSize + 8 * d->hMax - 1) / (8 * d->hMax);
  d->McusY = (d->ySize + 8 * d->vMax - 1) / (8 * d->vMax);
  for (int i = 0; i < n; i++) {
    JPEG_COMPONENT *c = &d->aComp[i];
    int w = (d->xSize * c->h + d->hMax - 1) / d->hMax;
    int h = (d->ySize * c->v + d->vMax - 1) / d->vMax;
    c->BlocksW = (w + 7) / 8;
    c->BlocksH = (h + 7) / 8;
  }
  d->HaveFrame = 1;
  d->Pos += size_t(len);
  return 0;
}

int JPEG__ReadSOS(JPEG_DECODER *d) {
  int len = _BeginSegment(d);
  if (len < 1) return -1;
  const uint8_t *p = d->pData + d->Pos;
  int n = p[0];
  if (n < 1 || n > d->NumComps || len != 4 + 2 * n) return -1;
  for (int i = 0; i < d->NumComps; i++) d->apScanComp[i] = nullptr;
  for (int i = 0; i < n; i++) {
    int id = p[1 + 2 * i], sel = p[2 + 2 * i];
    JPEG_COMPONENT *c = nullptr;
    for (int j = 0; j < d->NumComps; j++) {
      if (d->aComp[j].Id == id) {
        c = &d->aComp[j];
        break;
      }
    }
    if (!c) return -1;
    for (int j = 0; j < i; j++) {
      if (d->apScanComp[j] == c) return -1;  // the same component twice
    }
    c->iDc = sel >> 4;
    c->iAc = sel & 15;
    if (c->iDc > 3 || c->iAc > 3) return -1;
    d->apScanComp[i] = c;
  }
  d->ScanNumComps = n;
  d->Ss = p[1 + 2 * n];
  d->Se = p[2 + 2 * n];
  d->Ah = p[3 + 2 * n] >> 4;
  d->Al = p[3 + 2 * n] & 15;
  d->Pos += size_t(len);

  bool needDc, needAc;
  if (d->Progressive) {
    if (d->Se < d->Ss || d->Se > 63) return -1;
    if (d->Ss == 0 ? d->Se != 0 : n != 1) return -1;
    if (d->Al > 13 || (d->Ah != 0 && d->Ah != d->Al + 1)) return -1;
    needDc = (d->Ss == 0 && d->Ah == 0);
    needAc = (d->Ss != 0);
  } else {
    needDc = needAc = true;
  }
  for (int i = 0; i < n; i++) {
    const JPEG_COMPONENT *c = d->apScanComp[i];
    if (needDc && !d->aHuff[c->iDc].Defined) return -1;
    if (needAc && !d->aHuff[4 + c->iAc].Defined) return -1;
    if (!d->aQuantDefined[c->iQuant] && !c->QuantLatched) return -1;
  }
  return 0;
}
