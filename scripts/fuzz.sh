#!/usr/bin/env bash
# Fuzzes the component stream reader for a bounded time, both windows' forms
# as roots, seeded with the two real layouts. Exits non-zero on any finding
# (crash, hang, sanitizer report, a rejection without a message).
#   scripts/fuzz.sh [SECONDS]      (default 60; each target runs that long, side by side)
# Build: build/fuzz/ (FUZZ_BUILD_DIR); corpus kept in build/fuzz/corpus/,
# findings written to build/fuzz/findings/.
set -euo pipefail
source "$(dirname "$0")/common.sh"
seconds=${1:-60}
build=$fuzz_build

CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"

mkdir -p "$build/seeds" "$build/findings"
for program in tandrel omvira; do
  "$build/write_seed_$program" "$build/seeds/$program.tpf"
done

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

pids=()
for program in tandrel omvira; do
  corpus="$build/corpus/$program"
  mkdir -p "$corpus"
  # -timeout: a stream that takes over 10 s is a hang. The seeds go in as a
  # read-only second corpus directory.
  "$build/reader_fuzz_$program" "$corpus" "$build/seeds" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -artifact_prefix="$build/findings/$program-" -print_final_stats=1 \
    >"$build/$program.log" 2>&1 &
  pids+=($!)
done

status=0
for i in 0 1; do
  program=$([ $i = 0 ] && echo tandrel || echo omvira)
  if wait "${pids[$i]}"; then
    echo "fuzz $program: no finding in ${seconds} s ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/$program.log" | grep -o '[0-9]*$') runs)"
  else
    status=1
    echo "fuzz $program: FINDING, see $build/$program.log and $build/findings/" >&2
    tail -n 40 "$build/$program.log" >&2
  fi
done
exit $status
