#!/usr/bin/env bash
# Builds the Linux programs and opens the race window (Tandrel).
# Without a display it runs on a virtual one and says so.
set -euo pipefail
source "$(dirname "$0")/common.sh"
install_deps
build_host
program=${1:-Tandrel}
if [ -z "${DISPLAY:-}" ]; then
  echo "no DISPLAY: running $program on a virtual X display (xvfb-run)" >&2
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$host_build/$program"
fi
exec "$host_build/$program"
