#!/usr/bin/env bash
# Installs what is missing, builds the developer preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build target oracles
cmake --preset default
cmake --build --preset default
ctest --preset default
