#!/usr/bin/env bash
# Whole-process speed of glyphmold against lv_font_conv (npm) on the same job: a 4 bpp
# font of 0x20-0x7E and the CJK ideographs 0x4E00-0x9FFF from Noto Sans CJK SC
# (fonts-noto-cjk), written as C source.
#
# lv_font_conv is installed under /tmp (never a project dependency); it reads single fonts
# only, so the face is first copied out of the collection. Each program runs RUNS times
# (default 3) and the fastest run counts. Two glyphmold sizes are timed: the same number
# (24, which glyphmold takes as the cell height) and the cell height whose em size is 24
# pixels like lv_font_conv's --size.
#
#   scripts/bench-glyphmold.sh            # uses build/release, building it if needed
#   GLYPHMOLD=path/to/glyphmold RUNS=1 scripts/bench-glyphmold.sh
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
RUNS=${RUNS:-3}
GLYPHMOLD=${GLYPHMOLD:-build/release/tools/fonttool/glyphmold}
LVFC_DIR=${LVFC_DIR:-/tmp/glyphmold-bench-lvfc}
WORK=$(mktemp -d /tmp/glyphmold-bench.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

if [ ! -x "$GLYPHMOLD" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target glyphmold
fi
FAMILY="Noto Sans CJK SC"
MATCH=$(fc-list ":family=$FAMILY:style=Regular" file index | head -n 1)
if [ -z "$MATCH" ]; then
  echo "Noto Sans CJK SC is not installed (apt-get install fonts-noto-cjk)" >&2
  exit 1
fi
FILE=${MATCH%%:*}
INDEX=$(echo "$MATCH" | sed -n 's/.*index=\([0-9]*\).*/\1/p')
if [ ! -x "$LVFC_DIR/node_modules/.bin/lv_font_conv" ]; then
  npm install --silent --prefix "$LVFC_DIR" lv_font_conv >/dev/null
fi
LVFC="$LVFC_DIR/node_modules/.bin/lv_font_conv"
FACE="$WORK/face.otf"
case "$FILE" in
  *.ttc|*.otc) /usr/bin/python3 "$ROOT/tools/fonttool/bench/ttc_extract.py" "$FILE" "${INDEX:-0}" "$FACE" ;;
  *) cp "$FILE" "$FACE" ;;
esac

# Cell height whose em is 24 pixels: 24 x (winAscent + winDescent) / unitsPerEm.
CELL=$(/usr/bin/python3 - "$FACE" <<'PY'
import struct, sys
d = open(sys.argv[1], "rb").read()
n = struct.unpack(">H", d[4:6])[0]
t = {}
for i in range(n):
    tag, _, off, ln = struct.unpack(">4sIII", d[12 + 16 * i:28 + 16 * i])
    t[tag] = off
upem = struct.unpack(">H", d[t[b"head"] + 18:t[b"head"] + 20])[0]
asc, desc = struct.unpack(">HH", d[t[b"OS/2"] + 74:t[b"OS/2"] + 78])
print(round(24 * (asc + desc) / upem))
PY
)

best() {  # best wall time in seconds of RUNS runs of the command
  local best="" t0 t1 t
  for _ in $(seq "$RUNS"); do
    t0=$(date +%s.%N)
    "$@" >/dev/null
    t1=$(date +%s.%N)
    t=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  printf '%.3f' "$best"
}

export GLYPHMOLD_SETTINGS="$WORK/settings.ini"
: >"$GLYPHMOLD_SETTINGS"
glyph() {
  "$GLYPHMOLD" "-create$FAMILY,REGULAR,$1,EXT_AA4,UC16" -enable0-FFFF,0 -enable20-7E,1 \
    -enable4E00-9FFF,1 "-saveas$WORK/glyphmold.c,C" -exit
}
lvfc() {
  "$LVFC" --font "$FACE" -r 0x20-0x7E -r 0x4E00-0x9FFF --size 24 --bpp 4 --format lvgl \
    --no-compress -o "$WORK/lv_font_conv.c"
}

T_G24=$(best glyph 24)
T_GCELL=$(best glyph "$CELL")
T_LV=$(best lvfc)
echo "job: 0x20-0x7E + 0x4E00-0x9FFF, 4 bpp, C output, $FAMILY; best of $RUNS runs"
printf 'glyphmold, cell height 24:             %8.3f s\n' "$T_G24"
printf 'glyphmold, cell height %-3s (em 24 px):  %8.3f s\n' "$CELL" "$T_GCELL"
printf 'lv_font_conv, --size 24:               %8.3f s\n' "$T_LV"
printf 'ratio glyphmold / lv_font_conv: %.4f (cell 24), %.4f (em 24)\n' \
  "$(echo "$T_G24 / $T_LV" | bc -l)" "$(echo "$T_GCELL / $T_LV" | bc -l)"
