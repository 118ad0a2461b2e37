// Work split over the machine's cores for the host programs' slow stages.
//
// Every parallel stage must give the bytes its single-thread form gives; the thread limit
// exists so that tests and scripts can run both and compare them.
#pragma once

#include <functional>

namespace hostlib {

// Threads a stage may use: std::thread::hardware_concurrency() (at least 1), or less when
// lowered by SetMaxThreads or the environment variable BRENLO_THREADS (1 forces the
// single-thread paths).
unsigned MaxThreads();
// 0 goes back to the default.
void SetMaxThreads(unsigned n);

// Runs Part(i) for i = 0 .. Parts - 1, at most MaxThreads() at a time; part 0 runs on the
// calling thread, so a stage that reports progress reports it from there. Returns when
// all parts are done.
void RunParts(unsigned Parts, const std::function<void(unsigned)> &Part);

}  // namespace hostlib
