#!/usr/bin/env bash
# Installs the Debian packages of tools/deps.txt that are missing; does nothing when all are there.
# With the argument arm64, also those of tools/deps-arm64.txt for the arm64 cross build, after
# adding arm64 to dpkg's architectures.
#   tools/install-deps.sh [arm64]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$here/deps.txt")
foreign=()
for arch in "$@"; do
  case $arch in
    arm64) lists+=("$here/deps-arm64.txt"); foreign+=(arm64) ;;
    *) echo "install-deps.sh: no packages for architecture $arch" >&2; exit 2 ;;
  esac
done
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)

added=0
for arch in "${foreign[@]}"; do
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    "${sudo_cmd[@]}" dpkg --add-architecture "$arch"
    added=1
  fi
done
missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done < <(cat "${lists[@]}")
if ((${#missing[@]} || added)); then
  "${sudo_cmd[@]}" apt-get update -qq
fi
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
