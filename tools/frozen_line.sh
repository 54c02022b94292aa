#!/usr/bin/env bash
# How long the display of build/q47term (or PROGRAM) stands still while the line takes no bytes,
# under Xvfb; see frozen_line.py. A measuring tool, not a test. Usage: tools/frozen_line.sh
# [PROGRAM]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[[ -x $root/build/q47term ]] || { echo "build first: tools/build.sh"; exit 1; }
# The harness the script imports (tools/q47harness) and the build whose tables it reads.
export PYTHONPATH="$root/tools${PYTHONPATH:+:$PYTHONPATH}" Q47_BUILD_DIR="$root/build"
exec "$root/tools/xvfb-run.sh" python3 "$root/tools/frozen_line.py" "${1:-$root/build/q47term}"
