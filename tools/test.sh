#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then the same suite built for release
# with GCC and with clang (build-release/, build-release-clang/), under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/), the threaded link and platform tests under
# ThreadSanitizer (build-tsan/), each fuzzer for a minute (build-fuzz/) and a one-minute soak of
# the terminal against the simulator at the full line rate; then the arm64 cross build with its unit
# tests under qemu, and the release packages (tools/package.sh) built twice, compared and checked.
# Every build but the packages' is a preset of CMakePresets.json, with warnings as errors (the
# arm64 one too, with its toolchain file), built and tested Q47_JOBS jobs at a time
# (tools/jobs.sh). Any failure or finding fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/jobs.sh"
stage() { echo "== $1 ($(date +%T))"; }

"$root/tools/install-deps.sh"
stage "build and tests"
"$root/tools/build.sh" default
ctest --test-dir "$root/build" --output-on-failure -j"$Q47_JOBS"

# Both compilers at -O3: their optimizers see (and warn about) what the default build does not.
for preset in release release-clang; do
  stage "release build and tests ($preset)"
  "$root/tools/build.sh" $preset
  ctest --test-dir "$root/build-$preset" --output-on-failure -j"$Q47_JOBS"
done

# ASAN_OPTIONS stays the tests' own: the end-to-end test turns the leak checker off for the
# system libraries under SDL. UBSan stops at its first finding (-fno-sanitize-recover).
export UBSAN_OPTIONS=print_stacktrace=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

stage "tests under ASan + UBSan"
"$root/tools/build.sh" asan
ctest --test-dir "$root/build-asan" --output-on-failure -j"$Q47_JOBS"

stage "threaded tests under TSan"
# Only what these tests run: the test programs, and the simulator the platform tests start.
"$root/tools/build.sh" tsan --target q47tests q47platformtests q47sim
ctest --test-dir "$root/build-tsan" --output-on-failure -j"$Q47_JOBS" -R '^LinkThreads\.'
ctest --test-dir "$root/build-tsan" --output-on-failure -j"$Q47_JOBS" -L platform

stage "fuzzers, 60 s each"
"$root/tools/fuzz.sh" 60

stage "soak, 1 minute at the full line rate"
Q47_SOAK_NO_BUILD=1 "$root/tools/soak.sh" 1

# arm64 (Raspberry Pi OS): a cross build of the unit tests, the golden images among them, run
# under qemu. A developer may skip it, and the arm64 package, with Q47_ARM64=0; CI never does.
arches=(amd64)
if [[ ${Q47_ARM64:-1} != 0 || ${CI:-} == true ]]; then
  arches+=(arm64)
  stage "arm64 cross build, unit tests and golden images under qemu"
  "$root/tools/install-deps.sh" arm64
  "$root/tools/build.sh" arm64
  ctest --test-dir "$root/build-arm64" --output-on-failure -j"$Q47_JOBS" -L unit
fi

stage "packages (${arches[*]}) built twice and compared, lintian, the unpacked programs and manual pages"
first=$root/build-package/first
rm -rf "$first"
Q47_DIST=$first "$root/tools/package.sh" "${arches[@]}"
"$root/tools/package.sh" "${arches[@]}"
for deb in "$first"/*.deb; do
  cmp "$deb" "$root/dist/$(basename "$deb")" || { echo "two builds of $(basename "$deb") differ" >&2; exit 1; }
done
echo "$(ls "$first" | wc -l) packages byte-identical in two builds"
"$root/tools/check-package.sh" "$first"/q47term_*.deb

stage "done"
