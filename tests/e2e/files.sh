#!/usr/bin/env bash
# End-to-end test of build/q47term where its files cannot be written: a read-only folder, a full
# file system, planted links, a FIFO; see files.py. Argument: the build folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
for tool in Xvfb xdotool xprop python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (tools/install-deps.sh installs it)"; exit 1; }
done
if [[ -z "${Q47_ON_XVFB:-}" ]]; then
  exec env Q47_ON_XVFB=1 "$here/../../tools/xvfb-run.sh" "$0" "$build"
fi
work=$(mktemp -d)
# A run cut short may leave a tmpfs mounted in the work folder.
trap 'for m in "$work"/*; do mountpoint -q "$m" 2>/dev/null && umount "$m"; done; rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
python3 "$here/files.py" "$build/q47term" "$work"
