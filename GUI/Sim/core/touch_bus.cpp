/*
 * Fake register file of a multi-touch controller on a simulated I2C bus.
 */
#include <string.h>

#include "SimTouchBus.h"

// Register file read back by the driver: byte 0 holds the count byte, and each of up to five
// points takes five bytes from offset 2 on (x low, x high, y low, y high, id), so point 1 starts
// at offset 7.
static U8 _aReg[256];
static U8 _Pointer;
static int _NumCalls;
// Index of the call, counted since the last reset, that is made to fail; -1 means none.
static int _FailAt = -1;
static int _SlaveAddr = -1;

void SIM_TouchBus_Reset(void) {
  memset(_aReg, 0, sizeof(_aReg));
  _Pointer = 0;
  _NumCalls = 0;
  _FailAt = -1;
  _SlaveAddr = -1;
}

void SIM_TouchBus_SetTouches(int CountByte, int NumPoints, const SIM_TOUCH_POINT *pPoints) {
  memset(_aReg, 0, sizeof(_aReg));
  _aReg[0] = (U8)CountByte;
  for (int i = 0; i < NumPoints && i < 5 && pPoints; i++) {
    U8 *p = &_aReg[2 + 5 * i];
    p[0] = (U8)pPoints[i].x;
    p[1] = (U8)(pPoints[i].x >> 8);
    p[2] = (U8)pPoints[i].y;
    p[3] = (U8)(pPoints[i].y >> 8);
    p[4] = pPoints[i].Id;
  }
}

// n counts from the next call: with 3 calls made, n 0 fails call index 3 and n 2 fails index 5; a
// negative n cancels the failure.
void SIM_TouchBus_FailCall(int n) { _FailAt = n < 0 ? -1 : _NumCalls + n; }
int SIM_TouchBus_GetNumCalls(void) { return _NumCalls; }
int SIM_TouchBus_GetSlaveAddr(void) { return _SlaveAddr; }

/* Counts the call; non-zero when it is the one chosen to fail. */
static int _Fails(void) { return _NumCalls++ == _FailAt; }

int SIM_TouchBus_Init(U8 SlaveAddr) {
  if (_Fails()) return 1;
  _SlaveAddr = SlaveAddr;
  return 0;
}

int SIM_TouchBus_Read(U8 *pData) {
  if (_Fails()) return 1;
  *pData = _aReg[_Pointer++];
  return 0;
}

int SIM_TouchBus_ReadM(U8 *pData, int NumBytes) {
  if (_Fails()) return 1;
  for (int i = 0; i < NumBytes; i++) pData[i] = _aReg[_Pointer++];
  return 0;
}

int SIM_TouchBus_Write(U8 Register, int NumBytes, int Stop) {
  (void)Stop;
  // _Fails runs first, so a rejected write of more than one byte still counts as a call; a good
  // write only sets the register pointer for the next reads.
  if (_Fails() || NumBytes != 1) return 1;
  _Pointer = Register;
  return 0;
}

int SIM_TouchBus_WriteM(const U8 *, int) {
  return _Fails();
}
