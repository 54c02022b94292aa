#!/usr/bin/env bash
# Rewrites the reference pictures of the golden-image test from their states:
#   tools/golden.sh [build-folder] [name ...]    (default: build/, every tests/golden/*.state)
# A rewritten picture is a deliberate change: look at it before committing it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
renderer=$build/q47render
[ -x "$renderer" ] || { echo "no $renderer: build first" >&2; exit 1; }
if [ $# -eq 0 ]; then
  states=("$root"/tests/golden/*.state)
else
  states=()
  for name in "$@"; do states+=("$root/tests/golden/$name.state"); done
fi
for state in "${states[@]}"; do
  "$renderer" -o "${state%.state}.png" "$state"
done
echo "${#states[@]} pictures written to tests/golden/"
