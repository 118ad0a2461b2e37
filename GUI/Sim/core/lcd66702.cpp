/*
 * Model of a 66702 controller on a fake 8/9/16-bit bus. Its memory comes from malloc, so
 * it never shows in the allocator's accounting.
 */
#include <stdlib.h>
#include <string.h>

#include "SimLcd66702.h"

namespace {
constexpr int kMaxRegWrites = 8192;
constexpr int kMaxBursts = 4096;
// All controller state lives in this one static, which SIM_66702_Reset clears as a whole.
struct Model {
  U32 *pGRAM;
  int xSize, ySize, ItemsPerPixel, NumDummy;
  U16 aReg[256];
  int Reg;              /* selected register */
  // On the 8-bit bus, ByteA0 and ByteA1 hold the first byte of a 16-bit value until the second
  // arrives; the Has flags mark a pending byte.
  int ByteA0, HasByteA0;/* 8-bit bus: first byte of a register number */
  int ByteA1, HasByteA1;
  U16 HighItem;         /* first item of a two-item pixel */
  int HasHighItem;
  int x, y;             /* RAM address */
  int DummyLeft;
  U32 ReadPixel;        /* pixel being read out item by item */
  int ReadItemsLeft;
  long NumTransfers, NumPixelsWritten;
  int NumRegWrites, NumBursts;
  // Register writes are logged as (register, value) pairs until kMaxRegWrites is reached; writes
  // to the pixel port 0x22 are not logged.
  U16 aRegLog[kMaxRegWrites][2];
  // Item count of each multi-item write, kept for up to kMaxBursts calls.
  int aBurst[kMaxBursts];
};
}  // namespace

static Model _M;

void SIM_66702_Reset(int xSize, int ySize, int ItemsPerPixel, int NumDummyReads) {
  free(_M.pGRAM);
  // The memset clears counters, logs, address and pending bytes, so nothing from an earlier run
  // survives a reset.
  memset(&_M, 0, sizeof(_M));
  _M.pGRAM = static_cast<U32 *>(calloc((size_t)xSize * (size_t)ySize, sizeof(U32)));
  _M.xSize = xSize;
  _M.ySize = ySize;
  _M.ItemsPerPixel = ItemsPerPixel;
  _M.NumDummy = NumDummyReads;
  // The x window packs its start in the low byte and its end in the high byte; with xSize 240 the
  // start is 0 and the end 239, giving 0xEF00.
  _M.aReg[0x44] = (U16)(((xSize - 1) & 0xFF) << 8);
  _M.aReg[0x46] = (U16)(ySize - 1);
  _M.aReg[0x11] = 0x6830;
}

/* Next RAM address after a pixel, inside the window, in the entry mode's order. */
static void _Advance(void) {
  U16 Mode = _M.aReg[0x11];
  // Bit 0x10 set means x increases and bit 0x20 set means y increases; bit 0x08 makes y the axis
  // that moves first.
  int dx = (Mode & 0x10) ? 1 : -1, dy = (Mode & 0x20) ? 1 : -1;
  int xs = _M.aReg[0x44] & 0xFF, xe = _M.aReg[0x44] >> 8;
  int ys = _M.aReg[0x45], ye = _M.aReg[0x46];
  int *pFirst = &_M.x, *pSecond = &_M.y, d1 = dx, d2 = dy, s1 = xs, e1 = xe, s2 = ys, e2 = ye;
  if (Mode & 0x08) {
    pFirst = &_M.y; pSecond = &_M.x; d1 = dy; d2 = dx; s1 = ys; e1 = ye; s2 = xs; e2 = xe;
  }
  *pFirst += d1;
  // When the fast axis leaves the window, it wraps to the edge it enters from and the slow axis
  // steps; the slow axis wraps the same way. Example: window x 0..239 with x increasing, so x at
  // 239 goes to 0 and y goes up by 1.
  if (*pFirst < s1 || *pFirst > e1) {
    *pFirst = d1 > 0 ? s1 : e1;
    *pSecond += d2;
    if (*pSecond < s2 || *pSecond > e2) *pSecond = d2 > 0 ? s2 : e2;
  }
}

static void _StorePixel(U32 v) {
  // Pixels outside the buffer are dropped, but they are still counted and still move the address.
  if (_M.x >= 0 && _M.y >= 0 && _M.x < _M.xSize && _M.y < _M.ySize) {
    _M.pGRAM[_M.y * _M.xSize + _M.x] = v;
  }
  _M.NumPixelsWritten++;
  _Advance();
}

static void _Select(int Reg) {
  // Selecting a register discards any half-built item or pixel and restarts the dummy reads. Only
  // the low 8 bits of the number are kept.
  _M.Reg = Reg & 0xFF;
  _M.DummyLeft = _M.NumDummy;
  _M.HasHighItem = 0;
  _M.HasByteA1 = 0;
  _M.ReadItemsLeft = 0;
}

static void _DataItem(U16 v) {
  if (_M.Reg == 0x22) {
    // With two items per pixel, the first item is the high half: items 0x00AB then 0xCDEF store
    // 0x00ABCDEF.
    if (_M.ItemsPerPixel == 2 && !_M.HasHighItem) {
      _M.HighItem = v;
      _M.HasHighItem = 1;
      return;
    }
    _StorePixel(_M.ItemsPerPixel == 2 ? ((U32)_M.HighItem << 16) | v : v);
    _M.HasHighItem = 0;
    return;
  }
  // Other registers just store the value; 0x4E and 0x4F also set the RAM address x and y.
  _M.aReg[_M.Reg] = v;
  if (_M.NumRegWrites < kMaxRegWrites) {
    _M.aRegLog[_M.NumRegWrites][0] = (U16)_M.Reg;
    _M.aRegLog[_M.NumRegWrites][1] = v;
    _M.NumRegWrites++;
  }
  if (_M.Reg == 0x4E) _M.x = v;
  if (_M.Reg == 0x4F) _M.y = v;
}

/* Next item of the GRAM port on reads (16-bit items). */
static U16 _ReadItem(void) {
  // After each register select, the first NumDummy reads return filler instead of data.
  if (_M.DummyLeft > 0) {
    _M.DummyLeft--;
    return 0xDEAD;
  }
  if (_M.Reg != 0x22) return _M.aReg[_M.Reg];
  if (_M.ReadItemsLeft == 0) {
    // A pixel is fetched once, and the address advances on that fetch; the pixel is then handed
    // out over ItemsPerPixel reads, high half first when there are two.
    _M.ReadPixel = (_M.x >= 0 && _M.y >= 0 && _M.x < _M.xSize && _M.y < _M.ySize) ? _M.pGRAM[_M.y * _M.xSize + _M.x] : 0;
    _Advance();
    _M.ReadItemsLeft = _M.ItemsPerPixel;
  }
  _M.ReadItemsLeft--;
  return (U16)(_M.ReadItemsLeft ? _M.ReadPixel >> 16 : _M.ReadPixel);
}

static void _Burst(int n) {
  if (_M.NumBursts < kMaxBursts) _M.aBurst[_M.NumBursts++] = n;
}

static void _Write8_A0(U8 Data) {
  _M.NumTransfers++;
  if (_M.HasByteA0) {
    _M.HasByteA0 = 0;
    // The two bytes form a register number, first byte high.
    _Select((_M.ByteA0 << 8) | Data);
  } else {
    _M.ByteA0 = Data;
    _M.HasByteA0 = 1;
  }
}

static void _Byte_A1(U8 Data) {
  if (_M.HasByteA1) {
    _M.HasByteA1 = 0;
    _DataItem((U16)((_M.ByteA1 << 8) | Data));
  } else {
    _M.ByteA1 = Data;
    _M.HasByteA1 = 1;
  }
}

static void _Write8_A1(U8 Data) {
  _M.NumTransfers++;
  _Byte_A1(Data);
}

static void _WriteM8_A1(const U8 *pData, int NumItems) {
  _M.NumTransfers++;
  // One transfer is counted per call whatever its length; on this bus the items are bytes, so each
  // 16-bit value takes two.
  _Burst(NumItems);
  for (int i = 0; i < NumItems; i++) _Byte_A1(pData[i]);
}

/* 8-bit reads: dummy bytes, then each 16-bit item high byte first. */
static void _ReadM8_A1(U8 *pData, int NumItems) {
  _M.NumTransfers++;
  for (int i = 0; i < NumItems; i++) {
    if (_M.DummyLeft > 0) {
      _M.DummyLeft--;
      pData[i] = 0xEE;
      continue;
    }
    // The high byte of each 16-bit item is returned first, and its low byte waits in ByteA1 for
    // the next output byte.
    if (!_M.HasByteA1) {
      U16 v = _ReadItem();
      pData[i] = (U8)(v >> 8);
      _M.ByteA1 = v & 0xFF;
      _M.HasByteA1 = 1;
    } else {
      pData[i] = (U8)_M.ByteA1;
      _M.HasByteA1 = 0;
    }
  }
}

static void _Write16_A0(U16 Data) {
  _M.NumTransfers++;
  _Select(Data);
}

static void _Write16_A1(U16 Data) {
  _M.NumTransfers++;
  _DataItem(Data);
}

static void _WriteM16_A1(const U16 *pData, int NumItems) {
  _M.NumTransfers++;
  _Burst(NumItems);
  for (int i = 0; i < NumItems; i++) _DataItem(pData[i]);
}

static void _ReadM16_A1(U16 *pData, int NumItems) {
  _M.NumTransfers++;
  for (int i = 0; i < NumItems; i++) pData[i] = _ReadItem();
}

// The entries follow the field order of GUI_PORT_API: the four 8-bit operations, then the four
// 16-bit ones.
const GUI_PORT_API SIM_66702_Port = {_Write8_A0,  _Write8_A1,   _WriteM8_A1,  _ReadM8_A1,
                                     _Write16_A0, _Write16_A1, _WriteM16_A1, _ReadM16_A1};

U32 SIM_66702_GetPixel(int x, int y) {
  // Coordinates outside the buffer read as 0.
  return (x >= 0 && y >= 0 && x < _M.xSize && y < _M.ySize) ? _M.pGRAM[y * _M.xSize + x] : 0;
}
U16 SIM_66702_GetReg(int Reg) { return _M.aReg[Reg & 0xFF]; }
long SIM_66702_GetNumTransfers(void) { return _M.NumTransfers; }
int SIM_66702_GetNumRegWrites(void) { return _M.NumRegWrites; }
void SIM_66702_GetRegWrite(int Index, U16 *pReg, U16 *pValue) {
  *pReg = _M.aRegLog[Index][0];
  *pValue = _M.aRegLog[Index][1];
}
int SIM_66702_GetNumBursts(void) { return _M.NumBursts; }
int SIM_66702_GetBurst(int Index) { return _M.aBurst[Index]; }
long SIM_66702_GetNumPixelsWritten(void) { return _M.NumPixelsWritten; }
