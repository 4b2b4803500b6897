#!/usr/bin/env bash
# Runs the built program on the sample data under valgrind's memcheck, in a private X server:
# waits for its window, clicks (a system gets selected and its labels drawn), presses Escape.
# Fails when memcheck sees an invalid read or write, a use of uninitialised memory or a definite
# leak outside the OpenGL driver, X and fontconfig (tests/sanitizers/valgrind.supp says why each
# of those is left out). The full report stays in the log file named at the end.
#   tools/memcheck.sh [program]      (default: build/bin/release/satellites)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
program=$(realpath "${1:-build/bin/release/satellites}")
work=$(mktemp -d /tmp/satellites-memcheck-XXXXXX)
log="$work/memcheck.log"

# The program reads data/ three folders above itself: lay out a copy beside the sample data.
mkdir -p "$work/x/y/z"
cp "$program" "$work/x/y/z/satellites"
cp -r "$root/data" "$work/data"

drive() {
  local out="$work/stdout.txt"
  valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
    --track-origins=no --num-callers=40 --keep-debuginfo=yes --error-exitcode=99 \
    --suppressions="$root/tests/sanitizers/valgrind.supp" --log-file="$log" \
    "$work/x/y/z/satellites" >"$out" 2>"$work/stderr.txt" &
  local pid=$!
  wait_for() {  # text, seconds
    for _ in $(seq "$(($2 * 10))"); do
      grep -q "$1" "$out" && return 0
      kill -0 "$pid" 2>/dev/null || return 1
      sleep 0.1
    done
    return 1
  }
  wait_for " pillars" 300 || { echo "memcheck: the program did not load" >&2; kill "$pid"; wait "$pid"; return 1; }
  local window
  window=$(timeout 300 xdotool search --sync --onlyvisible --pid "$pid" | head -1)
  xdotool mousemove --window "$window" 385 540
  xdotool mousedown 1
  wait_for "Index clicked" 120 || { echo "memcheck: the click was not seen" >&2; }
  xdotool mouseup 1
  # A few frames with the selection and its labels drawn.
  sleep 5
  xdotool windowfocus --sync "$window" key Escape
  local status=0
  wait "$pid" || status=$?
  return "$status"
}
export -f drive
export work log root

status=0
tests/with-xvfb.sh bash -c drive || status=$?
grep -E "ERROR SUMMARY|definitely lost|Invalid (read|write)" "$log" || true
if [ "$status" -eq 0 ]; then
  rm -rf "$work"
  echo "memcheck: clean"
else
  echo "memcheck: exit status $status, full report in $log"
fi
exit "$status"
