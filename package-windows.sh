#!/usr/bin/env bash
# Builds the Windows zip on Debian 12 (as root or with sudo): installs what it needs, cross-builds
# the libraries from Debian's source packages into build-windows/deps (once; later runs reuse
# them), then satellites.exe and satellites-prepare.exe with mingw-w64, every library and the C++
# runtime linked in, and packs them with the sample data, the font, the licences and a README.
# Result: build-windows/satellites-<version>-windows-x64.zip
# With --tests the unit tests are cross-built as well (build-windows/app/bin/release/unit_tests.exe),
# for tools/windows/check-wine.sh to run under Wine.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
out="$root/build-windows"
deps="$out/deps"
app="$out/app"
tests=OFF
[ "${1:-}" = "--tests" ] && tests=ON

packages=(cmake make dpkg-dev zip g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  binutils-mingw-w64-x86-64 libz-mingw-w64-dev)
tools/apt-install-missing.sh "${packages[@]}"

start=$SECONDS
tools/windows/build-deps.sh "$deps"
echo "== dependency cache: $((SECONDS - start)) s"

export SATELLITES_WINDOWS_DEPS="$deps/prefix"
targets=(satellites satellites-prepare)
[ "$tests" = ON ] && targets+=(unit_tests)
cmake -S . -B "$app" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DSATELLITES_TESTS=$tests -DSATELLITES_DISPLAY_TESTS=OFF \
  -DSATELLITES_BENCH=OFF -DGLEW_STATIC_LIBRARY_RELEASE="$deps/prefix/lib/libglew32s.a" >/dev/null
# (CMake's FindGLEW looks for a static GLEW on Windows under MSVC's names only: hence its path.)
cmake --build "$app" -j "$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}"

# The program finds its data three folders above its own (Windows builds included), so the zip
# keeps the shape of a build tree: <folder>\build\bin\release\satellites.exe reads <folder>\data.
version=$(sed -n 's/.*satellitesVersion = "\(.*\)";/\1/p' src/Version.h)
name="satellites-$version-windows-x64"
stage="$out/stage/$name"
rm -rf "$out/stage" "$out/$name.zip"
mkdir -p "$stage/build/bin/release" "$stage/data" "$stage/licences"
cp "$app/bin/release/satellites.exe" "$app/bin/release/satellites-prepare.exe" "$stage/build/bin/release/"
x86_64-w64-mingw32-strip "$stage"/build/bin/release/*.exe
cp data/varo_data.csv data/tesk_data.csv data/courier_new.ttf data/courier_new.LICENSE.txt "$stage/data/"
cp dist/windows/README-Windows.txt "$stage/README.txt"
cp LICENSE "$stage/LICENSE.txt"
cp "$deps"/licences/*.txt "$stage/licences/"
# The C++ runtime, the threads library and the C runtime start-up code of mingw-w64 are linked in.
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/GCC-runtime.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licences/mingw-w64.txt"
# Windows users open these with Notepad: CR LF line ends.
for text in "$stage"/*.txt "$stage"/licences/*.txt; do
  sed -i 's/\r\?$/\r/' "$text"
done
(cd "$out/stage" && zip -q -r -X "$out/$name.zip" "$name")
echo "== $out/$name.zip: $(stat -c %s "$out/$name.zip") bytes"
unzip -l "$out/$name.zip"
