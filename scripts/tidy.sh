#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) with the compile commands of a build.
#   scripts/tidy.sh               the C++ files changed by the last commit (and not yet committed)
#   scripts/tidy.sh <base>        the C++ files changed since <base>: a commit, branch or tag
#   scripts/tidy.sh --all         every source file of the build, and the headers they include
# Options: --build <dir> (default: build), -j <jobs> (default: 8).
# Each finding is printed once, with its path in the source tree (a header is reached from many
# files, and through the build's include views), then the count per folder. Exits 1 when there
# is a finding, 2 when the check itself could not run (no clang-tidy, no build, a crash).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build=build
jobs=8
mode=changed
base=""
while [ $# -gt 0 ]; do
  case "$1" in
    --all) mode=all ;;
    --build) build=$2; shift ;;
    -j) jobs=$2; shift ;;
    -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "tidy: unknown option $1" >&2; exit 2 ;;
    *) base=$1 ;;
  esac
  shift
done

tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
if [ -z "$tidy" ]; then
  echo "tidy: clang-tidy is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: no $build/compile_commands.json; configure and build first (cmake -S . -B $build -G Ninja)" >&2
  exit 2
fi

# The source files the build compiles, without generated ones.
built=$(sed -nE 's/^\s*"file": "(.*)",?$/\1/p' "$build/compile_commands.json" |
        grep -v -e '_autogen/' -e '/layer-probes/' | sed "s|^$root/||" | sort -u)

if [ "$mode" = all ]; then
  files=$built
else
  if [ -z "$base" ]; then
    base=HEAD~1
    git rev-parse -q --verify HEAD~1 >/dev/null || base=$(git hash-object -t tree /dev/null)
  fi
  changed=$(git diff --name-only --diff-filter=d "$base" -- '*.h' '*.cpp' | sort -u)
  files=""
  for f in $changed; do
    # A source the build does not compile (a fuzz harness in a build without them, the window
    # in a build without Qt) has no compile command to check it with.
    if [[ $f == *.cpp ]] && ! grep -qxF "$f" <<<"$built"; then
      echo "tidy: $f is not compiled by $build; skipped" >&2
      continue
    fi
    files+="$f"$'\n'
  done
fi
files=$(sed '/^$/d' <<<"$files")
if [ -z "$files" ]; then
  echo "tidy: no C++ files to check"
  exit 0
fi
count=$(wc -l <<<"$files")
echo "tidy: checking $count file(s) with $(basename "$tidy") ($build)" >&2

raw=$(mktemp)
db=$(mktemp -d)
trap 'rm -rf "$raw" "$db"' EXIT
# A file compiled by several targets is checked once.
cmake -DIN="$build/compile_commands.json" -DOUT="$db/compile_commands.json" -P scripts/unique-compile-commands.cmake
# A header is checked as a file of its own; clang-tidy borrows the flags of a neighbour.
status=0
xargs -d '\n' -P "$jobs" -n 1 "$tidy" -p "$db" --quiet --extra-arg=-Wno-unknown-warning-option \
  <<<"$files" >"$raw" 2> >(grep -vE 'warnings? (and [0-9]+ errors? )?generated|^Error while processing' >&2) ||
  status=$?
# clang-tidy exits 1 on a compile error, which stands in its output as an error finding (xargs
# then exits 123). Anything else (a crash, a signal, a tool that does not start) would leave
# files unchecked, and an unchecked file must not pass as a clean one.
if [ "$status" -ne 0 ] && { [ "$status" -ne 123 ] || ! grep -qE '^[^ ]+:[0-9]+:[0-9]+: error: ' "$raw"; }; then
  echo "tidy: clang-tidy failed (xargs exit $status); files were left unchecked" >&2
  exit 2
fi

# One line per finding, its path made relative to the source tree.
findings=$({ grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error): ' "$raw" || true; } | while IFS= read -r line; do
  path=${line%%:*}
  real=$(realpath -m "$path")
  echo "${real#"$root"/}${line#"$path"}"
done | sort -u | sort -t: -k1,1 -k2,2n -k3,3n)

if [ -z "$findings" ]; then
  echo "tidy: no findings in $count file(s)"
  exit 0
fi
printf '%s\n' "$findings"
echo
echo "tidy: $(wc -l <<<"$findings") finding(s) by folder:"
printf '%s\n' "$findings" | cut -d: -f1 |
  awk -F/ '{ f = ($1 == "tests" || $1 == "bench" || $1 == "discovery") && NF > 2 ? $1 "/" $2 : $1; n[f]++ }
           END { for (f in n) printf "  %-16s %d\n", f, n[f] }' | sort
exit 1
