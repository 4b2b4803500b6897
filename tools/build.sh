#!/usr/bin/env bash
# Configures (once) and builds the given targets (all when none) in build/, in Release mode.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
jobs=$(nproc 2>/dev/null || echo 2)
if [ $# -eq 0 ]; then
  cmake --build build -j "$jobs"
else
  for t in "$@"; do cmake --build build -j "$jobs" --target "$t"; done
fi
