#!/usr/bin/env bash
# Flash (text + data) and RAM (data + bss) of the example's firmware image and of each
# generated asset in its library.
#   report-size.sh <arm-none-eabi-size> <firmware.elf> <libscreen_assets.a>
set -euo pipefail
size=$1 elf=$2 lib=$3
"$size" "$elf" | awk 'NR == 2 { printf "screen firmware with the simulated core: flash %d bytes, RAM %d bytes (static; the display buffer is heap)\n", $1 + $2, $2 + $3 }'
"$size" "$lib" | awk 'NR > 1 { sub(/\.c\.obj$/, "", $6); printf "  %-16s flash %7d  RAM %5d\n", $6, $1 + $2, $2 + $3 }'
