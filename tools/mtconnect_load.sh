#!/usr/bin/env bash
# The MTConnect servers' cost: CPU per thread of the real terminal under Xvfb with the agent on
# and no client, then with ten clients streaming /sample?interval=100 (see mtconnect_load.py).
# Argument: seconds per measurement (default 20).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
"$root/tools/build.sh"
# The harness the script imports (tools/q47harness) and the build whose tables it reads.
export PYTHONPATH="$root/tools${PYTHONPATH:+:$PYTHONPATH}" Q47_BUILD_DIR="$root/build"
exec "$root/tools/xvfb-run.sh" python3 "$root/tools/mtconnect_load.py" "$root/build/q47term" --cpu "${1:-20}"
