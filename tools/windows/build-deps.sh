#!/usr/bin/env bash
# Cross-builds the libraries of the Windows build from Debian's own source packages (apt-get
# source) into a prefix: GLFW, GLEW, FreeType, libpng, Poco Foundation and JSON, libarchive with
# the compressions it reads (bzip2, xz's liblzma, zstd) and, for the unit tests, GoogleTest and
# GLM, all static. zlib comes from libz-mingw-w64-dev, OpenGL and GLU from mingw-w64 itself. A
# library is built only when its stamp is missing, so a second run costs nothing; delete DEPS to
# start over.
# Usage: tools/windows/build-deps.sh DEPS   (the prefix is DEPS/prefix, the licences DEPS/licences)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
deps=$(mkdir -p "$1" && cd "$1" && pwd)
prefix="$deps/prefix"
sources="$deps/src"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
jobs=$(nproc 2>/dev/null || echo 2)
export SATELLITES_WINDOWS_DEPS="$prefix"
mkdir -p "$prefix" "$sources" "$deps/stamps" "$deps/licences"

source "$root/tools/deb-source.sh"

# The libraries' own warnings go to a log, shown only when the build fails.
cmake_build() {
  local dir=$1 log=$1/build-mingw.log
  shift
  if ! { cmake -S "$dir" -B "$dir/build-mingw" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" &&
    cmake --build "$dir/build-mingw" -j "$jobs" && cmake --install "$dir/build-mingw"; } >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "error: building $(basename "$dir") failed; the whole log: $log" >&2
    return 1
  fi
}

build_glfw() {
  cmake_build "$1" -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF
  cp "$1/LICENSE.md" "$deps/licences/GLFW.txt"
}

# GLEW's release tarball carries its generated source: one file, compiled as the static library
# that CMake's FindGLEW looks for with GLEW_USE_STATIC_LIBS (glew32s).
build_glew() {
  local dir=$1
  mkdir -p "$prefix/include/GL" "$prefix/lib"
  cp "$dir"/include/GL/*.h "$prefix/include/GL/"
  x86_64-w64-mingw32-gcc-posix -O2 -DGLEW_STATIC -DGLEW_NO_GLU -I"$dir/include" \
    -c "$dir/src/glew.c" -o "$dir/glew.o"
  x86_64-w64-mingw32-gcc-ar-posix rcs "$prefix/lib/libglew32s.a" "$dir/glew.o"
  cp "$dir/LICENSE.txt" "$deps/licences/GLEW.txt"
}

build_freetype() {
  # With mingw's zlib: left without it, FreeType compiles in a copy of its own whose names clash.
  cmake_build "$1" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cat "$1/LICENSE.TXT" "$1/docs/FTL.TXT" >"$deps/licences/FreeType.txt"
}

build_png() {
  cmake_build "$1" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
  cp "$1/LICENSE" "$deps/licences/libpng.txt"
}

# Poco's sources and public headers include <Winsock2.h> and <Iphlpapi.h> with capitals; mingw's
# headers are lower case and this file system tells the two apart, so one-line headers in the
# prefix forward to them. (Its stamp names JSON, so that a prefix built before the converter read
# JSON Lines is built again.)
build_poco_json() {
  local dir=$1 forward="$prefix/include"
  mkdir -p "$forward"
  echo '#include <winsock2.h>' >"$forward/Winsock2.h"
  echo '#include <iphlpapi.h>' >"$forward/Iphlpapi.h"
  local off=()
  for component in XML NET NETSSL CRYPTO JWT DATA DATA_SQLITE DATA_MYSQL DATA_POSTGRESQL \
    DATA_ODBC MONGODB REDIS PDF UTIL ZIP SEVENZIP APACHECONNECTOR CPPPARSER POCODOC PAGECOMPILER \
    PAGECOMPILER_FILE2PAGE ACTIVERECORD ACTIVERECORD_COMPILER PROMETHEUS; do
    off+=("-DENABLE_$component=OFF")
  done
  cmake_build "$dir" "${off[@]}" -DENABLE_JSON=ON -DENABLE_ENCODINGS=OFF -DENABLE_TESTS=OFF \
    -DPOCO_UNBUNDLED=OFF -DCMAKE_CXX_FLAGS="-I$forward" -DCMAKE_C_FLAGS="-I$forward"
  cp "$dir/LICENSE" "$deps/licences/Poco.txt"
}

# bzip2 has a plain Makefile: its library alone, by the cross compiler.
build_bzip2() {
  local dir=$1
  make -C "$dir" libbz2.a CC=x86_64-w64-mingw32-gcc-posix AR=x86_64-w64-mingw32-gcc-ar-posix \
    RANLIB=x86_64-w64-mingw32-gcc-ranlib-posix >"$dir/build-mingw.log" 2>&1 ||
    { tail -n 40 "$dir/build-mingw.log" >&2; return 1; }
  mkdir -p "$prefix/include" "$prefix/lib"
  cp "$dir/bzlib.h" "$prefix/include/"
  cp "$dir/libbz2.a" "$prefix/lib/"
  cp "$dir/LICENSE" "$deps/licences/bzip2.txt"
}

build_xz() {
  cmake_build "$1" -DBUILD_TESTING=OFF
  cp "$1/COPYING" "$deps/licences/xz.txt"
}

build_zstd() {
  cmake_build "$1/build/cmake" -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_TESTS=OFF -DZSTD_BUILD_SHARED=OFF \
    -DZSTD_BUILD_STATIC=ON -DZSTD_MULTITHREAD_SUPPORT=OFF
  cp "$1/LICENSE" "$deps/licences/zstd.txt"
}

# Only what the converter reads: the containers and compressions, no encryption, no programs.
build_libarchive() {
  cmake_build "$1" -DENABLE_TEST=OFF -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF \
    -DENABLE_UNZIP=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF -DENABLE_CNG=OFF \
    -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF -DENABLE_LZ4=OFF -DENABLE_LZO=OFF -DENABLE_LIBB2=OFF \
    -DENABLE_ACL=OFF -DENABLE_XATTR=OFF -DENABLE_ICONV=OFF -DENABLE_PCREPOSIX=OFF \
    -DENABLE_ZLIB=ON -DENABLE_BZip2=ON -DENABLE_LZMA=ON -DENABLE_ZSTD=ON \
    -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a
  cp "$1/COPYING" "$deps/licences/libarchive.txt"
}

# For the unit tests, which run under Wine; not part of the zip. GLM (their oracle for the
# matrices) is headers only.
build_gtest() {
  cmake_build "$1" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
}

build_glm() {
  cp -r "$1/glm" "$prefix/include/"
}

total=$SECONDS
build glfw glfw3
build glew glew
build freetype freetype
build png libpng1.6
build poco_json poco
build bzip2 bzip2
build xz xz-utils
build zstd libzstd
build libarchive libarchive
build gtest googletest
build glm glm
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$deps/licences/zlib.txt"
echo "== dependencies ready in $((SECONDS - total)) s: $prefix"
