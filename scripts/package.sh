#!/usr/bin/env bash
# Builds the Debian package in build-package/ (a Release build with debug information, which
# goes to the -dbgsym package) and checks it:
#   - its contents (dpkg-deb --contents), Depends from dpkg-shlibdeps, stripped binaries;
#   - lintian when it is installed: an error fails, warnings are listed;
#   - the desktop entries, the AppStream metainfo, the icon sizes and the bash completion;
#   - unpacked into a scratch root (dpkg -x): the installed ostrel-cli runs --version, doctor and
#     qxf decode of the shipped sample as an unprivileged user, so the program folder is
#     read-only to it; ostrel-tool without a display ends with one line;
#   - installed and removed twice in a row in a scratch root without a udev folder.
# Runs as root (the scratch installs use dpkg --root); CI calls it after the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=build-package
release_flags="-O2 -g -DNDEBUG"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_C_FLAGS_RELEASE=$release_flags" "-DCMAKE_CXX_FLAGS_RELEASE=$release_flags" \
  -DOSTREL_BUILD_TESTS=OFF -DOSTREL_BUILD_BENCH=OFF >/dev/null
rm -f "$build"/*.deb "$build"/*.ddeb
cmake --build "$build" -j "$(nproc)" --target package

scratch=$(mktemp -d /tmp/ostrel-package.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"

failures=0
fail() {
  echo "package check FAILED: $*" >&2
  failures=$((failures + 1))
}

deb=$(ls "$build"/ostrel-tool_*.deb)
ls "$build"/ostrel-tool-dbgsym_*.ddeb >/dev/null || fail "no -dbgsym package"
echo "== $deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

depends=$(dpkg-deb --field "$deb" Depends)
case $depends in
  *libqt6widgets6* | *libsqlite3*) ;;
  *) fail "Depends does not come from the shared libraries: '$depends'" ;;
esac

if command -v lintian >/dev/null; then
  echo "== lintian"
  lintian_out=$(lintian --allow-root "$deb" 2>&1 || true)
  echo "$lintian_out"
  if grep -q '^E:' <<<"$lintian_out"; then fail "lintian reports errors"; fi
else
  echo "== lintian is not installed: skipped"
fi

root=$scratch/unpacked
dpkg -x "$deb" "$root"
bash tests/packaging/check-unpacked.sh "$root" || fail "the unpacked package"
bash tests/packaging/completion.sh "$root" || fail "bash completion"
bash tests/packaging/install-twice.sh "$deb" "$scratch/installs" || fail "install and remove"

if [ "$failures" -ne 0 ]; then
  echo "package: $failures check(s) failed" >&2
  exit 1
fi
echo "package: $(basename "$deb") is fine"
