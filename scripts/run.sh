#!/usr/bin/env bash
# Builds the Linux programs and opens the race window (Tandrel), or with
# `run.sh Omvira` the flower garden. Without a display it runs on a private
# Xvfb and says so.
set -euo pipefail
source "$(dirname "$0")/common.sh"
install_deps
build_host
program=${1:-Tandrel}
start_xvfb
"$host_build/$program"
