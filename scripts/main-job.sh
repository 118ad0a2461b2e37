#!/usr/bin/env bash
# Installs what is missing, builds the release preset and converts the bundled sample
# images the way a firmware build would: best palette, palette and RLE formats, high and
# true colour with alpha. The C files go to out/ and are compiled against GUI/include as
# a last check.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake --preset release
cmake --build --preset release
mkdir -p out
pixmold=build/release/tools/imageconv/app/pixmold
img=samples/images

run() {
  echo "pixmold $*"
  "$pixmold" "$@" -exit
}

# Photo-like gradient: best palette as 8 bpp and RLE8, and as 565 high colour.
run "$img/gradient.bmp" -convertintobestpalette -saveasout/gradient_8bpp.c,1,5
run "$img/gradient.bmp" -convertintobestpalette -saveasout/gradient_rle8.c,1,7
run "$img/gradient.bmp" -saveasout/gradient_565.c,1,8
run "$img/gradient.bmp" -convertintogray16 -saveasout/gradient_gray16_rle4.c,1,6
# Palette image: 16 colours as 4 bpp, and 1 bpp black and white.
run "$img/gradient16.bmp" -reducecolors16 -saveasout/gradient16_4bpp.c,1,4
run "$img/gradient16.bmp" -convertintobw -saveasout/gradient16_bw.c,1,1
# Image with alpha: true colour with alpha plain and compressed, both ARGB variants,
# alpha only, and best palette with a transparent entry.
run "$img/badge_alpha.bmp" -saveasout/badge_8888.c,1,16
run "$img/badge_alpha.bmp" -saveasout/badge_rle32.c,1,15
run "$img/badge_alpha.bmp" -saveasout/badge_both.c,1,99
run "$img/badge_alpha.bmp" -saveasout/badge_alpha.c,1,18
run "$img/badge_alpha.bmp" -saveasout/badge_a565.c,1,27
run "$img/badge_alpha.bmp" -convertintotranspalette -saveasout/badge_transpal.c,1,7
# The other readers: a JPEG photo, a PNG icon with soft alpha, a GIF (its first frame).
run "$img/landscape.jpg" -convertintobestpalette -saveasout/landscape_rle8.c,1,7
run "$img/landscape.jpg" -saveasout/landscape_m565.c,1,9
run "$img/icon_alpha.png" -saveasout/icon_m8888i.c,1,29
run "$img/blink.gif" -saveasout/blink_1bpp.c,1,1

# Fonts from DejaVu Sans as C, SIF and XBF files.
GLYPHMOLD=build/release/tools/fonttool/glyphmold scripts/main-job-fonts.sh

# Translated texts as C string literals.
cp samples/texts/greetings.txt out/
build/release/tools/textconv/textmold out/greetings.txt
echo "textmold out/greetings.txt -> out/greetings.c"

if command -v gcc > /dev/null; then
  for f in out/*.c; do
    case "$f" in out/greetings.c) continue ;; esac  # string literals, not a translation unit
    gcc -std=c99 -Wall -Wextra -Werror -fsyntax-only -IGUI/include "$f"
  done
  echo "all C files in out/ compile against GUI/include"
fi
ls -l out/
