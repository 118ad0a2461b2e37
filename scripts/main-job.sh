#!/usr/bin/env bash
# Installs what is missing, builds the release preset and the example screen
# (examples/screen): the bundled sample images, a DejaVu Sans font and a UTF-8 text become
# C files through the CMake functions of the tools' package, are linked with the host
# simulation of the GUI core and drawn on a 480 x 272 display. Writes into out/:
#   screen.png         the screen as a device with that firmware would show it
#   *.c                the generated bitmaps, font and texts
#   *.xbf, *.sif       fonts in the binary formats a target loads at run time
#   DejaVuSans16_sheet.png  every character of the C font
# Then the same example is cross-compiled for Cortex-M4 against the installed package and
# its flash and RAM are reported.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build target
cmake --preset release
cmake --build --preset release --target pixmold glyphmold textmold screen
rm -rf out
mkdir -p out
build/release/examples/screen/screen out/screen.png
cp build/release/examples/screen/assets/screen_assets/*.{c,xbf,sif,png} out/

# The package as a firmware project would use it, and the example for the board.
cmake --install build/release --prefix build/install > /dev/null
cmake --preset arm-m4 -DAssetToolchain_DIR="$PWD/build/install/lib/cmake/AssetToolchain" > /dev/null
cmake --build --preset arm-m4 --target screen_size | sed -n '/^screen firmware/,$p'

echo
ls -l out/
