#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit, OpenGL, whole program) through CTest:
# first the ordinary build in build/, then the same suite built with AddressSanitizer,
# UndefinedBehaviorSanitizer and leak detection in build-asan/ (tools/sanitized.sh); then, when
# no arguments are given, every fuzz target for 30 seconds (tools/fuzz.sh, clang, build-fuzz/).
# Extra arguments go to both CTest runs and skip the fuzzing.
set -uo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh || exit 1
tools/build.sh || exit 1

status=0
(cd build && ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" "$@") || status=1

echo
echo "== Sanitized suite (AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer) in build-asan/ =="
tools/sanitized.sh "$@" || status=1

if [ $# -eq 0 ]; then
  echo
  echo "== Fuzzing (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in build-fuzz/, 30 s a target =="
  tools/fuzz.sh || status=1
fi
exit $status
