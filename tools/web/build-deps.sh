#!/usr/bin/env bash
# Builds the libraries of the browser build with emcc from Debian's own source packages (apt-get
# source) into a prefix, all static: zlib, libpng, FreeType, Poco Foundation and the outline
# tessellator of GLU. GLFW, GLEW and OpenGL ES come with emscripten. A library is built only when
# its stamp is missing, so a second run costs nothing; delete DEPS to start over.
# Usage: tools/web/build-deps.sh DEPS   (the prefix is DEPS/prefix, the licences DEPS/licences)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
deps=$(mkdir -p "$1" && cd "$1" && pwd)
prefix="$deps/prefix"
sources="$deps/src"
toolchain="$root/cmake/emscripten.cmake"
jobs=$(nproc 2>/dev/null || echo 2)
export SATELLITES_WEB_DEPS="$prefix"
# The machine's node may not be Debian's: emscripten's JavaScript tools need Debian's modules.
export NODE_PATH=/usr/share/nodejs
mkdir -p "$prefix/lib" "$prefix/include" "$sources" "$deps/stamps" "$deps/licences"

source "$root/tools/deb-source.sh"

cmake_build() {
  local dir=$1
  shift
  logged "$dir/build-web.log" bash -c 'emcmake cmake -S "$0" -B "$0/build-web" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$1" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$2" \
    -DBUILD_SHARED_LIBS=OFF "${@:4}" && cmake --build "$0/build-web" -j "$3" && cmake --install "$0/build-web"' \
    "$dir" "$toolchain" "$prefix" "$jobs" "$@"
}

# Its CMake build wants win32/zlib1.rc, which Debian's tarball leaves out: its own configure.
build_zlib() {
  logged "$1/build-web.log" sh -c 'cd "$0" && emconfigure ./configure --static --prefix="$1" &&
    emmake make -j "$2" libz.a && emmake make install' "$1" "$prefix" "$jobs"
  sed -n '/^Copyright/,$p' "$1/README" >"$deps/licences/zlib.txt"
}

build_png() {
  cmake_build "$1" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_ROOT="$prefix" -DM_LIBRARY=""
  cp "$1/LICENSE" "$deps/licences/libpng.txt"
}

build_freetype() {
  cmake_build "$1" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DZLIB_ROOT="$prefix"
  cat "$1/LICENSE.TXT" "$1/docs/FTL.TXT" >"$deps/licences/FreeType.txt"
}

# Foundation alone, without threads (the page has no SharedArrayBuffer).
build_poco() {
  local off=()
  for component in XML JSON NET NETSSL CRYPTO JWT DATA DATA_SQLITE DATA_MYSQL DATA_POSTGRESQL \
    DATA_ODBC MONGODB REDIS PDF UTIL ZIP SEVENZIP APACHECONNECTOR CPPPARSER POCODOC PAGECOMPILER \
    PAGECOMPILER_FILE2PAGE ACTIVERECORD ACTIVERECORD_COMPILER PROMETHEUS ENCODINGS; do
    off+=("-DENABLE_$component=OFF")
  done
  cmake_build "$1" "${off[@]}" -DENABLE_TESTS=OFF -DPOCO_UNBUNDLED=OFF
  cp "$1/LICENSE" "$deps/licences/Poco.txt"
}

# Only the tessellator of GLU (what the outlines of the font need): its own folder of sources,
# with emscripten's GL/glu.h (its LONG_MAX comes with <limits.h> elsewhere).
build_glu() {
  local dir=$1 objects=()
  mkdir -p "$dir/build-web"
  for source in "$dir"/src/libtess/*.c; do
    objects+=("$dir/build-web/$(basename "${source%.c}").o")
    logged "$dir/build-web.log" emcc -O2 -include limits.h -I"$dir/include" -I"$dir/src/include" -c "$source" -o "${objects[-1]}"
  done
  emar rcs "$prefix/lib/libGLU.a" "${objects[@]}"
  sed -n '/Copyright/,$p' "$dir/debian/copyright" >"$deps/licences/GLU.txt"
}

total=$SECONDS
build zlib zlib
build png libpng1.6
build freetype freetype
build poco poco
build glu libglu
echo "== dependencies ready in $((SECONDS - total)) s: $prefix"
