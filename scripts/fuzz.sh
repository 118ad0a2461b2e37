#!/usr/bin/env bash
# Fuzzes the image readers with libFuzzer (clang, AddressSanitizer, UBSan).
#   scripts/fuzz.sh [SECONDS] [READER...]     readers: bmp gif jpeg png sbmp (default: all)
# Each reader runs SECONDS (default 600) at low priority, one after the other, seeded with
# the public corpora and the saved findings; a finding does not stop the run. Inputs that crash, leak, time out or run out
# of memory are copied to tools/imageconv/fuzz/regressions/<reader>/, where the ordinary
# test reader_replay_test feeds them to every reader from then on.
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
  work=build/fuzz/work/$r
  saved=tools/imageconv/fuzz/regressions/$r
  mkdir -p "$work/corpus" "$work/artifacts" "$saved"
  echo "== fuzz_$r for ${seconds}s"
  nice -n 10 "build/fuzz/tools/imageconv/fuzz/fuzz_$r" -max_total_time="$seconds" \
    -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
    -rss_limit_mb=2048 -timeout=10 -max_len=200000 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" $seeds "$saved" \
    > "$work/log.txt" 2>&1 || status=1
  tail -n 12 "$work/log.txt"
  for f in "$work"/artifacts/*; do
    [ -e "$f" ] || continue
    cp "$f" "$saved/" && echo "saved finding: $saved/$(basename "$f")"
  done
done
exit $status
