// Allocator, arrays, locks and clock of the simulated core: the behaviour modules rely on.
#include <gtest/gtest.h>

#include <cstdint>

#include <string.h>

#include "Sim.h"

namespace {

// Resets the simulated core before and after each test, so allocations, locks, fault injection,
// hooks and the clock never carry over from one test into another.
class SimCore : public ::testing::Test {
protected:
  void SetUp() override { SIM_Reset(); }
  void TearDown() override { SIM_Reset(); }
};

using SimCoreDeath = SimCore;

// Both lock calls on hz return the same pointer and raise its lock count to 2, and the unlock
// accepts any pointer that falls inside the block.
TEST_F(SimCore, BlocksAreZeroFilledOrNotAndLocksNest) {
  GUI_HMEM hz = GUI_ALLOC_AllocZero(100);
  GUI_HMEM hn = GUI_ALLOC_AllocNoInit(100);
  ASSERT_NE(hz, 0);
  ASSERT_NE(hn, 0);
  EXPECT_NE(hz, hn);
  U8 *pz = static_cast<U8 *>(GUI_ALLOC_LockH(hz));
  U8 *pz2 = static_cast<U8 *>(GUI_ALLOC_LockH(hz));
  EXPECT_EQ(pz, pz2);
  EXPECT_EQ(SIM_AllocLockCount(hz), 2);
  int NonZero = 0;
  for (int i = 0; i < 100; i++) NonZero += pz[i] != 0;
  EXPECT_EQ(NonZero, 0);
  // A pointer into the middle of a block unlocks it too.
  void *pMid = pz2 + 50;
  // UnlockH drops one lock and sets the caller's pointer to null.
  GUI_ALLOC_UnlockH(&pMid);
  EXPECT_EQ(pMid, nullptr);
  // hz still holds one of its two locks, so the lock books do not balance yet.
  EXPECT_FALSE(SIM_AllocCheckBalanced());
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pz));
  EXPECT_EQ(pz, nullptr);
  EXPECT_TRUE(SIM_AllocCheckBalanced());
  U8 *pn = static_cast<U8 *>(GUI_ALLOC_LockH(hn));
  EXPECT_NE(pn[0], 0) << "uninitialised blocks are filled with a pattern, not zero";
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pn));
  EXPECT_EQ(GUI_ALLOC_GetSize(hz), 100);
  EXPECT_EQ(SIM_AllocLive(), 2);
  GUI_ALLOC_Free(hz);
  // FreePtr also sets the caller's handle variable to 0.
  GUI_ALLOC_FreePtr(&hn);
  EXPECT_EQ(hn, 0);
  EXPECT_EQ(SIM_AllocLive(), 0);
  // Handle 0 is ignored everywhere.
  GUI_ALLOC_Free(0);
  EXPECT_EQ(GUI_ALLOC_LockH(0), nullptr);
  void *pNull = nullptr;
  GUI_ALLOC_UnlockH(&pNull);
  // A negative size is refused with handle 0.
  EXPECT_EQ(GUI_ALLOC_AllocZero(-1), 0);
}

// Fixed blocks are 8-byte aligned and zero-filled. They are counted in SIM_AllocFixedBytes and not
// among the live handles.
TEST_F(SimCore, FixedBlocksAreZeroFilledAndOutsideTheHandleCount) {
  U8 *p = static_cast<U8 *>(GUI_ALLOC_GetFixedBlock(64));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
  for (int i = 0; i < 64; i++) ASSERT_EQ(p[i], 0);
  EXPECT_EQ(SIM_AllocLive(), 0);
  EXPECT_EQ(SIM_AllocFixedBytes(), 64);
}

TEST_F(SimCore, FaultInjectionCoversEveryKindOfAllocation) {
  // n successes, then every attempt fails until injection is turned off.
  SIM_AllocFailAfter(2);
  GUI_HMEM h1 = GUI_ALLOC_AllocZero(4);
  void *pF = GUI_ALLOC_GetFixedBlock(4);
  EXPECT_NE(h1, 0);
  EXPECT_NE(pF, nullptr);
  EXPECT_EQ(GUI_ALLOC_AllocNoInit(4), 0);
  EXPECT_EQ(GUI_ALLOC_GetFixedBlock(4), nullptr);
  EXPECT_EQ(GUI_ARRAY_Create(), 0);
  EXPECT_EQ(SIM_AllocFailures(), 3);
  EXPECT_EQ(SIM_AllocAttempts(), 5);
  SIM_AllocFailAfter(-1);
  EXPECT_NE(GUI_ALLOC_AllocZero(4), 0);
}

// With the switch on, a block moves only at a lock taken while no other lock on it is held, and
// its contents move with it.
TEST_F(SimCore, MoveOnLockRelocatesUnlockedBlocksAndKeepsTheirBytes) {
  SIM_AllocMoveOnLock(1);
  GUI_HMEM h = GUI_ALLOC_AllocZero(16);
  U8 *p = static_cast<U8 *>(GUI_ALLOC_LockH(h));
  memcpy(p, "0123456789abcdef", 16);
  U8 *pNested = static_cast<U8 *>(GUI_ALLOC_LockH(h));
  EXPECT_EQ(p, pNested) << "a locked block never moves";
  const uintptr_t Before = reinterpret_cast<uintptr_t>(p);
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pNested));
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&p));
  // This lock is the first one taken after both locks were released, so the block moves here.
  U8 *q = static_cast<U8 *>(GUI_ALLOC_LockH(h));
  EXPECT_NE(reinterpret_cast<uintptr_t>(q), Before) << "an unlocked block moves at its next lock";
  EXPECT_EQ(memcmp(q, "0123456789abcdef", 16), 0);
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&q));
  SIM_AllocMoveOnLock(0);
  q = static_cast<U8 *>(GUI_ALLOC_LockH(h));
  const uintptr_t Stays = reinterpret_cast<uintptr_t>(q);
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&q));
  q = static_cast<U8 *>(GUI_ALLOC_LockH(h));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(q), Stays) << "without the switch blocks stay put";
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&q));
}

// The handle leaves the live count at once, but its outstanding lock keeps the books unbalanced
// until SIM_Reset.
TEST_F(SimCore, FreeingALockedBlockIsUnbalanced) {
  GUI_HMEM h = GUI_ALLOC_AllocZero(16);
  GUI_ALLOC_LockH(h);
  GUI_ALLOC_Free(h);
  EXPECT_EQ(SIM_AllocLive(), 0);
  EXPECT_FALSE(SIM_AllocCheckBalanced()) << "a pointer into the freed block may still be used";
  SIM_Reset();
  EXPECT_TRUE(SIM_AllocCheckBalanced());
}

TEST_F(SimCore, ArraysCopyItemsByValue) {
  GUI_ARRAY a = GUI_ARRAY_Create();
  ASSERT_NE(a, 0);
  EXPECT_EQ(GUI_ARRAY_GetNumItems(0), 0u);
  const char *apText[] = {"zero", "one", "two", "three"};
  for (const char *s : apText) {
    char Buf[16];
    strcpy(Buf, s);
    // Each item holds the string with its terminator, so EXPECT_STREQ can read it back later.
    ASSERT_EQ(GUI_ARRAY_AddItem(a, Buf, (int)strlen(Buf) + 1), 0);
    memset(Buf, 'x', sizeof(Buf));  // the array holds its own copy
  }
  // A null source with size 8 adds a zero-filled 8-byte item, which the checks below find at index
  // 3.
  ASSERT_EQ(GUI_ARRAY_AddItem(a, nullptr, 8), 0);
  EXPECT_EQ(GUI_ARRAY_GetNumItems(a), 5u);
  // Removing "one" moves the later items down: "zero", "two", "three" and the zero-filled item.
  GUI_ARRAY_DeleteItem(a, 1);
  // Replaces "three" at index 2 with a new 19-byte block and returns that block's handle.
  GUI_HMEM hNew = GUI_ARRAY_SetItem(a, 2, "a much longer item", 19);
  EXPECT_NE(hNew, 0);
  EXPECT_EQ(GUI_ARRAY_GethItem(a, 2), hNew);
  EXPECT_EQ(GUI_ALLOC_GetSize(hNew), 19);
  const char *aExpect[] = {"zero", "two", "a much longer item"};
  for (unsigned i = 0; i < 3; i++) {
    void *p = GUI_ARRAY_GetpItemLocked(a, i);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(static_cast<char *>(p), aExpect[i]);
    GUI_ALLOC_UnlockH(&p);
  }
  void *pZero = GUI_ARRAY_GetpItemLocked(a, 3);
  ASSERT_NE(pZero, nullptr);
  EXPECT_EQ(memcmp(pZero, "\0\0\0\0\0\0\0\0", 8), 0);
  GUI_ALLOC_UnlockH(&pZero);
  // Index 4 is past the four items, so the lock gives null and SetItem gives 0.
  EXPECT_EQ(GUI_ARRAY_GetpItemLocked(a, 4), nullptr);
  EXPECT_EQ(GUI_ARRAY_SetItem(a, 4, "x", 1), 0);
  EXPECT_TRUE(SIM_AllocCheckBalanced());
  GUI_ARRAY_Delete(a);
  EXPECT_EQ(SIM_AllocLive(), 0);
}

TEST_F(SimCore, ArrayAddFailingAtEachAllocationLeavesNoLeakAndNoChange) {
  GUI_ARRAY a = GUI_ARRAY_Create();
  ASSERT_EQ(GUI_ARRAY_AddItem(a, "first", 6), 0);
  int Live = SIM_AllocLive();
  // n = 0 makes the first allocation inside AddItem fail and n = 1 the second. In both cases the
  // item count and the number of live blocks stay as they were.
  for (int n = 0; n < 2; n++) {
    SIM_AllocFailAfter(n);
    EXPECT_NE(GUI_ARRAY_AddItem(a, "second", 7), 0) << n;
    SIM_AllocFailAfter(-1);
    EXPECT_EQ(GUI_ARRAY_GetNumItems(a), 1u);
    EXPECT_EQ(SIM_AllocLive(), Live);
    EXPECT_TRUE(SIM_AllocCheckBalanced());
  }
  // A SetItem whose allocation fails keeps the old item "first".
  SIM_AllocFailAfter(0);
  EXPECT_EQ(GUI_ARRAY_SetItem(a, 0, "new", 4), 0);
  SIM_AllocFailAfter(-1);
  void *p = GUI_ARRAY_GetpItemLocked(a, 0);
  EXPECT_STREQ(static_cast<char *>(p), "first");
  GUI_ALLOC_UnlockH(&p);
  GUI_ARRAY_Delete(a);
}

// The GUI lock and the allocator lock keep separate depths. SIM_LockCount still reads 2 after the
// depth is back to 0.
TEST_F(SimCore, LocksAreRecursiveCounters) {
  GUI_Lock();
  GUI_Lock();
  GUI_ALLOC_Lock();
  EXPECT_EQ(SIM_LockDepth(), 2);
  EXPECT_EQ(SIM_AllocLockDepth(), 1);
  GUI_Unlock();
  GUI_ALLOC_Unlock();
  GUI_Unlock();
  EXPECT_EQ(SIM_LockDepth(), 0);
  EXPECT_EQ(SIM_LockCount(), 2);
}

TEST_F(SimCore, OnlyDelaysMoveTheClock) {
  // static, so the lambda below needs no capture and can be passed as a plain function pointer.
  static GUI_TIMER_TIME s_Seen;
  EXPECT_EQ(GUI_GetTime(), 0);
  EXPECT_EQ(GUI_GetTime(), 0);
  SIM_SetDelayHook([](GUI_TIMER_TIME Now) { s_Seen = Now; });
  GUI_X_Delay(15);
  // A negative delay adds nothing: the clock stays at 15 and the hook last saw 15.
  GUI_X_Delay(-3);
  EXPECT_EQ(GUI_GetTime(), 15);
  EXPECT_EQ(s_Seen, 15);
  SIM_AdvanceTime(5);
  EXPECT_EQ(GUI_GetTime(), 20);
  SIM_SetTime(1000);
  EXPECT_EQ(GUI_GetTime(), 1000);
}

// Each case must abort with output that matches Pattern. EXPECT_DEATH runs it in a child process,
// so the abort does not end the test run.
TEST_F(SimCoreDeath, MisuseAborts) {
  struct Case {
    const char *Name;
    void (*pf)();
    const char *Pattern;
  };
  // The last two cases never finish by themselves: reading the clock does not move it and a zero
  // delay adds nothing, so only the watchdog that SIM_SetWatchdog arms can end them.
  const Case aCase[] = {
      {"freed handle", [] { GUI_HMEM h = GUI_ALLOC_AllocZero(4); GUI_ALLOC_Free(h); GUI_ALLOC_LockH(h); },
       "invalid or freed"},
      {"forged handle", [] { GUI_ALLOC_LockH(0x12345); }, "invalid or freed"},
      {"unlock unlocked", [] { GUI_HMEM h = GUI_ALLOC_AllocZero(4); void *p = GUI_ALLOC_LockH(h);
         // q is a copy of p, so the second unlock finds a block whose lock count is already 0.
         void *q = p; GUI_ALLOC_UnlockH(&p); GUI_ALLOC_UnlockH(&q); }, "not locked"},
      {"unlock foreign", [] { int x; void *p = &x; GUI_ALLOC_UnlockH(&p); }, "outside every block"},
      {"GUI unlock", [] { GUI_Unlock(); }, "GUI_Unlock without"},
      {"ALLOC unlock", [] { GUI_ALLOC_Unlock(); }, "GUI_ALLOC_Unlock without"},
      {"poll loop", [] { SIM_SetWatchdog(10, 100); while (GUI_GetTime() < 5) {} }, "watchdog"},
      {"delay loop", [] { SIM_SetWatchdog(10, 100); for (;;) GUI_X_Delay(0); }, "watchdog"},
  };
  for (const Case &c : aCase) {
    // Adds the case name to any failure message, since all the cases share one loop.
    SCOPED_TRACE(c.Name);
    EXPECT_DEATH(c.pf(), c.Pattern);
  }
}

}  // namespace
