#!/usr/bin/env bash
# Fails when a function of a Cortex-M static library calls an integer-division or
# floating-point helper of the run-time library (__aeabi_*div*, __aeabi_f*, __aeabi_d*,
# int-to-float conversions) or a libm function. Used on the Cortex-M0+ build, which has no
# division instruction and no FPU, so any such operation shows up as a call.
#
#   check-no-div-float.sh OBJDUMP LIBRARY [EXEMPT_REGEX]
# Functions whose names match EXEMPT_REGEX (for example a configuration call that computes
# a gain with powf once) are skipped.
set -euo pipefail
objdump=$1 lib=$2 exempt=${3:-'^$'}
helpers='__aeabi_[a-z0-9]*div|__aeabi_[fd][a-z0-9]*|__aeabi_u?[il]2[fd]|\b(powf?|roundf?|floorf?|sqrtf?|expf?|logf?|sinf?|cosf?)\b'
bad=$("$objdump" -dr "$lib" | awk -v helpers="$helpers" -v exempt="$exempt" '
  /^[0-9a-f]+ <[^>]+>:$/ { fn = $2; gsub(/[<>:]/, "", fn); next }
  /R_ARM_THM_(CALL|JUMP24)/ {
    sym = $NF
    if (fn !~ exempt && sym ~ helpers) print fn " calls " sym
  }' | sort -u)
if [[ -n "$bad" ]]; then
  echo "$(basename "$lib"): per-sample code uses run-time helpers for division or floating point:" >&2
  echo "$bad" >&2
  exit 1
fi
echo "$(basename "$lib"): no division or floating-point helpers"
