/*
 * Dynamic arrays: a block of item handles, each item a block of its own.
 */
#include <string.h>

#include "sim_internal.h"

namespace {
// The array's own block: hItems is a block holding one item handle per entry and is 0 until the
// first add, and NumItems counts those entries; each item handle in turn owns its own block.
struct ArrayHead {
  GUI_HMEM hItems; /* GUI_HMEM[NumItems] */
  unsigned NumItems;
};
}  // namespace

// Builds one item: a zeroed block of Len bytes, filled from p only when p is non-null and Len is
// nonzero, so a NULL p gives a zero-filled item; negative Len yields 0 and the callers treat that
// as failure.
static GUI_HMEM _NewItem(const void *p, int Len) {
  if (Len < 0) {
    return 0;
  }
  GUI_HMEM h = GUI_ALLOC_AllocZero(Len);
  if (h && p && Len) {
    void *pDst = GUI_ALLOC_LockH(h);
    memcpy(pDst, p, (size_t)Len);
    GUI_ALLOC_UnlockH(&pDst);
  }
  return h;
}

GUI_ARRAY GUI_ARRAY_Create(void) {
  return GUI_ALLOC_AllocZero(sizeof(ArrayHead));
}

// Returns 0 on success and 1 on failure; on failure the array is left unchanged, because the item
// is built first and freed again if the handle block cannot grow.
int GUI_ARRAY_AddItem(GUI_ARRAY hArray, const void *p, int Len) {
  if (!hArray) {
    return 1;
  }
  GUI_HMEM hItem = _NewItem(p, Len);
  if (!hItem) {
    return 1;
  }
  ArrayHead *pA = static_cast<ArrayHead *>(GUI_ALLOC_LockH(hArray));
  // The handle block grows by exactly one entry per add: a new block of NumItems + 1 handles is
  // allocated, the old handles are copied over and the old block is freed.
  GUI_HMEM hNew = GUI_ALLOC_AllocNoInit((GUI_ALLOC_DATATYPE)(sizeof(GUI_HMEM) * (pA->NumItems + 1)));
  if (!hNew) {
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pA));
    GUI_ALLOC_Free(hItem);
    return 1;
  }
  GUI_HMEM *pNew = static_cast<GUI_HMEM *>(GUI_ALLOC_LockH(hNew));
  if (pA->hItems) {
    GUI_HMEM *pOld = static_cast<GUI_HMEM *>(GUI_ALLOC_LockH(pA->hItems));
    memcpy(pNew, pOld, sizeof(GUI_HMEM) * pA->NumItems);
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pOld));
    GUI_ALLOC_Free(pA->hItems);
  }
  // The new item goes at index NumItems; for example, with 3 items it lands in pNew[3] and
  // NumItems becomes 4.
  pNew[pA->NumItems] = hItem;
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pNew));
  pA->hItems = hNew;
  pA->NumItems++;
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pA));
  return 0;
}

// Returns 0 for a null array or an index at or past NumItems; the handle stays owned by the array.
GUI_HMEM GUI_ARRAY_GethItem(GUI_ARRAY hArray, unsigned Index) {
  if (!hArray) {
    return 0;
  }
  ArrayHead *pA = static_cast<ArrayHead *>(GUI_ALLOC_LockH(hArray));
  GUI_HMEM h = 0;
  if (Index < pA->NumItems) {
    GUI_HMEM *pItems = static_cast<GUI_HMEM *>(GUI_ALLOC_LockH(pA->hItems));
    h = pItems[Index];
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pItems));
  }
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pA));
  return h;
}

// The replacement is built before the old item is freed, so if allocation fails the old item stays
// in place and 0 is returned; on success the new handle is returned.
GUI_HMEM GUI_ARRAY_SetItem(GUI_ARRAY hArray, unsigned Index, const void *p, int Len) {
  if (!hArray || Index >= GUI_ARRAY_GetNumItems(hArray)) {
    return 0;
  }
  GUI_HMEM hItem = _NewItem(p, Len);
  if (!hItem) {
    return 0;
  }
  ArrayHead *pA = static_cast<ArrayHead *>(GUI_ALLOC_LockH(hArray));
  GUI_HMEM *pItems = static_cast<GUI_HMEM *>(GUI_ALLOC_LockH(pA->hItems));
  GUI_ALLOC_Free(pItems[Index]);
  pItems[Index] = hItem;
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pItems));
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pA));
  return hItem;
}

// Frees the item and shifts the later handles down one place; deleting index 1 of 4 moves 4 - 1 -
// 1 = 2 handles. The handle block keeps its size, and an out-of-range index does nothing.
void GUI_ARRAY_DeleteItem(GUI_ARRAY hArray, unsigned Index) {
  if (!hArray) {
    return;
  }
  ArrayHead *pA = static_cast<ArrayHead *>(GUI_ALLOC_LockH(hArray));
  if (Index < pA->NumItems) {
    GUI_HMEM *pItems = static_cast<GUI_HMEM *>(GUI_ALLOC_LockH(pA->hItems));
    GUI_ALLOC_Free(pItems[Index]);
    memmove(pItems + Index, pItems + Index + 1, sizeof(GUI_HMEM) * (pA->NumItems - Index - 1));
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pItems));
    pA->NumItems--;
  }
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pA));
}

unsigned GUI_ARRAY_GetNumItems(GUI_ARRAY hArray) {
  if (!hArray) {
    return 0;
  }
  ArrayHead *pA = static_cast<ArrayHead *>(GUI_ALLOC_LockH(hArray));
  unsigned n = pA->NumItems;
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pA));
  return n;
}

// The item's block comes back locked, so the caller must release it with GUI_ALLOC_UnlockH; the
// result is NULL for a bad index or a null array.
void *GUI_ARRAY_GetpItemLocked(GUI_ARRAY hArray, unsigned Index) {
  GUI_HMEM h = GUI_ARRAY_GethItem(hArray, Index);
  return h ? GUI_ALLOC_LockH(h) : NULL;
}

// Frees every item, then the handle block, and only after unlocking the head frees the head
// itself.
void GUI_ARRAY_Delete(GUI_ARRAY hArray) {
  if (!hArray) {
    return;
  }
  ArrayHead *pA = static_cast<ArrayHead *>(GUI_ALLOC_LockH(hArray));
  if (pA->hItems) {
    GUI_HMEM *pItems = static_cast<GUI_HMEM *>(GUI_ALLOC_LockH(pA->hItems));
    for (unsigned i = 0; i < pA->NumItems; i++) {
      GUI_ALLOC_Free(pItems[i]);
    }
    GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pItems));
    GUI_ALLOC_Free(pA->hItems);
  }
  GUI_ALLOC_UnlockH(reinterpret_cast<void **>(&pA));
  GUI_ALLOC_Free(hArray);
}
