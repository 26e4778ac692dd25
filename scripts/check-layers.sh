#!/usr/bin/env bash
# Fails when a folder below the user-interface line includes a Qt header.
set -euo pipefail
cd "$(dirname "$0")/.."
below=(core platform device store files cloud discovery/protocol sim catalogue app)
hits=""
for d in "${below[@]}"; do
  [ -d "$d" ] || continue
  found=$(grep -rnE '^\s*#\s*include\s*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/)' "$d" --include='*.h' --include='*.cpp' || true)
  [ -n "$found" ] && hits+="$found"$'\n'
done
if [ -n "$hits" ]; then
  echo "Qt headers below the user-interface line:"
  printf '%s' "$hits"
  exit 1
fi
echo "layer check: no Qt header below the line"
