#!/usr/bin/env bash
# Builds (build/) and runs the benchmarks, then prints each checked ratio to its floor measured in
# the same run. Extra arguments go to Google Benchmark (e.g. --benchmark_filter=BM_Pass).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
"$root/tools/build.sh"
exec "$root/build/q47bench" --benchmark_min_time=0.5 "$@"
