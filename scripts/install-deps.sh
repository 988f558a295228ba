#!/usr/bin/env bash
# Installs the Debian packages the builds and tests need. Idempotent; run as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev libgl-dev libxcb1-dev libfontconfig-dev
  libxcb-damage0-dev                                  # the start-up bench watches the screen with it
  libgtest-dev libgmock-dev libbenchmark-dev
  googletest                                          # its sources, built for the Windows test programs
  g++-mingw-w64-i686 binutils-mingw-w64-i686          # the Windows programs, i386
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64      # and x86_64, for 64-bit Wine
  zlib1g-dev
  xvfb xauth xdotool x11-utils x11-apps imagemagick fonts-dejavu-core
  wine wine32 wine64                                  # wine32 runs only where the kernel executes 32-bit programs
  clang libclang-rt-14-dev clang-format
)

if [ "$(id -u)" != 0 ]; then
  echo "install-deps: run as root (or through sudo)" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
elif [ -n "${need_update:-}" ]; then
  apt-get update -q
fi

exit 0
