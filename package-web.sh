#!/usr/bin/env bash
# Builds the program for a browser on Debian 12 (as root or with sudo): installs what it needs,
# builds the libraries with emcc from Debian's source packages into build-web/deps (once; later
# runs reuse them), then the program as WebAssembly, and lays out build-web/site: the page, the
# program's .js and .wasm, the sample tables, the font and the licences. Any static web server
# serves that folder as it is (no special headers). Also packs it as a zip.
# Result: build-web/site/ and build-web/satellites-<version>-web.zip
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
out="$root/build-web"
deps="$out/deps"
app="$out/app"
site="$out/site"

step=$SECONDS
timed() {
  echo "== $1: $((SECONDS - step)) s"
  step=$SECONDS
}

# chromium and python3-websocket are for tools/web/check-browser.sh.
packages=(cmake make dpkg-dev zip emscripten chromium python3-websocket)
tools/apt-install-missing.sh "${packages[@]}"
timed "packages"

tools/web/build-deps.sh "$deps"
timed "dependency cache"

# The machine's node may not be Debian's: emscripten's JavaScript tools need Debian's modules.
export NODE_PATH=/usr/share/nodejs
export SATELLITES_WEB_DEPS="$deps/prefix"
emcmake cmake -S . -B "$app" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/emscripten.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$app" -j "$(nproc 2>/dev/null || echo 2)" --target satellites
timed "program"

version=$(sed -n 's/.*satellitesVersion = "\(.*\)";/\1/p' src/Version.h)
name="satellites-$version-web"
rm -rf "$site" "$out/$name.zip"
mkdir -p "$site/licences"
cp "$app/bin/release/satellites.js" "$app/bin/release/satellites.wasm" "$site/"
cp dist/web/index.html dist/web/satellites-page.js dist/web/satellites-page.css "$site/"
cp data/varo_data.csv data/tesk_data.csv data/courier_new.ttf data/courier_new.LICENSE.txt "$site/"
cp LICENSE "$site/licences/satellites.txt"
cp "$deps"/licences/*.txt "$site/licences/"
cp /usr/share/doc/emscripten/copyright "$site/licences/emscripten.txt"
(cd "$out" && rm -rf "$name" && cp -r site "$name" && zip -q -r -X "$name.zip" "$name" && rm -rf "$name")
timed "site and zip"
echo "== $site: $(du -sb "$site" | cut -f1) bytes; $out/$name.zip: $(stat -c %s "$out/$name.zip") bytes"
