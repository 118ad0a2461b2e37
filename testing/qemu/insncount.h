/*
 * Instruction counts on the emulated Cortex-M4. Run the program with
 * scripts/qemu-insn-count.sh, which starts the emulator with -icount shift=0: the virtual
 * clock then advances 1 ns per instruction, and SysTick on the board's 1 MHz reference
 * clock ticks once per 1000 instructions. Counts wrap after 2^24 ticks (16.7 x 10^9
 * instructions). Only for programs built with add_qemu_program.
 */
#ifndef INSNCOUNT_H
#define INSNCOUNT_H

#include <stdint.h>

#define IC_SYST_CSR (*(volatile uint32_t *)0xE000E010u)
#define IC_SYST_RVR (*(volatile uint32_t *)0xE000E014u)
#define IC_SYST_CVR (*(volatile uint32_t *)0xE000E018u)

/* Starts SysTick on the reference clock, counting down from 2^24 - 1. */
static inline void IC_Init(void) {
  IC_SYST_CSR = 0;
  IC_SYST_RVR = 0xFFFFFFu;
  IC_SYST_CVR = 0;
  IC_SYST_CSR = 1u; /* enable, reference clock, no interrupt */
}

static inline uint32_t IC_Now(void) { return IC_SYST_CVR; }

/* Thousands of instructions between two IC_Now readings. */
static inline uint32_t IC_Kilo(uint32_t Start, uint32_t End) { return (Start - End) & 0xFFFFFFu; }

#endif /* INSNCOUNT_H */
