#!/usr/bin/env bash
# Prints flash (text + data) and RAM (data + bss) in bytes of every target module for each
# Cortex-M build directory given (default: build/arm-m0plus, build/arm-m4, build/arm-m7
# that exist). Each build directory lists its modules in target_modules.txt (written at
# configure time) and must have been built.
set -euo pipefail
cd "$(dirname "$0")/.."
size=${ARM_SIZE:-arm-none-eabi-size}
dirs=("$@")
if [ ${#dirs[@]} -eq 0 ]; then
  for d in build/arm-m0plus build/arm-m4 build/arm-m7; do
    [ -f "$d/target_modules.txt" ] && dirs+=("$d")
  done
fi
if [ ${#dirs[@]} -eq 0 ]; then
  echo "$0: no Cortex-M build found (cmake --preset arm-m4 && cmake --build --preset arm-m4)" >&2
  exit 2
fi

declare -A flash ram seen
order=()
cpus=()
for d in "${dirs[@]}"; do
  list="$d/target_modules.txt"
  if [ ! -f "$list" ]; then
    echo "$0: $list missing (configure $d first)" >&2
    exit 2
  fi
  cpu=$(sed -n 's/^TARGET_CPU:[A-Z]*=//p' "$d/CMakeCache.txt" 2>/dev/null | head -1)
  cpu=${cpu:-$(basename "$d")}
  cpus+=("$cpu")
  while IFS=$'\t' read -r name lib; do
    [ -n "$name" ] || continue
    if [ -z "${seen[$name]:-}" ]; then
      seen[$name]=1
      order+=("$name")
    fi
    if [ ! -f "$lib" ]; then
      flash[$name,$cpu]="-"
      ram[$name,$cpu]="-"
      continue
    fi
    # Totals line of the archive: text data bss dec hex.
    read -r t dt b _ < <("$size" -t "$lib" | tail -1)
    flash[$name,$cpu]=$((t + dt))
    ram[$name,$cpu]=$((dt + b))
  done < "$list"
done

printf '%-18s' "module"
for c in "${cpus[@]}"; do printf ' | %14s flash %8s' "$c" "RAM"; done
printf '\n'
for name in $(printf '%s\n' "${order[@]}" | sort); do
  printf '%-18s' "$name"
  for c in "${cpus[@]}"; do
    printf ' | %20s %8s' "${flash[$name,$c]:--}" "${ram[$name,$c]:--}"
  done
  printf '\n'
done
