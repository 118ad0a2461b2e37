// Touch driver against a fake register file: scripted polls compared with an independent
// tracker (set difference of the ids of consecutive polls), a failure injected at every
// bus call, and the set-up errors. Runs on the host and on the emulated Cortex-M4.
#include <string.h>

#include "GUIMTDRV_TangoC32.h"
#include "Sim.h"
#include "SimTouchBus.h"
#include "plaintest.h"

namespace {
struct Frame {
  int Count;  // the controller's count byte (4 or more: no touch)
  SIM_TOUCH_POINT aPoint[3];
};

struct Record {
  I32 x, y;
  U32 Id;
  U16 Flags;
};

// Independent model: the ids seen in the last successful poll with their positions.
struct Tracker {
  int Num;
  SIM_TOUCH_POINT aActive[8];

  // Expected records of one poll: ups sorted by id, then downs and moves in order.
  int Next(const Frame &f, Record *pOut) {
    int n = f.Count < 4 ? f.Count : 0, NumOut = 0;
    SIM_TOUCH_POINT aUp[8] = {};
    int NumUp = 0;
    for (int i = 0; i < Num; i++) {
      bool Present = false;
      for (int j = 0; j < n; j++) Present |= f.aPoint[j].Id == aActive[i].Id;
      if (!Present) aUp[NumUp++] = aActive[i];
    }
    for (int i = 0; i < NumUp; i++) {
      for (int j = i + 1; j < NumUp; j++) {
        if (aUp[j].Id < aUp[i].Id) { SIM_TOUCH_POINT t = aUp[i]; aUp[i] = aUp[j]; aUp[j] = t; }
      }
      pOut[NumOut++] = {aUp[i].x, aUp[i].y, aUp[i].Id, GUI_MTOUCH_FLAG_UP};
    }
    SIM_TOUCH_POINT aNew[8] = {};
    int NumNew = 0;
    for (int j = 0; j < n; j++) {
      const SIM_TOUCH_POINT &p = f.aPoint[j];
      bool Known = false;
      for (int i = 0; i < Num; i++) Known |= aActive[i].Id == p.Id;
      for (int i = 0; i < NumNew; i++) Known |= aNew[i].Id == p.Id;
      pOut[NumOut++] = {p.x, p.y, p.Id, Known ? (U16)GUI_MTOUCH_FLAG_MOVE : (U16)GUI_MTOUCH_FLAG_DOWN};
      int k = 0;
      while (k < NumNew && aNew[k].Id != p.Id) k++;
      aNew[k] = p;
      if (k == NumNew) NumNew++;
    }
    memcpy(aActive, aNew, sizeof(aNew));
    Num = NumNew;
    return NumOut;
  }
};

const GUIMTDRV_TANGOC32_CONFIG kConfig = {1,
                                          SIM_TouchBus_Init,
                                          SIM_TouchBus_Read,
                                          SIM_TouchBus_ReadM,
                                          SIM_TouchBus_Write,
                                          SIM_TouchBus_WriteM,
                                          0x38};

// The queued event of the last poll (0 records when nothing was queued), ups sorted by id.
int TakeEvent(Record *pOut) {
  GUI_MTOUCH_EVENT e;
  if (GUI_MTOUCH_GetEvent(&e)) return 0;
  PT_CHECK_EQ(e.LayerIndex, 1);
  PT_CHECK(GUI_MTOUCH_IsEmpty());
  int n = (int)e.NumPoints;
  for (int i = 0; i < n; i++) {
    GUI_MTOUCH_INPUT In;
    PT_CHECK_EQ(GUI_MTOUCH_GetTouchInput(&e, &In, (unsigned)i), 0);
    pOut[i] = {In.x, In.y, In.Id, In.Flags};
  }
  for (int i = 0; i < n && pOut[i].Flags == GUI_MTOUCH_FLAG_UP; i++) {
    for (int j = i + 1; j < n && pOut[j].Flags == GUI_MTOUCH_FLAG_UP; j++) {
      if (pOut[j].Id < pOut[i].Id) { Record t = pOut[i]; pOut[i] = pOut[j]; pOut[j] = t; }
    }
  }
  return n;
}

bool Same(const Record *a, const Record *b, int n) {
  for (int i = 0; i < n; i++) {
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].Id != b[i].Id || a[i].Flags != b[i].Flags) {
      printf("record %d: got (%ld,%ld) id %lu flags %u, expected (%ld,%ld) id %lu flags %u\n", i,
             (long)a[i].x, (long)a[i].y, (unsigned long)a[i].Id, a[i].Flags, (long)b[i].x,
             (long)b[i].y, (unsigned long)b[i].Id, b[i].Flags);
      return false;
    }
  }
  return true;
}

// Runs the script; the bus call number FailAt (counted from the first poll, -1: none)
// fails, and the failing poll is repeated once, as an application would on its next tick.
// Returns the number of bus calls the polls made.
int RunScript(const Frame *pFrame, int NumFrames, int FailAt) {
  SIM_Reset();
  SIM_TouchBus_Reset();
  PT_CHECK_EQ(GUIMTDRV_TangoC32_Init(&kConfig), 0);
  int Base = SIM_TouchBus_GetNumCalls();
  SIM_TouchBus_FailCall(FailAt);
  Tracker Model = {};
  for (int f = 0; f < NumFrames; f++) {
    SIM_TouchBus_SetTouches(pFrame[f].Count, pFrame[f].Count < 3 ? pFrame[f].Count : 3, pFrame[f].aPoint);
    int Before = SIM_TouchBus_GetNumCalls() - Base;
    int r = GUIMTDRV_TangoC32_Exec();
    int After = SIM_TouchBus_GetNumCalls() - Base;
    Record aGot[16];
    if (FailAt >= Before && FailAt < After) {
      PT_CHECK_EQ(r, 1);
      PT_CHECK(GUI_MTOUCH_IsEmpty());
      r = GUIMTDRV_TangoC32_Exec();
    }
    PT_CHECK_EQ(r, 0);
    Record aWant[16];
    int NumWant = Model.Next(pFrame[f], aWant);
    int NumGot = TakeEvent(aGot);
    PT_CHECK_EQ(NumGot, NumWant);
    if (NumGot == NumWant && !Same(aGot, aWant, NumGot)) {
      PT_CHECK(!"records differ");
      printf("  frame %d, fail at %d\n", f, FailAt);
    }
  }
  return SIM_TouchBus_GetNumCalls() - Base;
}

void RunWithFailures(const Frame *pFrame, int NumFrames) {
  int NumCalls = RunScript(pFrame, NumFrames, -1);
  for (int k = 0; k < NumCalls; k++) {
    RunScript(pFrame, NumFrames, k);
  }
}

#define RUN(a) RunWithFailures(a, (int)(sizeof(a) / sizeof(a[0])))

void Scripts(void) {
  // Down, move, up: the up carries the last position.
  static const Frame s1[] = {{1, {{10, 20, 7}}}, {1, {{11, 300, 7}}}, {0, {}}, {0, {}}};
  RUN(s1);
  // Two new touches in one poll, then one of them lifts.
  static const Frame s2[] = {{2, {{1, 2, 3}, {400, 500, 9}}}, {1, {{401, 501, 9}}}, {0, {}}};
  RUN(s2);
  // Three lifts and three new touches in one poll: six records.
  static const Frame s3[] = {{3, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}},
                             {3, {{4, 4, 4}, {5, 5, 5}, {6, 6, 6}}},
                             {3, {{7, 7, 5}, {8, 8, 4}, {9, 9, 6}}}};
  RUN(s3);
  // A count of 4 or more means no touch: every active touch lifts.
  static const Frame s4[] = {{2, {{5, 6, 1}, {7, 8, 2}}}, {4, {{5, 6, 1}, {7, 8, 2}}},
                             {1, {{9, 9, 3}}}, {255, {{9, 9, 3}}}};
  RUN(s4);
  // Id 0 is a touch like any other.
  static const Frame s5[] = {{1, {{50, 60, 0}}}, {2, {{51, 61, 0}, {70, 80, 1}}},
                             {1, {{70, 81, 1}}}, {1, {{52, 62, 0}}}, {0, {}}};
  RUN(s5);
  // Coordinates use the full 16 bits.
  static const Frame s6[] = {{1, {{0xFFFF, 0x8001, 200}}}, {0, {}}};
  RUN(s6);
}

void SetUp(void) {
  SIM_Reset();
  SIM_TouchBus_Reset();
  PT_CHECK_EQ(GUIMTDRV_TangoC32_Exec(), 0);  // before Init: no bus traffic
  PT_CHECK_EQ(SIM_TouchBus_GetNumCalls(), 0);
  PT_CHECK_EQ(GUIMTDRV_TangoC32_Init(NULL), 1);
  GUIMTDRV_TANGOC32_CONFIG c = kConfig;
  c.pf_I2C_ReadM = NULL;
  PT_CHECK_EQ(GUIMTDRV_TangoC32_Init(&c), 1);
  SIM_TouchBus_FailCall(0);
  PT_CHECK_EQ(GUIMTDRV_TangoC32_Init(&kConfig), 1);
  int Calls = SIM_TouchBus_GetNumCalls();
  static const SIM_TOUCH_POINT p = {1, 2, 3};
  SIM_TouchBus_SetTouches(1, 1, &p);
  PT_CHECK_EQ(GUIMTDRV_TangoC32_Exec(), 0);  // failed Init leaves the driver off
  PT_CHECK_EQ(SIM_TouchBus_GetNumCalls(), Calls);
  PT_CHECK(GUI_MTOUCH_IsEmpty());
  PT_CHECK_EQ(GUIMTDRV_TangoC32_Init(&kConfig), 0);
  PT_CHECK_EQ(SIM_TouchBus_GetSlaveAddr(), 0x38);
  PT_CHECK_EQ(GUIMTDRV_TangoC32_Exec(), 0);
  PT_CHECK(!GUI_MTOUCH_IsEmpty());
  // A reset of the core turns the driver off again.
  SIM_Reset();
  Calls = SIM_TouchBus_GetNumCalls();
  PT_CHECK_EQ(GUIMTDRV_TangoC32_Exec(), 0);
  PT_CHECK_EQ(SIM_TouchBus_GetNumCalls(), Calls);
}
}  // namespace

int main(void) {
  SetUp();
  Scripts();
  SIM_Reset();
  return PT_RESULT();
}
