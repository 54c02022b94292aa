#!/usr/bin/env bash
# The programs' answers to bad command lines and bad input files; see cli.py. Argument: the
# build folder. No display is needed: the terminal's one run uses SDL's offscreen driver.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
python3 "$here/cli.py" "$build" "$work"
