#!/usr/bin/env bash
# GIF and PNG writing speed of pixmold against ImageMagick's convert, from the same pixels:
# a 4096 x 4096 8-bit palette BMP written as GIF, and a 4096 x 4096 RGBA PNG written as PNG
# at zlib level 9 with adaptive filters (convert -quality 95, the level pixmold uses).
# Both programs read the same input; the read alone is timed too and taken off, so the
# ratios compare the writing. Goals: GIF <= 0.5, PNG <= 1.
#
#   scripts/bench-gifpng.sh [BUILD_DIR]     (default: build/release, else build/default)
#   RUNS=1 scripts/bench-gifpng.sh           (best of RUNS runs each, default 3)
# Needs imagemagick, python3-pil and python3-numpy.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-}
if [[ -z "$build" ]]; then
  for b in build/release build/default; do [[ -x $b/tools/imageconv/app/pixmold ]] && build=$b && break; done
fi
pixmold=$PWD/${build:-build/release}/tools/imageconv/app/pixmold
[[ -x $pixmold ]] || { echo "pixmold not found under ${build:-build/release}" >&2; exit 2; }
magick=convert
[[ -x /usr/bin/convert ]] && magick=/usr/bin/convert
"$magick" -version >/dev/null 2>&1 || { echo "ImageMagick's convert is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
/usr/bin/python3 - <<'PY'
import numpy as np
from PIL import Image
n = 4096
y, x = np.mgrid[0:n, 0:n].astype(np.float32)
rng = np.random.default_rng(1)
# A picture-like image: smooth gradients, rings and a little noise.
r = (x / n * 255 + 20 * np.sin(y / 37)).clip(0, 255)
g = (y / n * 255 + 30 * np.sin((x + y) / 53)).clip(0, 255)
b = (128 + 127 * np.sin(np.hypot(x - n / 2, y - n / 3) / 40) + rng.normal(0, 6, (n, n))).clip(0, 255)
a = (255 * (0.5 + 0.5 * np.cos(np.hypot(x - n / 3, y - n / 2) / 300))).clip(0, 255)
rgb = np.dstack([r, g, b]).astype(np.uint8)
pal = (rgb[:, :, 0] >> 5 << 5) | (rgb[:, :, 1] >> 5 << 2) | (rgb[:, :, 2] >> 6)
im8 = Image.fromarray(pal.astype(np.uint8), "P")
im8.putpalette([c for i in range(256) for c in ((i >> 5) * 36, ((i >> 2) & 7) * 36, (i & 3) * 85)])
im8.save("in8.bmp")
Image.fromarray(np.dstack([rgb, a.astype(np.uint8)]), "RGBA").save("in.png", compress_level=1)
PY

runs=${RUNS:-3}
seconds() {  # least wall time of $runs runs of the command, in seconds
  local best= t TIMEFORMAT=%R
  for ((i = 0; i < runs; i++)); do
    t=$( { time "$@" >/dev/null 2>&1; } 2>&1 | tail -1)
    if [[ -z $best ]] || (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
  done
  echo "$best"
}

report() {  # name, ours total, ours read, theirs total, theirs read, goal
  local ours theirs
  ours=$(echo "$2 - $3" | bc -l)
  theirs=$(echo "$4 - $5" | bc -l)
  printf '%s: pixmold %.2f s (read %.2f s), convert %.2f s (read %.2f s); writing ratio %.2f (goal <= %s)\n' \
    "$1" "$2" "$3" "$4" "$5" "$(echo "$ours / $theirs" | bc -l)" "$6"
}

report "GIF 4096x4096 8-bit" \
  "$(seconds "$pixmold" in8.bmp -saveasout.gif,4 -exit)" "$(seconds "$pixmold" in8.bmp -exit)" \
  "$(seconds "$magick" in8.bmp out_im.gif)" "$(seconds "$magick" in8.bmp null:)" 0.5
report "PNG 4096x4096 RGBA, level 9" \
  "$(seconds "$pixmold" in.png -saveasout.png,5 -exit)" "$(seconds "$pixmold" in.png -exit)" \
  "$(seconds "$magick" in.png -quality 95 out_im.png)" "$(seconds "$magick" in.png null:)" 1
ls -l out.gif out_im.gif out.png out_im.png | awk '{print $5, $9}'
