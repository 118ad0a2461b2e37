#!/usr/bin/env bash
# Installs what is missing, builds the release preset and runs the tools on the bundled
# sample assets. Results go to out/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake --preset release
cmake --build --preset release
mkdir -p out
build/release/tools/imageconv/app/pixmold samples/images/*.bmp
