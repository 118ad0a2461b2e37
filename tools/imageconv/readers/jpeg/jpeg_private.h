// Shared state of the JPEG decoder stages (markers, entropy decoding, IDCT, colour, and the
// schedule that runs them on the machine's cores).
//
// The decoder works on the whole file in memory. A first walk over the markers reads the
// tables and headers and notes every scan with the table definitions it uses; then the
// scans are entropy-decoded and the finished MCU rows transformed and converted, on up to
// as many threads as the machine has cores. Coefficients are kept per component in 8x8
// blocks of 16-bit values: for a single interleaved sequential scan a ring of a few MCU
// rows is enough; progressive images and sequential files whose components come in
// separate scans keep the whole frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cvt_bitmap.h"

constexpr int JPEG_MAX_COMPS = 4;
constexpr int JPEG_LOOKUP_BITS = 9;
constexpr int JPEG_MAX_SCANS = 10000;  // far beyond any real file; bounds hostile ones
constexpr int JPEG_RING_ROWS = 8;      // MCU rows of coefficients held by a streamed scan
constexpr int JPEG_MAX_PARTS = 4;      // parts of one scan decoded side by side

// Zig-zag position -> natural (row-major) position; 16 extra entries keep runs that
// overshoot the block inside it, as the reference decoders do.
extern const uint8_t JPEG__aNatural[64 + 16];

// The standard's example tables (luminance 0, chrominance 1), which decoders use for files
// that carry none, as motion-JPEG frames do: 16 code-length counts, then the symbols.
extern const uint8_t JPEG__aStdDc0[16 + 12], JPEG__aStdDc1[16 + 12];
extern const uint8_t JPEG__aStdAc0[16 + 162], JPEG__aStdAc1[16 + 162];

enum { JPEG_CS_GREY, JPEG_CS_YCC, JPEG_CS_RGB, JPEG_CS_CMYK, JPEG_CS_YCCK };
enum {
  JPEG_KIND_SEQUENTIAL,
  JPEG_KIND_DC_FIRST,
  JPEG_KIND_DC_REFINE,
  JPEG_KIND_AC_FIRST,
  JPEG_KIND_AC_REFINE
};

struct JPEG_HUFF_TABLE {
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
  int h, v;              // sampling factors used for the block layout
  int hExpand, vExpand;  // replication factors up to the full resolution
  int iQuant;            // quantisation table selected by the frame header
  int BlocksW, BlocksH;  // blocks that cover the component (non-interleaved scans)
  int StoreW, StoreH;    // blocks stored per row and rows stored
  int16_t *pCoef;        // StoreW * StoreH blocks of 64 coefficients
  uint16_t aQuant[64];   // natural order, latched at the component's first scan
  uint8_t QuantLatched;
  uint8_t Scanned;  // sequential: already carried by a scan
};

// One scan as the marker walk found it, and its progress while it is decoded.
struct JPEG_SCAN {
  int Index;
  int NumComps;
  int aComp[JPEG_MAX_COMPS];  // frame component of each scan component
  const uint8_t *apDcSpec[JPEG_MAX_COMPS], *apAcSpec[JPEG_MAX_COMPS];  // table definitions
  int aDcSel[JPEG_MAX_COMPS], aAcSel[JPEG_MAX_COMPS];  // 1 + id of a table that is missing
  int Ss, Se, Ah, Al;
  int Kind;
  int RestartInterval;
  size_t DataPos;  // first byte of the entropy-coded data
  // Restart markers split the data of a buffered scan into parts that threads can decode
  // side by side; the split depends on the file only, never on the number of threads.
  int NumParts;
  size_t aPartPos[JPEG_MAX_PARTS];    // first data byte of each part
  long aPartMcu[JPEG_MAX_PARTS + 1];  // first MCU of each part, then the scan's MCU count
  // Written under the schedule's lock.
  int State;        // JPEG_SCAN_WAITING ... JPEG_SCAN_FAILED
  int Final;        // no later scan codes any of its components
  int McuRowsDone;  // MCU rows whose coefficients this scan has completed
  int PartsTaken, PartsDone;
  int FailedPart;                      // the first part that failed, -1 while none has
  char aacReason[JPEG_MAX_PARTS][96];  // per part, written by the thread that decodes it
};
enum { JPEG_SCAN_WAITING, JPEG_SCAN_RUNNING, JPEG_SCAN_DONE, JPEG_SCAN_FAILED };

struct JPEG_DECODER;

// The bit reader's state. Hot loops work on a copy in a local variable, which the compiler
// can hold in registers, and store it back when they are done.
struct JPEG_BITS {
  const uint8_t *pData;
  size_t NumBytes;
  size_t Pos;
  uint64_t Bits;  // left-aligned
  int NumBits;
  int PadBits;  // zero bits appended after the data of the segment ran out
  int MarkerHit;
};

// Entropy decoding state of the scan a thread is working on.
struct JPEG_READER {
  JPEG_BITS Br;
  int EobRun;
  int Ss, Se, Al;
  char *pReason;  // where a failure of the current part is explained (96 bytes)
  int aDcPred[JPEG_MAX_COMPS];
  JPEG_HUFF_TABLE aDc[JPEG_MAX_COMPS], aAc[JPEG_MAX_COMPS];  // per scan component
};

// What one thread owns: its reader and the sample rows of the MCU row it transforms.
struct JPEG_WORKER {
  JPEG_READER Reader;
  uint8_t *apPlane[JPEG_MAX_COMPS];  // one MCU row of samples per component
  uint8_t *apWide[JPEG_MAX_COMPS];   // one pixel row per component at full resolution
};

struct JPEG_SCHEDULE;

struct JPEG_DECODER {
  const uint8_t *pData;
  size_t NumBytes;
  size_t Pos;

  uint16_t aaQuant[4][64];  // natural order
  uint8_t aQuantDefined[4];
  const uint8_t *apHuffSpec[8];  // DC 0..3, AC 4..7: counts and symbols, or nullptr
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
  int ColorSpace;
  int Streamed;  // a single interleaved sequential scan, kept in a ring of MCU rows
  int RingRows;  // MCU rows in the coefficient store when streamed

  JPEG_SCAN *pScans;
  int NumScans;

  // Output
  CVT_BITMAP *pBitmap;
  int aPlaneStride[JPEG_MAX_COMPS];
  int aCrR[256], aCbB[256], aCrG[256], aCbG[256];

  int MaxThreads;
  JPEG_SCHEDULE *pSchedule;
  char acReason[96];  // why decoding failed; empty while it has not
};

// Records the reason of a failure (the first one stays) and returns -1.
int JPEG__Fail(JPEG_DECODER *d, const char *sFormat, ...) __attribute__((format(printf, 2, 3)));

//---- Markers (jpeg_markers.cpp) --------------------------------------------------------
// Each reads the segment whose length field starts at d->Pos and leaves d->Pos after it.
// They return 0 on success and -1 (with a reason) on a malformed or unsupported segment.
int JPEG__ReadDQT(JPEG_DECODER *d);
int JPEG__ReadDHT(JPEG_DECODER *d);
int JPEG__ReadDRI(JPEG_DECODER *d);
int JPEG__ReadAPP0(JPEG_DECODER *d);
int JPEG__ReadAPP14(JPEG_DECODER *d);
int JPEG__ReadSOF(JPEG_DECODER *d, int Marker);
int JPEG__ReadSOS(JPEG_DECODER *d, JPEG_SCAN *s);
int JPEG__SkipSegment(JPEG_DECODER *d);

//---- Entropy decoding (jpeg_huffman.cpp, jpeg_progressive.cpp) -------------------------
// Builds the decoding tables from a definition (16 counts, then the symbols); -1 when the
// codes do not fit their lengths.
int JPEG__BuildHuffTable(JPEG_HUFF_TABLE *t, const uint8_t *pSpec);
// Decodes part `Part` of the entropy-coded data of scan `s` into the coefficient store; a
// scan of one part reports every completed MCU row to the schedule. Returns 0, or -1 with
// the reason in s->aacReason[Part].
int JPEG__DecodeScan(JPEG_DECODER *d, JPEG_WORKER *w, JPEG_SCAN *s, int Part);
int JPEG__DecodeBlockSequential(JPEG_READER *r, int i, int16_t *pBlock);
int JPEG__DecodeDcFirst(JPEG_READER *r, int i, int16_t *pBlock);
int JPEG__DecodeDcRefine(JPEG_READER *r, int16_t *pBlock);
int JPEG__DecodeAcFirst(JPEG_READER *r, int16_t *pBlock);
int JPEG__DecodeAcRefine(JPEG_READER *r, int16_t *pBlock);

//---- Schedule (jpeg_schedule.cpp) ------------------------------------------------------
// Decodes every noted scan and writes every MCU row to the record, on up to d->MaxThreads
// threads; the result does not depend on their number. Returns 0, or -1 with the reason of
// the first failing scan in file order.
int JPEG__Run(JPEG_DECODER *d);
// Called by a scan after each completed MCU row (rows = how many are complete now).
void JPEG__ScanProgress(JPEG_DECODER *d, JPEG_SCAN *s, int Rows);
// A streamed scan calls this before it writes MCU row `Row`: returns once the ring slot of
// that row has been transformed (helping with the transform when nobody else can).
void JPEG__AwaitSlot(JPEG_DECODER *d, JPEG_WORKER *w, int Row);

//---- Inverse DCT (jpeg_idct.cpp) -------------------------------------------------------
// Dequantises one block (coefficients and table in natural order) and writes its 8x8
// samples, 0..255, to pOut with the given row stride.
void JPEG__Idct(const int16_t *pCoef, const uint16_t *pQuant, uint8_t *pOut, int Stride);

//---- Upsampling and colour conversion (jpeg_color.cpp) ---------------------------------
void JPEG__InitColor(JPEG_DECODER *d);
// Transforms the stored blocks of MCU row `McuRow` with the worker's sample rows and
// writes its pixel rows to the record; a streamed ring slot is cleared for reuse.
void JPEG__OutputMcuRow(JPEG_DECODER *d, JPEG_WORKER *w, int McuRow);

//---- Entropy-coded data reader ---------------------------------------------------------
// Bytes are taken up to the next marker; 0xFF 0x00 stands for 0xFF. Past the end of the
// segment zero bits are supplied and counted, so callers can tell an overrun.
static inline void JPEG__FillBits(JPEG_BITS *d) {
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

static inline int JPEG__GetBits(JPEG_BITS *d, int n) {  // 1 <= n <= 16
  if (d->NumBits < n) JPEG__FillBits(d);
  uint32_t v = uint32_t(d->Bits >> (64 - n));
  d->Bits <<= n;
  d->NumBits -= n;
  return int(v);
}

static inline int JPEG__GetBit(JPEG_BITS *d) {
  if (d->NumBits < 1) JPEG__FillBits(d);
  int v = int(d->Bits >> 63);
  d->Bits <<= 1;
  d->NumBits -= 1;
  return v;
}

// Sign extension of an n-bit magnitude category value (T.81 F.2.2.1).
static inline int JPEG__Extend(int v, int n) { return v < (1 << (n - 1)) ? v - (1 << n) + 1 : v; }

// Returns the next Huffman symbol, or -1 when no code of up to 16 bits matches.
static inline int JPEG__DecodeSymbol(JPEG_BITS *d, const JPEG_HUFF_TABLE *t) {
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
