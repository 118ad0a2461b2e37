// Memory hints for the host programs' large buffers.
#pragma once

#include <cstddef>

namespace hostlib {

// Asks the kernel to back the whole pages of [p, p + n) with huge pages where it can, so
// that a large buffer filled once takes a few page faults instead of one per 4 KiB. Call it
// before the buffer is first written. Does nothing where the hint does not exist.
void AdviseHugePages(void *p, size_t n);

}  // namespace hostlib
