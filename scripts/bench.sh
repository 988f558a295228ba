#!/usr/bin/env bash
# Runs the benchmarks and whole-program timings, prints each figure as a
# ratio measured in this run next to its goal, PASS or FAIL. Not a test:
# the exit code is 0 unless something could not run.
#   scripts/bench.sh            Linux (Qt on Xvfb), and Win32 under i386 Wine when it builds and runs
#   BENCH_WINE=0 scripts/bench.sh   Linux only
# Display: $BENCH_DISPLAY if set, else a private Xvfb started here.
# Builds: build/bench/ (host, Release), build/bench-win32/ (cross), its Wine
# prefix in build/bench-win32/wine/win32.
set -euo pipefail
source "$(dirname "$0")/common.sh"
build=$bench_build
win32_build=$bench_win32_build

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "$jobs" --target Tandrel bench_race_frame bench_flower_tick race_wall race_steps garden_ticks \
  memory_probe_race memory_probe_garden bare_window startup_time >/dev/null

# Measured on a display of our own unless told which.
unset DISPLAY
[ -n "${BENCH_DISPLAY:-}" ] && export DISPLAY=$BENCH_DISPLAY
start_xvfb
unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
b=$build/bench
logs=$build/bench-logs
mkdir -p "$logs"
# Runs a bench program, its stderr to a log; prints its last line of output.
run() {
  local name=$1; shift
  "$@" 2>"$logs/$name.err" | tr -d '\r' | tail -n 1 || echo "$name failed (exit ${PIPESTATUS[0]}), see $logs/$name.err" >&2
}

rows=()
# name, figure, goal text, pass(1/0)
row() { rows+=("$(printf '%-44s %-34s %-22s %s' "$1" "$2" "$3" "$(case $4 in 1) echo PASS;; 0) echo FAIL;; esac)")"); }
# awk's arithmetic, for the comparisons
calc() { awk "BEGIN { print $1 }" 2>/dev/null || echo "?"; }
is() { [ "$(awk "BEGIN { print ($1) ? 1 : 0 }" 2>/dev/null)" = 1 ] && echo 1 || echo 0; }
field() { sed -n "s/.*[ ]$1=\([^ ]*\).*/\1/p" <<<"$2"; }
# Median real time in ms of a Google Benchmark, from its CSV output.
median_ms() {
  awk -F, -v name="$2" '$1 ~ "^\"" name "/" && $1 ~ /_median"$/ {
      t = $3; u = $5; gsub(/"/, "", u)
      f = (u == "ns") ? 1e-6 : (u == "us") ? 1e-3 : (u == "ms") ? 1 : 1000
      printf "%.4f\n", t * f }' <<<"$1"
}

echo "== race frame (Qt, $DISPLAY)"
csv=$("$b/bench_race_frame" --benchmark_format=csv 2>"$logs/race_frame.err")
frame=$(median_ms "$csv" BM_RaceFrame)
drawing=$(median_ms "$csv" BM_RaceFrameDrawingOnly)
row "race frame, median (Qt/Xvfb)" "$frame ms = $(calc "$frame / 20 * 100")% of 20 ms" "<= 0.5 ms" "$(is "$frame <= 0.5")"
row "  of which drawing without repaint" "$drawing ms" "-" -

echo "== flower tick (Qt)"
csv=$("$b/bench_flower_tick" --benchmark_format=csv 2>"$logs/flower_tick.err")
tick=$(median_ms "$csv" BM_FlowerTick)
painted=$(median_ms "$csv" BM_FlowerTickPainted)
row "flower tick, 8 discs, median (Qt)" "$tick ms = $(calc "$tick / 100 * 100")% of 100 ms" "< 0.2 ms" "$(is "$tick < 0.2")"
row "  tick and its paint, median" "$painted ms = $(calc "$painted / 100 * 100")% of 100 ms" "-" -

echo "== whole races (Qt)"
line=$(run race_wall "$b/race_wall" 5)
r=$(field ratio "$line")
row "race wall / (steps x 20 ms), 5 races (Qt)" "$r" "<= 1.03" "$(is "$r <= 1.03")"

line=$(run race_steps "$b/race_steps" 500)
row "  per step beyond 20 ms, mean (Qt)" "$(field overhead_ms "$line") ms" "-" -
row "    drawing / pause overshoot / repaint" "$(field drawing_ms "$line") / $(field pause_overshoot_ms "$line") / $(field repaint_ms "$line") ms" "-" -

echo "== flower timer for 10 s (Qt)"
line=$(run garden_ticks "$b/garden_ticks" 10000)
t=$(field ticks "$line")
row "flower ticks in 10 s (Qt)" "$t" "100 +- 1" "$(is "$t >= 99 && $t <= 101")"

echo "== start-up against a bare Qt window"
line=$(run startup_time "$b/startup_time" "$build/Tandrel" "$b/bare_window" 15)
r=$(field ratio "$line")
prog_rss=$(field program_rss_kib "$line"); bare_rss=$(field reference_rss_kib "$line")
row "start-up to first complete frame / bare" "$r ($(field program_ms "$line") / $(field reference_ms "$line") ms)" "<= 1.2" "$(is "$r <= 1.2")"
d=$(calc "($prog_rss - $bare_rss) / 1024")
row "RSS after start-up - bare (Tandrel)" "$d MiB ($prog_rss / $bare_rss KiB)" "<= 5 MiB" "$(is "$d <= 5")"

echo "== memory over long runs"
for probe in "race 1000" "garden 10000"; do
  set -- $probe
  line=$(run "memory_$1" "$b/memory_probe_$1" "$2")
  end=$(field end_kib "$line"); growth=$(field growth_after_warmup_kib "$line")
  d=$(calc "($end - $bare_rss) / 1024")
  row "RSS after $2 $([ "$1" = race ] && echo races || echo ticks) - bare" "$d MiB ($end KiB)" "<= 5 MiB" "$(is "$d <= 5")"
  row "  growth after warm-up" "$growth KiB" "flat (<= 1 MiB)" "$(is "$growth <= 1024")"
done

if [ "${BENCH_WINE:-1}" != 0 ]; then
  echo "== Win32 under Wine"
  wine_env win32 "$(wine_prefix "$win32_build" win32)"
  wine_status=0
  reason=$(wine_can_run win32) || wine_status=$?
  if [ $wine_status != 0 ]; then
    echo "Wine figures skipped: ${reason#SKIPPED: }" >&2
  elif cmake -S "$root/bench/win32" -B "$win32_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
       -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake" >/dev/null &&
     cmake --build "$win32_build" -j "$jobs" >/dev/null; then
    bash "$root/scripts/wine-prefix.sh" win32 "$WINEPREFIX" >/dev/null
    line=$(run wine_race_wall "$WINELOADER" "$win32_build/race_wall.exe" 5)
    r=$(field ratio "$line")
    row "race wall / (steps x 20 ms), 5 races (Wine)" "$r" "<= 1.06" "$(is "$r <= 1.06")"
    line=$(run wine_race_steps "$WINELOADER" "$win32_build/race_steps.exe" 500)
    row "  per step beyond 20 ms, mean (Wine)" "$(field overhead_ms "$line") ms" "-" -
    row "    drawing / pause overshoot / repaint" "$(field drawing_ms "$line") / $(field pause_overshoot_ms "$line") / $(field repaint_ms "$line") ms" "-" -
    line=$(run wine_garden_ticks "$WINELOADER" "$win32_build/garden_ticks.exe" 10000)
    t=$(field ticks "$line")
    row "flower ticks in 10 s (Wine)" "$t" "100 +- 1" "$(is "$t >= 99 && $t <= 101")"
  else
    echo "the Win32 bench programs do not build; Wine figures skipped" >&2
  fi
fi

echo
printf '%-44s %-34s %-22s %s\n' "figure" "measured" "goal" ""
printf '%s\n' "${rows[@]}"
