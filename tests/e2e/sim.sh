#!/usr/bin/env bash
# End-to-end test of build/q47term against build/q47sim playing the tour; see sim.py.
# Argument: the build folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
if [[ -z "${Q47_ON_XVFB:-}" ]]; then
  exec env Q47_ON_XVFB=1 "$here/../../tools/xvfb-run.sh" "$0" "$build"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# In sanitizer builds: the system libraries under SDL keep a few allocations until exit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
python3 "$here/sim.py" "$build" "$here/../.." "$work"
