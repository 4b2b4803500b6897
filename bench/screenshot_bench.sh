#!/usr/bin/env bash
# --screenshot at scale 1, 2 and 4, in turn with the --screenshot of a reference build (the last
# code whose screenshot read the window's own framebuffer, SCREENSHOT_REFERENCE), on the bundled
# sample and on one generated log: each run a whole process, start to exit, with its peak memory.
# Prints one row per log and scale: the median wall time against the reference's at scale 1.
# Usage: bench/screenshot_bench.sh BIN LOG_FOLDER RUNS   (run under tests/with-xvfb.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$1 log=$2 runs=$3
reference=${SCREENSHOT_REFERENCE:-cbb007a}
refRoot="build-screenshot-reference/$reference"
if [ ! -x "$refRoot/build/bin/release/satellites" ]; then
  rm -rf "$refRoot"
  mkdir -p "$refRoot"
  git archive "$reference" | tar -x -C "$refRoot"
  cmake -S "$refRoot" -B "$refRoot/build" -DCMAKE_BUILD_TYPE=Release -DSATELLITES_DISPLAY_TESTS=OFF >/dev/null
  cmake --build "$refRoot/build" -j "$(nproc)" --target satellites >/dev/null
fi
refBin="$refRoot/build/bin/release/satellites"
work=$(mktemp -d /tmp/satellites-screenshot-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
# One run: "<milliseconds> <peak kB>".
timed() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work/peak" "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo "$(((end - start) / 1000000)) $(cat "$work/peak")"
}

printf '%-34s %-22s %-26s %s\n' "--screenshot (medians of $runs)" "measured, peak memory" "reference build, scale 1" "ratio"
for data in data "$log"; do
  name=$([ "$data" = data ] && echo "sample" || echo "$(basename "$data")k-system log")
  : >"$work/times"
  # In turn, so that the machine's load falls on both alike.
  for i in $(seq "$runs"); do
    echo "ref $(timed "$refBin" --data "$data" --screenshot "$work/ref.png")" >>"$work/times"
    for scale in 1 2 4; do
      echo "$scale $(timed "$bin/satellites" --data "$data" --scale "$scale" --screenshot "$work/$scale.png")" >>"$work/times"
    done
  done
  column() { awk -v who="$1" -v c="$2" '$1 == who { print $c }' "$work/times" | median; }
  refMs=$(column ref 2)
  same=$(cmp -s "$work/ref.png" "$work/1.png" && echo "same bytes" || echo "other bytes")
  for scale in 1 2 4; do
    printf '%-34s %-22s %-26s %s\n' "$name, scale $scale" "$(column "$scale" 2) ms, $(($(column "$scale" 3) / 1024)) MB" \
      "$refMs ms, $(($(column ref 3) / 1024)) MB" "$(awk -v a="$(column "$scale" 2)" -v b="$refMs" 'BEGIN { printf "%.2f", a / b }')"
  done
  echo "  $name: scale 1 and the reference build's picture: $same"
done
