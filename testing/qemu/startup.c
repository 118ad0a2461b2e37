/*
 * Start-up for plain test programs on the emulated Cortex-M4 board: a small vector table,
 * the FPU switched on before any C code runs, .data and .bss set up from the linker
 * script, the C library's semihosting console opened, then main; its result becomes the
 * emulator's exit code. The heap runs from the end of .bss up to the stack (the C
 * library's sbrk), so nothing depends on what the emulator reports as heap.
 */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

extern uint32_t __stack_top;
extern uint32_t __etext, __data_start__, __data_end__, __bss_start__, __bss_end__;
extern void __libc_init_array(void);
extern void initialise_monitor_handles(void);
extern int main(void);
void Reset_Handler(void);
void Fault_Handler(void);
void _Start_C(void);

/* Without the C run-time's crti/crtn objects the init hooks are empty. */
void _init(void);
void _fini(void);
void _init(void) {}
void _fini(void) {}

__attribute__((noreturn, used)) void _Start_C(void) {
  memcpy(&__data_start__, &__etext,
         (size_t)((char *)&__data_end__ - (char *)&__data_start__));
  memset(&__bss_start__, 0, (size_t)((char *)&__bss_end__ - (char *)&__bss_start__));
  initialise_monitor_handles();
  __libc_init_array();
  exit(main());
}

__attribute__((naked, noreturn)) void Reset_Handler(void) {
  __asm volatile(
#if defined(__ARM_FP)
      /* CPACR (0xE000ED88): full access to CP10 and CP11. */
      "ldr r0, =0xE000ED88\n"
      "ldr r1, [r0]\n"
      "orr r1, r1, #(0xF << 20)\n"
      "str r1, [r0]\n"
      "dsb\n"
      "isb\n"
#endif
      "ldr r0, =__stack_top\n"
      "mov sp, r0\n"
      "b _Start_C\n");
}

/* Any fault ends the run with a failure: semihosting SYS_EXIT with a non-normal reason. */
__attribute__((naked, noreturn)) void Fault_Handler(void) {
  __asm volatile(
      "movs r0, #0x18\n"        /* SYS_EXIT */
      "ldr r1, =0x20023\n"      /* ADP_Stopped_RunTimeErrorUnknown */
      "bkpt #0xAB\n"
      "1: b 1b\n");
}

__attribute__((section(".vectors"), used)) static void (*const s_aVector[16])(void) = {
    (void (*)(void))(&__stack_top),
    Reset_Handler,
    Fault_Handler, /* NMI */
    Fault_Handler, /* HardFault */
    Fault_Handler, /* MemManage */
    Fault_Handler, /* BusFault */
    Fault_Handler, /* UsageFault */
    0, 0, 0, 0,
    Fault_Handler, /* SVCall */
    Fault_Handler, /* DebugMon */
    0,
    Fault_Handler, /* PendSV */
    Fault_Handler, /* SysTick */
};
