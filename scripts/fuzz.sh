#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each for a short while.
#   scripts/fuzz.sh [seconds per harness]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
seconds=${1:-15}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DOSTREL_BUILD_FUZZ=ON -DOSTREL_BUILD_GUI=OFF \
  -DOSTREL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_FUZZ_SECONDS="$seconds"
cmake --build build-fuzz -j "$(nproc)"
ctest --test-dir build-fuzz --output-on-failure -L fuzz -j "$(nproc)"
