#!/usr/bin/env bash
# Best palette (256 colours) of the 16-megapixel benchmark image against
# `pngquant --speed 10 256` on the same image; CPU seconds of both (best of 3) and their
# ratio. pngquant's time includes its PNG decoding and encoding.
#   compare_pngquant.sh BUILD_DIR    (a build with -DBUILD_BENCHMARKS=ON, ideally Release)
set -euo pipefail
build=${1:?build directory}
bench=$(find "$build" -name imgcore_bench -type f -perm -u+x | head -1)
[ -n "$bench" ] || { echo "imgcore_bench not found in $build" >&2; exit 1; }
command -v pngquant >/dev/null || { echo "pngquant is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --write-ppm="$work/photo.ppm"
/usr/bin/python3 - "$work" <<'PY'
import resource, subprocess, sys
from PIL import Image
work = sys.argv[1]
Image.open(work + '/photo.ppm').save(work + '/photo.png')
best = None
for _ in range(3):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(['pngquant', '--speed', '10', '--force', '--output', work + '/out.png',
                    '256', work + '/photo.png'], check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    t = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    best = t if best is None else min(best, t)
open(work + '/pngquant.txt', 'w').write('%.3f' % best)
PY
"$bench" --benchmark_filter='BM_BestPalette256$' --benchmark_repetitions=3 \
  --benchmark_format=csv 2>/dev/null >"$work/ours.csv"
/usr/bin/python3 - "$work" <<'PY'
import csv, sys
work = sys.argv[1]
rows = [r for r in csv.reader(open(work + '/ours.csv')) if r and r[0] == 'BM_BestPalette256']
ours = min(float(r[3]) for r in rows) / 1000.0  # cpu_time in ms
theirs = float(open(work + '/pngquant.txt').read())
print('pngquant --speed 10 256: %.3f s CPU (best of 3)' % theirs)
print('best palette 256:        %.3f s CPU (best of 3: count, octree, sort, map)' % ours)
print('ratio ours / pngquant:   %.3f' % (ours / theirs))
PY
