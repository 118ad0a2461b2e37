#!/usr/bin/env bash
# Builds a font from DejaVu Sans (fonts-dejavu-core) with glyphmold and writes it as C, SIF
# and XBF files into out/: a 16-pixel extended 4 bpp font of ASCII and Latin-1, and a
# 13-pixel standard 1 bpp font of ASCII. Expects the release build (scripts/main-job.sh
# builds it); GLYPHMOLD may name another executable.
set -euo pipefail
cd "$(dirname "$0")/.."
GLYPHMOLD=${GLYPHMOLD:-build/release/tools/fonttool/glyphmold}
if [ ! -x "$GLYPHMOLD" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target glyphmold
fi
mkdir -p out
# Settings of this job only: defaults, whatever the user's own settings file says.
export GLYPHMOLD_SETTINGS="$PWD/out/.glyphmold-main-job.ini"
: >"$GLYPHMOLD_SETTINGS"
"$GLYPHMOLD" "-createDejaVu Sans,REGULAR,16,EXT_AA4,UC16" -enable0-FFFF,0 -enable20-7E,1 \
  -enableA0-FF,1 -saveasout/DejaVuSans16_EXT_AA4.c,C -saveasout/DejaVuSans16_EXT_AA4.sif,SIF \
  -saveasout/DejaVuSans16_EXT_AA4.xbf,XBF -exit
"$GLYPHMOLD" "-createDejaVu Sans,BOLD,13,STD,UC16" -enable0-FFFF,0 -enable20-7E,1 \
  -saveasout/DejaVuSans13B_STD.c,C -saveasout/DejaVuSans13B_STD.sif,SIF \
  -saveasout/DejaVuSans13B_STD.xbf,XBF -exit
rm -f "$GLYPHMOLD_SETTINGS"
ls -l out/DejaVuSans16_EXT_AA4.* out/DejaVuSans13B_STD.*
