#!/usr/bin/env bash
# Runs a command on a private Xvfb display (its number in DISPLAY) and stops the display after.
# The screen is 1280 x 1024 at 24 bits unless Q47_XVFB_SCREEN says otherwise (e.g. 2000x1500x24).
# -noreset: by default the server resets when its last client leaves, and a client that
# connects meanwhile (the next program of a test) is refused now and then.
set -euo pipefail
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Xvfb picks a free display and writes its number to the pipe.
exec 3<> >(:)
Xvfb -displayfd 3 -screen 0 "${Q47_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export Q47_XVFB_PID=$xvfb_pid  # for tools that measure the server too
read -r -t 10 display <&3 || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
exec 3<&-
export DISPLAY=":$display"
unset SDL_VIDEODRIVER
"$@"
