#!/usr/bin/env bash
# End-to-end test of build/q47term: a private Xvfb display, a pseudo-terminal as the serial
# line, real frames and real key events; see terminal.py. Argument: the build folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
for tool in Xvfb xdotool xwd xprop openbox python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (tools/install-deps.sh installs it)"; exit 1; }
done

if [[ -z "${Q47_ON_XVFB:-}" ]]; then
  exec env Q47_ON_XVFB=1 "$here/../../tools/xvfb-run.sh" "$0" "$build"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# In sanitizer builds: the system libraries under SDL (D-Bus, X, GL drivers) keep a few
# allocations until exit, which the leak checker would count against the program.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
python3 "$here/terminal.py" "$build/q47term" "$work"
