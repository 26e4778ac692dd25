#!/usr/bin/env bash
# clang-tidy with the checks of .clang-tidy on the C++ sources changed against a base (default:
# the last commit), or on every source with --all. Uses build/compile_commands.json.
#   scripts/tidy.sh [--all | BASE]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${OSTREL_TIDY_BUILD:-build}
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: build first"; exit 1; }
if [ "${1:-}" = "--all" ]; then
  mapfile -t files < <(git ls-files '*.cpp')
else
  base=${1:-HEAD~1}
  mapfile -t files < <(git diff --name-only --diff-filter=AM "$base" -- '*.cpp' 2>/dev/null || true)
fi
# Only files the build compiles (the database knows them).
compiled=()
for f in "${files[@]}"; do
  grep -q "\"file\": \"$PWD/$f\"" "$build/compile_commands.json" && compiled+=("$f")
done
if [ ${#compiled[@]} -eq 0 ]; then
  echo "tidy: no changed source to check"
  exit 0
fi
clang-tidy -p "$build" --quiet --warnings-as-errors='*' "${compiled[@]}" 2>/dev/null | grep -v '^[0-9]* warnings generated' || status=$?
exit "${status:-0}"
