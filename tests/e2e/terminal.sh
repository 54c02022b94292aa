#!/usr/bin/env bash
# End-to-end test of build/q47term: a private Xvfb display, a pseudo-terminal as the serial
# line, real frames and real key events; see terminal.py. Arguments: the build folder, and
# --scales for only the runs at several window sizes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
for tool in Xvfb xdotool xwd xprop openbox python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (tools/install-deps.sh installs it)"; exit 1; }
done

# The runs on the usual screen, then the window at scales 1, 2 and 3 on a screen large enough.
if [[ -z "${Q47_ON_XVFB:-}" ]]; then
  env Q47_ON_XVFB=1 "$here/../../tools/xvfb-run.sh" "$0" "$build"
  exec env Q47_ON_XVFB=1 Q47_XVFB_SCREEN=2000x1500x24 "$here/../../tools/xvfb-run.sh" "$0" "$build" --scales
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# In sanitizer builds: the system libraries under SDL (D-Bus, X, GL drivers) keep a few
# allocations until exit, which the leak checker would count against the program.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
python3 "$here/terminal.py" "$build/q47term" "$work" "${2:-}"
