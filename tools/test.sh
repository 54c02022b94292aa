#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then the same suite under AddressSanitizer
# and UndefinedBehaviorSanitizer (build-asan/), the threaded link and platform tests under
# ThreadSanitizer (build-tsan/), each fuzzer for a minute (build-fuzz/) and a one-minute soak of
# the terminal against the simulator at the full line rate. Any failure or finding fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=2
stage() { echo "== $1 ($(date +%T))"; }

"$root/tools/install-deps.sh"
stage "build and tests"
"$root/tools/build.sh" "$root/build" -DQ47_WERROR=ON
ctest --test-dir "$root/build" --output-on-failure -j$jobs

# ASAN_OPTIONS stays the tests' own: the end-to-end test turns the leak checker off for the
# system libraries under SDL. UBSan stops at its first finding (-fno-sanitize-recover).
export UBSAN_OPTIONS=print_stacktrace=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

stage "tests under ASan + UBSan"
"$root/tools/build.sh" "$root/build-asan" -DQ47_SANITIZE=address -DQ47_BENCH=OFF -DQ47_WERROR=ON
ctest --test-dir "$root/build-asan" --output-on-failure -j$jobs

stage "threaded tests under TSan"
"$root/tools/build.sh" "$root/build-tsan" -DQ47_SANITIZE=thread -DQ47_BENCH=OFF -DQ47_WERROR=ON
ctest --test-dir "$root/build-tsan" --output-on-failure -j$jobs -R '^LinkThreads\.'
ctest --test-dir "$root/build-tsan" --output-on-failure -j$jobs -L platform

stage "fuzzers, 60 s each"
"$root/tools/fuzz.sh" 60

stage "soak, 1 minute at the full line rate"
Q47_SOAK_NO_BUILD=1 "$root/tools/soak.sh" 1
stage "done"
