#!/usr/bin/env bash
# Runs the benchmarks and whole-program timings, prints each figure as a
# ratio measured in this run against its yardstick (the 20 ms pause, the
# 100 ms period, each window's plain Qt peer, a bare window as the floor)
# next to its goal, PASS or FAIL, then the start-up phase tables. Not a test:
# the exit code is 0 unless something could not run.
#   scripts/bench.sh            Linux (Qt on Xvfb), and Win32 under Wine: i386, or x86_64 where
#                               this kernel cannot execute 32-bit programs
#   BENCH_WINE=0 scripts/bench.sh   Linux only
# Display: $BENCH_DISPLAY if set, else a private Xvfb started here.
# Builds: build/bench/ (host, Release), build/bench-win32/ or build/bench-win64/
# (cross), each with its Wine prefix under wine/.
set -euo pipefail
source "$(dirname "$0")/common.sh"
build=$bench_build

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "$jobs" --target Tandrel Omvira bench_race_frame bench_flower_tick race_wall race_steps garden_ticks \
  memory_probe_race memory_probe_garden bare_window bare_garden_window startup_time startup_phases \
  race_peer garden_peer peer_race_steps peer_race_wall bench_peer_flower_tick \
  startup_phases_race startup_phases_garden peer_startup_phases_race peer_startup_phases_garden >/dev/null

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
  "$@" 2>"$logs/$name.err" | tr -d '\r' | tee "$logs/$name.out" | tail -n 1 ||
    echo "$name failed (exit ${PIPESTATUS[0]}), see $logs/$name.err" >&2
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

echo "== flower tick (Qt), and the plain Qt peer's"
csv=$("$b/bench_flower_tick" --benchmark_format=csv 2>"$logs/flower_tick.err")
tick=$(median_ms "$csv" BM_FlowerTick)
painted=$(median_ms "$csv" BM_FlowerTickPainted)
csv=$("$b/bench_peer_flower_tick" --benchmark_format=csv 2>"$logs/peer_flower_tick.err")
peer_tick=$(median_ms "$csv" BM_PeerFlowerTick)
peer_painted=$(median_ms "$csv" BM_PeerFlowerTickPainted)
row "flower tick, 8 discs, median (Qt)" "$tick ms = $(calc "$tick / 100 * 100")% of 100 ms" "< 0.2 ms" "$(is "$tick < 0.2")"
row "  / the peer's tick" "$(calc "$tick / $peer_tick") ($peer_tick ms)" "-" -
row "  tick and its paint / the peer's" "$(calc "$painted / $peer_painted") ($painted / $peer_painted ms)" "<= 1" "$(is "$painted <= $peer_painted")"

echo "== whole races (Qt)"
line=$(run race_wall "$b/race_wall" 5)
r=$(field ratio "$line")
row "race wall / (steps x 20 ms), 5 races (Qt)" "$r" "<= 1.03" "$(is "$r <= 1.03")"

line=$(run peer_race_wall "$b/peer_race_wall" 5)
pr=$(field ratio "$line")
row "  the peer's race wall / (steps x 20 ms)" "$pr" "-" -

line=$(run race_steps "$b/race_steps" 500)
peer_line=$(run peer_race_steps "$b/peer_race_steps" 500)
row "  per step beyond 20 ms, mean (Qt)" "$(field overhead_ms "$line") ms" "-" -
row "    drawing / pause overshoot / repaint" "$(field drawing_ms "$line") / $(field pause_overshoot_ms "$line") / $(field repaint_ms "$line") ms" "-" -
row "    the peer's, mean" "$(field overhead_ms "$peer_line") ms: $(field drawing_ms "$peer_line") / $(field pause_overshoot_ms "$peer_line") / $(field repaint_ms "$peer_line")" "-" -
# The medians set against each other: a late wake-up of the pause, which
# the load of the machine decides, moves the means of both.
line=$(grep medians: "$logs/race_steps.out"); peer_line=$(grep medians: "$logs/peer_race_steps.out")
over=$(field overhead_ms "$line"); peer_over=$(field overhead_ms "$peer_line")
row "  per step beyond 20 ms, median / the peer's" "$(calc "$over / $peer_over") ($over / $peer_over ms)" "<= 0.5" "$(is "$over <= 0.5 * $peer_over")"

echo "== flower timer for 10 s (Qt)"
line=$(run garden_ticks "$b/garden_ticks" 10000)
t=$(field ticks "$line")
row "flower ticks in 10 s (Qt)" "$t" "100 +- 1" "$(is "$t >= 99 && $t <= 101")"

# Start-up and resident memory of a program against its peer and its floor,
# started in turn; then its phases against the peer's.
startup() {
  local name=$1 program=$2 peer=$3 floor=$4 area=$5 line r
  line=$(run "startup_$name" "$b/startup_time" --runs "${BENCH_STARTUP_RUNS:-31}" --area "$area" "$program" \
    peer="$peer" floor="$floor")
  r=$(field peer_ratio "$line")
  row "start-up to first frame / peer ($name)" "$r ($(field program_ms "$line") / $(field peer_ms "$line") ms)" "<= 1" "$(is "$r <= 1")"
  row "  runs' ratios / peer, lowest-highest" "$(field peer_ratio_range "$line")" "-" -
  row "  / bare window" "$(field floor_ratio "$line") ($(field floor_ms "$line") ms)" "-" -
  local prog_rss peer_rss floor_rss d
  prog_rss=$(field program_rss_kib "$line"); peer_rss=$(field peer_rss_kib "$line"); floor_rss=$(field floor_rss_kib "$line")
  d=$(calc "($prog_rss - $peer_rss) / 1024")
  row "RSS after start-up - peer ($name)" "$d MiB ($prog_rss / $peer_rss KiB)" "<= 1 MiB" "$(is "$d <= 1")"
  row "  - bare window" "$(calc "($prog_rss - $floor_rss) / 1024") MiB ($floor_rss KiB)" "-" -
  eval "${name}_peer_rss=$peer_rss"
  "$b/startup_phases" "$b/startup_phases_$name" "$b/peer_startup_phases_$name" "${BENCH_PHASE_RUNS:-15}" \
    >"$logs/phases_$name.txt" 2>&1 || echo "startup_phases $name failed, see $logs/phases_$name.txt" >&2
}

echo "== start-up against the plain Qt peers and bare windows"
startup race "$build/Tandrel" "$b/race_peer" "$b/bare_window" 258,173,636,361
startup garden "$build/Omvira" "$b/garden_peer" "$b/bare_garden_window" 302,190,731,629

echo "== memory over long runs"
for probe in "race 1000" "garden 10000"; do
  set -- $probe
  line=$(run "memory_$1" "$b/memory_probe_$1" "$2")
  end=$(field end_kib "$line"); growth=$(field growth_after_warmup_kib "$line")
  peer_rss=$(eval echo "\$${1}_peer_rss")
  d=$(calc "($end - $peer_rss) / 1024")
  row "RSS after $2 $([ "$1" = race ] && echo races || echo ticks) - peer at start-up" "$d MiB ($end KiB)" "-" -
  row "  growth after warm-up" "$growth KiB" "flat (<= 1 MiB)" "$(is "$growth <= 1024")"
done

# Wine: the i386 executables as delivered; where this kernel cannot execute
# 32-bit programs, the same sources built for x86_64 under wine64.
if [ "${BENCH_WINE:-1}" != 0 ]; then
  echo "== Win32 under Wine"
  arch=win32 build_dir=$bench_win32_build label="Wine i386"
  wine_status=0
  reason=$(wine_can_run win32) || wine_status=$?
  if [ $wine_status = "$skip_status" ]; then
    echo "i386 Wine figures skipped: ${reason#SKIPPED: }; measuring the x86_64 build under wine64 instead" >&2
    arch=win64 build_dir=$bench_win64_build label="Wine x86_64"
    wine_status=0
    reason=$(wine_can_run win64) || wine_status=$?
  fi
  wine_env $arch "$(wine_prefix "$build_dir" $arch)"
  if [ $wine_status != 0 ]; then
    echo "Wine figures skipped: $reason" >&2
  elif cmake -S "$root/bench/win32" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
       -DCMAKE_TOOLCHAIN_FILE="$(toolchain_file $arch)" >/dev/null &&
     cmake --build "$build_dir" -j "$jobs" >/dev/null; then
    bash "$root/scripts/wine-prefix.sh" $arch "$WINEPREFIX" >/dev/null 2>"$logs/wine_prefix.err"
    line=$(run wine_race_wall "$WINELOADER" "$build_dir/race_wall.exe" 5)
    r=$(field ratio "$line")
    row "race wall / (steps x 20 ms), 5 races ($label)" "$r" "<= 1.06" "$(is "$r <= 1.06")"
    line=$(run wine_race_steps "$WINELOADER" "$build_dir/race_steps.exe" 500)
    row "  per step beyond 20 ms, mean ($label)" "$(field overhead_ms "$line") ms" "-" -
    row "    drawing / pause overshoot / repaint" "$(field drawing_ms "$line") / $(field pause_overshoot_ms "$line") / $(field repaint_ms "$line") ms" "-" -
    line=$(run wine_garden_ticks "$WINELOADER" "$build_dir/garden_ticks.exe" 10000)
    t=$(field ticks "$line")
    row "flower ticks in 10 s ($label)" "$t" "100 +- 1" "$(is "$t >= 99 && $t <= 101")"
  else
    echo "the Win32 bench programs do not build; Wine figures skipped" >&2
  fi
fi

echo
printf '%-44s %-34s %-22s %s\n' "figure" "measured" "goal" ""
printf '%s\n' "${rows[@]}"
for name in race garden; do
  echo
  echo "start-up phases, $name window against its peer ($logs/phases_$name.txt):"
  cat "$logs/phases_$name.txt" 2>/dev/null || true
done
