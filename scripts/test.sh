#!/usr/bin/env bash
# Installs what is missing, builds the Windows executables (i386 as delivered,
# and x86_64 to test the Win32 back end under 64-bit Wine) and the Linux
# programs, and runs every test: unit and form tests, the real windows on an
# X display, the Windows programs under Wine. Where this kernel cannot execute
# 32-bit programs, the i386 Wine tests report themselves skipped.
#   scripts/test.sh               everything
#   SANITIZERS=1 scripts/test.sh  also the whole suite built with ASan and UBSan
set -euo pipefail
source "$(dirname "$0")/common.sh"

install_deps

build_windows win32 "$win32_build"
build_windows win64 "$win64_build"
build_host -DWIN32_EXE_DIR="$win32_build" -DWIN64_EXE_DIR="$win64_build"

start_xvfb
# The Wine tests' prefixes, whose wineservers end with this run.
wine_prefixes_used+=("$(wine_prefix "$host_build" win32)" "$(wine_prefix "$host_build" win64)")

ctest --test-dir "$host_build" --output-on-failure -j "$jobs"
# Say plainly what this machine could not run, and why.
status=0
reason=$(wine_can_run win32 2>&1) || status=$?
if [ "$status" = "$skip_status" ]; then
  echo "test: the wine32 tests were skipped: ${reason#SKIPPED: }"
fi

if [ -n "${SANITIZERS:-}" ]; then
  cmake -S "$root" -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DENABLE_SANITIZERS=ON -DBUILD_BENCHMARKS=OFF
  cmake --build "$asan_build" -j "$jobs"
  ctest --test-dir "$asan_build" --output-on-failure -j "$jobs"
fi
