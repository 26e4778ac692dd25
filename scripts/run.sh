#!/usr/bin/env bash
# Installs what is needed, builds everything and starts OSTREL Tool.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)"
if [ -x build/bin/ostrel-tool ]; then
  exec build/bin/ostrel-tool "$@"
fi
echo "Built into build/bin. Programs there:"
ls build/bin | grep -E '^ostrel|^linkscout' || true
