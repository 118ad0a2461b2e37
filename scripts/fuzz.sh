#!/usr/bin/env bash
# Fuzzes the programs' hostile inputs with libFuzzer (clang, AddressSanitizer, UBSan).
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# Targets: the image readers bmp gif jpeg png sbmp, the palette file loader palette, the
# command lines pixmold_cmdline and glyph_cmdline, the XBF font reader xbf, damaged font
# files on the road of glyphmold's create font_face, the C font reader cfont, the BDF reader
# bdf and the text converter textconv. Default: the image readers.
# Each target runs SECONDS (default 600) at low priority, one after the other, seeded with
# the public corpora and the saved inputs; a finding does not stop the run. Inputs that
# crash, leak, time out or run out of memory are copied to the target's regressions/<name>/
# folder (under tools/imageconv/fuzz, tools/fonttool/fuzz or tools/textconv/fuzz), where
# an ordinary test replays them from then on.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
readers=("$@")
[ ${#readers[@]} -eq 0 ] && readers=(bmp gif jpeg png sbmp)
testdata=${TESTDATA_DIR:-$PWD/../shared/testdata}

cmake --preset fuzz >/dev/null || exit 1
cmake --build --preset fuzz -j2 --target $(printf 'fuzz_%s ' "${readers[@]}") || exit 1

status=0
for r in "${readers[@]}"; do
  case $r in
    bmp) seeds=$testdata/bmpsuite ;;
    gif) seeds=$testdata/gif ;;
    jpeg) seeds=$testdata/jpeg ;;
    png) seeds=$testdata/pngsuite ;;
    *) seeds= ;;
  esac
  case $r in
    xbf | glyph_cmdline | font_face | cfont | bdf) dir=tools/fonttool/fuzz ;;
    textconv) dir=tools/textconv/fuzz ;;
    *) dir=tools/imageconv/fuzz ;;
  esac
  case $r in
    pixmold_cmdline | glyph_cmdline) max_len=4096 ;;  # argument vectors stay short
    *) max_len=200000 ;;
  esac
  # Absolute paths: the command-line targets run in a temporary folder of their own.
  work=$PWD/build/fuzz/work/$r
  saved=$PWD/$dir/regressions/$r
  mkdir -p "$work/corpus" "$work/artifacts" "$saved"
  echo "== fuzz_$r for ${seconds}s"
  nice -n 10 "build/fuzz/$dir/fuzz_$r" -max_total_time="$seconds" \
    -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
    -rss_limit_mb=2048 -timeout=10 -max_len=$max_len -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" $seeds "$saved" \
    > "$work/log.txt" 2>&1 || status=1
  tail -n 12 "$work/log.txt"
  for f in "$work"/artifacts/*; do
    [ -e "$f" ] || continue
    cp "$f" "$saved/" && echo "saved finding: $saved/$(basename "$f")"
  done
done
exit $status
