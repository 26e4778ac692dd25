#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each from its seed corpus.
#   scripts/fuzz.sh [seconds per harness]     (default 15; CI runs a short while, longer runs
#                                              find more)
# Environment: OSTREL_FUZZ_JOBS harnesses at once (default: the number of processors);
#              OSTREL_FUZZ_RUNS ends each harness after that many executions (the seconds still
#              bound it), so a long run can ask every harness for the same count.
#
# Every harness starts from fuzz/corpus/<Name>/ (committed seeds, never written by a run) and
# keeps the inputs it finds in build-fuzz/corpus/<Name>/, so the next run goes on from there.
# A crash, leak or time-out leaves its input in build-fuzz/crashes/<Name>/ and fails the
# script; each harness's output is in build-fuzz/fuzz-logs/<Name>.log.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
seconds=${1:-15}
jobs=${OSTREL_FUZZ_JOBS:-$(nproc)}
runs_option=()
[ -n "${OSTREL_FUZZ_RUNS:-}" ] && runs_option=(-runs="$OSTREL_FUZZ_RUNS")
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DOSTREL_BUILD_FUZZ=ON -DOSTREL_BUILD_GUI=OFF \
  -DOSTREL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_FUZZ_SECONDS="$seconds"
cmake --build build-fuzz -j "$jobs"

harnesses=()
for source in fuzz/*Fuzz.cpp; do harnesses+=("$(basename "$source" .cpp)"); done
mkdir -p build-fuzz/fuzz-logs

# Runs one harness; prints its line of the summary and fails as the harness did.
run_harness() {
  local name=$1 seeds="fuzz/corpus/$1" found="build-fuzz/corpus/$1" crashes="build-fuzz/crashes/$1"
  mkdir -p "$found" "$crashes"
  [ -d "$seeds" ] || { echo "$name: no seed corpus in $seeds" >&2; return 1; }
  local status=0
  "build-fuzz/bin/$name" -max_total_time="$seconds" "${runs_option[@]}" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$found" "$seeds" >"build-fuzz/fuzz-logs/$name.log" 2>&1 || status=$?
  local runs rate
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/fuzz-logs/$name.log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "build-fuzz/fuzz-logs/$name.log" | tail -n 1)
  printf '%-20s %12s runs %9s/s  %s\n' "$name" "${runs:-?}" "${rate:-?}" \
    "$([ "$status" -eq 0 ] && echo ok || echo "FAILED ($status), see build-fuzz/fuzz-logs/$name.log")"
  return "$status"
}

failed=0
running=0
for name in "${harnesses[@]}"; do
  run_harness "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
