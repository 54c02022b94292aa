#!/usr/bin/env bash
# Fails when a C++ source of the tree differs from what clang-format makes of it (.clang-format),
# naming each place. Argument: the source tree.
set -euo pipefail
cd "$1"
mapfile -t files < <(find apps bench fuzz src tests tools -name '*.cpp' -o -name '*.h' | sort)
clang-format --dry-run -Werror "${files[@]}"
echo "${#files[@]} files formatted"
