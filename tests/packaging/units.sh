#!/usr/bin/env bash
# Checks the console service, its user, the desktop entry and the autostart entry as systemd and the desktop tools
# read them. Arguments: the source folder and the build folder (whose q47term stands in for the
# installed /usr/bin/q47term, since systemd-analyze verify looks for the program).
set -euo pipefail
source=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unit=$source/packaging/q47term.service

grep -qx 'ExecStart=/usr/bin/q47term --fullscreen' "$unit" || { echo "the unit does not start /usr/bin/q47term --fullscreen"; exit 1; }
# ESC ends the terminal with status 0: only Restart=always brings the kiosk's console back.
grep -qx 'Restart=always' "$unit" || { echo "the unit does not restart the terminal whatever its end"; exit 1; }
# Nor may a burst of ESCs (or a terminal that cannot start yet) run into a start limit.
grep -qx 'StartLimitIntervalSec=0' "$unit" || { echo "the unit has a start limit, after which the console stays blank"; exit 1; }
sed "s|^ExecStart=/usr/bin/q47term|ExecStart=$build/q47term|" "$unit" >"$work/q47term.service"
# Its manual page is installed by the package only; the package's own check reads it.
systemd-analyze verify --man=no "$work/q47term.service"
echo "ok    systemd-analyze verify q47term.service"

systemd-sysusers --dry-run "$source/packaging/q47term-sysusers.conf" >/dev/null
echo "ok    systemd-sysusers reads q47term-sysusers.conf"

desktop-file-validate "$source/packaging/q47term.desktop" "$source/packaging/q47term-autostart.desktop"
echo "ok    desktop-file-validate q47term.desktop q47term-autostart.desktop"
