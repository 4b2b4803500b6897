#!/usr/bin/env bash
# satellites-prepare on one 1,000,000-line published-shape query log in the shapes it arrives
# in, each beside its yardstick, timed in turn in the same rounds (side by side on a shared
# machine) and reported as medians of RUNS rounds:
#   Latin-1 (--encoding latin1) and UTF-16 beside the same log in UTF-8;
#   a tar.gz of ten gzip-compressed parts and a README, as the published log comes, beside
#   `tar -xzOf` of it; .zip, .xz and .zst beside `unzip -p`, `xz -dc` and `zstd -dc`;
#   the UTF-8 log, sorted, beside the same run of BASELINE (an earlier satellites-prepare), when
#   given.
# Usage: bench/prepare_inputs.sh BIN_DIR WORK_DIR [RUNS] [BASELINE]
set -euo pipefail
bin=$1
work=$2/prepare_inputs
runs=${3:-5}
baseline=${4:-}
prepare="$bin/satellites-prepare"
mkdir -p "$work/parts" "$work/out"

# The log as research releases publish it: tab-separated, a header, sorted by user and time.
"$bin/satellites-data" --queries 1000000 --checkouts 10 --seed 20063 --out "$work" >/dev/null
awk -F, 'BEGIN { print "AnonID\tQuery\tQueryTime" }
  { printf "%s\t%s\t2006-03-%02d %02d:%02d:00\n", $1, $2, ($3 % 28) + 1, $4, NR % 60 }' \
  "$work/varo_data.csv" >"$work/log.txt"
iconv -f UTF-8 -t UTF-16 "$work/log.txt" >"$work/log-utf16.txt"
lines=$(($(wc -l <"$work/log.txt") - 1))
for i in $(seq 0 9); do
  { head -n 1 "$work/log.txt"; tail -n +2 "$work/log.txt" | awk -v part="$i" -v lines="$lines" \
      'NR > part * lines / 10 && NR <= (part + 1) * lines / 10'; } >"$work/parts/part-0$i.txt"
done
echo "About these logs." >"$work/parts/README.txt"
(cd "$work/parts" && gzip -6 -k part-0*.txt && tar -czf "$work/published.tar.gz" README.txt part-0*.txt.gz &&
  zip -q "$work/log.zip" README.txt part-0*.txt)
xz -6 -T1 -c "$work/log.txt" >"$work/log.xz"
zstd -q -3 -c "$work/log.txt" >"$work/log.zst"

seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}
convert() { "$1" --queries "$2" --out "$work/out" --force "${@:3}"; }

names=(utf8 latin1 utf16 targz tar zip unzip xz unxz zst unzst)
[ -n "$baseline" ] && names+=(baseline)
for i in $(seq "$runs"); do
  seconds convert "$prepare" "$work/log.txt" >>"$work/utf8.t"
  seconds convert "$prepare" "$work/log.txt" --encoding latin1 >>"$work/latin1.t"
  seconds convert "$prepare" "$work/log-utf16.txt" >>"$work/utf16.t"
  seconds convert "$prepare" "$work/published.tar.gz" >>"$work/targz.t"
  seconds sh -c 'tar -xzOf "$0" > /dev/null' "$work/published.tar.gz" >>"$work/tar.t"
  seconds convert "$prepare" "$work/log.zip" >>"$work/zip.t"
  seconds unzip -p "$work/log.zip" >>"$work/unzip.t"
  seconds convert "$prepare" "$work/log.xz" >>"$work/xz.t"
  seconds xz -dc "$work/log.xz" >>"$work/unxz.t"
  seconds convert "$prepare" "$work/log.zst" >>"$work/zst.t"
  seconds zstd -dc "$work/log.zst" >>"$work/unzst.t"
  if [ -n "$baseline" ]; then
    seconds convert "$baseline" "$work/log.txt" >>"$work/baseline.t"
  fi
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
declare -A ms
for n in "${names[@]}"; do
  ms[$n]=$(median <"$work/$n.t" | awk '{ printf "%.0f", $1 * 1000 }')
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "nan" }'; }
row() { printf '%-44s %-20s %-34s %-8s %s\n' "$@"; }
echo
row "converter input, $lines lines (medians of $runs)" "measured" "reference" "ratio" "target"
row "--encoding latin1" "${ms[latin1]} ms" "the log in UTF-8: ${ms[utf8]} ms" "$(ratio "${ms[latin1]}" "${ms[utf8]}")" "<= 1.3"
row "UTF-16 (byte order mark)" "${ms[utf16]} ms" "the log in UTF-8: ${ms[utf8]} ms" "$(ratio "${ms[utf16]}" "${ms[utf8]}")" "<= 1.3"
row ".tar.gz of ten .gz parts and a README" "${ms[targz]} ms" "tar -xzOf: ${ms[tar]} ms" "$(ratio "${ms[targz]}" "${ms[tar]}")" "<= 1.3"
row ".zip of ten parts and a README" "${ms[zip]} ms" "unzip -p: ${ms[unzip]} ms" "$(ratio "${ms[zip]}" "${ms[unzip]}")" "<= 1.3"
row ".xz" "${ms[xz]} ms" "xz -dc: ${ms[unxz]} ms" "$(ratio "${ms[xz]}" "${ms[unxz]}")" "<= 1.3"
row ".zst" "${ms[zst]} ms" "zstd -dc: ${ms[unzst]} ms" "$(ratio "${ms[zst]}" "${ms[unzst]}")" "<= 1.3"
if [ -n "$baseline" ]; then
  row "UTF-8 log, sorted" "${ms[utf8]} ms" "the baseline build: ${ms[baseline]} ms" "$(ratio "${ms[utf8]}" "${ms[baseline]}")" "<= 1.05"
fi
