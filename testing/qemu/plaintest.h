/*
 * Minimal checks for plain test programs that run both on the host and on the emulated
 * Cortex-M4 (no test framework, no heap of its own, C and C++). A failed check prints its
 * place and values and the program keeps going; main returns PT_RESULT(), which is 0 when
 * every check passed and 1 otherwise.
 *
 *   #include "plaintest.h"
 *   int main(void) {
 *     PT_CHECK(Foo() == 0);
 *     PT_CHECK_EQ(Sum(2, 3), 5);
 *     return PT_RESULT();
 *   }
 */
#ifndef PLAINTEST_H
#define PLAINTEST_H

#include <stdio.h>

static int pt_NumChecks;
static int pt_NumFailures;

static inline int pt_Check(int Ok, const char *pExpr, const char *pFile, int Line) {
  pt_NumChecks++;
  if (!Ok) {
    pt_NumFailures++;
    printf("%s:%d: check failed: %s\n", pFile, Line, pExpr);
  }
  return Ok;
}

static inline int pt_CheckEq(long long a, long long b, const char *pa, const char *pb,
                             const char *pFile, int Line) {
  pt_NumChecks++;
  if (a != b) {
    pt_NumFailures++;
    printf("%s:%d: %s == %s failed: %lld != %lld\n", pFile, Line, pa, pb, a, b);
    return 0;
  }
  return 1;
}

static inline int pt_Result(void) {
  printf("%d checks, %d failed\n", pt_NumChecks, pt_NumFailures);
  return pt_NumFailures ? 1 : 0;
}

#define PT_CHECK(cond) pt_Check((cond) ? 1 : 0, #cond, __FILE__, __LINE__)
#define PT_CHECK_EQ(a, b) pt_CheckEq((long long)(a), (long long)(b), #a, #b, __FILE__, __LINE__)
#define PT_RESULT() pt_Result()

#endif /* PLAINTEST_H */
