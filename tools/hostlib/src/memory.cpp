/*
 * Rounds a buffer inward to whole pages and asks Linux for huge pages; elsewhere it compiles to
 * nothing.
 */
#include "hostlib/memory.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace hostlib {

void AdviseHugePages(void *p, size_t n) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  // Begin rounds up and end rounds down: with 4096-byte pages, p = 0x1010 and n = 0x3000 give
  // 0x2000 to 0x4000.
  uintptr_t begin = (uintptr_t(p) + page - 1) & ~(page - 1);
  uintptr_t end = (uintptr_t(p) + n) & ~(page - 1);
  if (end > begin) madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)p;
  (void)n;
#endif
}

}  // namespace hostlib
