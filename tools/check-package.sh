#!/usr/bin/env bash
# Checks a package's contents as installed, unpacked with dpkg-deb -x into a temporary folder:
# q47term --version, q47sim --help, q47sim --tour finding the installed tour, q47render drawing
# a golden state byte for byte like its picture, every manual page read by man without a
# warning and with its FILES and SEE ALSO sections, the settings file's template that changes
# nothing, and no file naming the build folder or the source tree. A package of another
# architecture runs its programs under qemu; one of this machine's architecture is also installed,
# enabled and purged by tools/package-cycle.sh.
#   tools/check-package.sh PACKAGE.deb...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
golden=a1
failed=0
fail() {
  echo "check-package.sh: $package: $*" >&2
  failed=1
}

for package in "$@"; do
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  dpkg-deb -x "$package" "$work/root"
  bin=$work/root/usr/bin
  arch=$(dpkg-deb -f "$package" Architecture)
  version=$(dpkg-deb -f "$package" Version)
  run=()
  case $arch in
    "$(dpkg --print-architecture)") ;;
    arm64) run=(qemu-aarch64-static) ;;  # see cmake/aarch64-linux-gnu.cmake
    *) fail "no way to run $arch programs here"; continue ;;
  esac

  [[ $("${run[@]}" "$bin/q47term" --version) == "q47term $version" ]] || fail "q47term --version"
  "${run[@]}" "$bin/q47sim" --help | grep -q '^Usage: q47sim' || fail "q47sim --help"
  "${run[@]}" "$bin/q47render" --help | grep -q '^Usage: q47render' || fail "q47render --help"

  # The tour is found beside the installed program; the simulator runs until stopped.
  status=0
  timeout 2 "${run[@]}" "$bin/q47sim" --link "$work/line" --tour --no-wait >"$work/sim.out" 2>&1 || status=$?
  [[ $status == 124 ]] && grep -q 'connect the terminal with' "$work/sim.out" ||
    fail "q47sim --tour ended with $status: $(cat "$work/sim.out")"

  "${run[@]}" "$bin/q47render" -o "$work/$golden.png" "$root/tests/golden/$golden.state" ||
    fail "q47render failed"
  cmp -s "$work/$golden.png" "$root/tests/golden/$golden.png" || fail "q47render drew $golden unlike its picture"

  pages=("$work"/root/usr/share/man/man1/*.1.gz)
  [[ ${#pages[@]} == 3 ]] || fail "${#pages[@]} manual pages instead of 3"
  for page in "${pages[@]}"; do
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "man -l $(basename "$page"): $warnings"
    for section in FILES "SEE ALSO"; do
      zgrep -q "^\.SH \"\?$section\"\?\$" "$page" || fail "$(basename "$page") has no $section section"
    done
  done

  # The settings file's template names every setting of --help and sets none.
  template=$work/root/etc/default/q47term
  if [[ -f $template ]]; then
    grep -qv '^\(#.*\)\?$' "$template" && fail "/etc/default/q47term sets something"
    for name in $("${run[@]}" "$bin/q47term" --help | sed -n '/^Environment:/,/^$/s/^  \([A-Z0-9_]*\) .*/\1/p'); do
      [[ $name == Q47_CONFIG ]] || grep -q "^#$name=" "$template" || fail "/etc/default/q47term lacks $name"
    done
  else
    fail "no /etc/default/q47term"
  fi

  # Only the documentation talks about the source tree.
  leaks=$(grep -rlE "build/|$root" "$work/root" --exclude-dir=doc || true)
  [[ -z $leaks ]] || fail "these name the build folder or the source tree: $leaks"

  if [[ $arch == "$(dpkg --print-architecture)" ]]; then
    "$root/tools/package-cycle.sh" "$package" || fail "the install, enable and purge cycle failed"
  fi

  ((failed)) || echo "check-package.sh: $(basename "$package") holds working programs and manual pages"
  rm -rf "$work"
  trap - EXIT
done
exit "$failed"
