/*
 * Splits a stage into numbered parts, run by short-lived threads. A process-wide limit, taken from
 * SetMaxThreads or else BRENLO_THREADS, caps the number of threads.
 */
#include "hostlib/parallel.h"

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace hostlib {

namespace {
// 0 means SetMaxThreads gave no limit; the environment variable is then read on every call.
std::atomic<unsigned> s_limit{0};
}

unsigned MaxThreads() {
  unsigned n = std::thread::hardware_concurrency();
  if (n == 0) n = 1;
  unsigned limit = s_limit.load();
  if (limit == 0) {
    const char *env = std::getenv("BRENLO_THREADS");
    if (env && *env) {
      // A value that is not a number, or is below 1, leaves the core count.
      long v = std::strtol(env, nullptr, 10);
      if (v >= 1) limit = unsigned(v);
    }
  }
  return (limit && limit < n) ? limit : n;
}

void SetMaxThreads(unsigned n) { s_limit.store(n); }

void RunParts(unsigned Parts, const std::function<void(unsigned)> &Part) {
  unsigned threads = MaxThreads();
  if (Parts <= 1 || threads <= 1) {
    for (unsigned i = 0; i < Parts; ++i) Part(i);
    return;
  }
  // Parts beyond the first are taken in turn by the helper threads and the caller.
  std::atomic<unsigned> next{1};
  auto worker = [&] {
    for (unsigned i; (i = next.fetch_add(1)) < Parts;) Part(i);
  };
  std::vector<std::thread> pool;
  // With 8 threads and 37 parts, 7 helpers start and the caller is the eighth; with 3 parts, 2
  // helpers start.
  unsigned helpers = (threads < Parts ? threads : Parts) - 1;
  pool.reserve(helpers);
  for (unsigned t = 0; t < helpers; ++t) pool.emplace_back(worker);
  Part(0);
  worker();
  for (std::thread &t : pool) t.join();
}

}  // namespace hostlib
