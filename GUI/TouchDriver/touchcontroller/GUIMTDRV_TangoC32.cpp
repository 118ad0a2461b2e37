/*
 * Multi-touch controller driver: register 0 holds the number of touches, register 2 five
 * bytes per touch (x, y as 16-bit values, id).
 */
#include <string.h>

#include "GUIMTDRV_TangoC32.h"
#include "GUI_Private.h"

namespace {
constexpr int kMaxTouches = 5;     /* touch records the controller can report */
constexpr int kMaxCount = 3;       /* counts above this mean "no touch" */
constexpr int kBytesPerTouch = 5;
constexpr int kNumSlots = 5;
/* Every active touch can lift while as many new ones go down in the same poll. */
constexpr int kMaxRecords = kNumSlots + kMaxCount;

struct Touch {
  I32 x, y;
  U8 Id;
};

/* An active touch. Ids are stored plus one so that id 0 is a real touch, not "free". */
struct Slot {
  U16 IdPlus1;
  I32 x, y; /* last reported position: the up record carries it */
};
}  // namespace

static GUIMTDRV_TANGOC32_CONFIG _Config;
static int _IsInit;
static Slot _aSlot[kNumSlots];
static GUI_MTOUCH_INPUT _aRecord[kMaxRecords];

static void _OnExit(void) {
  _IsInit = 0;
  memset(&_Config, 0, sizeof(_Config));
  memset(_aSlot, 0, sizeof(_aSlot));
}

static GUI_REGISTER_EXIT _RegisterExit = {NULL, _OnExit};

/* Reads the touches; 0 on success. *pNum is 0 when the controller reports none. */
static int _ReadTouches(Touch *pTouch, int *pNum) {
  U8 Count;
  *pNum = 0;
  if (_Config.pf_I2C_Write(0, 1, 0) || _Config.pf_I2C_Read(&Count)) {
    return 1;
  }
  int n = Count > kMaxCount ? 0 : Count;
  if (n == 0) {
    return 0;
  }
  U8 aBuffer[kMaxTouches * kBytesPerTouch];
  if (_Config.pf_I2C_Write(2, 1, 0) || _Config.pf_I2C_ReadM(aBuffer, n * kBytesPerTouch)) {
    return 1;
  }
  const U8 *p = aBuffer;
  for (int i = 0; i < n; i++) {
    pTouch[i].x = GUI__Read16(&p);
    pTouch[i].y = GUI__Read16(&p);
    pTouch[i].Id = *p++;
  }
  *pNum = n;
  return 0;
}

static void _AddRecord(int *pNum, I32 x, I32 y, U32 Id, U16 Flags) {
  GUI_MTOUCH_INPUT *r = &_aRecord[(*pNum)++];
  r->x = x;
  r->y = y;
  r->Id = Id;
  r->Flags = Flags;
}

static int _FindSlot(unsigned IdPlus1) {
  for (int i = 0; i < kNumSlots; i++) {
    if (_aSlot[i].IdPlus1 == IdPlus1) {
      return i;
    }
  }
  return -1;
}

/* Ups for active touches that are gone, then a down or move per reported touch. */
static int _Track(const Touch *pTouch, int NumTouches) {
  int NumRecords = 0;
  for (int i = 0; i < kNumSlots; i++) {
    Slot *s = &_aSlot[i];
    if (!s->IdPlus1) {
      continue;
    }
    int Found = 0;
    for (int j = 0; j < NumTouches && !Found; j++) {
      Found = pTouch[j].Id + 1u == s->IdPlus1;
    }
    if (!Found) {
      _AddRecord(&NumRecords, s->x, s->y, s->IdPlus1 - 1u, GUI_MTOUCH_FLAG_UP);
      s->IdPlus1 = 0;
    }
  }
  for (int j = 0; j < NumTouches; j++) {
    const Touch *t = &pTouch[j];
    int i = _FindSlot(t->Id + 1u);
    U16 Flags = GUI_MTOUCH_FLAG_MOVE;
    if (i < 0) {
      Flags = GUI_MTOUCH_FLAG_DOWN;
      i = _FindSlot(0);  /* found: the ups left at most kMaxCount ids active */
      if (i < 0) {
        continue;
      }
      _aSlot[i].IdPlus1 = (U16)(t->Id + 1u);
    }
    _aSlot[i].x = t->x;
    _aSlot[i].y = t->y;
    _AddRecord(&NumRecords, t->x, t->y, t->Id, Flags);
  }
  return NumRecords;
}

extern "C" int GUIMTDRV_TangoC32_Init(const GUIMTDRV_TANGOC32_CONFIG *pConfig) {
  _OnExit();
  if (!pConfig || !pConfig->pf_I2C_Init || !pConfig->pf_I2C_Read || !pConfig->pf_I2C_ReadM ||
      !pConfig->pf_I2C_Write) {
    return 1;
  }
  if (pConfig->pf_I2C_Init(pConfig->SlaveAddr)) {
    return 1;
  }
  _Config = *pConfig;
  _IsInit = 1;
  GUI__RegisterExit(&_RegisterExit);
  return 0;
}

extern "C" int GUIMTDRV_TangoC32_Exec(void) {
  if (!_IsInit) {
    return 0;
  }
  Touch aTouch[kMaxTouches];
  int NumTouches;
  if (_ReadTouches(aTouch, &NumTouches)) {
    return 1;
  }
  int NumRecords = _Track(aTouch, NumTouches);
  if (NumRecords) {
    GUI_MTOUCH_EVENT Event;
    memset(&Event, 0, sizeof(Event));
    Event.LayerIndex = _Config.LayerIndex;
    Event.NumPoints = (unsigned)NumRecords;
    GUI_MTOUCH_StoreEvent(&Event, _aRecord);
  }
  return 0;
}
