/*
 * The allocator: a handle table over malloc. Handles carry a generation so that a freed
 * or forged handle is caught instead of reaching another block.
 */
#include <stdlib.h>
#include <string.h>

#include "sim_internal.h"

namespace {

// One slot of the handle table. p holds Size + 1 bytes, Locks counts outstanding GUI_ALLOC_LockH
// calls, and Gen is the 15-bit generation kept in the handle's upper half. Pinned exempts a locked
// block from the balance check.
struct Block {
  U8 *p;
  I32 Size;
  int Locks;
  unsigned Gen;
  bool Used;
  bool Pinned;
};

// Header at the front of each fixed block. The blocks form a list through pNext and are freed only
// by SIM__ResetAlloc.
struct FixedBlock {
  FixedBlock *pNext;
  long Size;
};

// The low 16 bits of a handle hold Index + 1, so the table can have at most 0xFFFF slots.
constexpr int kMaxBlocks = 0xFFFF;

}  // namespace

static Block *_aBlock;
static int _FreedLocked; /* blocks freed while locked since the last reset */
static int _NumSlots;
static int _Live;
static long _LiveBytes;
static FixedBlock *_pFixed;
static long _FixedBytes;
// -1 disables injected failures. A value of n lets n more requests succeed; after that, every
// request fails until the value is changed.
static int _FailAfter = -1;
static int _Attempts;
static int _Failures;
// When set, the first lock of a block moves it to a new buffer, so code that keeps a pointer past
// its unlock shows up.
static int _MoveOnLock;

/* One byte more than asked keeps zero-sized blocks distinct and addressable. */
static U8 *_Malloc(I32 Size) {
  return static_cast<U8 *>(malloc((size_t)Size + 1));
}

// Counts every request. With SIM_AllocFailAfter(2), the first two requests succeed and the third
// and all later ones are refused.
static int _Refuse(void) {
  _Attempts++;
  if (_FailAfter < 0) {
    return 0;
  }
  if (_FailAfter == 0) {
    _Failures++;
    return 1;
  }
  _FailAfter--;
  return 0;
}

// Handle 0 or below yields NULL, so freeing it does nothing. Any other handle must name a used
// slot of the same generation, or the run stops. For example, 0x00030005 means Index 4, Gen 3.
static Block *_Resolve(GUI_HMEM h) {
  if (h <= 0) {
    return NULL;
  }
  int Index = (h & 0xFFFF) - 1;
  unsigned Gen = (unsigned)h >> 16;
  if (Index < 0 || Index >= _NumSlots || !_aBlock[Index].Used || _aBlock[Index].Gen != Gen) {
    SIM_Fatal("invalid or freed memory handle");
  }
  return &_aBlock[Index];
}

static GUI_HMEM _Alloc(GUI_ALLOC_DATATYPE Size, int Zero) {
  if (Size < 0 || _Refuse()) {
    return 0;
  }
  // Takes the lowest free slot.
  int Index = 0;
  while (Index < _NumSlots && _aBlock[Index].Used) {
    Index++;
  }
  if (Index == _NumSlots) {
    if (_NumSlots == kMaxBlocks) {
      return 0;
    }
    // The table grows to 64, then doubles, capped at kMaxBlocks. If realloc fails, the old table
    // stays intact.
    int NewNum = _NumSlots ? _NumSlots * 2 : 64;
    if (NewNum > kMaxBlocks) NewNum = kMaxBlocks;
    Block *pNew = static_cast<Block *>(realloc(_aBlock, sizeof(Block) * (size_t)NewNum));
    if (!pNew) {
      return 0;
    }
    // New slots start zeroed: unused, generation 0.
    memset(pNew + _NumSlots, 0, sizeof(Block) * (size_t)(NewNum - _NumSlots));
    _aBlock = pNew;
    _NumSlots = NewNum;
  }
  U8 *p = _Malloc(Size);
  if (!p) {
    return 0;
  }
  // Blocks from AllocNoInit are filled with 0xCD, so reads of uninitialised memory stand out.
  memset(p, Zero ? 0 : 0xCD, (size_t)Size + 1);
  Block *pB = &_aBlock[Index];
  pB->p = p;
  pB->Size = Size;
  pB->Locks = 0;
  // The generation wraps within 15 bits and skips 0, so handles stay positive and nonzero: 0x7FFF
  // goes to 1. A stale handle to this slot then fails the generation check.
  pB->Gen = (pB->Gen + 1) & 0x7FFF;
  if (pB->Gen == 0) pB->Gen = 1;
  pB->Used = true;
  pB->Pinned = false;
  _Live++;
  _LiveBytes += Size;
  // Index 0 with Gen 1 gives handle 0x10001.
  return (GUI_HMEM)((pB->Gen << 16) | (unsigned)(Index + 1));
}

GUI_HMEM GUI_ALLOC_AllocZero(GUI_ALLOC_DATATYPE Size) {
  return _Alloc(Size, 1);
}

GUI_HMEM GUI_ALLOC_AllocNoInit(GUI_ALLOC_DATATYPE Size) {
  return _Alloc(Size, 0);
}

void *GUI_ALLOC_LockH(GUI_HMEM h) {
  Block *pB = _Resolve(h);
  if (!pB) {
    return NULL;
  }
  // A block moves only when it is not already locked, so pointers from open locks stay valid. If
  // malloc fails, the block stays where it is.
  if (_MoveOnLock && pB->Locks == 0) {
    U8 *p = _Malloc(pB->Size);
    if (p) {
      memcpy(p, pB->p, (size_t)pB->Size + 1);
      memset(pB->p, 0xDD, (size_t)pB->Size + 1);
      free(pB->p);
      pB->p = p;
    }
  }
  pB->Locks++;
  return pB->p;
}

void GUI_ALLOC_UnlockH(void **pp) {
  if (!pp || !*pp) {
    return;
  }
  const U8 *p = static_cast<const U8 *>(*pp);
  for (int i = 0; i < _NumSlots; i++) {
    Block *pB = &_aBlock[i];
    // The range includes the extra byte, so any pointer into the block unlocks it.
    if (pB->Used && p >= pB->p && p <= pB->p + pB->Size) {
      if (pB->Locks <= 0) {
        SIM_Fatal("GUI_ALLOC_UnlockH of a block that is not locked");
      }
      pB->Locks--;
      *pp = NULL;
      return;
    }
  }
  SIM_Fatal("GUI_ALLOC_UnlockH of a pointer outside every block");
}

void GUI_ALLOC_Free(GUI_HMEM h) {
  Block *pB = _Resolve(h);
  if (!pB) {
    return;
  }
  // Counted so that SIM_AllocCheckBalanced reports the free.
  if (pB->Locks && !pB->Pinned) {
    _FreedLocked++; /* a pointer into it may still be in use */
  }
  // Filled with 0xDD so stale pointers read garbage. The generation changes only on the slot's
  // next allocation.
  memset(pB->p, 0xDD, (size_t)pB->Size + 1);
  free(pB->p);
  pB->p = NULL;
  pB->Used = false;
  _Live--;
  _LiveBytes -= pB->Size;
}

void GUI_ALLOC_FreePtr(GUI_HMEM *ph) {
  if (ph) {
    GUI_ALLOC_Free(*ph);
    *ph = 0;
  }
}

GUI_ALLOC_DATATYPE GUI_ALLOC_GetSize(GUI_HMEM h) {
  Block *pB = _Resolve(h);
  return pB ? pB->Size : 0;
}

// Fixed blocks share the failure injection. They are zeroed, never freed one by one, and counted
// in _FixedBytes rather than _Live.
void *GUI_ALLOC_GetFixedBlock(GUI_ALLOC_DATATYPE Size) {
  if (Size < 0 || _Refuse()) {
    return NULL;
  }
  /* The header is padded to 16 bytes so the block stays aligned for any record. */
  const size_t Head = 16;
  static_assert(sizeof(FixedBlock) <= 16, "fixed block header");
  U8 *p = static_cast<U8 *>(calloc(1, Head + (size_t)Size + 1));
  if (!p) {
    return NULL;
  }
  FixedBlock *pF = reinterpret_cast<FixedBlock *>(p);
  pF->pNext = _pFixed;
  pF->Size = Size;
  _pFixed = pF;
  _FixedBytes += Size;
  return p + Head;
}

/*---- Test control ----*/

void SIM__ResetAlloc(void) {
  // Frees every used block whatever its lock count.
  for (int i = 0; i < _NumSlots; i++) {
    if (_aBlock[i].Used) {
      free(_aBlock[i].p);
    }
  }
  free(_aBlock);
  _aBlock = NULL;
  _NumSlots = 0;
  _FreedLocked = 0;
  _Live = 0;
  _LiveBytes = 0;
  while (_pFixed) {
    FixedBlock *pNext = _pFixed->pNext;
    free(_pFixed);
    _pFixed = pNext;
  }
  _FixedBytes = 0;
  _FailAfter = -1;
  _Attempts = 0;
  _Failures = 0;
  _MoveOnLock = 0;
}

// Any negative n disables injection.
void SIM_AllocFailAfter(int n) { _FailAfter = n < 0 ? -1 : n; }
int  SIM_AllocAttempts(void) { return _Attempts; }
int  SIM_AllocFailures(void) { return _Failures; }
int  SIM_AllocLive(void) { return _Live; }
long SIM_AllocLiveBytes(void) { return _LiveBytes; }
long SIM_AllocFixedBytes(void) { return _FixedBytes; }
void SIM_AllocMoveOnLock(int OnOff) { _MoveOnLock = OnOff; }

// Balanced means no unpinned block was freed while locked and none is still locked.
int SIM_AllocCheckBalanced(void) {
  if (_FreedLocked) {
    return 0;
  }
  for (int i = 0; i < _NumSlots; i++) {
    if (_aBlock[i].Used && _aBlock[i].Locks && !_aBlock[i].Pinned) {
      return 0;
    }
  }
  return 1;
}

// Checks a handle like _Resolve does but returns -1 instead of stopping the run.
int SIM_AllocLockCount(GUI_HMEM h) {
  if (h <= 0) return -1;
  int Index = (h & 0xFFFF) - 1;
  unsigned Gen = (unsigned)h >> 16;
  if (Index >= _NumSlots || !_aBlock[Index].Used || _aBlock[Index].Gen != Gen) {
    return -1;
  }
  return _aBlock[Index].Locks;
}

void SIM__AllocPin(GUI_HMEM h) {
  Block *pB = _Resolve(h);
  if (pB) {
    pB->Pinned = true;
  }
}
