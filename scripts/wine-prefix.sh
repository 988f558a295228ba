#!/usr/bin/env bash
# Creates and boots a Wine prefix of one architecture for the Windows programs.
# Idempotent: an existing, booted prefix is left as it is. wineboot needs no
# display. Exits 77 (skipped) with the reason where this kernel cannot
# execute the architecture's loader.
#   scripts/wine-prefix.sh win32|win64 [PREFIX]   (default: build/host/wine/ARCH)
set -euo pipefail
source "$(dirname "$0")/common.sh"
trap - EXIT  # the prefix's wineserver ends by itself once wineboot is done

arch=${1:?usage: wine-prefix.sh win32|win64 [PREFIX]}
prefix=${2:-$(wine_prefix "$host_build" "$arch")}
mkdir -p "$(dirname "$prefix")"
prefix="$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")"
wine_env "$arch" "$prefix"
status=0
wine_can_run "$arch" || status=$?
[ $status = 0 ] || exit $status

if [ -f "$prefix/system.reg" ] && [ -f "$prefix/.booted" ]; then
  echo "wine-prefix: $prefix ready"
  exit 0
fi

if [ -f "$prefix/system.reg" ] && ! grep -q "^#arch=$arch" "$prefix/system.reg"; then
  echo "wine-prefix: $prefix exists but is not a $arch prefix" >&2
  exit 1
fi

"$WINELOADER" wineboot -i
wineserver -w
touch "$prefix/.booted"
echo "wine-prefix: $prefix created"
