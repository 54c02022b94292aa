#!/usr/bin/env bash
# Measures the real terminal's latencies under Xvfb (see latency.py): frame to screen and key to
# line, median and 99th percentile. Arguments go to latency.py (--samples N, --check).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
"$root/tools/build.sh"
# The harness the script imports (tools/q47harness) and the build whose tables it reads.
export PYTHONPATH="$root/tools${PYTHONPATH:+:$PYTHONPATH}" Q47_BUILD_DIR="$root/build"
exec "$root/tools/xvfb-run.sh" python3 "$root/tools/latency.py" "$root/build/q47term" "$@"
