// Allocation figures of the benchmark's core (bench_core.cpp).
#ifndef BENCH_CORE_H
#define BENCH_CORE_H

long BenchCore_LiveBytes(void);
long BenchCore_PeakBytes(void);
void BenchCore_ResetPeak(void);

#endif  // BENCH_CORE_H
