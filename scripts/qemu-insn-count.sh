#!/usr/bin/env bash
# Runs a count program (add_qemu_program, testing/qemu/insncount.h) on the emulated
# Cortex-M4 with one virtual nanosecond per instruction, so that its SysTick readings are
# instruction counts. Without arguments: builds and runs every *_count.elf of build/arm-m4.
# usage: scripts/qemu-insn-count.sh [program.elf ...]
set -euo pipefail
cd "$(dirname "$0")/.."
qemu=${QEMU_SYSTEM_ARM:-qemu-system-arm}
progs=("$@")
if [ ${#progs[@]} -eq 0 ]; then
  cmake --build build/arm-m4 >/dev/null
  mapfile -t progs < <(find build/arm-m4 -name 'qemu_insn_calibrate.elf' -o -name '*_count.elf' | sort)
fi
for elf in "${progs[@]}"; do
  echo "== $(basename "$elf")"
  timeout --foreground -k 5 600 "$qemu" -M mps2-an386 -cpu cortex-m4 -icount shift=0 \
    -display none -monitor none -serial none \
    -semihosting-config enable=on,target=native -kernel "$elf" </dev/null
done
