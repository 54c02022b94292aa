#!/usr/bin/env bash
# The package's life on this machine: installs it with apt (nothing else may come with it),
# checks that the console service is installed but neither enabled nor started and that the
# settings file is a conffile, enables the service with `systemctl enable` (which only makes
# the links, so it works without systemd running), purges the package, and checks that nothing
# is left: no link to the service in /etc/systemd/system, no state of deb-systemd-helper, no
# file of the package. Removal's stop of a running service needs a running systemd; the
# package's prerm is checked for it instead. The user q47term that installation creates is
# removed again if it did not exist before, so the machine is left as it was found (apart from
# dpkg's and apt's logs and the backups of /etc/passwd and /etc/group).
#
# It refuses to run, changing nothing, where dpkg knows q47term in any state (installed, or
# removed with its configuration left), or where something already links to the service: that
# machine's q47term is not this test's to replace and purge.
#   tools/package-cycle.sh PACKAGE.deb
set -euo pipefail
package=$(realpath "$1")
unit=q47term.service
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
apt_get=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -qq
         -o DPkg::Lock::Timeout=300)
fail() {
  echo "package-cycle.sh: $*" >&2
  exit 1
}

# What the package may touch, as a sorted listing of names, types and link targets.
places=(/etc/systemd/system /etc/default /lib/systemd/system/$unit /usr/lib/sysusers.d/q47term.conf
        /var/lib/systemd/deb-systemd-helper-enabled /var/lib/systemd/deb-systemd-helper-masked
        /usr/share/q47term /usr/share/doc/q47term /var/lib/q47term /usr/bin/q47term)
snapshot() {
  find "${places[@]}" -printf '%p %y %l\n' 2>/dev/null | sort || true
  getent passwd q47term || true
  getent group q47term || true
}
enable_links() {
  find /etc/systemd/system -name "$unit" -path '*.wants/*' 2>/dev/null || true
}

status=$(dpkg-query -W -f='${db:Status-Abbrev}' q47term 2>/dev/null || true)
[[ -z $status || $status == un* ]] ||
  fail "refused: q47term is known to dpkg here (status '$status'); this test installs and purges it, so run it where q47term is not installed"
[[ -z $(enable_links) ]] || fail "refused: links to $unit exist already: $(enable_links)"
if getent passwd q47term >/dev/null; then user_existed=1; else user_existed=0; fi

plan=$("${apt_get[@]}" --simulate --no-install-recommends install "$package" | grep '^Inst ' || true)
[[ $(wc -l <<<"$plan") == 1 && $plan == "Inst q47term "* ]] ||
  fail "refused: installing the package would also change: $plan"

before=$(snapshot)
installed=0
clean_up() {
  if ((installed)); then "${apt_get[@]}" purge q47term >/dev/null || true; fi
  if ((!user_existed)) && getent passwd q47term >/dev/null; then
    "${sudo_cmd[@]}" userdel q47term
  fi
  if ((!user_existed)) && getent group q47term >/dev/null; then
    "${sudo_cmd[@]}" groupdel q47term
  fi
}
trap clean_up EXIT

installed=1
"${apt_get[@]}" --no-install-recommends install "$package" >/dev/null
[[ -f /lib/systemd/system/$unit ]] || fail "the unit is not in /lib/systemd/system"
[[ $(systemctl is-enabled "$unit" 2>&1 || true) == disabled ]] ||
  fail "the service is not disabled after installation: $(systemctl is-enabled "$unit" 2>&1)"
[[ -z $(enable_links) ]] || fail "installation enabled the service: $(enable_links)"
dpkg-query -W -f='${Conffiles}\n' q47term | grep -q '^ /etc/default/q47term ' ||
  fail "/etc/default/q47term is not a conffile"
getent passwd q47term >/dev/null || fail "installation did not create the user q47term"
grep -q "deb-systemd-invoke stop $unit" /var/lib/dpkg/info/q47term.prerm ||
  fail "the prerm does not stop the service on removal"
grep -Eq "deb-systemd-helper purge '?$unit'?" /var/lib/dpkg/info/q47term.postrm ||
  fail "the postrm does not remove the enable links on purge"

"${sudo_cmd[@]}" systemctl enable "$unit" 2>/dev/null
[[ -n $(enable_links) ]] || fail "systemctl enable made no link"

"${apt_get[@]}" purge q47term >/dev/null
installed=0
[[ -z $(enable_links) ]] || fail "purge left these links: $(enable_links)"
clean_up
trap - EXIT
after=$(snapshot)
[[ $before == "$after" ]] ||
  fail "the machine differs after the cycle: $(diff <(echo "$before") <(echo "$after") || true)"
echo "package-cycle.sh: $(basename "$package") installs disabled, and purge leaves no link or file behind"
