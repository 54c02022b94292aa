#!/usr/bin/env bash
# Measures the CPU of build/q47term in a window under Xvfb at its default size: idle (the same
# frame every 50 ms), the tour at its normal rate and the tour at the full line rate; see
# cpu_load.py. A measuring tool, not a test. Usage: tools/cpu_load.sh [PROGRAM...]
# [--seconds N] [--cases idle,tour,full]; several programs are measured in turn, case by case,
# for a before/after comparison in one run (the simulator comes from build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[[ -x $root/build/q47term && -x $root/build/q47sim ]] || { echo "build first: tools/build.sh"; exit 1; }
programs=() options=()
while (($#)); do
  case $1 in
    --*) options+=("$1" "$2"); shift 2 ;;
    *) programs+=("$1"); shift ;;
  esac
done
((${#programs[@]})) || programs=("$root/build/q47term")
# The harness the script imports (tools/q47harness) and the build whose tables it reads.
export PYTHONPATH="$root/tools${PYTHONPATH:+:$PYTHONPATH}" Q47_BUILD_DIR="$root/build"
exec "$root/tools/xvfb-run.sh" python3 "$root/tools/cpu_load.py" "$root/build/q47sim" \
  "${programs[@]}" "${options[@]}"
