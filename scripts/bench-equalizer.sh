#!/usr/bin/env bash
# Throughput of the five-band equalizer against sox's equalizer effect.
# The same 60 s stereo 48 kHz pink-noise signal goes through five sox "equalizer" effects and
# through our equalizer with five peak bands at the same centres, widths and gains.
#
#   scripts/bench-equalizer.sh [BUILD_DIR]     (default: build/release, else build/default)
# Needs sox and a build with BUILD_BENCHMARKS=ON (target equalizer_file).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-}
if [[ -z "$build" ]]; then
  for b in build/release build/default; do [[ -x $b/audio/equalizer/equalizer_file ]] && build=$b && break; done
fi
tool=${build:-build/release}/audio/equalizer/equalizer_file
[[ -x $tool ]] || { echo "equalizer_file not found under ${build:-build/release}: build target equalizer_file" >&2; exit 2; }
command -v sox >/dev/null || { echo "sox not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
raw="-t raw -e signed-integer -b 16 -c 2 -r 48000"
sox -n $raw "$work/in.raw" synth 60 pinknoise vol 0.25
# centre Hz, width Hz, gain dB
bands=("100 100 6" "400 200 -3" "1500 800 4" "5000 2000 -5" "10000 4000 3")
sox_fx=() ours=()
for b in "${bands[@]}"; do
  read -r f w g <<<"$b"
  sox_fx+=(equalizer "$f" "${w}h" "$g")
  ours+=("3:$f:$w:$g")
done

run_sox() { sox $raw "$work/in.raw" $raw "$work/sox.raw" "${sox_fx[@]}"; }
run_ours() { "$tool" "$work/in.raw" "$work/ours.raw" 48000 "${ours[@]}" 2>/dev/null; }
copy_only() { sox $raw "$work/in.raw" $raw "$work/copy.raw"; }

best() {  # CPU time (user + system) of one run, in seconds: the least of three batches of five
  local fn=$1 t best=
  for _ in 1 2 3; do
    t=$( { /usr/bin/time -f '%U %S' bash -c "$(declare -f "$fn"); $(declare -p raw work tool sox_fx ours); for i in 1 2 3 4 5; do $fn; done" >/dev/null; } 2>&1 | tail -1 | awk '{print ($1 + $2) / 5}')
    if [[ -z $best ]] || (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
  done
  echo "$best"
}

t_sox=$(best run_sox)
t_ours=$(best run_ours)
t_copy=$(best copy_only)
samples=$((60 * 48000 * 2))
printf 'signal: 60 s, stereo, 48 kHz (%d samples); five peak bands; CPU seconds per run\n' "$samples"
printf 'sox equalizer x5 : %6.3f s  %7.1f Msamples/s (sox copying alone: %.3f s)\n' "$t_sox" "$(echo "$samples / $t_sox / 1000000" | bc -l)" "$t_copy"
printf 'our equalizer    : %6.3f s  %7.1f Msamples/s\n' "$t_ours" "$(echo "$samples / $t_ours / 1000000" | bc -l)"
printf 'speed-up         : %.1fx (goal: 3x)\n' "$(echo "$t_sox / $t_ours" | bc -l)"
