#!/usr/bin/env bash
# The MTConnect servers under load (see tools/mtconnect_load.py --check), on a private X
# display. Argument: the build folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (tools/install-deps.sh installs it)"; exit 1; }
done
if [[ -z "${Q47_ON_XVFB:-}" ]]; then
  exec env Q47_ON_XVFB=1 "$here/../../tools/xvfb-run.sh" "$0" "$build"
fi
# In sanitizer builds: the system libraries under SDL keep a few allocations until exit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
python3 "$here/../../tools/mtconnect_load.py" "$build/q47term" --check
