#!/usr/bin/env bash
# Installs the build into a temporary prefix and builds a firmware project outside the tree
# against it: for the host and, when arm-none-eabi-gcc is there, for Cortex-M4. Touching one
# image regenerates exactly that image's C file; a failing conversion fails the build with
# pixmold's message. Then `cpack -G DEB` packs the same install.
#   package_test.sh <build dir> <source dir> <scratch dir>
set -euo pipefail
build=$1 src=$2 tmp=$3
here="$src/cmake/tests"
rm -rf "$tmp"
mkdir -p "$tmp/assets"
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/prefix" > "$tmp/install.log"
cp "$src"/samples/images/{gradient.bmp,gradient16.bmp,badge_alpha.bmp} \
  "$src/samples/texts/greetings.txt" /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$tmp/assets/"
cp "$src/tools/fonttool/fuzz/regressions/bdf/seed-spleen-5x8.bdf" "$tmp/assets/spleen.bdf"
configure() {  # folder, extra arguments
  local dir=$1
  shift
  cmake -S "$here/consumer" -B "$tmp/$dir" -G Ninja -DCMAKE_PREFIX_PATH="$tmp/prefix" \
    -DASSETS="$tmp/assets" -DFONT_FILE="$tmp/assets/DejaVuSans.ttf" "$@" > "$tmp/$dir.configure.log"
}
count() { grep -c "$1" "$2" || true; }

# Host build from scratch: every asset once, and the generated files compile.
configure host
cmake --build "$tmp/host" > "$tmp/host.1.log" || { cat "$tmp/host.1.log"; fail "host build"; }
[ "$(count 'Converting image' "$tmp/host.1.log")" = 4 ] || fail "first build: 4 images"
[ "$(count 'Creating font' "$tmp/host.1.log")" = 3 ] || fail "first build: 3 fonts"
[ "$(count 'Converting text' "$tmp/host.1.log")" = 1 ] || fail "first build: 1 text"
[ -f "$tmp/host/qrmaker/libqrmaker.a" ] || fail "no qrmaker from the package's sources"
gen="$tmp/host/assets/firmware_assets"
grep -q 'bmlogo' "$gen/logo.c" || fail "logo.c has no bmlogo"
grep -q 'GUI_FontSans13' "$gen/Sans13.c" || fail "Sans13.c has no GUI_FontSans13"
grep -q 'GUI_FontSpleen8' "$gen/Spleen8.c" || fail "Spleen8.c (from a BDF file) has no GUI_FontSpleen8"
[ -s "$gen/Sans13.xbf" ] || fail "no Sans13.xbf"
for f in badge_small.png Sans13_sheet.png; do
  head -c 8 "$gen/$f" | grep -q PNG || fail "no picture $f"
done

# Nothing changed: nothing runs.
cmake --build "$tmp/host" > "$tmp/host.2.log"
grep -q 'Converting\|Creating' "$tmp/host.2.log" && fail "second build converted again"

# One image touched: exactly its C file is made again.
sleep 1
touch "$tmp/assets/gradient16.bmp"
cmake --build "$tmp/host" > "$tmp/host.3.log"
[ "$(count 'Converting\|Creating' "$tmp/host.3.log")" = 1 ] || { cat "$tmp/host.3.log"; fail "touch: one step"; }
grep -q 'Converting image gradient16.bmp to logo.c' "$tmp/host.3.log" || fail "touch: logo.c"
# The font file is an input like the images.
touch "$tmp/assets/DejaVuSans.ttf"
cmake --build "$tmp/host" > "$tmp/host.4.log"
[ "$(count 'Converting\|Creating' "$tmp/host.4.log")" = 1 ] || { cat "$tmp/host.4.log"; fail "touch font"; }
grep -q 'Creating font Sans13.xbf' "$tmp/host.4.log" || fail "touch: Sans13.xbf"

# A conversion that fails stops the build with pixmold's own message.
configure broken -DBREAK=ON
if cmake --build "$tmp/broken" > "$tmp/broken.log" 2>&1; then fail "broken build succeeded"; fi
grep -q 'pixmold failed (exit code 12): FORMAT does not match image.' "$tmp/broken.log" ||
  { cat "$tmp/broken.log"; fail "no pixmold message"; }
[ -e "$tmp/broken/assets/firmware_assets/broken.c" ] && fail "half-made broken.c"

# Cortex-M4 with the toolchain file that comes with the package.
if command -v arm-none-eabi-gcc > /dev/null; then
  configure arm -DCMAKE_TOOLCHAIN_FILE="$tmp/prefix/lib/cmake/AssetToolchain/toolchain-arm-none-eabi.cmake" \
    -DTARGET_CPU=cortex-m4
  cmake --build "$tmp/arm" > "$tmp/arm.log" || { cat "$tmp/arm.log"; fail "arm build"; }
  arm-none-eabi-size "$tmp/arm/libfirmware_assets.a" > "$tmp/arm.size"
  grep -q 'logo.c.obj' "$tmp/arm.size" || fail "no Cortex-M object of logo.c"
  [ -f "$tmp/arm/qrmaker/libqrmaker.a" ] || fail "no Cortex-M qrmaker from the package's sources"
  arm-none-eabi-objdump -f "$tmp/arm/libfirmware_assets.a" | grep -q 'elf32-littlearm' ||
    fail "not an ARM library"
else
  echo "arm-none-eabi-gcc not found: Cortex-M4 build skipped"
fi

# The Debian package holds the programs and the CMake package.
(cd "$build" && cpack -G DEB -B "$tmp/deb" > "$tmp/cpack.log") || { cat "$tmp/cpack.log"; fail cpack; }
deb=$(ls "$tmp"/deb/*.deb)
dpkg-deb -c "$deb" > "$tmp/deb.list"
for f in ./usr/bin/pixmold ./usr/bin/glyphmold ./usr/bin/textmold ./usr/include/AssetToolchain/GUI.h \
  ./usr/lib/cmake/AssetToolchain/AssetToolchainConfig.cmake \
  ./usr/share/AssetToolchain/modules/GUI/Core/qrmaker/CMakeLists.txt; do
  grep -q " $f\$" "$tmp/deb.list" || fail "$f missing in $deb"
done
rm -rf "$tmp"
echo "package test passed"
