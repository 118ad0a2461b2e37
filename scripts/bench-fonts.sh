#!/usr/bin/env bash
# glyphmold against the bare FreeType work of the same job: a 4 bpp extended font (cell
# height 24) of 0x20-0x7E and the CJK ideographs 0x4E00-0x9FFF (21,071 glyphs) of Noto Sans
# CJK SC (fonts-noto-cjk), written as C, against freetype_loop, which only loads and renders
# the same glyphs at the same size. First checks that all cores give the file of one thread
# (BRENLO_THREADS=1), then prints the median wall and CPU ratios of paired runs. Goal: 1.0
# or less (wall).
#
#   scripts/bench-fonts.sh [BUILD_DIR]     (default: build/release, else build/default)
#   PAIRS=N (default 7); BENCH_RT=1 runs both at real-time priority (scripts/paired-runs.py)
# Needs a build with BUILD_BENCHMARKS=ON (glyphmold, freetype_loop).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-}
if [[ -z "$build" ]]; then
  for b in build/release build/default; do [[ -x $b/tools/fonttool/glyphmold ]] && build=$b && break; done
fi
build=${build:-build/release}
glyphmold=$build/tools/fonttool/glyphmold
loop=$build/tools/fonttool/bench/freetype_loop
[[ -x $glyphmold && -x $loop ]] || { echo "glyphmold or freetype_loop missing under $build" >&2; exit 2; }
family="Noto Sans CJK SC"
match=$(fc-list ":family=$family:style=Regular" file index | head -n 1)
[[ -n $match ]] || { echo "$family is not installed (apt-get install fonts-noto-cjk)" >&2; exit 2; }
file=${match%%:*}
index=$(sed -n 's/.*index=\([0-9]*\).*/\1/p' <<<"$match")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export GLYPHMOLD_SETTINGS="$work/settings.ini"
: >"$GLYPHMOLD_SETTINGS"
job=("-create$family,REGULAR,24,EXT_AA4,UC16" -enable0-FFFF,0 -enable20-7E,1 -enable4E00-9FFF,1)

BRENLO_THREADS=1 "$glyphmold" "${job[@]}" "-saveas$work/font.c,C" -exit
mv "$work/font.c" "$work/one.c"
"$glyphmold" "${job[@]}" "-saveas$work/font.c,C" -exit
cmp -s "$work/font.c" "$work/one.c" || { echo "FAIL: all cores and one thread give different files" >&2; exit 1; }
echo "outputs: all cores ($(nproc)) give the file of one thread ($(grep -c '^GUI_CONST_STORAGE unsigned char' "$work/font.c") glyphs)"

q() { printf '%q ' "$@"; }
ours="$(q "$glyphmold" "${job[@]}" "-saveas$work/font.c,C" -exit)"
peer="$(q "$loop" "$file" "${index:-0}" 24 20-7E 4E00-9FFF) >/dev/null"
python3 scripts/paired-runs.py -n "${PAIRS:-7}" --goal-wall 1.0 "fonts vs FreeType loop" "$ours" "$peer"
