#!/usr/bin/env bash
# Installs and removes the package twice in a row in an empty scratch root (no udev folder, no
# libraries: dependencies are not checked there) and checks that each removal leaves nothing
# behind but dpkg's own database. Needs root.
#   tests/packaging/install-twice.sh PACKAGE.deb FOLDER
set -uo pipefail
deb=$1
root=$2
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
touch "$admin/status" "$admin/available"
# Maintainer scripts run outside the scratch root with DPKG_ROOT set; ours do nothing then.
dpkg_root=(dpkg --root="$root" --force-depends --force-script-chrootless --log=/dev/null)

left_over() {
  find "$root" -mindepth 1 -not -path "$root/var" -not -path "$root/var/lib" \
    -not -path "$admin" -not -path "$admin/*"
}

for round in 1 2; do
  "${dpkg_root[@]}" --install "$deb" || {
    echo "install $round failed" >&2
    exit 1
  }
  [ -f "$root/usr/lib/udev/rules.d/60-ostrel.rules" ] || {
    echo "install $round left no udev rule" >&2
    exit 1
  }
  "${dpkg_root[@]}" --purge ostrel-tool || {
    echo "removal $round failed" >&2
    exit 1
  }
  rest=$(left_over)
  [ -z "$rest" ] || {
    echo "removal $round left: $rest" >&2
    exit 1
  }
done
echo "installed and removed twice in $root"
