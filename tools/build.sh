#!/usr/bin/env bash
# Configures and builds a preset of CMakePresets.json (default: "default", into build/) with
# Q47_JOBS jobs (tools/jobs.sh). Further arguments go to cmake --build (e.g. --target q47term).
#   tools/build.sh [preset [cmake --build options...]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/jobs.sh"
preset=${1:-default}
shift || true
cd "$root"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"$Q47_JOBS" "$@"
