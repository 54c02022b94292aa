#!/usr/bin/env bash
# The remote view under load (50 viewers, 500 connections opened and dropped, a client sending
# one byte a second, hundreds of unfinished requests and of streams that stop reading, from one
# loopback address and from many) while requests with the token must be served within 1 s, a
# panel key must still reach the line within one pass and memory must stay flat; see
# tools/view_load.py. Argument: the build folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
if [[ -z "${Q47_ON_XVFB:-}" ]]; then
  exec env Q47_ON_XVFB=1 "$here/../../tools/xvfb-run.sh" "$0" "$build"
fi
# In sanitizer builds: the system libraries under SDL keep a few allocations until exit, and
# AddressSanitizer holds freed memory in quarantine (256 MiB by default), which thousands of
# connections would fill: a small one keeps "memory stays flat" a statement about the view.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:quarantine_size_mb=1}
python3 "$here/../../tools/view_load.py" "$build/q47term" --check
