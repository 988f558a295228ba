# Shared by the scripts: where things are built, the X display, the Wine
# environment, and installing what is missing. CTest runs the Windows
# programs through wine-run.sh, which takes its environment from here too.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# Every build in its own folder under build/.
build_root=$root/build
host_build=${HOST_BUILD_DIR:-$build_root/host}      # Linux programs and the tests
win32_build=${WIN32_BUILD_DIR:-$build_root/win32}   # the i386 executables, as delivered
win64_build=${WIN64_BUILD_DIR:-$build_root/win64}   # the same sources for x86_64, tested under wine64
asan_build=$build_root/asan                         # the tests with ASan and UBSan
bench_build=${BENCH_BUILD_DIR:-$build_root/bench}
bench_win32_build=${BENCH_WIN32_BUILD_DIR:-$build_root/bench-win32}
bench_win64_build=${BENCH_WIN64_BUILD_DIR:-$build_root/bench-win64}
fuzz_build=${FUZZ_BUILD_DIR:-$build_root/fuzz}

install_deps() {
  if [ "$(id -u)" = 0 ]; then
    bash "$root/scripts/install-deps.sh"
  elif command -v sudo >/dev/null; then
    sudo bash "$root/scripts/install-deps.sh"
  else
    echo "note: not root and no sudo; assuming the packages in scripts/install-deps.sh are installed" >&2
  fi
}

build_host() {
  cmake -S "$root" -B "$host_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$host_build" -j "$jobs"
}

# toolchain_file ARCH: the cross compiler's CMake toolchain file for win32 or win64.
toolchain_file() {
  case $1 in
    win32) echo "$root/cmake/toolchain-i686-w64-mingw32.cmake" ;;
    win64) echo "$root/cmake/toolchain-x86_64-w64-mingw32.cmake" ;;
  esac
}

# build_windows ARCH DIR: the cross build of one architecture (win32 or win64).
build_windows() {
  cmake -S "$root" -B "$2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$(toolchain_file "$1")" -DCMAKE_BUILD_TYPE=Release
  cmake --build "$2" -j "$jobs"
}

# --- Wine -------------------------------------------------------------------
# Each architecture has its own loader, WINEARCH and prefix. The loaders are
# the ones the wine32 and wine64 packages install; the `wine` on the PATH is a
# wrapper that always runs the i386 one when it is installed.
wine_lib_dir=/usr/lib/wine
# Status of a test that reports itself skipped (CTest's SKIP_RETURN_CODE).
skip_status=77

# wine_prefix BUILD ARCH: the prefix a build's Wine runs use for ARCH.
wine_prefix() { echo "$1/wine/$2"; }

# wine_loader ARCH
wine_loader() {
  case $1 in
    win32) echo "${WINE32_LOADER:-$wine_lib_dir/wine}" ;;
    win64) echo "${WINE64_LOADER:-$wine_lib_dir/wine64}" ;;
    *) echo "wine: unknown architecture '$1' (win32 or win64)" >&2; return 1 ;;
  esac
}

# wine_env ARCH PREFIX: the environment every Wine run here has.
wine_env() {
  WINELOADER=$(wine_loader "$1") || return 1
  export WINEARCH=$1 WINEPREFIX=$2 WINELOADER
  # No Mono or Gecko install prompts; no debug chatter.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEDEBUG=${WINEDEBUG:--all}
  wine_prefixes_used+=("$2")
}

# wine_can_run ARCH: tries the architecture's loader. Returns 0 when it runs.
# Where this kernel refuses 32-bit programs, prints why the i386 tests are
# skipped and returns skip_status; any other trouble is a failure (1).
wine_can_run() {
  local loader out
  loader=$(wine_loader "$1") || return 1
  out=$("$loader" --version 2>&1) && return 0
  if [ "$1" = win32 ] && grep -q "Exec format error" <<<"$out"; then
    echo "SKIPPED: this kernel cannot execute 32-bit programs; the i386 executables are checked" \
      "statically, and the behaviour is tested on the x86_64 build"
    return $skip_status
  fi
  echo "wine: the $1 loader $loader does not run: $out" >&2
  return 1
}

# --- The X display and the end of a run ---------------------------------------
xvfb_pid=
wine_prefixes_used=()

# The caller's $DISPLAY, or a private Xvfb on a free display number, ended on exit.
start_xvfb() {
  [ -n "${DISPLAY:-}" ] && return 0
  local fifo number
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  # -noreset: the server stays up between test programs.
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -noreset -nolisten tcp 5>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r number <"$fifo" || true
  rm -f "$fifo"
  if [ -z "$number" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=:$number
  echo "no DISPLAY: a virtual X display (Xvfb) on $DISPLAY for this run" >&2
}

# Ends what this run started: the wineservers of the prefixes it used (no
# other prefix's), and its Xvfb.
end_run() {
  local prefix
  for prefix in "${wine_prefixes_used[@]}"; do
    [ -d "$prefix" ] && WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap end_run EXIT
