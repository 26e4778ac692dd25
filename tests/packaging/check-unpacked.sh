#!/usr/bin/env bash
# Checks a package unpacked into ROOT (dpkg -x): the layout, the desktop integration, stripped
# binaries, and the installed programs run from there by an unprivileged user, to whom the
# program folder is read-only as it is after a real install.
#   tests/packaging/check-unpacked.sh ROOT
set -uo pipefail
root=$1
failures=0
fail() {
  echo "unpacked: $*" >&2
  failures=$((failures + 1))
}

programs=(ostrel-tool ostrel-cli ostrel-devsim linkscout ostrel-discsim ostrel-relaysim)
for program in "${programs[@]}"; do
  [ "$(readlink "$root/usr/bin/$program")" = "../lib/ostrel/$program" ] ||
    fail "/usr/bin/$program is no link into /usr/lib/ostrel"
  file -L "$root/usr/lib/ostrel/$program" | grep -q ', stripped' || fail "$program is not stripped"
  [ -s "$root/usr/share/man/man1/$program.1.gz" ] || fail "no man page for $program"
done
[ -f "$root/usr/lib/udev/rules.d/60-ostrel.rules" ] || fail "no udev rule"
for completion in ostrel-cli linkscout; do
  bash -n "$root/usr/share/bash-completion/completions/$completion" || fail "$completion completion"
done

# Each theme icon is the size its folder names, and each program has its scalable one.
for png in "$root"/usr/share/icons/hicolor/*x*/apps/*.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  file "$png" | grep -q "PNG image data, ${size/x/ x }," || fail "$png is not $size"
done
for app in ostrel-tool linkscout; do
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/$app.svg" ] || fail "no scalable icon of $app"
  [ "$(ls "$root"/usr/share/icons/hicolor/*x*/apps/$app.png | wc -l)" -ge 8 ] ||
    fail "$app has not every icon size"
done

if command -v desktop-file-validate >/dev/null; then
  for entry in "$root"/usr/share/applications/*.desktop; do
    out=$(desktop-file-validate "$entry" 2>&1) && [ -z "$out" ] || fail "$entry: $out"
  done
fi
if command -v appstreamcli >/dev/null; then
  for metainfo in "$root"/usr/share/metainfo/*.xml; do
    appstreamcli validate --no-net "$metainfo" >/dev/null || fail "$metainfo does not validate"
  done
fi

# The installed programs, run by nobody: the program folder belongs to root and is read-only.
home=$(mktemp -d /tmp/ostrel-home.XXXXXX)
chmod 777 "$home"
mkdir -m 700 "$home/runtime" && chown nobody "$home/runtime"
as_nobody() {
  env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 \
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
}
cli=$root/usr/bin/ostrel-cli
as_nobody "$cli" --version | grep -q '^ostrel-cli v' || fail "ostrel-cli --version"
as_nobody "$cli" doctor >"$home/doctor.txt" 2>&1
status=$?
# doctor ends with 1 when something needs doing (there is no device here); 2 or a signal is a fault.
[ "$status" -le 1 ] || fail "ostrel-cli doctor ended with $status: $(cat "$home/doctor.txt")"
examples=$root/usr/share/doc/ostrel-tool/examples
as_nobody "$cli" qxf decode "$examples/sample.qxf" >"$home/decoded.ini" ||
  fail "ostrel-cli qxf decode of the sample"
# The sample is the committed plain text with the program password added at its end.
sample_text=$(dirname "$0")/../../packaging/sample/sample-config.ini
cmp -s -n "$(stat -c %s "$sample_text")" "$home/decoded.ini" "$sample_text" ||
  fail "the sample decodes to another text: $(cat "$home/decoded.ini")"

# Without a display the window says so in one line and ends; it never crashes.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$home" XDG_RUNTIME_DIR="$home" \
  "$root/usr/bin/ostrel-tool" >/dev/null 2>"$home/tool.txt"
status=$?
lines=$(wc -l <"$home/tool.txt")
[ "$status" -eq 1 ] && [ "$lines" -eq 1 ] ||
  fail "ostrel-tool without a display ended with $status after $lines line(s): $(cat "$home/tool.txt")"
# With a display (offscreen here) and the program folder read-only, the window starts and keeps
# running (it works from its own copy in the working directory) until the time-out ends it.
as_nobody env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$home/runtime" \
  timeout 5 "$root/usr/bin/ostrel-tool" >/dev/null 2>"$home/window.txt"
status=$?
[ "$status" -eq 124 ] ||
  fail "ostrel-tool with a read-only program folder ended with $status: $(cat "$home/window.txt")"
rm -rf "$home"

[ "$failures" -eq 0 ]
