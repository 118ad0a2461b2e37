// Shared state of the JPEG decoder stages (markers, entropy decoding, IDCT, colour).
//
// The decoder works on the whole file in memory. Coefficients are kept per component in
// 8x8 blocks of 16-bit values: for a single interleaved sequential scan only one MCU row
// is stored (decoded, transformed and converted row by row); for progressive images and
// for sequential files whose components come in separate scans the whole frame is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cvt_bitmap.h"

constexpr int JPEG_MAX_COMPS = 4;
constexpr int JPEG_LOOKUP_BITS = 9;

// Zig-zag position -> natural (row-major) position; 16 extra entries keep runs that
// overshoot the block inside it, as the reference decoders do.
extern const uint8_t JPEG__aNatural[64 + 16];

struct JPEG_HUFF_TABLE {
  uint8_t Defined;
  uint16_t aLookup[1 << JPEG_LOOKUP_BITS];  // (length << 8) | symbol; 0 = longer code
  int32_t aMaxCode[17];                     // largest code of each length, -1 if none
  int32_t aValOffset[17];                   // symbol index of a code = code + offset
  uint8_t aSymbol[256];
  // AC tables: a code and its value bits that fit the lookup together, decoded at once:
  // (value << 16) | (run << 8) | (code length + value bits); 0 = take the normal path.
  int32_t aFastAc[1 << JPEG_LOOKUP_BITS];
};

struct JPEG_COMPONENT {
  int Id;
  int h, v;           // sampling factors used for the block layout
  int iQuant;         // quantisation table selected by the frame header
  int BlocksW, BlocksH;        // blocks that cover the component (non-interleaved scans)
  int StoreW, StoreH;          // blocks stored per row and rows stored
  int16_t *pCoef;              // StoreW * StoreH blocks of 64 coefficients
  uint16_t aQuant[64];         // natural order, latched at the component's first scan
  uint8_t QuantLatched;
  uint8_t Scanned;             // sequential: already carried by a scan
  int DcPred;
  int iDc, iAc;                // table selectors of the current scan
};

struct JPEG_DECODER {
  const uint8_t *pData;
  size_t NumBytes;
  size_t Pos;

  uint16_t aaQuant[4][64];  // natural order
  uint8_t aQuantDefined[4];
  JPEG_HUFF_TABLE aHuff[8];  // DC 0..3, AC 4..7
  int RestartInterval;
  int AdobeTransform;  // -1 without an Adobe segment
  int SawJfif;

  // Frame
  int HaveFrame;
  int Progressive;
  int xSize, ySize;
  int NumComps;
  JPEG_COMPONENT aComp[JPEG_MAX_COMPS];
  int hMax, vMax;
  int McusX, McusY;
  int Buffered;  // whole-frame coefficients (progressive or separate scans)
  int Streamed;  // a single interleaved sequential scan produced the image

  // Scan
  int ScanNumComps;
  JPEG_COMPONENT *apScanComp[JPEG_MAX_COMPS];
  int Ss, Se, Ah, Al;
  int EobRun;

  // Entropy-coded data reader
  uint64_t Bits;   // left-aligned
  int NumBits;
  int PadBits;     // zero bits appended after the data of the segment ran out
  int MarkerHit;

  // Output
  CVT_BITMAP *pBitmap;
  uint8_t *apPlane[JPEG_MAX_COMPS];  // one MCU row of samples per component
  int aPlaneStride[JPEG_MAX_COMPS];
  int aCrR[256], aCbB[256], aCrG[256], aCbG[256];
};

//---- Markers (jpeg_markers.cpp) --------------------------------------------------------
// Each reads the segment whose length field starts at d->Pos and leaves d->Pos after it.
// They return 0 on success and -1 on a malformed or unsupported segment.
int JPEG__ReadDQT(JPEG_DECODER *d);
int JPEG__ReadDHT(JPEG_DECODER *d);
int JPEG__ReadDRI(JPEG_DECODER *d);
int JPEG__ReadAPP0(JPEG_DECODER *d);
int JPEG__ReadAPP14(JPEG_DECODER *d);
int JPEG__ReadSOF(JPEG_DECODER *d, int Marker);
int JPEG__ReadSOS(JPEG_DECODER *d);
int JPEG__SkipSegment(JPEG_DECODER *d);

//---- Entropy decoding (jpeg_huffman.cpp, jpeg_progressive.cpp) -------------------------
// Decodes the entropy-coded data of the current scan into the coefficient store; in
// streamed mode every completed MCU row is handed to JPEG__OutputMcuRow. Returns 0 or -1.
int JPEG__DecodeScan(JPEG_DECODER *d);
int JPEG__DecodeBlockSequential(JPEG_DECODER *d, JPEG_COMPONENT *c, int16_t *pBlock);
int JPEG__DecodeDcFirst(JPEG_DECODER *d, JPEG_COMPONENT *c, int16_t *pBlock);
int JPEG__DecodeDcRefine(JPEG_DECODER *d, int16_t *pBlock);
int JPEG__DecodeAcFirst(JPEG_DECODER *d, JPEG_COMPONENT *c, int16_t *pBlock);
int JPEG__DecodeAcRefine(JPEG_DECODER *d, JPEG_COMPONENT *c, int16_t *pBlock);

//---- Inverse DCT (jpeg_idct.cpp) -------------------------------------------------------
// Dequantises one block (coefficients and table in natural order) and writes its 8x8
// samples, 0..255, to pOut with the given row stride.
void JPEG__Idct(const int16_t *pCoef, const uint16_t *pQuant, uint8_t *pOut, int Stride);

//---- Upsampling and colour conversion (jpeg_color.cpp) ---------------------------------
void JPEG__InitColor(JPEG_DECODER *d);
// Transforms the stored blocks of MCU row `McuRow` and writes its pixel rows to the record.
void JPEG__OutputMcuRow(JPEG_DECODER *d, int McuRow);

//---- Entropy-coded data reader ---------------------------------------------------------
// Bytes are taken up to the next marker; 0xFF 0x00 stands for 0xFF. Past the end of the
// segment zero bits are supplied and counted, so callers can tell an overrun.
static inline void JPEG__FillBits(JPEG_DECODER *d) {
  // Fast path: the next 8 bytes hold no 0xFF, so as many as fit are plain data.
  if (!d->MarkerHit && d->Pos + 8 <= d->NumBytes && d->NumBits <= 55) {
    uint64_t x;
    std::memcpy(&x, d->pData + d->Pos, 8);
    x = __builtin_bswap64(x);
    uint64_t nx = ~x;
    if (((nx - 0x0101010101010101ull) & ~nx & 0x8080808080808080ull) == 0) {
      int n = (63 - d->NumBits) >> 3;
      d->Bits |= (x >> (64 - 8 * n)) << (64 - d->NumBits - 8 * n);
      d->NumBits += 8 * n;
      d->Pos += size_t(n);
    }
  }
  while (d->NumBits <= 56) {
    uint32_t c = 0;
    if (!d->MarkerHit && d->Pos < d->NumBytes) {
      c = d->pData[d->Pos];
      if (c == 0xFF) {
        if (d->Pos + 1 < d->NumBytes && d->pData[d->Pos + 1] == 0) {
          d->Pos += 2;
        } else {
          d->MarkerHit = 1;
          c = 0;
          d->PadBits += 8;
        }
      } else {
        d->Pos++;
      }
    } else {
      d->PadBits += 8;
    }
    d->Bits |= uint64_t(c) << (56 - d->NumBits);
    d->NumBits += 8;
  }
}

static inline int JPEG__GetBits(JPEG_DECODER *d, int n) {  // 1 <= n <= 16
  if (d->NumBits < n) JPEG__FillBits(d);
  uint32_t v = uint32_t(d->Bits >> (64 - n));
  d->Bits <<= n;
  d->NumBits -= n;
  return int(v);
}

static inline int JPEG__GetBit(JPEG_DECODER *d) {
  if (d->NumBits < 1) JPEG__FillBits(d);
  int v = int(d->Bits >> 63);
  d->Bits <<= 1;
  d->NumBits -= 1;
  return v;
}

// Sign extension of an n-bit magnitude category value (T.81 F.2.2.1).
static inline int JPEG__Extend(int v, int n) {
  return v < (1 << (n - 1)) ? v - (1 << n) + 1 : v;
}

// Returns the next Huffman symbol, or -1 when no code of up to 16 bits matches.
static inline int JPEG__DecodeSymbol(JPEG_DECODER *d, const JPEG_HUFF_TABLE *t) {
  if (d->NumBits < 16) JPEG__FillBits(d);
  unsigned e = t->aLookup[d->Bits >> (64 - JPEG_LOOKUP_BITS)];
  if (e) {
    int len = int(e >> 8);
    d->Bits <<= len;
    d->NumBits -= len;
    return int(e & 0xFF);
  }
  uint32_t code16 = uint32_t(d->Bits >> 48);
  for (int len = JPEG_LOOKUP_BITS + 1; len <= 16; len++) {
    int32_t code = int32_t(code16 >> (16 - len));
    if (code <= t->aMaxCode[len]) {
      d->Bits <<= len;
      d->NumBits -= len;
      return t->aSymbol[(code + t->aValOffset[len]) & 0xFF];
    }
  }
  return -1;
}
