#!/usr/bin/env bash
# Builds the release packages into dist/ (or the folder $Q47_DIST names): for each architecture
# (default: amd64 and arm64) q47term_<version>_<arch>.deb and its debug symbols,
# q47term-dbgsym_<version>_<arch>.deb. Each is checked by lintian, which must report neither
# error nor warning. The packages are built with Debian's tools (dpkg-buildpackage, debhelper)
# from a copy of the tree's files with packaging/debian as debian/, in build-package/<arch>/,
# without their tests (tools/test.sh runs those). SOURCE_DATE_EPOCH is the last commit's time,
# so two runs from the same tree give byte-identical packages.
#   tools/package.sh [ARCH...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
arches=("$@")
((${#arches[@]})) || arches=(amd64 arm64)
source "$root/tools/jobs.sh"
dist=${Q47_DIST:-$root/dist}
native=$(dpkg --print-architecture)

deps=()
for arch in "${arches[@]}"; do
  [[ $arch == "$native" ]] || deps+=("$arch")
done
"$root/tools/install-deps.sh" "${deps[@]}"

version=$(sed -n 's/^project(q47term VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
changelog_version=$(dpkg-parsechangelog -l "$root/packaging/debian/changelog" -S Version)
if [[ $version != "$changelog_version" ]]; then
  echo "package.sh: CMakeLists.txt says version $version, packaging/debian/changelog $changelog_version" >&2
  exit 1
fi
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
export SOURCE_DATE_EPOCH

# The files git knows of (tracked or new, not ignored) as they are in the work tree, each with
# the last commit's time.
copy_tree() {
  local target=$1
  mkdir -p "$target"
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do if [[ -e $file ]]; then printf '%s\0' "$file"; fi; done |
    tar -c --null -T - --mtime=@"$SOURCE_DATE_EPOCH" | tar -x -C "$target")
  cp -r "$root/packaging/debian" "$target/debian"
}

mkdir -p "$dist"
for arch in "${arches[@]}"; do
  echo "package.sh: building q47term $version for $arch"
  work=$root/build-package/$arch
  rm -rf "$work"
  copy_tree "$work/q47term-$version"
  profiles=nocheck
  [[ $arch == "$native" ]] || profiles+=,cross
  if ! (cd "$work/q47term-$version" &&
        DEB_BUILD_OPTIONS="nocheck parallel=$Q47_JOBS" dpkg-buildpackage -b -us -uc -a"$arch" -P"$profiles") \
      >"$work/build.log" 2>&1; then
    tail -n 40 "$work/build.log" >&2
    echo "package.sh: the $arch build failed; the whole log is $work/build.log" >&2
    exit 1
  fi
  packages=("$work/q47term_${version}_$arch.deb" "$work/q47term-dbgsym_${version}_$arch.deb")
  lintian --fail-on error,warning --display-info "${packages[@]}"
  cp "${packages[@]}" "$dist/"
  echo "package.sh: $dist/q47term_${version}_$arch.deb"
done
