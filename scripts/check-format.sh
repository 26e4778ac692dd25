#!/usr/bin/env bash
# Fails when a tracked C++ file (*.h, *.cpp) differs from what clang-format makes of it with the
# root .clang-format; prints the places. Changes nothing: `clang-format -i <file>` formats one.
#   scripts/check-format.sh            every tracked file
#   scripts/check-format.sh <file>...  only these
set -euo pipefail
cd "$(dirname "$0")/.."

format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
  echo "check-format: clang-format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi
if [ $# -gt 0 ]; then
  files=$(printf '%s\n' "$@")
else
  files=$(git ls-files -- '*.h' '*.cpp')
fi

bad=$(xargs -d '\n' -P 8 -n 16 "$format" --dry-run --Werror 2>&1 <<<"$files" |
      sed -nE 's/^([^ :]+):[0-9]+:[0-9]+: error: .*/\1/p' | sort -u || true)
if [ -n "$bad" ]; then
  xargs -d '\n' "$format" --dry-run 2>&1 <<<"$bad" | grep -E ': (warning|error): ' | head -n 50 || true
  echo "check-format: $(wc -l <<<"$bad") of $(wc -l <<<"$files") file(s) are not formatted:"
  printf '  %s\n' $bad
  exit 1
fi
echo "check-format: $(wc -l <<<"$files") file(s) formatted"
