#!/usr/bin/env bash
# Best palette of 256 colours of the 4096 x 4096 test picture of imgcore_bench, loaded from a
# PNG file (load + quantise: `pixmold FILE -convertintobestpalette -exit`), against
# `pngquant --speed 10 --nofs 256` on the same file (load, quantise, write). First checks
# that all cores give the bytes of one thread (BRENLO_THREADS=1), then prints the median
# wall and CPU ratios of paired runs. Goal: 0.2 or less (wall).
#
#   scripts/bench-palette.sh [BUILD_DIR]     (default: build/release, else build/default)
#   PAIRS=N (default 7); BENCH_RT=1 runs both at real-time priority (scripts/paired-runs.py)
# Needs pngquant, python3-pil and a build with BUILD_BENCHMARKS=ON (pixmold, imgcore_bench).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-}
if [[ -z "$build" ]]; then
  for b in build/release build/default; do [[ -x $b/tools/imageconv/app/pixmold ]] && build=$b && break; done
fi
build=${build:-build/release}
pixmold=$build/tools/imageconv/app/pixmold
bench=$build/tools/imageconv/core/imgcore_bench
[[ -x $pixmold && -x $bench ]] || { echo "pixmold or imgcore_bench missing under $build" >&2; exit 2; }
command -v pngquant >/dev/null || { echo "pngquant not installed" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --write-ppm="$work/picture.ppm"
/usr/bin/python3 -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])' \
  "$work/picture.ppm" "$work/plasma.png"
rm "$work/picture.ppm"
mkdir "$work/one" "$work/all"
BRENLO_THREADS=1 "$pixmold" "$work/plasma.png" -convertintobestpalette -saveas"$work/one/plasma.c,1,5" -exit
"$pixmold" "$work/plasma.png" -convertintobestpalette -saveas"$work/all/plasma.c,1,5" -exit
cmp -s "$work/one/plasma.c" "$work/all/plasma.c" || { echo "FAIL: all cores and one thread give different files" >&2; exit 1; }
echo "outputs: all cores ($(nproc)) give the bytes of one thread"
rm -r "$work/one" "$work/all"
ours="$(printf '%q' "$pixmold") $(printf '%q' "$work/plasma.png") -convertintobestpalette -exit"
peer="pngquant --speed 10 --nofs --force --output $(printf '%q' "$work/q.png") 256 $(printf '%q' "$work/plasma.png")"
python3 scripts/paired-runs.py -n "${PAIRS:-7}" --goal-wall 0.2 "best palette vs pngquant" "$ours" "$peer"
