#!/usr/bin/env bash
# Fails when a tracked C++ file does not match .clang-format. With --fix, formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.h' '*.cpp')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/ostrel-format.$$; then
  grep -E '^[^ ].*: (error|warning):' /tmp/ostrel-format.$$ | cut -d: -f1 | sort -u | sed 's/^/not formatted: /'
  rm -f /tmp/ostrel-format.$$
  echo "run: bash scripts/check-format.sh --fix"
  exit 1
fi
rm -f /tmp/ostrel-format.$$
echo "format check: ${#files[@]} files match .clang-format"
