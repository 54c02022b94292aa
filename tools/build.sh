#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as first argument, with extra cmake options
# after it), with 2 compile jobs unless Q47_JOBS says otherwise (the machine is shared).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build" -j"${Q47_JOBS:-2}"
