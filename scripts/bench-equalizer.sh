#!/usr/bin/env bash
# Throughput of the five-band equalizer against sox's equalizer effect.
# The same 60 s stereo 48 kHz pink-noise signal goes through five sox "equalizer" effects and
# through our equalizer with five peak bands at the same centres, widths and gains.
#
#   scripts/bench-equalizer.sh [BUILD_DIR]     (default: build/release, else build/default)
#   PAIRS=N (default 7): paired runs; the median ratio is printed, goal 0.25 (CPU).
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
# -R: sox's repeatable random numbers, so the signal and our output have known checksums
sox -R -n $raw "$work/in.raw" synth 60 pinknoise vol 0.25
# centre Hz, width Hz, gain dB
bands=("100 100 6" "400 200 -3" "1500 800 4" "5000 2000 -5" "10000 4000 3")
sox_fx=() ours=()
for b in "${bands[@]}"; do
  read -r f w g <<<"$b"
  sox_fx+=(equalizer "$f" "${w}h" "$g")
  ours+=("3:$f:$w:$g")
done

# Outputs first: the whole-block pass against the band-by-band loops (blocks of 31 frames),
# and against the samples the equalizer has always given for this signal.
"$tool" "$work/in.raw" "$work/ours.raw" 48000 "${ours[@]}" 2>/dev/null
"$tool" --block=31 "$work/in.raw" "$work/bands.raw" 48000 "${ours[@]}" 2>/dev/null
cmp -s "$work/ours.raw" "$work/bands.raw" || { echo "FAIL: whole-block pass differs from the band loops" >&2; exit 1; }
in_sum=ef91d410af1e3901b3289d48154c1770a2b2ee4ad14494bac00f977615867797
out_sum=48dbe918ae0eda14b4e9b008ee63c5ef18690d39d749c364883a3f3f2973ac7a
if [[ $(sha256sum <"$work/in.raw" | cut -d' ' -f1) == "$in_sum" ]]; then
  [[ $(sha256sum <"$work/ours.raw" | cut -d' ' -f1) == "$out_sum" ]] || { echo "FAIL: output differs from the known samples" >&2; exit 1; }
  echo "outputs: same as the band loops and as the known samples"
else
  echo "outputs: same as the band loops (this sox makes another signal: known samples not compared)"
fi

q() { printf '%q ' "$@"; }
ours_cmd="$(q "$tool" "$work/in.raw" "$work/ours.raw" 48000 "${ours[@]}") 2>/dev/null"
sox_cmd="sox $raw $(q "$work/in.raw") $raw $(q "$work/sox.raw") $(q "${sox_fx[@]}")"
echo "signal: 60 s, stereo, 48 kHz; five peak bands; CPU and wall time of whole runs, batches of 5"
python3 scripts/paired-runs.py -n "${PAIRS:-7}" -b 5 --goal-cpu 0.25 "equalizer vs sox" "$ours_cmd" "$sox_cmd"
