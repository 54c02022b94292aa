#!/usr/bin/env bash
# The first thing to run: installs what is missing, builds, then starts the controller simulator
# playing the tour of all screens on a pseudo-terminal, and the terminal connected to it. The
# simulator narrates the tour on this console and stops when the terminal ends (ESC).
# Only the two programs are built (into build/, the default preset), with 2 compile jobs unless
# Q47_JOBS says otherwise. Arguments go to the terminal. Q47_SCENARIO names another scenario;
# Q47_SIM_OPTIONS adds options of the simulator (for example "--verbose" or "--fault badsum:10").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
"$root/tools/build.sh" default --target q47term q47sim

link=$(mktemp -u "${TMPDIR:-/tmp}/q47-line-XXXXXX")
scenario=${Q47_SCENARIO:-$root/scenarios/tour.q47s}
read -r -a sim_options <<< "${Q47_SIM_OPTIONS:-}"
"$root/build/q47sim" --link "$link" --scenario "$scenario" "${sim_options[@]}" &
sim=$!
stop_sim() {
  kill "$sim" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
}
trap stop_sim EXIT

for _ in $(seq 50); do
  [[ -L "$link" ]] && break
  kill -0 "$sim" 2>/dev/null || { echo "run.sh: the simulator did not start" >&2; exit 1; }
  sleep 0.1
done
status=0
Q47_COM1="$link" Q47_COM2="$link" "$root/build/q47term" "$@" || status=$?
exit "$status"
