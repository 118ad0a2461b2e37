#!/usr/bin/env bash
# Whole-process JPEG decode time of our decoder against djpeg -dct int -nosmooth on a
# 12-megapixel baseline 4:2:0 picture made with cjpeg, after checking that both give the
# same pixels. Prints the ratio of the mean times (ours / djpeg).
#   scripts/bench-jpeg.sh [BUILD_DIR]      default: build/release (configured if missing)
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
for t in cjpeg djpeg hyperfine; do
  command -v $t >/dev/null || { echo "$t is needed (libjpeg-turbo-progs, hyperfine)" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$tool" --make-test-picture "$tmp/src.ppm"
cjpeg -quality 90 -sample 2x2 -outfile "$tmp/photo.jpg" "$tmp/src.ppm"
rm "$tmp/src.ppm"
"$tool" "$tmp/photo.jpg" "$tmp/ours.ppm"
djpeg -dct int -nosmooth -ppm -outfile "$tmp/ref.ppm" "$tmp/photo.jpg"
if cmp -s "$tmp/ours.ppm" "$tmp/ref.ppm"; then
  echo "pixels: identical to djpeg"
else
  echo "pixels: DIFFERENT from djpeg" >&2
  exit 1
fi
rm "$tmp/ours.ppm" "$tmp/ref.ppm"
hyperfine -N -w 3 -r ${RUNS:-20} --export-json "$tmp/times.json" \
  "djpeg -dct int -nosmooth -outfile /dev/null $tmp/photo.jpg" \
  "$tool $tmp/photo.jpg"
/usr/bin/python3 - "$tmp/times.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
ref, ours = r[0]["mean"], r[1]["mean"]
print("djpeg %.1f ms, ours %.1f ms, ratio %.2f (goal <= 1.5)" % (ref * 1e3, ours * 1e3, ours / ref))
PY
