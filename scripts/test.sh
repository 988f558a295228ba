#!/usr/bin/env bash
# Installs what is missing, builds the Windows executables and the Linux
# programs, and runs every test: unit and form tests, the real windows on an
# X display, the Windows executables under Wine.
#   scripts/test.sh               everything
#   SANITIZERS=1 scripts/test.sh  also the whole suite built with ASan and UBSan
set -euo pipefail
source "$(dirname "$0")/common.sh"

install_deps

cmake -S "$root" -B "$win32_build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake" -DCMAKE_BUILD_TYPE=Release
cmake --build "$win32_build" -j "$jobs"

build_host -DWIN32_EXE_DIR="$win32_build"

# An X display for the real windows: the caller's, or our own Xvfb.
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 99 -1 80); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    # -noreset: the server stays up between test programs.
    Xvfb ":$n" -screen 0 1280x1024x24 -noreset -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    break
  done
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || { echo "test: Xvfb did not start" >&2; exit 1; }
fi

ctest --test-dir "$host_build" --output-on-failure -j "$jobs"

if [ -n "${SANITIZERS:-}" ]; then
  asan_build="$root/build/asan"
  cmake -S "$root" -B "$asan_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DENABLE_SANITIZERS=ON -DBUILD_BENCHMARKS=OFF
  cmake --build "$asan_build" -j "$jobs"
  ctest --test-dir "$asan_build" --output-on-failure -j "$jobs"
fi
