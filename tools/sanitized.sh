#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer (GCC, float-cast-overflow
# included, every finding fatal) in build-asan/ and runs the whole suite there, leak detection on.
# Extra arguments go to CTest, e.g. tools/sanitized.sh -L unit. The suppressions and preloaded
# modules in tests/sanitizers/ cover findings in the OpenGL driver, X and fontconfig's
# configuration parser only.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
if [ ! -f build-asan/CMakeCache.txt ]; then
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSATELLITES_SANITIZE=ON \
    -DSATELLITES_BENCH=OFF >/dev/null
fi
cmake --build build-asan -j "$(nproc 2>/dev/null || echo 2)"

# allocator_may_return_null: the program handles a failed allocation itself (an image too
# large for memory is an error line); without it the sanitizer ends the process first.
# verify_asan_link_order=0: the preloaded modules below come before the sanitizer's runtime.
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:strict_init_order=1:detect_stack_use_after_return=1:verify_asan_link_order=0"
export LD_PRELOAD="$root/build-asan/lib/libkeep_modules.so:$root/build-asan/lib/libfontconfig_init.so"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-asan
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" "$@"
