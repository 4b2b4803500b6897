#!/usr/bin/env bash
# Builds what the benchmarks need, generates a month-sized query log (1,000,000 rows, runs of
# 10 to 40 rows for the long ones; 100,000 checkouts; fixed seed), runs every benchmark and prints
# each figure beside its reference as a ratio, from the medians of several runs (BENCH_RUNS, 5).
# Then the scene at scale: logs of about 1,000, 50,000 and 200,000 systems (100 query rows per
# system, a checkout per 10 rows; SCALE_SYSTEMS lists the sizes in thousands, "1 50 200"), each
# timed in its own process by bench_scene and watched from start to first frame; and the start
# at each of those sizes on every core and on two (taskset -c 0-1), against cat of the tables
# plus an empty log's start, with processor use, peak memory and the time to end. Then
# --screenshot at scale 1, 2 and 4 on the sample and the 50k log beside the reference build's
# (bench/screenshot_bench.sh). Last, the converter on one log in the shapes it arrives in
# (bench/prepare_inputs.sh; PREPARE_BASELINE names an earlier satellites-prepare to compare with).
# On a shared machine run it alone: flock /tmp/satellites-heavy.lock ./bench.sh
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
runs=${BENCH_RUNS:-5}
bin="$root/build/bin/release"

tools/install-deps.sh
tools/build.sh satellites satellites-data satellites-prepare bench_floor bench_first_frame bench_loading bench_picking bench_renderer bench_scene

work=$(mktemp -d /tmp/satellites-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
# The program reads data/ three levels above its executable: a copy of it sits in the same
# layout over the generated tables.
mkdir -p "$work/data" "$work/build/bin/release"
"$bin/satellites-data" --queries 1000000 --checkouts 100000 --seed 20061 --long-run-max 40 --out "$work/data"
cp data/courier_new.ttf "$work/data/"
cp "$bin/satellites" "$work/build/bin/release/satellites"
echo "data: $(wc -l <"$work/data/varo_data.csv") query rows, $(wc -l <"$work/data/tesk_data.csv") checkouts; load: $(cut -d' ' -f1-3 /proc/loadavg)"

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# Column `column` of the rows named `name` in a Google Benchmark CSV file, one value per line.
csv_column() {
  awk -F, -v name="$2" -v column="$3" '
    /^name,/ { for (i = 1; i <= NF; ++i) { h = $i; gsub(/"/, "", h); at[h] = i }; next }
    at["name"] { n = $1; gsub(/"/, "", n); if (n == name && (column in at)) print $(at[column]) }' "$1"
}

# --- start to first frame: the floor, the program on 1M rows, the program on the bundled data
echo "first frame: $runs runs of each program, watched on the X server"
tests/with-xvfb.sh bash -c '
  for i in $(seq '"$runs"'); do
    echo "floor $("'"$bin"'/bench_first_frame" "'"$bin"'/bench_floor")"
    echo "million $("'"$bin"'/bench_first_frame" "'"$work"'/build/bin/release/satellites")"
    echo "sample $("'"$bin"'/bench_first_frame" "'"$bin"'/satellites")"
  done' >"$work/first_frame.txt"
first_frame() { awk -v who="$1" -v key="$2" '$1 == who { for (i = 2; i < NF; ++i) if ($i == key) print $(i + 1) }' "$work/first_frame.txt" | median; }
floor_ms=$(first_frame floor first_frame_ms)
million_ms=$(first_frame million first_frame_ms)
sample_ms=$(first_frame sample first_frame_ms)
million_peak_kb=$(first_frame million peak_rss_kB)
million_rss_kb=$(first_frame million rss_kB)

# --- the loading step, once per process (a load in a used process reuses freed memory)
echo "loading: $runs processes"
for i in $(seq "$runs"); do
  SATELLITES_BENCH_TABLES="$work/data" "$bin/bench_loading" --benchmark_filter='^WholeLoad' \
    --benchmark_format=csv 2>/dev/null >"$work/loading_$i.csv"
done
loading() { for f in "$work"/loading_*.csv; do csv_column "$f" "WholeLoad/iterations:1/real_time" "$1"; done | median; }
load_ms=$(loading real_time)
fresh_ms=$(loading fresh_write_ms)
load_peak_kb=$(loading peak_rss_kB)
load_after_kb=$(loading rss_after_kB)
bytes_per_row=$(loading state_B_per_row)

# --- one press on 10,000 systems
echo "picking: $runs repetitions"
"$bin/bench_picking" --benchmark_filter='BM_PickSkippingSystems|BM_ReadEveryVertex|BM_MeasureBounds' \
  --benchmark_repetitions="$runs" --benchmark_format=csv 2>/dev/null >"$work/picking.csv"
press_ms=$(csv_column "$work/picking.csv" BM_PickSkippingSystems real_time | median)
read_ms=$(csv_column "$work/picking.csv" BM_ReadEveryVertex real_time | median)
measure_ms=$(csv_column "$work/picking.csv" BM_MeasureBounds real_time | median)

# --- steady frames at 10,000 spheres, in turn with the frame from a buffer filled by hand
echo "frames: 10 pairs"
tests/with-xvfb.sh "$bin/bench_renderer" --benchmark_filter='SteadyAgainstHandBuffer' \
  --benchmark_format=csv 2>/dev/null >"$work/renderer.csv"
pair=BM_SteadyAgainstHandBuffer/10000/iterations:10
frame_ms=$(csv_column "$work/renderer.csv" "$pair" steady_ms)
hand_ms=$(csv_column "$work/renderer.csv" "$pair" hand_ms)
mesh_bytes=$(csv_column "$work/renderer.csv" "$pair" mesh_B_per_frame)
frame_thread_ms=$(csv_column "$work/renderer.csv" "$pair" steady_thread_ms)
hand_thread_ms=$(csv_column "$work/renderer.csv" "$pair" hand_thread_ms)

echo "load after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "nan" }'; }
row() { printf '%-44s %-20s %-34s %-8s %s\n' "$@"; }
row "figure (medians of $runs)" "measured" "reference" "ratio" "target"
row "start to first frame, 1M rows" "$million_ms ms" "floor program: $floor_ms ms" "$(ratio "$million_ms" "$floor_ms")" "<= 2"
row "start to first frame, bundled data" "$sample_ms ms" "floor program: $floor_ms ms" "$(ratio "$sample_ms" "$floor_ms")" "-"
row "scene-mesh bytes uploaded per frame, 10k" "$mesh_bytes B" "-" "-" "< 1024 B"
row "steady frame, 10,000 spheres (10 pairs)" "$frame_ms ms" "buffer filled by hand: $hand_ms ms" "$(ratio "$frame_ms" "$hand_ms")" "<= 1.02"
row "  the same, CPU time of the drawing thread" "$frame_thread_ms ms" "buffer filled by hand: $hand_thread_ms ms" "$(ratio "$frame_thread_ms" "$hand_thread_ms")" "<= 1.02"
row "one press, 10,000 systems" "$press_ms ms" "read every vertex: $read_ms ms" "$(ratio "$press_ms" "$read_ms")" "<= 0.2"
row "bounds after a mesh change (once)" "$measure_ms ms" "read every vertex: $read_ms ms" "$(ratio "$measure_ms" "$read_ms")" "-"
row "whole loading step, 1M rows" "$load_ms ms" "fresh write of its bytes: $fresh_ms ms" "$(ratio "$load_ms" "$fresh_ms")" "<= 3"
row "peak RSS during the loading step" "$load_peak_kb kB" "RSS after it: $load_after_kb kB" "$(ratio "$load_peak_kb" "$load_after_kb")" "<= 1.2"
row "peak RSS to first frame, program, 1M rows" "$million_peak_kb kB" "RSS at first frame: $million_rss_kb kB" "$(ratio "$million_peak_kb" "$million_rss_kb")" "<= 1.2"
row "resident bytes per query row (loading)" "$bytes_per_row B" "-" "-" "-"

# --- the scene at scale: one bench_scene process per log, the empty log first
scales=${SCALE_SYSTEMS:-1 50 200}
echo
echo "scene at scale: logs of ${scales// /k, }k systems and an empty one"
mkdir -p "$work/scale/empty"
cp data/courier_new.ttf "$work/scale/empty/"
: >"$work/scale/empty/varo_data.csv"
: >"$work/scale/empty/tesk_data.csv"
for k in $scales; do
  mkdir -p "$work/scale/$k"
  "$bin/satellites-data" --queries $((k * 100000)) --checkouts $((k * 10000)) --seed 20062 --out "$work/scale/$k"
  cp data/courier_new.ttf "$work/scale/$k/"
done
# Counter `2` of bench_scene on the log in folder `1`.
scene() { csv_column "$work/scale/$1.csv" "BM_Scene/iterations:1" "$2"; }
for d in empty $scales; do
  SATELLITES_BENCH_FRAMES=${SCALE_FRAMES:-9} SATELLITES_BENCH_TABLES="$work/scale/$d" \
    tests/with-xvfb.sh "$bin/bench_scene" --benchmark_out="$work/scale/$d.csv" --benchmark_out_format=csv >/dev/null 2>&1
done
# Start to first frame of the program itself, on the empty log and the largest but one.
watch=$(echo $scales | awk '{ print (NF > 1 ? $(NF - 1) : $NF) }')
tests/with-xvfb.sh bash -c '
  for i in $(seq '"$runs"'); do
    echo "empty $("'"$bin"'/bench_first_frame" "'"$bin"'/satellites" --data "'"$work"'/scale/empty")"
    echo "scale $("'"$bin"'/bench_first_frame" "'"$bin"'/satellites" --data "'"$work"'/scale/'"$watch"'")"
  done' >"$work/scale_first_frame.txt"
scale_first() { awk -v who="$1" -v key="$2" '$1 == who { for (i = 2; i < NF; ++i) if ($i == key) print $(i + 1) }' "$work/scale_first_frame.txt" | median; }
empty_rss=$(scene empty rss_kB)
echo "load after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
row "figure (one process per log)" "measured" "reference" "ratio" "target"
first=$(echo $scales | awk '{ print $1 }')
for k in $scales; do
  n=$(scene "$k" systems)
  row "$n systems: frame after a press" "$(scene "$k" selected_frame_ms) ms" "start-view frame: $(scene "$k" start_frame_ms) ms" "$(ratio "$(scene "$k" selected_frame_ms)" "$(scene "$k" start_frame_ms)")" "<= 1.2"
  row "  start-view frame" "$(scene "$k" start_frame_ms) ms" "$(scene "$first" systems) systems: $(scene "$first" start_frame_ms) ms" "$(ratio "$(scene "$k" start_frame_ms)" "$(scene "$first" start_frame_ms)")" "<= 1.3"
  row "  one press (the first; later ones)" "$(scene "$k" first_press_ms); $(scene "$k" press_ms) ms" "one frame at 60/s: 16.7 ms" "$(ratio "$(scene "$k" first_press_ms)" 16.667)" "<= 1"
  row "  memory per system above the empty log" "$(awk -v a="$(scene "$k" rss_kB)" -v b="$empty_rss" -v n="$n" 'BEGIN { printf "%.1f", (a - b) / n }') KiB" "-" "-" "<= 20 KiB"
  row "  bytes to the driver per selected frame" "$(scene "$k" selected_B_per_frame) B" "-" "-" "text only"
  row "  setup (tables and systems)" "$(scene "$k" setup_ms) ms" "-" "-" "-"
done
row "start to first frame, $watch k-system log" "$(scale_first scale first_frame_ms) ms" "empty log: $(scale_first empty first_frame_ms) ms" "$(ratio "$(scale_first scale first_frame_ms)" "$(scale_first empty first_frame_ms)")" "<= 3"
row "  peak memory at that frame" "$(scale_first scale peak_rss_kB) kB" "empty log: $(scale_first empty peak_rss_kB) kB" "$(ratio "$(scale_first scale peak_rss_kB)" "$(scale_first empty peak_rss_kB)")" "-"

# --- the start at every size, on every core and on two (taskset -c 0-1): each process watched
# from start to first frame, then asked to end with SIGTERM (handled as Escape is). The reference
# is what any start must spend: reading both tables (cat) plus the empty log's first frame.
echo
echo "the start at every size: $runs runs each on all $(nproc) cores and on 2; load: $(cut -d' ' -f1-3 /proc/loadavg)"
taskset_exe=$(command -v taskset)
tests/with-xvfb.sh bash -c '
  for i in $(seq '"$runs"'); do
    for d in empty '"$scales"'; do
      echo "all $d $("'"$bin"'/bench_first_frame" "'"$bin"'/satellites" --data "'"$work"'/scale/$d")"
      echo "two $d $("'"$bin"'/bench_first_frame" "'"$taskset_exe"'" -c 0-1 "'"$bin"'/satellites" --data "'"$work"'/scale/$d")"
    done
  done' >"$work/start.txt"
start() { awk -v who="$1" -v d="$2" -v key="$3" '$1 == who && $2 == d { for (i = 3; i < NF; ++i) if ($i == key) print $(i + 1) }' "$work/start.txt" | median; }
cat_ms() {
  for i in $(seq "$runs"); do
    local t0; t0=$(date +%s%N)
    cat "$work/scale/$1/varo_data.csv" "$work/scale/$1/tesk_data.csv" >/dev/null
    echo $((($(date +%s%N) - t0) / 1000)) | awk '{ print $1 / 1000 }'
  done | median
}
echo "load after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
row "figure (medians of $runs)" "measured" "reference" "ratio" "target"
for k in $scales; do
  floor_all=$(awk -v a="$(cat_ms "$k")" -v b="$(start all empty first_frame_ms)" 'BEGIN { print a + b }')
  floor_two=$(awk -v a="$(cat_ms "$k")" -v b="$(start two empty first_frame_ms)" 'BEGIN { print a + b }')
  row "${k}k-system log: first frame, $(nproc) cores" "$(start all "$k" first_frame_ms) ms" "cat + empty log's frame: $floor_all ms" "$(ratio "$(start all "$k" first_frame_ms)" "$floor_all")" "<= 5 (50k: <= 2)"
  row "  the same on 2 cores" "$(start two "$k" first_frame_ms) ms" "the same on 2: $floor_two ms" "$(ratio "$(start two "$k" first_frame_ms)" "$floor_two")" "<= 8"
  row "  processor use to the first frame" "$(start all "$k" cpu_ms) ms" "wall: $(start all "$k" first_frame_ms) ms" "$(ratio "$(start all "$k" cpu_ms)" "$(start all "$k" first_frame_ms)")" ">= 8"
  row "  peak memory at the first frame" "$(start all "$k" peak_rss_kB) kB" "resident: $(start all "$k" rss_kB) kB" "$(ratio "$(start all "$k" peak_rss_kB)" "$(start all "$k" rss_kB)")" "<= 1.05"
  row "  SIGTERM (as Escape) to exit" "$(start all "$k" end_ms) ms" "-" "-" "<= 200 ms"
done

# --- --screenshot at scale 1, 2 and 4 against the reference build's, the sample and the 50k log
echo
mkdir -p "$work/scale/50"
[ -s "$work/scale/50/varo_data.csv" ] ||
  { "$bin/satellites-data" --queries 5000000 --checkouts 500000 --seed 20062 --out "$work/scale/50" && cp data/courier_new.ttf "$work/scale/50/"; }
tests/with-xvfb.sh bench/screenshot_bench.sh "$bin" "$work/scale/50" "$runs"

# --- the converter on one log in the shapes it arrives in
echo
echo "converter inputs: $runs rounds"
bench/prepare_inputs.sh "$bin" "$work" "$runs" "${PREPARE_BASELINE:-}"

# --- the browser build beside the desktop build, when it is built (./package-web.sh)
if [ -e build-web/site/satellites.wasm ]; then
  echo
  BENCH_RUNS=$runs tools/web/bench-browser.sh
fi
