#!/usr/bin/env bash
# Takes the README's pictures again: runs the built window offscreen against a simulated
# second-generation device (connected, read, its status and events coming in) and writes
# docs/images/main-window.png and docs/images/page-*.png. It builds nothing: build first, e.g.
#   cmake -S . -B build -G Ninja && cmake --build build
#   bash scripts/readme-screenshots.sh build
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: scripts/readme-screenshots.sh BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
program="$build/bin/ui_readme_screenshots"
for needed in "$program" "$build/bin/ostrel-tool" "$build/bin/ostrel-devsim"; do
  if [ ! -x "$needed" ]; then
    echo "error: $needed is missing: build the tests in $build first (cmake --build $build)" >&2
    exit 1
  fi
done

images="$source_dir/docs/images"
mkdir -p "$images"
# The window's own folders (working directory, lock, socket) live in the program's temporary
# folders; the pictures are the only thing written here.
export QT_QPA_PLATFORM=offscreen
export OSTREL_README_IMAGES="$images"
if ! "$program" --gtest_brief=1; then
  echo "error: the pictures were not taken; $images may hold some of the old ones" >&2
  exit 1
fi
for picture in "$images"/main-window.png "$images"/page-*.png; do
  printf '%s  %s bytes\n' "${picture#"$source_dir"/}" "$(stat -c %s "$picture")"
done
