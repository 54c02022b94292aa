#!/usr/bin/env bash
# Builds the fuzzers (clang, ASan + UBSan, build-fuzz/) and runs each for the given number of
# seconds (default 600), Q47_JOBS of them at a time, starting from its committed seed corpus. New inputs go to
# build-fuzz/corpus/<name>, findings to build-fuzz/findings/; any finding fails the run.
#   tools/fuzz.sh [seconds] [name...]    run all fuzzers, or the ones named (e.g. receiver)
#   tools/fuzz.sh --seeds                rewrite the committed seed corpora from the frame encoder
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz  # the preset fuzz of CMakePresets.json: clang 14, -DQ47_FUZZ=ON
if [[ ${1:-} == --seeds ]]; then
  "$root/tools/build.sh" fuzz --target q47fuzz_seeds
  "$build/q47fuzz_seeds" "$root/fuzz/corpus"
  exit 0
fi
seconds=${1:-600}
shift || true
names=("$@")
if ((${#names[@]} == 0)); then
  for source in "$root"/fuzz/*_fuzz.cpp; do
    name=$(basename "$source" _fuzz.cpp)
    names+=("$name")
  done
fi
"$root/tools/build.sh" fuzz --target "${names[@]/#/q47fuzz_}"
source "$root/tools/jobs.sh"
mkdir -p "$build/findings"

# Runs one fuzzer; its report goes to $build/fuzz-<name>.report, and its status is the result.
fuzz_one() {
  local name=$1 corpus=$build/corpus/$1 log=$build/fuzz-$1.log report=$build/fuzz-$1.report
  mkdir -p "$corpus"
  if ! "$build/q47fuzz_$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$build/findings/$name-" "$corpus" "$root/fuzz/corpus/$name" >"$log" 2>&1; then
    { echo "FINDING in $name (log: $log):"
      grep -E "ERROR|runtime error|differs|SUMMARY|Test unit written" "$log" | head -20 || tail -30 "$log"
    } >"$report"
    return 1
  fi
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  { echo "$name: $runs inputs executed in ${seconds}s, no finding"
    grep -E "^$name fuzzer: " "$log" || true  # the fuzzer's own count, where it keeps one
  } >"$report"
}

echo "fuzzing ${names[*]} for ${seconds}s each, $Q47_JOBS at a time"
for name in "${names[@]}"; do
  rm -f "$build/fuzz-$name.report"
  while (($(jobs -rp | wc -l) >= Q47_JOBS)); do wait -n || true; done
  fuzz_one "$name" &
done
wait
status=0
for name in "${names[@]}"; do
  report=$build/fuzz-$name.report
  if [[ ! -s $report ]]; then
    echo "FINDING in $name: the run ended without a report (log: $build/fuzz-$name.log)"
    status=1
  else
    cat "$report"
    grep -q "^FINDING" "$report" && status=1
  fi
done
exit $status
