/*
 * The alpha line buffer: one block of the core's allocator of GUI__BufferSize 32-bit
 * pixels, allocated on request and freed on request or at reset. It stays locked while
 * it exists, so the pointer handed out does not move.
 */
#include "sim_internal.h"

int GUI__BufferSize;
static GUI_HMEM _hBuffer;
static U32 *_pBuffer;
static int _NumPixels;

void SIM__ResetAlphaBuffer(void) {
  GUI__BufferSize = 0;
  _hBuffer = 0; /* the block itself goes with the allocator's reset */
  _pBuffer = NULL;
  _NumPixels = 0;
}

static void _Free(void) {
  if (_hBuffer) {
    void *p = _pBuffer;
    GUI_ALLOC_UnlockH(&p);
    GUI_ALLOC_Free(_hBuffer);
    _hBuffer = 0;
    _pBuffer = NULL;
    _NumPixels = 0;
  }
}

int GUI__AllocAlphaBuffer(int OnOff) {
  _Free();
  if (!OnOff) return 0;
  if (GUI__BufferSize < 1 || GUI__BufferSize > 0x1FFFFFFF / 4) return 1;
  _hBuffer = GUI_ALLOC_AllocZero((GUI_ALLOC_DATATYPE)GUI__BufferSize * 4);
  if (!_hBuffer) return 1;
  _pBuffer = static_cast<U32 *>(GUI_ALLOC_LockH(_hBuffer));
  SIM__AllocPin(_hBuffer);
  _NumPixels = GUI__BufferSize;
  return 0;
}

U32 *GUI__GetAlphaBuffer(int *pNumPixels) {
  if (pNumPixels) *pNumPixels = _NumPixels;
  return _pBuffer;
}
