/*
 * Multiple buffering: the simulation records each call and the layer-0 driver it saw.
 */
#include "sim_internal.h"

// Holds up to 64 calls; later calls are dropped without notice.
static SIM_MULTIBUF_CALL _aCall[64];
static int _NumCalls;

void SIM__ResetMultibuf(void) {
  _NumCalls = 0;
}

// Op is 0 for a buffer begin and 1 for an end; the layer-0 driver is read at the moment of the
// call.
static void _Log(int Op, int LayerIndex) {
  if (_NumCalls < (int)(sizeof(_aCall) / sizeof(_aCall[0]))) {
    _aCall[_NumCalls].Op = Op;
    _aCall[_NumCalls].LayerIndex = LayerIndex;
    _aCall[_NumCalls].pDriver = GUI_DEVICE__GetpDriver(0);
    _NumCalls++;
  }
}

static void _BeginBuffer(int LayerIndex) { _Log(0, LayerIndex); }
static void _EndBuffer(int LayerIndex) { _Log(1, LayerIndex); }

const GUI_MULTIBUF_API_EX GUI_MULTIBUF_APIListEx = {_BeginBuffer, _EndBuffer};

int SIM_MultibufGetNumCalls(void) { return _NumCalls; }
const SIM_MULTIBUF_CALL *SIM_MultibufGetCall(int Index) {
  // Gives 0 for any index outside the recorded calls.
  return Index >= 0 && Index < _NumCalls ? &_aCall[Index] : 0;
}
