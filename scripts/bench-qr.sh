#!/usr/bin/env bash
# QR encoding against libqrencode: versions 1-M, 10-M and 40-L. The program first checks
# that each symbol is libqrencode's module for module, then prints the median ratio of
# paired batches (thread CPU time, ours / libqrencode). Goal: 0.5 or less each.
#
#   scripts/bench-qr.sh [BUILD_DIR]     (default: build/release, else build/default)
#   PAIRS=N (default 15)
# Needs a build with BUILD_BENCHMARKS=ON and libqrencode (target qrmaker_ratio).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-}
if [[ -z "$build" ]]; then
  for b in build/release build/default; do [[ -x $b/GUI/Core/qrmaker/bench/qrmaker_ratio ]] && build=$b && break; done
fi
tool=${build:-build/release}/GUI/Core/qrmaker/bench/qrmaker_ratio
[[ -x $tool ]] || { echo "qrmaker_ratio not found under ${build:-build/release}: build target qrmaker_ratio" >&2; exit 2; }
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
out=$("$tool" "${PAIRS:-15}") || { echo "$out"; exit 1; }
echo "$out"
awk '/ratio/ { r = $(NF - 4); if (r > 0.5) { print "goal missed: " $1 " ratio " r " above 0.5"; bad = 1 } } END { exit bad }' <<<"$out"
