#!/usr/bin/env bash
# Installs what is missing, builds the developer preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# Cache hits across checkouts in different folders (CI clones anew each time).
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
scripts/install-deps.sh build target oracles
cmake --preset default
cmake --build --preset default
ctest --preset default
# Every target module cross-compiled for Cortex-M0+, M4 and M7 with warnings as errors,
# the flash/RAM table, then the plain test programs on the emulated Cortex-M4.
for preset in arm-m0plus arm-m4 arm-m7; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
done
scripts/arm-size.sh
ctest --test-dir build/arm-m4 --output-on-failure
