#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then the same suite built for release
# with GCC and with clang (build-release/, build-release-clang/), under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/), the threaded link and platform tests under
# ThreadSanitizer (build-tsan/), each fuzzer for a minute (build-fuzz/) and a one-minute soak of
# the terminal against the simulator at the full line rate. Every build is a preset of
# CMakePresets.json, with warnings as errors. Any failure or finding fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=2
stage() { echo "== $1 ($(date +%T))"; }
build() { (cd "$root" && cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j"${Q47_JOBS:-$jobs}"); }

"$root/tools/install-deps.sh"
stage "build and tests"
build default
ctest --test-dir "$root/build" --output-on-failure -j$jobs

# Both compilers at -O3: their optimizers see (and warn about) what the default build does not.
for preset in release release-clang; do
  stage "release build and tests ($preset)"
  build $preset
  ctest --test-dir "$root/build-$preset" --output-on-failure -j$jobs
done

# ASAN_OPTIONS stays the tests' own: the end-to-end test turns the leak checker off for the
# system libraries under SDL. UBSan stops at its first finding (-fno-sanitize-recover).
export UBSAN_OPTIONS=print_stacktrace=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

stage "tests under ASan + UBSan"
build asan
ctest --test-dir "$root/build-asan" --output-on-failure -j$jobs

stage "threaded tests under TSan"
build tsan
ctest --test-dir "$root/build-tsan" --output-on-failure -j$jobs -R '^LinkThreads\.'
ctest --test-dir "$root/build-tsan" --output-on-failure -j$jobs -L platform

stage "fuzzers, 60 s each"
"$root/tools/fuzz.sh" 60

stage "soak, 1 minute at the full line rate"
Q47_SOAK_NO_BUILD=1 "$root/tools/soak.sh" 1
stage "done"
