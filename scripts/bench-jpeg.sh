#!/usr/bin/env bash
# Whole-process JPEG decode time of our decoder against djpeg -dct int -nosmooth on a
# 12-megapixel q90 4:2:0 picture made with cjpeg, and on its progressive twin (jpegtran),
# after checking that both decoders give the same pixels (on all threads and on one).
# Prints, per file, the median of paired runs (djpeg and ours back to back) of the wall
# time ratio ours / djpeg, with the load average, since other work on the machine skews it.
#   scripts/bench-jpeg.sh [BUILD_DIR]      default: build/release (configured if missing)
#   RUNS=N (default 31) pairs per file.
#   BENCH_RT=1 times both decoders at real-time priority (root only), which shields the
#   measurement from other work on a shared machine; the load average is printed either way.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${1:-}" ]; then
  build=$1
else
  build=build/release
  cmake --preset release >/dev/null
  cmake --build --preset release -j2 --target jpeg_decode_file >/dev/null
fi
tool=$build/tools/imageconv/readers/jpeg/jpeg_decode_file
for t in cjpeg djpeg jpegtran; do
  command -v $t >/dev/null || { echo "$t is needed (libjpeg-turbo-progs)" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$tool" --make-test-picture "$tmp/src.ppm"
cjpeg -quality 90 -sample 2x2 -outfile "$tmp/photo.jpg" "$tmp/src.ppm"
jpegtran -progressive -outfile "$tmp/photo-prog.jpg" "$tmp/photo.jpg"
rm "$tmp/src.ppm"
for f in photo photo-prog; do
  djpeg -dct int -nosmooth -ppm -outfile "$tmp/ref.ppm" "$tmp/$f.jpg"
  for threads in 0 1; do
    PIXMOLD_JPEG_THREADS=$threads "$tool" "$tmp/$f.jpg" "$tmp/ours.ppm"
    if ! cmp -s "$tmp/ours.ppm" "$tmp/ref.ppm"; then
      echo "$f.jpg: pixels DIFFERENT from djpeg (PIXMOLD_JPEG_THREADS=$threads)" >&2
      exit 1
    fi
  done
  echo "$f.jpg: pixels identical to djpeg"
done
rm -f "$tmp/ours.ppm" "$tmp/ref.ppm"
rt=()
if [ "${BENCH_RT:-0}" = 1 ]; then rt=(chrt -f 50); fi
"${rt[@]}" /usr/bin/python3 - "$tool" "$tmp" "${RUNS:-31}" <<'PY'
import os, statistics, subprocess, sys, time
tool, tmp, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
def wall(cmd):
    t = time.perf_counter()
    subprocess.run(cmd, check=True)
    return time.perf_counter() - t
for name, goal in (("photo.jpg", 0.7), ("photo-prog.jpg", 0.7)):
    path = os.path.join(tmp, name)
    ref_cmd = ["djpeg", "-dct", "int", "-nosmooth", "-outfile", "/dev/null", path]
    our_cmd = [tool, path]
    for _ in range(3):
        wall(ref_cmd); wall(our_cmd)
    load0 = os.getloadavg()[0]
    refs, ours, ratios = [], [], []
    for i in range(runs):
        # Alternate which goes first, so a burst of other work hits both alike.
        if i % 2:
            o = wall(our_cmd); r = wall(ref_cmd)
        else:
            r = wall(ref_cmd); o = wall(our_cmd)
        refs.append(r); ours.append(o); ratios.append(o / r)
    load1 = os.getloadavg()[0]
    print("%-15s djpeg %6.1f ms, ours %6.1f ms (medians), ratio %.2f (median of %d pairs; goal <= %.1f)"
          "  load %.1f..%.1f on %d cores" % (name, statistics.median(refs) * 1e3,
          statistics.median(ours) * 1e3, statistics.median(ratios), runs, goal, load0, load1,
          os.cpu_count()))
PY
