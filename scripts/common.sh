# Shared by the scripts: where things are built, and installing what is missing.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
host_build=${HOST_BUILD_DIR:-$root/build/host}
win32_build=${WIN32_BUILD_DIR:-$root/build/win32}
jobs=$(nproc 2>/dev/null || echo 2)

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
