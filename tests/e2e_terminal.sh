#!/usr/bin/env bash
# End-to-end test of build/q47term: a private Xvfb display, a pseudo-terminal as the serial
# line, real frames and real key events; see e2e_terminal.py. Argument: the build folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
for tool in Xvfb xdotool xwd python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (tools/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the pipe.
exec 3<> >(:)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 10 display <&3 || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
exec 3<&-

export DISPLAY=":$display"
# In sanitizer builds: the system libraries under SDL (D-Bus, X, GL drivers) keep a few
# allocations until exit, which the leak checker would count against the program.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
unset SDL_VIDEODRIVER
python3 "$here/e2e_terminal.py" "$build/q47term" "$work"
