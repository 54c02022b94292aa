#!/usr/bin/env bash
# Soak: the controller simulator plays the tour of all screens at the full line rate against the
# real terminal (under Xvfb) for the given minutes (default 10). Passes when the terminal
# accepted every frame the simulator sent (its link report, Q47_STATS=1) and its resident
# memory grew by at most 1 MB after the first minute (after the first third for runs shorter
# than three minutes). At the end the simulator stops sending but keeps its line open until the
# terminal has read every byte (SIGUSR1), so no frame in flight is lost when the programs end.
# Set Q47_SOAK_NO_BUILD=1 to use the binaries in build/ as they are.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-10}
build=$root/build
if [[ ${Q47_SOAK_NO_BUILD:-0} != 1 ]]; then
  "$root/tools/install-deps.sh"
  "$root/tools/build.sh"
fi
if [[ -z ${DISPLAY:-} ]]; then
  exec "$root/tools/xvfb-run.sh" env Q47_SOAK_NO_BUILD=1 "$0" "$minutes"
fi

work=$(mktemp -d)
sim_pid= term_pid=
cleanup() {
  for pid in $term_pid $sim_pid; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

"$build/q47sim" --link "$work/line" --scenario "$root/scenarios/tour.q47s" --full-rate \
  --no-takeover >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 50); do [[ -e $work/line ]] && break; sleep 0.1; done
[[ -e $work/line ]] || { echo "soak: the simulator did not open its line"; cat "$work/sim.log"; exit 1; }
(cd "$work" && Q47_COM1="$work/line" Q47_STATS=1 exec "$build/q47term") >"$work/term.out" 2>"$work/term.err" &
term_pid=$!

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$term_pid/status"; }
total_s=$((minutes * 60))
baseline_s=$((total_s >= 180 ? 60 : total_s / 3))
baseline_kb= peak_kb=0
for ((t = 5; t <= total_s; t += 5)); do
  sleep 5
  kill -0 "$term_pid" 2>/dev/null || { echo "soak: the terminal ended after ${t}s"; cat "$work/term.err"; exit 1; }
  rss=$(rss_kb)
  if [[ -z $baseline_kb && $t -ge $baseline_s ]]; then baseline_kb=$rss; fi
  if [[ -n $baseline_kb && $rss -gt $peak_kb ]]; then peak_kb=$rss; fi
  if ((t % 60 == 0)); then echo "soak: ${t}s, resident ${rss} kB"; fi
done

# The simulator stops sending and reports once the terminal has taken every byte, keeping its
# line open; then the terminal ends and reports, and the simulator after it.
kill -USR1 "$sim_pid"
for _ in $(seq 300); do grep -q '^q47sim: sent' "$work/sim.log" && break; sleep 0.1; done
kill -TERM "$term_pid"
term_status=0
wait "$term_pid" || term_status=$?
term_pid=
kill -TERM "$sim_pid"
wait "$sim_pid" || true
sim_pid=

sent=$(sed -n 's/^q47sim: sent \([0-9]*\) good frames.*/\1/p' "$work/sim.log")
report=$(grep '^q47term: link:' "$work/term.err" || true)
accepted=$(sed -n 's/.* \([0-9]*\) frames accepted.*/\1/p' <<<"$report")
growth_kb=$((peak_kb - baseline_kb))
echo "soak: ${minutes} min; simulator: $(grep '^q47sim: sent' "$work/sim.log")"
grep '^q47sim: the terminal has not taken' "$work/sim.log" | sed 's/^/soak: /' || true
echo "soak: $report"
echo "soak: resident memory ${baseline_kb} kB after ${baseline_s}s, peak ${peak_kb} kB after it (growth ${growth_kb} kB)"
status=0
[[ $term_status == 0 ]] || { echo "soak: FAIL: the terminal ended with status $term_status"; status=1; }
[[ -n $sent && $sent -gt 0 ]] || { echo "soak: FAIL: the simulator sent no frames"; status=1; }
[[ $sent == "$accepted" ]] || { echo "soak: FAIL: frames sent ($sent) differ from frames accepted ($accepted)"; status=1; }
((growth_kb <= 1024)) || { echo "soak: FAIL: resident memory grew by ${growth_kb} kB"; status=1; }
((status == 0)) && echo "soak: passed"
exit $status
