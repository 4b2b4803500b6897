#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, and runs each one in turn, one job, from a scratch
# copy of its seed corpus and kept findings (the repository stays clean).
#
#   tools/fuzz.sh                 every target for 30 s, from a fixed random seed
#   tools/fuzz.sh long [seconds]  every target for longer (default 600 s), from a fresh seed
#   FUZZ_TARGETS="latin9 csv_table" tools/fuzz.sh ...   only those targets
#   FUZZ_SEED=N tools/fuzz.sh ...  this seed
#
# The short run is part of the test suite, so it walks the same inputs on every machine: a
# finding there is reproducible and is not a new mutation that happened to be drawn this time.
# Long runs explore; their findings become regression cases that the short run replays.
#
# Prints per target the executions per second and the total executions. Any finding (crash,
# sanitizer report, failed check, leak, timeout, out-of-memory) fails the run; its input is kept
# in the scratch folder named in the output. Copy it to fuzz/regressions/<target>/ once fixed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=30
seed=${FUZZ_SEED:-1}
case "${1:-}" in
  "") ;;
  long) seconds=${2:-600} seed=${FUZZ_SEED:-0} ;;
  *) echo "usage: $0 [long [seconds]]" >&2; exit 2 ;;
esac

tools/install-deps.sh
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd .. && pwd)}

all_targets=()
for source in fuzz/*_fuzzer.cpp; do
  name=$(basename "$source" .cpp)
  all_targets+=("${name%_fuzzer}")
done
read -r -a targets <<<"${FUZZ_TARGETS:-${all_targets[*]}}"

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g"
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DSATELLITES_FUZZ=ON -DSATELLITES_TESTS=OFF -DSATELLITES_BENCH=OFF >/dev/null
fi
build_targets=()
for t in "${targets[@]}"; do build_targets+=(--target "${t}_fuzzer"); done
cmake --build build-fuzz -j 2 "${build_targets[@]}" >/dev/null

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
printf '%-16s %12s %14s  %s\n' target "execs/s" "total execs" result
for t in "${targets[@]}"; do
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/fuzz-$t.XXXXXX")
  mkdir -p "$scratch/corpus"
  for seeds in "fuzz/corpus/$t" "fuzz/regressions/$t"; do
    [ -d "$seeds" ] && cp -r "$seeds/." "$scratch/corpus/"
  done
  dict=()
  [ -f "fuzz/dict/$t.dict" ] && dict=("-dict=fuzz/dict/$t.dict")
  status=0
  # Inputs that cost far more than most (a font with huge glyphs) get less of the run in turn.
  "build-fuzz/bin/release/${t}_fuzzer" "$scratch/corpus" "${dict[@]}" -entropic_scale_per_exec_time=1 \
    -seed="$seed" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$scratch/" >"$scratch/log" 2>&1 || status=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$scratch/log" | tail -1)
  if [ "$status" -eq 0 ]; then
    printf '%-16s %12s %14s  %s\n' "$t" "${rate:-?}" "${execs:-?}" ok
    rm -rf "$scratch"
  else
    printf '%-16s %12s %14s  %s\n' "$t" "${rate:-?}" "${execs:-?}" "FINDING (exit $status)"
    grep -E 'INFO: Seed|ERROR|SUMMARY|check failed|runtime error|Test unit written' "$scratch/log" | head -8 | sed 's/^/    /'
    echo "    log and input: $scratch"
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]}" >&2
  exit 1
fi
seeds="seed $seed"
[ "$seed" -eq 0 ] && seeds="fresh seeds"
echo "fuzz: no findings (${#targets[@]} targets, ${seconds} s each, $seeds)"
