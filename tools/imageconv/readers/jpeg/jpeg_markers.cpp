// Marker segments: tables, restart interval, Adobe and JFIF markers, frame and scan headers.
#include <cstring>

#include "jpeg_private.h"

const uint8_t JPEG__aNatural[64 + 16] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33,
    40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36,
    29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54,
    47, 55, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

// clang-format off
const uint8_t JPEG__aStdDc0[16 + 12] = {
    0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0,  // codes of length 1 to 16
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b
};
const uint8_t JPEG__aStdDc1[16 + 12] = {
    0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0,  // codes of length 1 to 16
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b
};
const uint8_t JPEG__aStdAc0[16 + 162] = {
    0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 125,  // codes of length 1 to 16
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06,
    0x13, 0x51, 0x61, 0x07, 0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08,
    0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72,
    0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28,
    0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45,
    0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
    0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75,
    0x76, 0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
    0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3,
    0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6,
    0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9,
    0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
    0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4,
    0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa
};
const uint8_t JPEG__aStdAc1[16 + 162] = {
    0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 119,  // codes of length 1 to 16
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41,
    0x51, 0x07, 0x61, 0x71, 0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91,
    0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1,
    0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26,
    0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44,
    0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
    0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74,
    0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87,
    0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a,
    0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4,
    0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7,
    0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda,
    0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4,
    0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa
};
// clang-format on

/*---- Segment access ----*/

// Returns the payload length (without the length field) and moves past the field, or -1
// when the segment does not fit in the file.
static int _BeginSegment(JPEG_DECODER *d, const char *sName) {
  if (d->Pos + 2 > d->NumBytes) return JPEG__Fail(d, "the file ends inside the %s segment", sName);
  int len = (d->pData[d->Pos] << 8) | d->pData[d->Pos + 1];
  if (len < 2 || d->Pos + size_t(len) > d->NumBytes) {
    return JPEG__Fail(d, "the %s segment is longer than the file", sName);
  }
  d->Pos += 2;
  return len - 2;
}

static int _U16(const uint8_t *p) { return (p[0] << 8) | p[1]; }

int JPEG__SkipSegment(JPEG_DECODER *d) {
  // Some writers store 0 as the length of an empty comment; the reference decoders read
  // that as no payload, and so do we.
  if (d->Pos + 2 <= d->NumBytes && d->pData[d->Pos] == 0 && d->pData[d->Pos + 1] < 2) {
    // Only the two length bytes are consumed. A stored length of 1, which _BeginSegment would
    // reject as shorter than its own field, is treated the same way as 0.
    d->Pos += 2;
    return 0;
  }
  int len = _BeginSegment(d, "marker");
  if (len < 0) return -1;
  // The length is checked against the file, so skipping the payload leaves Pos at most NumBytes,
  // just after the segment.
  d->Pos += size_t(len);
  return 0;
}

/*---- Tables ----*/

int JPEG__ReadDQT(JPEG_DECODER *d) {
  // One segment may hold several tables back to back. Each is a precision/id byte followed by 64
  // entries.
  int len = _BeginSegment(d, "quantisation table");
  if (len < 0) return -1;
  const uint8_t *p = d->pData + d->Pos;
  const uint8_t *pEnd = p + len;
  while (p < pEnd) {
    int precision = p[0] >> 4, id = p[0] & 15;
    if (id > 3) return JPEG__Fail(d, "quantisation table %d is out of range (0 to 3)", id);
    if (precision > 1) return JPEG__Fail(d, "quantisation table %d has a bad precision", id);
    // Precision 0 has one byte per entry and precision 1 has two big-endian bytes, so a table
    // takes 65 or 129 bytes. Checking this before the copy keeps every read inside the payload.
    size_t need = 1 + 64 * size_t(precision + 1);
    if (size_t(pEnd - p) < need) return JPEG__Fail(d, "quantisation table %d is cut short", id);
    for (int k = 0; k < 64; k++) {
      int q = precision ? _U16(p + 1 + 2 * k) : p[1 + k];
      // Entries arrive in zig-zag order, and k runs only to 63, so the natural position of each
      // comes from the first 64 entries of JPEG__aNatural.
      d->aaQuant[id][JPEG__aNatural[k]] = uint16_t(q);
    }
    // A later table with the same id overwrites this one. Components that have already latched
    // their table keep the earlier values.
    d->aQuantDefined[id] = 1;
    p += need;
  }
  // Each step adds exactly `need` bytes, which was checked against pEnd, so the loop ends with p
  // equal to pEnd. Advancing by len lands at the same place.
  d->Pos += size_t(len);
  return 0;
}

// Tables are noted by where their definition stands in the file: each scan keeps the
// definitions in force at its header and builds its own decoding tables from them.
int JPEG__ReadDHT(JPEG_DECODER *d) {
  int len = _BeginSegment(d, "Huffman table");
  if (len < 0) return -1;
  const uint8_t *p = d->pData + d->Pos;
  const uint8_t *pEnd = p + len;
  while (p < pEnd) {
    // A definition is at least 17 bytes: the class/id byte plus the 16 code-length counts. The
    // symbols follow them.
    if (pEnd - p < 17) return JPEG__Fail(d, "a Huffman table definition is cut short");
    int cls = p[0] >> 4, id = p[0] & 15;
    if (cls > 1 || id > 3)
      return JPEG__Fail(d, "Huffman table class %d id %d is out of range", cls, id);
    const char *sClass = cls ? "AC" : "DC";
    int total = 0;
    for (int i = 0; i < 16; i++) total += p[1 + i];
    // At most 255 symbols are accepted per table, so they always fit the 256-entry aSymbol array.
    if (total >= 256) return JPEG__Fail(d, "%s Huffman table %d has too many codes", sClass, id);
    if (pEnd - p < 17 + total) return JPEG__Fail(d, "%s Huffman table %d is cut short", sClass, id);
    const uint8_t *pSymbols = p + 17;
    if (cls == 0) {
      // A DC category above 15 cannot be represented for 8-bit samples.
      for (int i = 0; i < total; i++) {
        if (pSymbols[i] > 15) return JPEG__Fail(d, "DC Huffman table %d has a bad symbol", id);
      }
    }
    JPEG_HUFF_TABLE probe;
    // The table is built here only to reject counts that overflow their code lengths and is then
    // discarded. Each scan builds its own tables later from the stored definition.
    if (JPEG__BuildHuffTable(&probe, p + 1)) {
      return JPEG__Fail(d, "%s Huffman table %d has more codes than its lengths allow", sClass, id);
    }
    // A pointer into the file data is stored, not a copy, so the file buffer must outlive every
    // scan that uses it. The slot index is cls*4+id; for example, AC table 1 goes to slot 5. A
    // later definition with the same class and id replaces the slot.
    d->apHuffSpec[cls * 4 + id] = p + 1;
    p += 17 + total;
  }
  d->Pos += size_t(len);
  return 0;
}

int JPEG__ReadDRI(JPEG_DECODER *d) {
  int len = _BeginSegment(d, "restart interval");
  if (len < 0) return -1;
  // The payload must be exactly the two-byte interval. The value is copied into each scan header
  // read after this point.
  if (len != 2) return JPEG__Fail(d, "the restart interval segment has a bad length");
  d->RestartInterval = _U16(d->pData + d->Pos);
  d->Pos += 2;
  return 0;
}

// The JFIF and Adobe markers are recognised as the reference decoder does: by their
// identifier and a payload of at least 14 and 12 bytes.
int JPEG__ReadAPP0(JPEG_DECODER *d) {
  int len = _BeginSegment(d, "APP0");
  if (len < 0) return -1;
  if (len >= 14 && std::memcmp(d->pData + d->Pos, "JFIF\0", 5) == 0) d->SawJfif = 1;
  d->Pos += size_t(len);
  return 0;
}

int JPEG__ReadAPP14(JPEG_DECODER *d) {
  int len = _BeginSegment(d, "APP14");
  if (len < 0) return -1;
  if (len >= 12 && std::memcmp(d->pData + d->Pos, "Adobe", 5) == 0) {
    // The transform byte is at offset 11, the last of the 12 bytes the length check guarantees.
    d->AdobeTransform = d->pData[d->Pos + 11];
  }
  d->Pos += size_t(len);
  return 0;
}

/*---- Frame and scan headers ----*/

// Any sampling factors 1 to 4 whose maximum each component's factor divides: the
// reference decoder's limits, so every file it decodes is decoded here.
static int _CheckSampling(JPEG_DECODER *d) {
  int n = d->NumComps;
  if (n == 1) {
    // A lone component is never interleaved: its MCU is one block whatever its factors.
    d->aComp[0].h = d->aComp[0].v = 1;
  }
  // The maxima start at 1 and grow to the largest factor of any component.
  d->hMax = d->vMax = 1;
  for (int i = 0; i < n; i++) {
    if (d->aComp[i].h > d->hMax) d->hMax = d->aComp[i].h;
    if (d->aComp[i].v > d->vMax) d->vMax = d->aComp[i].v;
  }
  for (int i = 0; i < n; i++) {
    JPEG_COMPONENT *c = &d->aComp[i];
    // Every factor must divide the maximum. With factors 2x2, 1x1, 1x1 the maxima are 2x2 and each
    // chroma component expands by 2. A component of width factor 2 beside one of 3 fails, because
    // 3 % 2 is 1.
    if (d->hMax % c->h || d->vMax % c->v) {
      return JPEG__Fail(d, "sampling factors %dx%d of component %d are not a fraction 1/n of %dx%d",
                        c->h, c->v, i + 1, d->hMax, d->vMax);
    }
    c->hExpand = d->hMax / c->h;
    c->vExpand = d->vMax / c->v;
  }
  return 0;
}

int JPEG__ReadSOF(JPEG_DECODER *d, int Marker) {
  // Only one frame header is accepted per file.
  if (d->HaveFrame) return JPEG__Fail(d, "the file has a second frame header");
  int len = _BeginSegment(d, "frame header");
  if (len < 0) return -1;
  // At least six bytes are needed before the precision, size and component count in p[0..5] can be
  // read.
  if (len < 6) return JPEG__Fail(d, "the frame header is too short");
  const uint8_t *p = d->pData + d->Pos;
  int n = p[5];
  if (p[0] != 8) return JPEG__Fail(d, "%d-bit samples are not supported", p[0]);
  d->ySize = _U16(p + 1);
  d->xSize = _U16(p + 3);
  if (d->xSize == 0 || d->ySize == 0) return JPEG__Fail(d, "the frame has no width or no height");
  // This check ties the payload length to the component count, so the per-component reads below
  // stay within the segment.
  if (len != 6 + 3 * n) return JPEG__Fail(d, "the frame header has a bad length");
  if (n != 1 && n != 3 && n != 4)
    return JPEG__Fail(d, "images of %d components are not supported", n);
  d->NumComps = n;
  // Only marker 0xC2 selects progressive decoding; any other marker passed here is decoded
  // sequentially.
  d->Progressive = (Marker == 0xC2);
  for (int i = 0; i < n; i++) {
    JPEG_COMPONENT *c = &d->aComp[i];
    // Clearing the component resets the per-component state, such as QuantLatched and Scanned,
    // before the fields are filled from the header.
    std::memset(c, 0, sizeof(*c));
    c->Id = p[6 + 3 * i];
    c->h = p[7 + 3 * i] >> 4;
    c->v = p[7 + 3 * i] & 15;
    c->iQuant = p[8 + 3 * i];
    if (c->h < 1 || c->h > 4 || c->v < 1 || c->v > 4) {
      return JPEG__Fail(d, "component %d has bad sampling factors %dx%d", i + 1, c->h, c->v);
    }
    if (c->iQuant > 3)
      return JPEG__Fail(d, "quantisation table %d is out of range (0 to 3)", c->iQuant);
  }
  if (_CheckSampling(d)) return -1;
  // The MCU counts are rounded up. For example, a width of 100 with hMax 2 gives MCUs 16 pixels
  // wide, and (100 + 15) / 16 = 7.
  d->McusX = (d->xSize + 8 * d->hMax - 1) / (8 * d->hMax);
  d->McusY = (d->ySize + 8 * d->vMax - 1) / (8 * d->vMax);
  for (int i = 0; i < n; i++) {
    JPEG_COMPONENT *c = &d->aComp[i];
    // This is the component's own size, rounded up. For example, width 100 with h 1 and hMax 2
    // gives 50 samples, and (50 + 7) / 8 = 7 blocks.
    int w = (d->xSize * c->h + d->hMax - 1) / d->hMax;
    int h = (d->ySize * c->v + d->vMax - 1) / d->vMax;
    c->BlocksW = (w + 7) / 8;
    c->BlocksH = (h + 7) / 8;
  }
  d->HaveFrame = 1;
  d->Pos += size_t(len);
  return 0;
}

// The definition a scan uses: the file's own, or the standard table 0 or 1 for files that
// define none (the reference decoder's rule); nullptr when there is neither.
static const uint8_t *_HuffSpec(const JPEG_DECODER *d, int Ac, int Id) {
  const uint8_t *p = d->apHuffSpec[Ac * 4 + Id];
  // Only ids 0 and 1 fall back to the standard tables. A missing table 2 or 3 yields nullptr.
  if (p || Id > 1) return p;
  if (Ac) return Id ? JPEG__aStdAc1 : JPEG__aStdAc0;
  return Id ? JPEG__aStdDc1 : JPEG__aStdDc0;
}

static int _CheckScanParameters(JPEG_DECODER *d, JPEG_SCAN *s) {
  int n = s->NumComps;
  if (d->Progressive) {
    // Se is capped at 63 and must be at least Ss, which also rules out Ss above 63.
    if (s->Se < s->Ss || s->Se > 63) {
      return JPEG__Fail(d, "bad spectral range %d to %d in a progressive scan", s->Ss, s->Se);
    }
    if (s->Ss == 0 && s->Se != 0)
      return JPEG__Fail(d, "a progressive DC scan also codes AC coefficients");
    if (s->Ss != 0 && n != 1)
      return JPEG__Fail(d, "a progressive AC scan codes more than one component");
    // Al is limited to 13. A refinement scan (Ah not 0) must lower the bit position by exactly
    // one.
    if (s->Al > 13 || (s->Ah != 0 && s->Ah != s->Al + 1)) {
      return JPEG__Fail(d, "bad successive approximation %d/%d in a progressive scan", s->Ah,
                        s->Al);
    }
    if (s->Ss == 0)
      s->Kind = s->Ah ? JPEG_KIND_DC_REFINE : JPEG_KIND_DC_FIRST;
    else
      s->Kind = s->Ah ? JPEG_KIND_AC_REFINE : JPEG_KIND_AC_FIRST;
  } else {
    // Sequential scans ignore the header's spectral range and always cover coefficients 0 to 63.
    s->Kind = JPEG_KIND_SEQUENTIAL;
    s->Ss = 0;
    s->Se = 63;
  }
  // Only interleaved scans are limited. For example, factors 2x2, 1x1, 1x1 give 6 blocks per MCU,
  // which passes. A one-component frame's factors were already forced to 1x1.
  if (n > 1) {
    int blocks = 0;
    for (int i = 0; i < n; i++) blocks += d->aComp[s->aComp[i]].h * d->aComp[s->aComp[i]].v;
    if (blocks > 10) return JPEG__Fail(d, "an interleaved scan has more than 10 blocks per MCU");
  }
  return 0;
}

int JPEG__ReadSOS(JPEG_DECODER *d, JPEG_SCAN *s) {
  int len = _BeginSegment(d, "scan header");
  if (len < 0) return -1;
  // The component count at p[0] is read only after this check.
  if (len < 1) return JPEG__Fail(d, "the scan header is too short");
  const uint8_t *p = d->pData + d->Pos;
  int n = p[0];
  if (n < 1 || n > d->NumComps) return JPEG__Fail(d, "a scan names %d components", n);
  // The length is one count byte, two bytes per component, and three trailing bytes holding Ss, Se
  // and Ah/Al.
  if (len != 4 + 2 * n) return JPEG__Fail(d, "the scan header has a bad length");
  // Clearing the scan first leaves aDcSel and aAcSel at 0 for tables that were found.
  std::memset(s, 0, sizeof(*s));
  for (int i = 0; i < n; i++) {
    int id = p[1 + 2 * i], sel = p[2 + 2 * i];
    int k = 0;
    while (k < d->NumComps && d->aComp[k].Id != id) k++;
    if (k == d->NumComps)
      return JPEG__Fail(d, "a scan names component id %d, which the frame lacks", id);
    for (int j = 0; j < i; j++) {
      if (s->aComp[j] == k) return JPEG__Fail(d, "a scan names component id %d twice", id);
    }
    if ((sel >> 4) > 3 || (sel & 15) > 3)
      return JPEG__Fail(d, "a scan selects Huffman table %d", sel);
    s->aComp[i] = k;
    s->apDcSpec[i] = _HuffSpec(d, 0, sel >> 4);
    s->apAcSpec[i] = _HuffSpec(d, 1, sel & 15);
    // A missing table is only noted here, as 1 + its id. It is an error only if the scan's kind
    // needs that table, as checked below.
    if (!s->apDcSpec[i]) s->aDcSel[i] = (sel >> 4) + 1;
    if (!s->apAcSpec[i]) s->aAcSel[i] = (sel & 15) + 1;
  }
  s->NumComps = n;
  s->Ss = p[1 + 2 * n];
  s->Se = p[2 + 2 * n];
  s->Ah = p[3 + 2 * n] >> 4;
  s->Al = p[3 + 2 * n] & 15;
  // The interval in force at this header is captured, so a DRI segment later in the file does not
  // change this scan.
  s->RestartInterval = d->RestartInterval;
  d->Pos += size_t(len);
  // Pos already points past the header, so a failure here leaves it after the segment.
  if (_CheckScanParameters(d, s)) return -1;

  // DC refinement scans need no DC table.
  bool needDc = s->Kind == JPEG_KIND_SEQUENTIAL || s->Kind == JPEG_KIND_DC_FIRST;
  // AC tables are needed by sequential scans and by both kinds of AC scan, which are the only ones
  // with Ss above 0.
  bool needAc = s->Kind == JPEG_KIND_SEQUENTIAL || s->Ss != 0;
  for (int i = 0; i < n; i++) {
    if (needDc && !s->apDcSpec[i])
      return JPEG__Fail(d, "DC Huffman table %d is not defined", s->aDcSel[i] - 1);
    if (needAc && !s->apAcSpec[i])
      return JPEG__Fail(d, "AC Huffman table %d is not defined", s->aAcSel[i] - 1);
    const JPEG_COMPONENT *c = &d->aComp[s->aComp[i]];
    // The quantisation table must be defined now, unless the component latched one at an earlier
    // scan.
    if (!d->aQuantDefined[c->iQuant] && !c->QuantLatched) {
      return JPEG__Fail(d, "quantisation table %d is not defined", c->iQuant);
    }
  }
  return 0;
}
