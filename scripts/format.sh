#!/usr/bin/env bash
# Checks that every C++ file is laid out by the project's .clang-format.
#   scripts/format.sh          lists the files that differ; fails if any do
#   scripts/format.sh --fix    rewrites them in place
set -euo pipefail
source "$(dirname "$0")/common.sh"
install_deps
cd "$root"

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
differ=()
for f in "${files[@]}"; do
  clang-format "$f" | cmp -s - "$f" || differ+=("$f")
done
if [ ${#differ[@]} -gt 0 ]; then
  echo "format: ${#differ[@]} files differ from .clang-format (scripts/format.sh --fix):" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
fi
echo "format: all ${#files[@]} C++ files follow .clang-format"
