#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer (GCC, float-cast-overflow
# included, every finding fatal) in build-asan/ and runs the whole suite there, leak detection on.
# A test that passed and then lost only to a crash of the leak checker itself runs once more.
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
# intercept_tls_get_addr=0: GCC 12's runtime guesses where a thread's dynamic TLS block starts
# from the 16 bytes before it when the block begins 16 bytes into a page; under ASan's allocator
# those bytes are a chunk header, so now and then (more often on a loaded machine) it records a
# block at a small bogus address and LeakSanitizer's tracer crashes on it at exit ("Tracer caught
# signal 11", status 1). Without the interception the blocks are ordinary heap chunks, reachable
# through the thread's own TLS, and scanned as such.
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:strict_init_order=1:detect_stack_use_after_return=1:verify_asan_link_order=0:intercept_tls_get_addr=0"
export LD_PRELOAD="$root/build-asan/lib/libkeep_modules.so:$root/build-asan/lib/libfontconfig_init.so"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-asan

# Prints the tests of the last run that passed and then failed only because LeakSanitizer's own
# exit-time check crashed ("Tracer caught signal"), as anchored CTest patterns; nothing when any
# other test failed. That check stops every thread with ptrace, and on a loaded machine its tracer
# has died of a segmentation fault after a test had passed: the checker failing, not a finding.
tracer_crashes_only() {
  awk '
    /^[0-9]+\/[0-9]+ Testing: / { name = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", name); passed = tracer = 0 }
    /^\[  PASSED  \] / { passed = 1 }
    /^Tracer caught signal / { tracer = 1 }
    /^Test Failed\.$/ { if (passed && tracer) crashed[++n] = name; else other = 1 }
    END {
      if (other) exit
      for (i = 1; i <= n; ++i) {
        gsub(/[][\\.*^$+?(){}|]/, "\\\\&", crashed[i])
        print "^" crashed[i] "$"
      }
    }' Testing/Temporary/LastTest.log
}

jobs="$(nproc 2>/dev/null || echo 2)"
ctest --output-on-failure -j "$jobs" "$@" && exit 0
crashed=$(tracer_crashes_only | paste -sd'|')
[ -n "$crashed" ] || exit 1
echo "LeakSanitizer's tracer crashed after these tests passed; they run once more: $crashed"
ctest --output-on-failure -j "$jobs" -R "$crashed"
