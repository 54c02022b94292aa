#!/usr/bin/env bash
# End-to-end test of the MTConnect agent and the SHDR adapter of build/q47term fed by
# build/q47sim, on a private X display; see mtconnect.py. Argument: the build folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
for tool in Xvfb python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (tools/install-deps.sh installs it)"; exit 1; }
done
if [[ -z "${Q47_ON_XVFB:-}" ]]; then
  exec env Q47_ON_XVFB=1 "$here/../../tools/xvfb-run.sh" "$0" "$build"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# In sanitizer builds: the system libraries under SDL keep a few allocations until exit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
python3 "$here/mtconnect.py" "$build" "$here/../.." "$work"
