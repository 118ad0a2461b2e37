#!/usr/bin/env bash
# Speed of glyphmold's font readers next to its writer, whole process:
#  - the CJK C font of bench-glyphmold.sh (0x20-0x7E and 0x4E00-0x9FFF, 4 bpp, 21,000
#    glyphs of Noto Sans CJK SC) read back, and read and written again;
#  - a BDF of every Basic Multilingual Plane code (0x20-0xFFFD without surrogates, about
#    63,000 glyphs drawn by FreeType from the same face) read, and read and written as C.
# The writer's time is the difference of the two runs. Each run is repeated RUNS times
# (default 3) and the fastest counts. Processor time (user + system) is printed next to the
# wall time, which on a shared machine mostly measures the other processes.
#   scripts/bench-fontread.sh            # uses build/release, building it if needed
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${RUNS:-3}
BUILD=${BUILD:-build/release}
GLYPHMOLD=$BUILD/tools/fonttool/glyphmold
MAKE_BDF=$BUILD/tools/fonttool/bench/glyphmold_make_bdf
WORK=$(mktemp -d /tmp/glyphmold-fontread.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

if [ ! -x "$GLYPHMOLD" ] || [ ! -x "$MAKE_BDF" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target glyphmold glyphmold_make_bdf
fi
FAMILY="Noto Sans CJK SC"
MATCH=$(fc-list ":family=$FAMILY:style=Regular" file index | head -n 1)
if [ -z "$MATCH" ]; then
  echo "Noto Sans CJK SC is not installed (apt-get install fonts-noto-cjk)" >&2
  exit 1
fi
FILE=${MATCH%%:*}
INDEX=$(echo "$MATCH" | sed -n 's/.*index=\([0-9]*\).*/\1/p')

best() {  # "cpu wall" in seconds: the run of RUNS with the least processor time
  local best="" wall="" r w u s c
  for _ in $(seq "$RUNS"); do
    r=$( { TIMEFORMAT='%R %U %S'; time "$@" >/dev/null 2>&1; } 2>&1 )
    read -r w u s <<<"$r"
    c=$(echo "$u + $s" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$c < $best" | bc -l)" = 1 ]; then best=$c wall=$w; fi
  done
  printf '%.3f %.3f' "$best" "$wall"
}
cpu() { echo "${1% *}"; }
wall() { echo "${1#* }"; }

export GLYPHMOLD_SETTINGS="$WORK/settings.ini"
: >"$GLYPHMOLD_SETTINGS"
cd "$WORK"
"$OLDPWD/$GLYPHMOLD" "-create$FAMILY,REGULAR,24,EXT_AA4,UC16" -enable0-FFFF,0 -enable20-7E,1 \
  -enable4E00-9FFF,1 -saveascjk.c,C -exit
"$OLDPWD/$MAKE_BDF" "$FILE" "${INDEX:-0}" 16 big.bdf
G="$OLDPWD/$GLYPHMOLD"
T_CREAD=$(best "$G" cjk.c -exit)
T_CBOTH=$(best "$G" cjk.c -saveascopy.c,C -exit)
T_BREAD=$(best "$G" big.bdf -exit)
T_BBOTH=$(best "$G" big.bdf -saveasbig.c,C -exit)
GLYPHS=$(grep -c '^STARTCHAR' big.bdf)
MB() { echo "$(stat -c %s "$1") / 1048576" | bc; }
echo "glyphmold readers, whole process, best of $RUNS runs; processor seconds (wall seconds)"
printf 'C font, 21,000 CJK glyphs (%s MB): read %6.3f (%6.3f)   write C %6.3f\n' "$(MB cjk.c)" \
  "$(cpu "$T_CREAD")" "$(wall "$T_CREAD")" "$(echo "$(cpu "$T_CBOTH") - $(cpu "$T_CREAD")" | bc -l)"
printf 'BDF, %d glyphs (%s MB):       read %6.3f (%6.3f)   write C %6.3f\n' "$GLYPHS" "$(MB big.bdf)" \
  "$(cpu "$T_BREAD")" "$(wall "$T_BREAD")" "$(echo "$(cpu "$T_BBOTH") - $(cpu "$T_BREAD")" | bc -l)"
