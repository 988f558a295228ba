#!/usr/bin/env bash
# Creates and boots a 32-bit Wine prefix for running the Windows executables.
# Idempotent: an existing, booted prefix is left as it is.
#   scripts/wine-prefix.sh [PREFIX]     (default: $WINEPREFIX, else build-win32/wineprefix)
# Needs a display only for nothing: wineboot runs headless.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
prefix="${1:-${WINEPREFIX:-$here/build-win32/wineprefix}}"
mkdir -p "$(dirname "$prefix")"
prefix="$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")"

export WINEPREFIX="$prefix"
export WINEARCH=win32
# No Mono or Gecko install prompts; no debug chatter.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG="${WINEDEBUG:--all}"

if [ -f "$prefix/system.reg" ] && [ -f "$prefix/.booted" ]; then
  echo "wine-prefix: $prefix ready"
  exit 0
fi

if [ -f "$prefix/system.reg" ] && ! grep -q '^#arch=win32' "$prefix/system.reg"; then
  echo "wine-prefix: $prefix exists but is not a 32-bit prefix" >&2
  exit 1
fi

wineboot -i
wineserver -w
touch "$prefix/.booted"
echo "wine-prefix: $prefix created"
