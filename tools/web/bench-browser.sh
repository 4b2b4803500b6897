#!/usr/bin/env bash
# The browser build (build-web/site, from package-web.sh) timed beside the desktop build, both
# rendering in software (SwiftShader in headless Chromium; Mesa's llvmpipe under Xvfb): the first
# complete frame of the sample and of a folder of about 10,000 systems (1,000,000 query rows
# from satellites-data), the longest step of the page's loading of those, the start-view frame,
# a press and a frame with the pressed system selected on those 10,000 systems.
# BENCH_RUNS (3) runs of each; medians. bench.sh runs this at its end.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
runs=${BENCH_RUNS:-3}
bin="$root/build/bin/release"
[ -e build-web/site/satellites.wasm ] || { echo "error: no build-web/site: run ./package-web.sh first" >&2; exit 1; }
tools/build.sh satellites satellites-data bench_first_frame bench_scene >/dev/null
work=$(mktemp -d /tmp/satellites-web-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/big"
"$bin/satellites-data" --queries 1000000 --checkouts 100000 --seed 20061 --out "$work/big" >/dev/null
cp data/courier_new.ttf "$work/big/"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
field() { awk -v key="$1" '{ for (i = 1; i < NF; ++i) if ($i == key) print $(i + 1) }'; }
tests/with-xvfb.sh bash -c '
  for i in $(seq '"$runs"'); do
    echo "sample $("'"$bin"'/bench_first_frame" "'"$bin"'/satellites")"
    echo "big $("'"$bin"'/bench_first_frame" "'"$bin"'/satellites" --data "'"$work"'/big/")"
  done' >"$work/desktop_first.txt"
desk_sample=$(grep '^sample' "$work/desktop_first.txt" | field first_frame_ms | median)
desk_big=$(grep '^big' "$work/desktop_first.txt" | field first_frame_ms | median)
SATELLITES_BENCH_TABLES="$work/big" tests/with-xvfb.sh "$bin/bench_scene" --benchmark_out="$work/scene.csv" \
  --benchmark_out_format=csv >/dev/null 2>&1
scene() { awk -F, -v column="$1" '/^name,/ { for (i = 1; i <= NF; ++i) { h = $i; gsub(/"/, "", h); at[h] = i }; next }
  at["name"] && /BM_Scene/ { print $(at[column]) }' "$work/scene.csv"; }
systems=$(scene systems)
/usr/bin/python3 tools/web/bench_browser.py build-web/site "$work/big" "$runs" >"$work/browser.txt"
web() { field "$1" <"$work/browser.txt"; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "nan" }'; }
row() { printf '%-42s %-14s %-14s %-8s %s\n' "$@"; }
echo "browser beside desktop, software rendering, medians of $runs; load: $(cut -d' ' -f1-3 /proc/loadavg)"
row "figure" "browser" "desktop" "ratio" "target"
row "first complete frame, sample" "$(web sample_first_frame_ms) ms" "$desk_sample ms" "$(ratio "$(web sample_first_frame_ms)" "$desk_sample")" "-"
row "first complete frame, $systems systems" "$(web tables_first_frame_ms) ms" "$desk_big ms" "$(ratio "$(web tables_first_frame_ms)" "$desk_big")" "<= 2"
row "longest loading step, $systems systems" "$(web longest_loading_step_ms) ms" "-" "-" "about 25 ms"
row "start-view frame, $systems systems" "$(web start_frame_ms) ms" "$(scene start_frame_ms) ms" "$(ratio "$(web start_frame_ms)" "$(scene start_frame_ms)")" "<= 1.5"
row "first press, $systems systems" "$(web first_press_ms) ms" "$(scene first_press_ms) ms" "$(ratio "$(web first_press_ms)" "$(scene first_press_ms)")" "< 16.7 ms"
row "later presses, $systems systems" "$(web press_ms) ms" "$(scene press_ms) ms" "$(ratio "$(web press_ms)" "$(scene press_ms)")" "< 16.7 ms"
row "selected-state frame, $systems systems" "$(web selected_frame_ms) ms" "$(scene selected_frame_ms) ms" "$(ratio "$(web selected_frame_ms)" "$(scene selected_frame_ms)")" "-"
