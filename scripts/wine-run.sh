#!/usr/bin/env bash
# Runs a Windows program under Wine of one architecture in the given prefix,
# in the environment common.sh gives every Wine run. The Wine tests run
# through it. Exits 77 (skipped) with the reason where this kernel cannot
# execute the architecture's loader.
#   scripts/wine-run.sh win32|win64 PREFIX PROGRAM [ARGS...]
set -euo pipefail
source "$(dirname "$0")/common.sh"
trap - EXIT  # the program takes this process over; nothing to end here
[ $# -ge 3 ] || { echo "usage: wine-run.sh win32|win64 PREFIX PROGRAM [ARGS...]" >&2; exit 2; }
arch=$1 prefix=$2
shift 2
wine_env "$arch" "$prefix"
status=0
wine_can_run "$arch" || status=$?
[ $status = 0 ] || exit $status
exec "$WINELOADER" "$@"
