#!/usr/bin/env bash
# Runs a plain test program built for Cortex-M4 on the emulated MPS2 AN386 board with
# semihosting; the program's exit code becomes this script's exit code.
# usage: run-qemu.sh program.elf [timeout-seconds]
set -u
if [ $# -lt 1 ] || [ ! -f "$1" ]; then
  echo "usage: $0 program.elf [timeout-seconds]" >&2
  exit 2
fi
elf=$1
limit=${2:-${QEMU_TIMEOUT:-60}}
qemu=${QEMU_SYSTEM_ARM:-qemu-system-arm}
if ! command -v "$qemu" >/dev/null 2>&1; then
  echo "$0: $qemu not found (Debian package qemu-system-arm)" >&2
  exit 2
fi
timeout --foreground -k 5 "$limit" "$qemu" -M mps2-an386 -cpu cortex-m4 \
  -display none -monitor none -serial none \
  -semihosting-config enable=on,target=native \
  -kernel "$elf" </dev/null
rc=$?
if [ $rc -eq 124 ]; then
  echo "$0: $elf did not finish within ${limit}s" >&2
fi
exit $rc
